#include "platform/Keychain.h"

#include "support/platform/Wait.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

const char *kInsideSession = "QUILLHAVEN_INSIDE_SECRET_SERVICE";

/// Starts the desktop's secret service on a private session bus, unlocked, runs the command and ends the service.
const QString kSession = uR"(printf %s test-unlock | gnome-keyring-daemon --foreground --unlock --components=secrets \
    >/dev/null 2>&1 & keyring=$!
for attempt in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true && break
    sleep 0.1
done
"$0" "$1"; result=$?
kill $keyring; wait $keyring
exit $result)"_s;

} // namespace

// Only what a real secret service can show: binary secrets come back whole, a second add replaces the first, and an
// item that is not there reads as not found rather than as unavailable.
TEST(SecretServiceKeychain, KeepsAndFindsSecretsInTheDesktopsSecretService) {
    if (!qEnvironmentVariableIsSet(kInsideSession)) {
        for (const char *program : {"dbus-run-session", "dbus-send", "gnome-keyring-daemon"}) {
            if (QStandardPaths::findExecutable(program).isEmpty())
                GTEST_SKIP() << "No " << program << " here, so there is no secret service to test against";
        }
        QTemporaryDir home;
        QProcess session;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without a display nothing can prompt, and a keyring that prompts would wait for ever.
        environment.remove("DISPLAY");
        environment.insert("HOME", home.path());
        environment.insert("XDG_RUNTIME_DIR", home.path());
        environment.insert(kInsideSession, "1");
        session.setProcessEnvironment(environment);
        session.setProcessChannelMode(QProcess::ForwardedChannels);
        session.start("dbus-run-session",
                      {"--", "sh", "-c", kSession, QCoreApplication::applicationFilePath(),
                       "--gtest_filter=SecretServiceKeychain.KeepsAndFindsSecretsInTheDesktopsSecretService"});
        ASSERT_TRUE(session.waitForFinished(90000));
        EXPECT_EQ(session.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(session.exitCode(), 0);
        return;
    }

    SecretServiceKeychain keychain;
    const KeychainQuery item{"com.tavix.polling.service", "com.tavix.polling.account", {}};
    const QByteArray secret("scrambled\0with a zero", 21);
    runOnWorker([&] {
        EXPECT_EQ(keychain.find(item).status, KeychainLookup::Status::NotFound);
        EXPECT_EQ(keychain.add(item, "first"), std::nullopt);
        EXPECT_EQ(keychain.add(item, secret), std::nullopt);
        const KeychainLookup found = keychain.find(item);
        EXPECT_EQ(found.status, KeychainLookup::Status::Found);
        EXPECT_EQ(found.data, secret);
        EXPECT_EQ(keychain.find({{}, {}, "com.tavix.checkin"}).status, KeychainLookup::Status::NotFound);
    });
}

TEST(SecretServiceKeychain, WithoutASessionBusItIsUnavailableNeverEmpty) {
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("DISPLAY");
    if (qEnvironmentVariableIsSet(kInsideSession))
        GTEST_SKIP() << "Inside a session";
    SecretServiceKeychain keychain;
    runOnWorker([&] {
        const KeychainLookup found = keychain.find({"service", "account", {}});
        EXPECT_EQ(found.status, KeychainLookup::Status::Unavailable);
        EXPECT_NE(keychain.add({"service", "account", {}}, "secret"), std::nullopt);
    });
}

} // namespace qh::test

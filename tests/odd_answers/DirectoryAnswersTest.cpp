#include "database/DatabaseContexts.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "features/directory/KVQEventDirectoryController.h"
#include "foundation/Json.h"
#include "odd_answers/OddAnswers.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/database/TestDatabases.h"
#include "support/events/FreshInstallation.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"

namespace qh::test {
namespace {

const QString kEvent = sample::kPrivateEvent;

/// The directory screen, whose private event is downloaded again with its code while the services answer the code's
/// check oddly. The screen hears the downloads through the fixture.
class DirectoryAnswers : public testing::TestWithParam<Part>,
                         public ScreenDriver,
                         public FreshInstallation,
                         public KVQEventModuleManagerDelegate {
public:
    DirectoryAnswers() {
        addEvent(kEvent, {{"database_url", nullptr}});
        show(directory);
        manager().setDelegate(this, Owner::forever());
    }

    static KVQEventModuleManager &manager() { return KVQEventModuleManager::sharedInstance(); }

    void eventModuleStatusUpdateForEvent(const QString &oid, float progress, ModuleStatus status) override {
        installed |= status == ModuleStatus::Installed;
        directory->eventModuleStatusUpdateForEvent(oid, progress, status);
    }
    void downloadForEvent(const QString &oid, const Error &error) override { directory->downloadForEvent(oid, error); }

    /// Enters the event's code, as its row asks for, and waits until the event is installed, or an alert says why
    /// not, which is answered. Every way that does not install the event ends in an alert: a refused code, a failed
    /// check, or a download that failed after it.
    void enterCode() {
        installed = false;
        // Alerts come a moment apart.
        clock.advance(Seconds(1));
        directory->presentPasswordDialogForPrivateEvent(storedEvent(kEvent));
        type(u"event_code"_s, sample::kPrivateEventCode);
        answer(u"Download Event"_s);
        const auto ended = [&] {
            if (installed || isPromptShown())
                return true;
            // An alert waits a moment behind the one before.
            if (manager().isEmpty())
                clock.advance(Seconds(1));
            return false;
        };
        EXPECT_TRUE(waitUntil(ended, kReaderLimit)) << "the download never ended";
        if (!installed && isPromptShown())
            answer(promptTexts().last());
        EXPECT_TRUE(waitUntil([&] { return manager().isEmpty(); }, kReaderLimit)) << "the download never ended";
    }

    /// What the event keeps: whether it is installed, and the session that the services add, by its name, so that a
    /// database from anywhere else shows; and what its row keeps from the check.
    QStringList kept() const {
        QStringList lines;
        const Event::Ptr event = storedEvent(kEvent);
        if (event && event->isDownloaded.value_or(false))
            lines.append(u"installed\t"_s);
        if (event && event->eventDBExists()) {
            for (const QString &name :
                 column(LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(kEvent).queue,
                        u"SELECT name FROM activities WHERE oid = 'later'"_s))
                lines.append(u"session "_s + name + u'\t');
        }
        if (event && event->databaseUrl)
            lines.append(u"database_url\t"_s + *event->databaseUrl);
        if (event && event->eventSecret)
            lines.append(u"event_secret\t"_s + *event->eventSecret);
        return lines;
    }

    void addSession(const QString &name) const {
        services.putRow(u"activities"_s, {{"oid", "later"}, {"name", name}}, kEvent);
    }

    FakeClock clock;
    std::shared_ptr<KVQEventDirectoryController> directory = std::make_shared<KVQEventDirectoryController>();
    bool installed = false;
};

/// The changes of the real answer, and addresses of the database that lead elsewhere: nowhere, to a path alone, to a
/// file on the device, and out of the services' folders.
QList<Change> accessChanges(DirectoryAnswers &test) {
    const Value answer =
        test.services
            .send(u"POST"_s,
                  u"/client/v3/events/%1/check_access?short_code=%2"_s.arg(kEvent, sample::kPrivateEventCode))
            .json;
    EXPECT_TRUE(answer["database_url"].isText()) << answer.description().toStdString();
    const QString url = answer["database_url"].toText();
    // An archive of the event with another session's name, kept on the device, where only an address that may not be
    // followed leads.
    test.addSession(u"On the device"_s);
    const QString copy = Home::cachesFolder() + u"/copy.zip"_s;
    EXPECT_FALSE(writeFileAtomically(copy, test.services.send(u"GET"_s, url).body));
    test.addSession(u"Later 0"_s);
    const QUrl source(url);
    const std::pair<QString, QString> addresses[] = {
        {u"not an address"_s, u"no address"_s},
        {u"a path alone"_s, source.path()},
        {u"a file on the device"_s, QUrl::fromLocalFile(copy).toString()},
        {u"another scheme"_s, u"ftp://"_s + source.authority() + source.path()},
        {u"leading out"_s, test.services.origin() + u"/databases/../../"_s + source.fileName()},
    };
    QList<Change> changes = changesOf(answer);
    for (const auto &[kind, address] : addresses) {
        Value::Object changed = answer.toObject();
        changed[u"database_url"_s] = address;
        changes.append({u"database_url"_s, kind, *dataWithJsonObject(changed)});
    }
    return changes;
}

const std::vector<Reader<DirectoryAnswers>> &routes() {
    static const std::vector<Reader<DirectoryAnswers>> all = {
        {
            .name = u"event_access"_s,
            .path = u"/check_access"_s,
            .method = u"POST"_s,
            .setUp = [](DirectoryAnswers &test) { test.addSession(u"Later 0"_s); },
            .changes = accessChanges,
            .read = [](DirectoryAnswers &test) { test.enterCode(); },
            .stored = [](DirectoryAnswers &test) { return test.kept(); },
            .change = [](DirectoryAnswers &test, int round) { test.addSession(u"Later %1"_s.arg(round)); },
            .arrived =
                [](DirectoryAnswers &test, int round) {
                    return test.kept().contains(u"session Later %1\t"_s.arg(round)) &&
                           test.kept().contains(u"installed\t"_s);
                },
            .parts = 2,
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(DirectoryAnswers, routes);

} // namespace
} // namespace qh::test

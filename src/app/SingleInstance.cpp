/*
 * Settles which process has the home through a lock file, and passes launch options to that
 * process over a local socket. Once claim() succeeds, listen() turns each incoming JSON line into
 * a `received` signal; when it fails, handOver() sends such a line. Both sides derive the same
 * m_serverName from the home's canonical path.
 */
#include "app/SingleInstance.h"

#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "platform/Home.h"
#include "platform/http/NetworkEngine.h"

#include <QStandardPaths>
#include <QThread>

namespace qh {
namespace {

constexpr int kPatienceMs = 3000;
constexpr int kRetryMs = 100;

} // namespace

// A socket's path must be short, so it cannot be in the home.
SingleInstance::SingleInstance()
    : m_lock(Home::path() + u"/instance.lock"_s),
      m_serverName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u"/quillhaven-"_s +
                   lf_MD5(QFileInfo(Home::path()).canonicalFilePath().toUtf8())) {}

// Defined here because the header only declares LocalListener, and unique_ptr needs the full type
// to destroy it.
SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim() {
    // With 0 the lock does not go stale by age, however long its holder runs.
    m_lock.setStaleLockTime(0);
    return m_lock.tryLock(0);
}

void SingleInstance::listen() {
    NetworkEngine *engine = NetworkEngine::shared();
    if (m_listener || !engine || !m_lock.isLocked())
        return;
    m_listener = engine->listenLocally(m_serverName, [this](const QByteArray &line) {
        const Value request = jsonObject(line);
        received.notify({request[u"push"_s], request[u"url"_s].asText()});
    });
}

bool SingleInstance::handOver(const LaunchOptions &options) const {
    NetworkEngine *engine = NetworkEngine::shared();
    if (!engine)
        return false;
    const Value::Object request{{"url", options.url}, {"push", options.remoteNotification}};
    const QByteArray line = dataWithJsonObject(request).value_or("{}") + '\n';
    // The other process may have the lock and not be listening yet.
    for (int waited = 0; waited < kPatienceMs; waited += kRetryMs) {
        // An empty result means another try, at most 3000 / 100 = 30 of them, while a false one
        // ends the wait.
        if (const std::optional<bool> sent = engine->sendLocally(m_serverName, line, kPatienceMs))
            return *sent;
        QThread::msleep(kRetryMs);
    }
    return false;
}

} // namespace qh

#include "app/SingleInstance.h"

#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "platform/Home.h"

#include <QLocalSocket>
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

bool SingleInstance::claim() {
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(0))
        return false;
    QLocalServer::removeServer(m_serverName);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, [this] { acceptConnection(); });
    m_server.listen(m_serverName);
    return true;
}

bool SingleInstance::handOver(const LaunchOptions &options) const {
    QLocalSocket socket;
    // The other process may have the lock and not be listening yet.
    for (int waited = 0; waited < kPatienceMs; waited += kRetryMs) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(kPatienceMs)) {
            const Value::Object request{{"url", options.url}, {"push", options.remoteNotification}};
            socket.write(dataWithJsonObject(request).value_or("{}") + '\n');
            return socket.waitForBytesWritten(kPatienceMs);
        }
        QThread::msleep(kRetryMs);
    }
    return false;
}

void SingleInstance::acceptConnection() {
    QLocalSocket *socket = m_server.nextPendingConnection();
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine())
            return;
        const Value request = jsonObject(socket->readLine());
        received.notify({request[u"push"_s], request[u"url"_s].asText()});
    });
}

} // namespace qh

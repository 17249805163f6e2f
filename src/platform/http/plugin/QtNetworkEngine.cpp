// The network engine over Qt Network: HTTP exchanges, the system's reachability and local sockets.

#include "platform/http/NetworkEngine.h"

#include <QHostAddress>
#include <QLocalServer>
#include <QLocalSocket>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkProxy>
#include <QNetworkReply>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace qh {
namespace {

// Compared with a manager's running replies to all hosts together, which is stricter than Qt's
// limit for each host.
constexpr int kConnectionsPerManager = 6;

// Folds Qt's errors into the engine's own smaller set. Qt also reports HTTP error statuses this
// way: 401 becomes `AuthenticationRequired`, while 404 or 500 end as `Other`, and their number is
// still found in the exchange's head.
NetworkFailure failureOf(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::NoError:
        return NetworkFailure::None;
    case QNetworkReply::OperationCanceledError:
        return NetworkFailure::Cancelled;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return NetworkFailure::TimedOut;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return NetworkFailure::HostNotFound;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::UnknownProxyError:
        return NetworkFailure::ConnectionRefused;
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
    // This is how a `BodyReadOnce` that refused to rewind shows up: the connection dropped before
    // the reply came.
    case QNetworkReply::ContentReSendError:
        return NetworkFailure::ConnectionClosed;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return NetworkFailure::NetworkUnavailable;
    case QNetworkReply::SslHandshakeFailedError:
    // Comes up when redirects are followed and one leads from https to http.
    case QNetworkReply::InsecureRedirectError:
        return NetworkFailure::InsecureConnection;
    case QNetworkReply::TooManyRedirectsError:
        return NetworkFailure::TooManyRedirects;
    case QNetworkReply::ProtocolUnknownError:
        return NetworkFailure::UnsupportedProtocol;
    case QNetworkReply::ProtocolFailure:
        return NetworkFailure::ProtocolFailure;
    case QNetworkReply::AuthenticationRequiredError:
        return NetworkFailure::AuthenticationRequired;
    default:
        return NetworkFailure::Other;
    }
}

/// A body that can be read only once. Qt sends a request again, unasked, when its connection drops before the reply
/// has come, but it rewinds the body first, and when it cannot, fails the reply with `ContentReSendError` instead.
class BodyReadOnce : public QIODevice {
public:
    // Unbuffered, so that QIODevice does not read ahead into a buffer of its own, whose bytes
    // `m_position` would count as read and `bytesAvailable` would leave out.
    explicit BodyReadOnce(QByteArray bytes) : m_bytes(std::move(bytes)) { open(ReadOnly | Unbuffered); }

    // A sequential device has no size that Qt could ask for, so `send` has to set the content
    // length itself.
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_position; }

protected:
    qint64 readData(char *data, qint64 maximum) override {
        // With 10 bytes, the position at 8 and a maximum of 4, two bytes are copied and the
        // position becomes 10; a further read gives 0.
        const qint64 count = std::min(maximum, bytesAvailable());
        std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

// Keeps requests to this machine away from the system's proxy, for which a loopback address would
// mean the proxy's own machine.
struct SystemProxyUnlessLoopback : QNetworkProxyFactory {
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
        const QString host = query.peerHostName();
        // QHostAddress parses literal addresses and looks up no names, so `localhost` has to be
        // compared as text.
        if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        return systemProxyForQuery(query);
    }
};

/// Lives as long as its reply, as a child of it.
class QtExchange final : public QObject, public NetworkExchange {
public:
    // As a child of the reply, this object goes with it. The pointer that `start` hands out must
    // therefore not be used once control is back in the event loop after `finished`.
    QtExchange(QNetworkReply *reply, Events events) : QObject(reply), m_reply(reply), m_events(std::move(events)) {
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { notify(m_events.progressed); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this] { notify(m_events.progressed); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { notify(m_events.readyRead); });
        connect(reply, &QNetworkReply::finished, this, [this] {
            // Set before the callback runs, so that a second signal, even one raised inside the
            // callback, neither reports the end again nor schedules another deletion.
            if (std::exchange(m_hasFinished, true))
                return;
            notify(m_events.finished);
            // Deferred because the reply is still emitting its signal; deleting it here would
            // destroy this object and the running lambda too.
            m_reply->deleteLater();
        });
    }

    NetworkResponseHead head() const override {
        // The status is 0 while no response has arrived, or when the connection failed before one.
        // The URL is the one reached after any redirects that Qt followed.
        NetworkResponseHead head{m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                 m_reply->url().toString(QUrl::FullyEncoded),
                                 {}};
        for (const auto &[name, value] : m_reply->rawHeaderPairs())
            head.headers.append({name, value});
        return head;
    }
    // An aborted reply is closed, and reading a closed device makes Qt log a warning, so that case
    // gives an empty array.
    QByteArray readAvailable() override { return m_reply->isOpen() ? m_reply->readAll() : QByteArray(); }
    NetworkFailure failure() const override { return failureOf(m_reply->error()); }
    // Qt emits `finished` for an aborted reply, so the callback may run before this returns, with
    // the failure `Cancelled`.
    void abort() override { m_reply->abort(); }

private:
    // Callers may leave events unset; calling an empty `std::function` would throw.
    void notify(const std::function<void()> &event) const {
        if (event)
            event();
    }

    QNetworkReply *m_reply;
    Events m_events;
    bool m_hasFinished = false;
};

// Spreads requests over several managers. Shared ones are direct children of this object, and
// those of single-use requests hang below `m_ownManagers`, where the search for a spare manager
// does not see them but `abortAll` does.
class QtConnections final : public QObject, public NetworkConnections {
public:
    explicit QtConnections(QObject *parent) : QObject(parent), m_ownManagers(new QObject(this)) {}

    NetworkExchange *start(const NetworkExchangeRequest &request, NetworkExchange::Events events) override {
        QNetworkRequest outgoing{QUrl(request.url)};
        for (const auto &[name, value] : request.headers)
            outgoing.setRawHeader(name, value);
        // Manual keeps Qt's cookie jar and its cached credentials out of the exchange: cookies are
        // neither added nor stored, and what the caller put in the headers goes out as it is.
        outgoing.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        outgoing.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        outgoing.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
        // When followed, redirects may not go from https to http. Otherwise the 3xx reply itself
        // is handed to the caller.
        outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, request.followsRedirects
                                                                            ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                            : QNetworkRequest::ManualRedirectPolicy);
        return new QtExchange(send(outgoing, request), std::move(events));
    }

    void abortAll() override {
        // The search is recursive and so reaches the replies of both kinds of manager. The list is
        // taken beforehand: a request started by a callback during the loop is not in it and goes
        // on.
        for (auto *reply : findChildren<QNetworkReply *>())
            reply->abort();
    }

private:
    QNetworkReply *send(QNetworkRequest &outgoing, const NetworkExchangeRequest &request) {
        if (request.isSingleUse) {
            // On a connection of its own, since one that has been open a while may have been closed by the server,
            // and only a resend would get past that.
            QNetworkAccessManager *manager = newManager(m_ownManagers);
            auto *body = new BodyReadOnce(request.body);
            outgoing.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
            // Without this Qt would first copy a sequential body into memory, from where it could
            // send it again, and `BodyReadOnce` would have no effect. Qt requires the content
            // length above to go with it.
            outgoing.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
            QNetworkReply *reply = manager->sendCustomRequest(outgoing, request.method, body);
            // The body has to last as long as the upload reads from it, and the reply that can own
            // it exists only now.
            body->setParent(reply);
            // The manager serves this one reply and goes after it. It is the reply's parent, so it
            // must not be deleted in the middle of the reply's destruction.
            connect(reply, &QObject::destroyed, manager, &QObject::deleteLater);
            return reply;
        }
        QNetworkAccessManager &manager = availableManager();
        if (request.method == "GET")
            return manager.get(outgoing);
        if (request.method == "HEAD")
            return manager.head(outgoing);
        // Qt's `post` fills in a form content type when none is set. A POST without one goes out
        // as a custom request below, which adds none.
        if (request.method == "POST" && outgoing.hasRawHeader("Content-Type"))
            return manager.post(outgoing, request.body);
        // `deleteResource` takes no body, so a DELETE that has one is sent as a custom request.
        if (request.method == "DELETE" && request.body.isEmpty())
            return manager.deleteResource(outgoing);
        return manager.sendCustomRequest(outgoing, request.method, request.body);
    }

    /// A manager with a connection to spare. Qt opens at most six to a host and lets further requests wait, which
    /// would run down their time-outs.
    QNetworkAccessManager &availableManager() {
        for (auto *manager : findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly)) {
            // Finished replies stay children until the event loop deletes them, so only running
            // ones count: with five running and three finished the manager is taken, with six
            // running it is passed over.
            const auto replies = manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
            if (std::ranges::count_if(replies, &QNetworkReply::isRunning) < kConnectionsPerManager)
                return *manager;
        }
        // Shared managers are kept for reuse until this object goes, so their number follows the
        // busiest moment so far.
        return *newManager(this);
    }

    static QNetworkAccessManager *newManager(QObject *parent) {
        auto *manager = new QNetworkAccessManager(parent);
        // The manager takes ownership of the factory, so each one needs its own.
        manager->setProxyFactory(new SystemProxyUnlessLoopback);
        return manager;
    }

    /// Parent of the managers of single requests, which are no managers to share.
    QObject *m_ownManagers;
};

class QtLocalListener final : public LocalListener {
public:
    QtLocalListener(const QString &name, std::function<void(const QByteArray &)> received)
        : m_received(std::move(received)) {
        // A socket file left behind by a crashed process would make `listen` fail. A running
        // listener of that name loses it too, so the caller must know that there is none.
        QLocalServer::removeServer(name);
        // Lets only the same user connect, and takes effect only when set before `listen`.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { accept(); });
        m_server.listen(name);
    }

private:
    void accept() {
        QLocalSocket *socket = m_server.nextPendingConnection();
        if (!socket)
            return;
        // The server owns its sockets, so without this closed ones would pile up until the
        // listener goes.
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // A line may arrive in pieces. After "op" nothing is read and the bytes stay buffered;
            // once "en\n" follows, "open\n" is read whole, with its line break.
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            // The sender counts its line as taken only once it hears so.
            socket->write("\n");
            // Pushes the answer out before the callback, whose work could otherwise use up the
            // sender's patience.
            socket->flush();
            m_received(line);
        });
    }

    // Declared before the server and so destroyed after it: the callback outlives the sockets that
    // call it.
    std::function<void(const QByteArray &)> m_received;
    QLocalServer m_server;
};

class QtNetworkEngine final : public NetworkEngine {
public:
    NetworkConnections *newConnections(QObject *parent) override { return new QtConnections(parent); }

    std::optional<bool> followDisconnection(std::function<void(bool)> changed) override {
        using State = QNetworkInformation::Reachability;
        // The instance below exists only once a backend has been loaded.
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return std::nullopt;
        auto *system = QNetworkInformation::instance();
        // No context object limits this connection, so it lasts as long as Qt's instance, and a
        // second call would add a second follower. Only `Disconnected` counts as offline; an
        // unknown or merely local reach does not.
        QObject::connect(system, &QNetworkInformation::reachabilityChanged,
                         [changed = std::move(changed)](State state) { changed(state == State::Disconnected); });
        return system->reachability() == State::Disconnected;
    }

    std::unique_ptr<LocalListener> listenLocally(const QString &name,
                                                 std::function<void(const QByteArray &)> received) override {
        return std::make_unique<QtLocalListener>(name, std::move(received));
    }

    // Blocks the calling thread. Nothing means that no listener was reached, false that one was
    // reached but did not confirm, true that it confirmed. The patience applies to each wait, not
    // to the whole call. The line must end in a line break, since `QtLocalListener` answers only a
    // complete one.
    std::optional<bool> sendLocally(const QString &name, const QByteArray &line, int patienceMs) override {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (!socket.waitForConnected(patienceMs))
            return std::nullopt;
        // A long line goes out in several writes, and the socket drops what is left of it when it closes.
        socket.write(line);
        while (socket.bytesToWrite() > 0) {
            if (!socket.waitForBytesWritten(patienceMs))
                return false;
        }
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(patienceMs))
                return false;
        }
        return true;
    }
};

} // namespace
} // namespace qh

extern "C" Q_DECL_EXPORT qh::NetworkEngine *quillhavenNetworkEngine() {
    // Made by the first call and never deleted, so every caller shares one engine for the life of
    // the process.
    static auto *engine = new qh::QtNetworkEngine;
    return engine;
}

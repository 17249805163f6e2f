#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QObject;

/// \file
/// All that the network plugin and its users know of each other. The plugin links none of our libraries, so that the
/// network stack, with the libraries that it brings, is loaded with the first exchange rather than at every start.

namespace qh {

/// Why an exchange ended, in the network stack's terms. `HttpTransfer` maps these to our codes.
enum class NetworkFailure {
    None,
    Cancelled,
    TimedOut,
    HostNotFound,
    ConnectionRefused,
    /// Also when a request that may not be sent again would have had to be.
    ConnectionClosed,
    NetworkUnavailable,
    InsecureConnection,
    TooManyRedirects,
    UnsupportedProtocol,
    ProtocolFailure,
    AuthenticationRequired,
    /// Any other, such as a failing status or a body that the stack could not read.
    Other,
};

using RawHeaders = QList<std::pair<QByteArray, QByteArray>>;

/// A request as it goes on the wire. Cookies are neither sent nor kept, and no credentials are reused.
struct NetworkExchangeRequest {
    QByteArray method;
    QString url;
    /// In this order; an "Accept-Encoding" here keeps the stack from asking for a coding of its own choosing.
    RawHeaders headers;
    QByteArray body;
    /// To the same or a safer scheme only.
    bool followsRedirects = true;
    /// Sent on a connection of its own, with a body that can be read only once, so that it is never sent again.
    bool isSingleUse = false;
};

/// The head of a reply, after any redirects.
struct NetworkResponseHead {
    /// 0 before a head has come.
    int statusCode = 0;
    /// Fully encoded.
    QString url;
    RawHeaders headers;
};

/// One exchange under way. It is deleted on a later turn of the event loop after `finished`, with its events.
class NetworkExchange {
public:
    struct Events {
        /// A head has come, or a piece of the body has gone: the exchange is not standing still.
        std::function<void()> progressed;
        /// A piece of the body has come.
        std::function<void()> readyRead;
        /// Exactly once, also at once within `abort`.
        std::function<void()> finished;
    };

    virtual NetworkResponseHead head() const = 0;
    /// What has come of the body since the last call; nothing once the exchange is aborted.
    virtual QByteArray readAvailable() = 0;
    virtual NetworkFailure failure() const = 0;
    /// Ends it as cancelled, unless it has ended.
    virtual void abort() = 0;

protected:
    ~NetworkExchange() = default;
};

/// Starts exchanges on the thread that made it, which must run an event loop, and calls their events there.
class NetworkConnections {
public:
    /// Hosts of this machine are reached without the system's proxy.
    virtual NetworkExchange *start(const NetworkExchangeRequest &request, NetworkExchange::Events events) = 0;
    /// Aborts every exchange under way.
    virtual void abortAll() = 0;

protected:
    ~NetworkConnections() = default;
};

/// Takes lines that other processes of this user send to a name.
class LocalListener {
public:
    virtual ~LocalListener() = default;
};

/// The plugin's entry point: one for the process, never deleted.
class NetworkEngine {
public:
    static constexpr char kEntryPoint[] = "quillhavenNetworkEngine";

    /// The plugin's engine, loaded on first use, or null when it cannot be loaded, which is logged. Thread-safe.
    static NetworkEngine *shared();

    /// Connections on the calling thread, deleted with `parent`.
    virtual NetworkConnections *newConnections(QObject *parent) = 0;

    /// Whether the system says the device is disconnected now, and `changed` with each later answer, on the calling
    /// thread. Absent when the system cannot tell.
    virtual std::optional<bool> followDisconnection(std::function<void(bool isDisconnected)> changed) = 0;

    /// Listens on `name`, taking it from an earlier process that left it behind, open to this user alone. Each line
    /// that arrives is answered with an empty line, and goes to `received`, on the calling thread.
    virtual std::unique_ptr<LocalListener> listenLocally(const QString &name,
                                                         std::function<void(const QByteArray &line)> received) = 0;
    /// Sends `line` to the listener on `name`, waiting at most `patienceMs` for each step: absent when no listener
    /// took the connection, else whether the listener took the whole line.
    virtual std::optional<bool> sendLocally(const QString &name, const QByteArray &line, int patienceMs) = 0;

protected:
    ~NetworkEngine() = default;
};

} // namespace qh

#pragma once

#include "platform/Error.h"
#include "platform/Signal.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace qh {

/// What the chat service hands out for reaching the broker: its address, the user's name there and its secret; and
/// the user's messaging id, under which the broker lets them publish. The secret is never written to a log.
struct ChatCredentials {
    QString server;
    QString user;
    QString secret;
    QString identity;
};

/// One message of a channel: live, or read back from its history.
struct ChatMessageEvent {
    QString channel;
    /// The messaging id under which it was published. The broker lets each user publish under their own id only, so
    /// unlike what the payload says, this is who wrote it.
    QString sender;
    QByteArray payload;
    /// When the broker stored it, in units of 100 ns since 1970.
    qint64 timeToken = 0;
};

/// The outcome of a subscription request, or a change of the connection.
struct ChatStatusEvent {
    enum class Category { Connected, Disconnected, Refused };
    enum class Operation { Subscribe, Unsubscribe, Connection };
    Category category = Category::Connected;
    Operation operation = Operation::Connection;
    /// The channels of the request that this event is about.
    QStringList channels;
    /// Every channel subscribed once the request was handled.
    QStringList subscribedChannels;
};

/// Up to `kChatHistoryPageSize` messages of a channel, oldest first.
struct ChatHistoryPage {
    QList<ChatMessageEvent> entries;
    bool isLast = true;
    MaybeError error;
};

inline constexpr int kChatHistoryPageSize = 100;
inline const QString kChatTransportErrorDomain = u"ChatTransport"_s;

/// The connection of one user to the chat broker. Every call returns at once; results and events arrive on the main
/// thread, and each request is answered exactly once, within a few seconds.
class ChatTransport {
public:
    virtual ~ChatTransport() = default;

    /// Live messages of the subscribed channels.
    Signal<ChatMessageEvent> messageReceived;
    /// One event for each subscription request, and one when the connection is lost or comes back.
    Signal<ChatStatusEvent> statusReceived;

    /// The broker's host.
    virtual QString origin() const = 0;
    /// Whether the broker is reachable now.
    virtual bool isConnected() const = 0;
    virtual bool isSubscribed(const QString &channel) const = 0;
    /// Each answers with a status once it has been handled, in a time that the transport bounds itself: a broker that
    /// does not answer one of its requests makes it refused. Answers come on the main thread's queue, never before the
    /// call returns, so that a caller may finish what must precede the answer after asking.
    virtual void subscribe(const QStringList &channels) = 0;
    virtual void unsubscribe(const QStringList &channels) = 0;
    virtual void publish(const QString &channel, const QByteArray &payload,
                         std::function<void(const MaybeError &)> completion) = 0;
    /// Reads the channel's messages stored from `start` on (inclusive) up to `end`, one page after the other; the
    /// last page says so. A missing bound leaves that side open.
    virtual void history(const QString &channel, std::optional<qint64> start, std::optional<qint64> end,
                         std::function<void(const ChatHistoryPage &)> page) = 0;
};

/// The form that talks to the broker. Its connection is made in the background; requests wait for it.
std::shared_ptr<ChatTransport> makeBrokerTransport(const ChatCredentials &credentials);

/// Whether a name can serve as a channel: letters, digits, '-' and '_'.
bool isValidChannelName(const QString &name);

} // namespace qh

#pragma once

#include "platform/Error.h"

#include <QDateTime>

namespace qh {

/// Where one chat message stands.
enum class KVQMessageStatus { Failed = -1, New = 0, Sent = 1 };

/// A participant's messaging status, as the chat service spells it.
enum class KVQMessagingStatus { Unknown = 0, Disabled = 1, Enabled = 2, Blocking = 3 };

/// "enabled", "disabled", "blocking"; anything else, or no text, is `Unknown`. Compared exactly.
KVQMessagingStatus messagingStatus(const Value &text);
/// "" for a value without a name.
QString stringFromMessagingStatus(KVQMessagingStatus status);

/// One participant of a conversation.
struct KVQMessagingChannelUser {
    QString oid;
    KVQMessagingStatus status = KVQMessagingStatus::Unknown;
};

inline const QString kKVQMessagingManagerErrorDomain = u"KVQMessagingManager"_s;

/// The messaging errors; see `KVQMessagingManager` for what each code means.
enum KVQMessagingError {
    kKVQMessagingErrorNoSession = 1,
    kKVQMessagingErrorNoChannel = 2,
    kKVQMessagingErrorSubscribeFailed = 4,
    kKVQMessagingErrorPublishFailed = 6,
    kKVQMessagingErrorNoClient = 7,
    kKVQMessagingErrorHistoryFailed = 8,
};
Error messagingManagerErrorWithCode(int code, Value::Object userInfo = {});

/// The broker's time: units of 100 ns since 1970.
std::optional<qint64> realtimeTimeToken(const std::optional<QDateTime> &date);
std::optional<QDateTime> dateFromRealtimeTimeToken(const std::optional<qint64> &token);
/// A message's own send date: milliseconds since 1970, rounded half away from zero.
std::optional<qint64> messageTimeTokenFromDate(const std::optional<QDateTime> &date);
std::optional<QDateTime> messageDateFromTimeToken(const std::optional<qint64> &token);

/// One text message between two attendees of an event.
class KVQMessage {
public:
    KVQMessage() = default;
    KVQMessage(QString text, QString sender, QString recipient, std::optional<QDateTime> date, QString eventOid);

    /// A new message. No text becomes ""; no sender or recipient the selected event's user; no event the selected
    /// event; no date now.
    static KVQMessage messageWithText(const MaybeText &text, const MaybeText &sender, const MaybeText &recipient,
                                      const std::optional<QDateTime> &date, const MaybeText &eventOid);

    /// Whether it belongs to the event, or to the selected one when none is given.
    bool isAssociatedWithEvent(const MaybeText &eventOid = {}) const;
    QString description() const;

    /// The wire form, dated by the moment it is made.
    QByteArray json() const;
    /// The chat object: the "message" member of an envelope, or the object itself; null unless an object.
    static Value messageBody(const Value &object);
    /// The "send_date" of the chat object, bare or in its envelope, as a number or its digits; none outside the dates
    /// that real messages have.
    static std::optional<QDateTime> sendDateOf(const Value &object);
    /// Dated by its "send_date", or now; absent unless the body is an object.
    static std::optional<KVQMessage> messageWithJson(const Value &object);
    /// Dated by the given date, or now.
    static std::optional<KVQMessage> messageWithJson(const Value &object, const std::optional<QDateTime> &receivedDate);

    /// Its fields for a notice. The date stays a date: a burst of messages makes as many notices, and a text would be
    /// written and read again for each.
    Value::Object toNotice() const;

    QString text;
    QString senderId;
    QString recipient;
    QDateTime date;
    QString eventOid;
    KVQMessageStatus status = KVQMessageStatus::New;
    /// When the broker stored it, for a message that came from the broker: what tells stored messages apart.
    std::optional<qint64> timeToken;
};

} // namespace qh

/*
 * Builds chat messages from given text or received JSON, writes them out again, and converts dates
 * to and from two integer time scales. Both messageWithJson and sendDateOf take a payload with or
 * without its envelope, which messageBody strips. The scales must not be mixed: the broker's
 * tokens count units of 100 ns, while send_date counts milliseconds. Missing people and events in
 * messageWithText come from the selected event, so its result depends on what is selected at the
 * call.
 */
#include "messaging/KVQMessage.h"

#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/users/User.h"

#include <cmath>

namespace qh {
namespace {

// Unknown has no entry, so it is the fallback for an unlisted text and has an empty name. Each
// status has one name, which lets stringFromMessagingStatus search by value.
const std::map<QString, KVQMessagingStatus> &statusMap() {
    static const std::map<QString, KVQMessagingStatus> map = {{u"enabled"_s, KVQMessagingStatus::Enabled},
                                                              {u"disabled"_s, KVQMessagingStatus::Disabled},
                                                              {u"blocking"_s, KVQMessagingStatus::Blocking}};
    return map;
}

QString selectedUserOid() {
    const auto event = Event::selectedEvent();
    const auto user = event ? event->user() : nullptr;
    return user ? user->oid().value_or(QString()) : QString();
}

} // namespace

KVQMessagingStatus messagingStatus(const Value &text) {
    if (!text.isText())
        return KVQMessagingStatus::Unknown;
    const auto found = statusMap().find(text.toText());
    return found == statusMap().end() ? KVQMessagingStatus::Unknown : found->second;
}

QString stringFromMessagingStatus(KVQMessagingStatus status) {
    for (const auto &[name, value] : statusMap()) {
        if (value == status)
            return name;
    }
    return {};
}

Error messagingManagerErrorWithCode(int code, Value::Object userInfo) {
    return {kKVQMessagingManagerErrorDomain, code, {}, std::move(userInfo)};
}

std::optional<qint64> realtimeTimeToken(const std::optional<QDateTime> &date) {
    if (!date || !date->isValid())
        return {};
    // One millisecond is 10,000 units, so 1,500 ms becomes 15,000,000.
    return date->toMSecsSinceEpoch() * 10'000;
}

std::optional<QDateTime> dateFromRealtimeTimeToken(const std::optional<qint64> &token) {
    if (!token)
        return {};
    // Rounds to the nearest millisecond: 15,006,000 is 1,500.6 ms and becomes 1,501, so the date
    // can lie slightly after the token.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(double(*token) / 10'000.0)), Qt::UTC);
}

std::optional<qint64> messageTimeTokenFromDate(const std::optional<QDateTime> &date) {
    if (!date || !date->isValid())
        return {};
    return date->toMSecsSinceEpoch();
}

std::optional<QDateTime> messageDateFromTimeToken(const std::optional<qint64> &token) {
    if (!token)
        return {};
    return QDateTime::fromMSecsSinceEpoch(*token, Qt::UTC);
}

// An absent date becomes now, but one that is present and invalid is kept as it is.
KVQMessage::KVQMessage(QString text, QString sender, QString recipient, std::optional<QDateTime> date, QString eventOid)
    : text(std::move(text)), senderId(std::move(sender)), recipient(std::move(recipient)),
      date(date.value_or(QDateTime::currentDateTimeUtc())), eventOid(std::move(eventOid)) {}

KVQMessage KVQMessage::messageWithText(const MaybeText &text, const MaybeText &sender, const MaybeText &recipient,
                                       const std::optional<QDateTime> &date, const MaybeText &eventOid) {
    // Only an absent value is replaced; an empty sender, recipient or event stays empty.
    return {text.value_or(QString()), sender ? *sender : selectedUserOid(), recipient ? *recipient : selectedUserOid(),
            date, eventOid ? *eventOid : Event::selectedEventOid().value_or(QString())};
}

bool KVQMessage::isAssociatedWithEvent(const MaybeText &event) const {
    // With no event given and none selected, only a message with an empty event oid matches.
    return (event ? *event : Event::selectedEventOid().value_or(QString())) == eventOid;
}

QString KVQMessage::description() const {
    // One arg call fills all the places at once, so a "%2" inside the text is left alone. A New
    // message also reads as Succeeded.
    return u"text=\"%1\", sender=%2, date=%3, status=%4"_s.arg(text, senderId, date.toString(Qt::ISODateWithMs),
                                                               status == KVQMessageStatus::Failed ? u"Failed"_s
                                                                                                  : u"Succeeded"_s);
}

QByteArray KVQMessage::json() const {
    // The send_date comes from the clock, not from the date member, so two calls can give
    // different bytes.
    const Value::Object object = {
        {u"text"_s, text},
        {u"sender_oid"_s, senderId},
        {u"event_oid"_s, eventOid},
        {u"receiver_oid"_s, recipient},
        {u"send_date"_s, *messageTimeTokenFromDate(QDateTime::currentDateTimeUtc())},
    };
    return dataWithJsonObject(object).value_or(QByteArray());
}

Value KVQMessage::messageBody(const Value &object) {
    // A "message" member wins even when it is no object: {"message": "hi", "text": "x"} gives
    // null, not the outer object.
    const Value body = object.isObject() && object.toObject().contains(u"message"_s) ? object[u"message"_s] : object;
    return body.isObject() ? body : Value();
}

std::optional<QDateTime> KVQMessage::sendDateOf(const Value &object) {
    // Another attendee's app writes it, as a number or as its digits.
    const auto milliseconds = outside::real(lf_numberWithKey(messageBody(object), u"send_date"_s, Value()));
    return milliseconds ? outside::dateFromMilliseconds(std::round(*milliseconds)) : std::nullopt;
}

std::optional<KVQMessage> KVQMessage::messageWithJson(const Value &object) {
    return messageWithJson(object, sendDateOf(object));
}

std::optional<KVQMessage> KVQMessage::messageWithJson(const Value &object,
                                                      const std::optional<QDateTime> &receivedDate) {
    const Value body = messageBody(object);
    if (body.isNull())
        return {};
    // The sender is what the payload claims, and timeToken stays unset; KVQMessagingManager
    // compares the sender with the broker's and sets the token afterwards.
    KVQMessage message(lf_coalesceString(body[u"text"_s]), lf_coalesceString(body[u"sender_oid"_s]),
                       lf_coalesceString(body[u"receiver_oid"_s]), receivedDate,
                       lf_coalesceString(body[u"event_oid"_s]));
    message.status = KVQMessageStatus::Sent;
    return message;
}

Value::Object KVQMessage::toNotice() const {
    return {{u"text"_s, text},
            {u"sender_oid"_s, senderId},
            {u"receiver_oid"_s, recipient},
            {u"event_oid"_s, eventOid},
            {u"date"_s, date},
            {u"time_token"_s, timeToken ? Value(*timeToken) : Value()}};
}

} // namespace qh

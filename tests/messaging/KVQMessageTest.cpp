/*
 * Checks how chat messages, their dates and their statuses pass between the app's types and the
 * forms used on the wire. The tests call the conversion functions directly, without a broker or a
 * store. Malformed input is either refused as a whole or replaced by a default, and the cases fix
 * which of the two applies.
 */
#include "messaging/KVQMessage.h"

#include "foundation/Json.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(KVQMessageTest, ConvertsBothTimeConventions) {
    // 1.5 seconds are 1,500 milliseconds in a message's send date, but 15,000,000 in the realtime
    // token, which counts 10,000 units to the millisecond.
    const QDateTime oneAndAHalf = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
    EXPECT_EQ(realtimeTimeToken(oneAndAHalf), 15'000'000);
    EXPECT_EQ(dateFromRealtimeTimeToken(15'000'000), oneAndAHalf);
    EXPECT_EQ(messageTimeTokenFromDate(oneAndAHalf), 1500);
    EXPECT_EQ(messageDateFromTimeToken(1500), oneAndAHalf);
    EXPECT_EQ(realtimeTimeToken(std::nullopt), std::nullopt);
    EXPECT_EQ(dateFromRealtimeTimeToken(std::nullopt), std::nullopt);
}

TEST(KVQMessageTest, NamesStatusesExactly) {
    EXPECT_EQ(messagingStatus(u"enabled"_s), KVQMessagingStatus::Enabled);
    EXPECT_EQ(messagingStatus(u"disabled"_s), KVQMessagingStatus::Disabled);
    EXPECT_EQ(messagingStatus(u"blocking"_s), KVQMessagingStatus::Blocking);
    // Case matters, and a value that is no text is not an error but Unknown.
    EXPECT_EQ(messagingStatus(u"Enabled"_s), KVQMessagingStatus::Unknown);
    EXPECT_EQ(messagingStatus(3), KVQMessagingStatus::Unknown);
    EXPECT_EQ(stringFromMessagingStatus(KVQMessagingStatus::Blocking), u"blocking"_s);
    EXPECT_EQ(stringFromMessagingStatus(KVQMessagingStatus(4)), u""_s);
}

TEST(KVQMessageTest, ReadsTheWireFormBareOrInAnEnvelope) {
    const Value chat = Value::Object{{u"text"_s, u"Hello"_s},
                                     {u"sender_oid"_s, u"user-maya"_s},
                                     {u"receiver_oid"_s, u"user-jonas"_s},
                                     {u"event_oid"_s, u"northlight"_s},
                                     {u"send_date"_s, 1500}};
    // The envelope's own timetoken, 99, must not replace the send date of 1500 inside it.
    for (const Value &form : {chat, Value(Value::Object{{u"message"_s, chat}, {u"timetoken"_s, 99}})}) {
        const auto message = KVQMessage::messageWithJson(form);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->text, u"Hello"_s);
        EXPECT_EQ(message->senderId, u"user-maya"_s);
        EXPECT_EQ(message->recipient, u"user-jonas"_s);
        EXPECT_EQ(message->eventOid, u"northlight"_s);
        EXPECT_EQ(message->date, QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC));
        EXPECT_EQ(message->status, KVQMessageStatus::Sent);
    }
    // A "message" that is no object, or a bare text, is refused. An object whose text is a number
    // still makes a message, with an empty text.
    EXPECT_FALSE(KVQMessage::messageWithJson(Value::Object{{u"message"_s, u"text"_s}}).has_value());
    EXPECT_FALSE(KVQMessage::messageWithJson(u"text"_s).has_value());
    const auto sparse = KVQMessage::messageWithJson(Value::Object{{u"text"_s, 5}});
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->text, u""_s);
}

// Another attendee's app writes the send date: a number or its digits, in milliseconds, within the dates of real
// messages; any other is none, and the message is dated when it is read.
TEST(KVQMessageTest, ReadsASendDateOnlyWithinTheDatesOfRealMessages) {
    const QDateTime oneAndAHalf = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
    // A fraction is rounded, 1499.5 to 1500, and the start of 2100 is still accepted. The text
    // 9223372036854775807 is all digits and fits 64 bits, yet is refused for lying far beyond real
    // dates.
    const struct {
        Value sendDate;
        std::optional<QDateTime> date;
    } cases[] = {
        {1500, oneAndAHalf},        {u"1500"_s, oneAndAHalf},
        {1499.5, oneAndAHalf},      {4'102'444'800'000, QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)},
        {1e300, std::nullopt},      {-1e300, std::nullopt},
        {u"1e300"_s, std::nullopt}, {u"9223372036854775807"_s, std::nullopt},
        {u"soon"_s, std::nullopt},  {Value(), std::nullopt},
    };
    for (const auto &[sendDate, date] : cases) {
        SCOPED_TRACE(sendDate.toText().toStdString() + " " + std::to_string(sendDate.toReal()));
        const Value chat = Value::Object{{u"text"_s, u"Hi"_s}, {u"send_date"_s, sendDate}};
        EXPECT_EQ(KVQMessage::sendDateOf(chat), date);
        // The moments before and after the reading enclose the date that a message without a
        // usable one receives.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const auto message = KVQMessage::messageWithJson(chat);
        ASSERT_TRUE(message.has_value());
        if (date)
            EXPECT_EQ(message->date, *date);
        else
            EXPECT_TRUE(message->date >= before && message->date <= QDateTime::currentDateTimeUtc());
    }
}

TEST(KVQMessageTest, WritesExactlyFiveMembersDatedAtWriting) {
    // The message is dated 0, so a send_date above 0 in its JSON can only come from the moment of
    // writing. The list of keys is exact: status and broker time stay off the wire.
    const KVQMessage message(u"Hi"_s, u"user-maya"_s, u"user-jonas"_s, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
                             u"northlight"_s);
    const Value json = jsonObject(message.json());
    EXPECT_EQ(json.toObject().keys(),
              QStringList({u"event_oid"_s, u"receiver_oid"_s, u"send_date"_s, u"sender_oid"_s, u"text"_s}));
    EXPECT_GT(json[u"send_date"_s].toInteger(), 0);
    EXPECT_EQ(json[u"text"_s].toText(), u"Hi"_s);
}

} // namespace
} // namespace qh

#include "messaging/KVQMessage.h"

#include "foundation/Json.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(KVQMessageTest, ConvertsBothTimeConventions) {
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
    EXPECT_FALSE(KVQMessage::messageWithJson(Value::Object{{u"message"_s, u"text"_s}}).has_value());
    EXPECT_FALSE(KVQMessage::messageWithJson(u"text"_s).has_value());
    const auto sparse = KVQMessage::messageWithJson(Value::Object{{u"text"_s, 5}});
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->text, u""_s);
}

TEST(KVQMessageTest, WritesExactlyFiveMembersDatedAtWriting) {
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

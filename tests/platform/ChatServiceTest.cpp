/*
 * Exercises the chat endpoints of the local services together with a real broker. Requests are
 * made as a given attendee, and the credentials in the subscriptions answer are handed to chat
 * clients, which shows that the rights the services promise are the ones the broker enforces. The
 * tests cover opening conversations, who may take part in them, and blocking.
 */
#include "platform/chat/ChatTransport.h"

#include "support/platform/Broker.h"
#include "support/platform/LocalServices.h"
#include "support/platform/Wait.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

using namespace sample;

/// The chat service of the local services, with the broker it grants rights on.
class ChatServiceTest : public ::testing::Test {
protected:
    // Sends the request with the access token of the given attendee. A GET carries the token in
    // its query and leaves the body out; other methods carry it as a field added to a copy of the
    // body.
    LocalServices::Reply request(const QString &method, const QString &path, const QString &ident,
                                 const Value::Object &body = {}) const {
        const QString token = services.accessToken(ident);
        if (method == u"GET"_s)
            return services.send(method, "/api/e/" + kEvent + "/chat/" + path + "?access_token=" + token);
        Value::Object withToken = body;
        withToken.insert(u"access_token"_s, token);
        return services.send(method, "/api/e/" + kEvent + "/chat/" + path, withToken);
    }

    Value subscriptions(const QString &ident) const {
        const auto reply = request(u"GET"_s, u"subscriptions"_s, ident);
        EXPECT_EQ(reply.status, 200);
        return reply.json[u"results"_s];
    }

    // Builds what a chat client needs from a subscriptions answer. The user name is not in the
    // answer but is put together here, "user-" and the ident, and it is the name that receivers
    // later see as the sender.
    static ChatCredentials credentialsOf(const Value &results, const QString &ident) {
        const Value credentials = results[u"credentials"_s];
        return {credentials[u"subscribe_key"_s].toText(), credentials[u"publish_key"_s].toText(),
                credentials[u"auth_key"_s].toText(), u"user-"_s + ident};
    }

    // The broker comes first because the services are given its folder on construction, and it is
    // destroyed after them.
    Broker broker;
    LocalServices services{{.brokerFolder = broker.folder()}};
};

TEST_F(ChatServiceTest, GrantsEachAttendeeTheirChannelsAndNoOthers) {
    const Value maya = subscriptions(kAttendee);
    EXPECT_EQ(maya[u"targeted_channel_id"_s].toText(), kEvent + u"-user-maya"_s);
    EXPECT_TRUE(maya[u"channels"_s].toArray().isEmpty());
    const Value jonas = subscriptions(kPatron);

    ChatClient mayaClient(credentialsOf(maya, kAttendee));
    ChatClient jonasClient(credentialsOf(jonas, kPatron));
    // Jonas listens on his own channel before the conversation is opened, so that the notice about
    // it reaches him. The event's shared channel is granted too.
    EXPECT_EQ(jonasClient.subscribe({kEvent, jonas[u"targeted_channel_id"_s].toText()}),
              ChatStatusEvent::Category::Connected);
    // Maya's personal channel is refused to Jonas although both attend the same event.
    EXPECT_EQ(jonasClient.subscribe({maya[u"targeted_channel_id"_s].toText()}), ChatStatusEvent::Category::Refused);

    // Opening a conversation grants both and tells the other on their own channel.
    const auto opened =
        request(u"PUT"_s, u"channels"_s, kAttendee, {{"user_oids", Value::Array{"user-maya", "user-jonas"}}});
    ASSERT_EQ(opened.status, 200);
    const QString channel = opened.json[u"results"_s][u"channel_oid"_s].toText();
    ASSERT_FALSE(channel.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !jonasClient.messages.isEmpty(); }));
    const QJsonDocument notice = QJsonDocument::fromJson(jonasClient.messages[0].payload);
    EXPECT_EQ(notice[u"message_type"_s].toString(), u"new channel"_s);
    EXPECT_EQ(notice[u"metadata"_s][u"channel"_s].toString(), channel);
    EXPECT_EQ(notice[u"metadata"_s][u"sender_oid"_s].toString(), u"user-maya"_s);
    EXPECT_EQ(notice[u"metadata"_s][u"receiver_oid"_s].toString(), u"user-jonas"_s);

    EXPECT_EQ(jonasClient.subscribe({channel}), ChatStatusEvent::Category::Connected);
    EXPECT_EQ(mayaClient.publish(channel, R"({"text":"Hello"})"), std::nullopt);
    // The notice was the first message, so the greeting is the second, at index 1.
    ASSERT_TRUE(waitUntil([&] { return jonasClient.messages.size() == 2; }));
    EXPECT_EQ(jonasClient.messages[1].sender, u"user-maya"_s);

    // Asking again gives the same conversation, which both now list.
    const auto again =
        request(u"PUT"_s, u"channels"_s, kAttendee, {{"user_oids", Value::Array{"user-maya", "user-jonas"}}});
    EXPECT_EQ(again.json[u"results"_s][u"channel_oid"_s].toText(), channel);
    EXPECT_EQ(subscriptions(kPatron)[u"channels"_s].toArray().value(0)[u"channel_oid"_s].toText(), channel);

    // A third attendee may not read it.
    ChatClient tomasClient(credentialsOf(subscriptions(kEventOnly), kEventOnly));
    EXPECT_EQ(tomasClient.subscribe({channel}), ChatStatusEvent::Category::Refused);
}

// Tells two kinds of refusal apart. A list that is not a pair starting with the caller gives 400,
// while a well-formed pair that cannot talk gives 200 with a null channel. For example, Maya
// sending Jonas and Tomas gets 400, but Maya with the unknown Nora gets 200 and no channel.
TEST_F(ChatServiceTest, OpensConversationsOnlyBetweenTheCallerAndAnotherAttendee) {
    struct Case {
        const char *name;
        Value::Array oids;
        int status;
        bool hasChannel;
    };
    const Case cases[] = {
        {"someone else as the first", {"user-jonas", "user-tomas"}, 400, false},
        {"one oid", {"user-maya"}, 400, false},
        {"no attendee", {"user-maya", "user-nora"}, 200, false},
        {"blocked from the event", {"user-maya", "user-felix"}, 200, false},
        {"the caller", {"user-maya", "user-maya"}, 200, false},
        {"empty", {"user-maya", ""}, 200, false},
        {"an attendee", {"user-maya", "user-jonas"}, 200, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const auto reply = request(u"PUT"_s, u"channels"_s, kAttendee, {{"user_oids", test.oids}});
        EXPECT_EQ(reply.status, test.status);
        // The channel must be null exactly when the case expects none, so this one line checks
        // both outcomes.
        EXPECT_EQ(reply.json[u"results"_s][u"channel_oid"_s].isNull(), !test.hasChannel);
    }
    // Sent directly, since the helper would add a valid token.
    EXPECT_EQ(services.send(u"GET"_s, "/api/e/" + kEvent + "/chat/subscriptions?access_token=nonsense").status, 401);
}

// A block is recorded on the one who blocks: after Maya blocks Jonas, her status is "blocking" and
// his stays "enabled". Lifting it puts hers back to "enabled".
TEST_F(ChatServiceTest, RecordsWhoBlocksWhom) {
    const auto opened =
        request(u"PUT"_s, u"channels"_s, kAttendee, {{"user_oids", Value::Array{"user-maya", "user-jonas"}}});
    const QString channel = opened.json[u"results"_s][u"channel_oid"_s].toText();
    // An oid that is not in the list gives a null string, which equals none of the expected
    // statuses, so a missing user fails the check.
    const auto statusOf = [](const Value &users, const QString &oid) {
        for (const Value &user : users.toArray()) {
            if (user[u"oid"_s].toText() == oid)
                return user[u"status"_s].toText();
        }
        return QString();
    };

    auto reply = request(u"PUT"_s, u"block"_s, kAttendee,
                         {{"channel_oid", channel}, {"user_oid", "user-jonas"}, {"block", true}});
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(statusOf(reply.json[u"results"_s][u"users"_s], u"user-maya"_s), u"blocking"_s);
    EXPECT_EQ(statusOf(reply.json[u"results"_s][u"users"_s], u"user-jonas"_s), u"enabled"_s);
    // Jonas's own subscriptions must show the block as well, not just the answer to Maya.
    EXPECT_EQ(statusOf(subscriptions(kPatron)[u"channels"_s].toArray().value(0)[u"users"_s], u"user-maya"_s),
              u"blocking"_s);

    reply = request(u"PUT"_s, u"block"_s, kAttendee,
                    {{"channel_oid", channel}, {"user_oid", "user-jonas"}, {"block", false}});
    EXPECT_EQ(statusOf(reply.json[u"results"_s][u"users"_s], u"user-maya"_s), u"enabled"_s);

    // Someone outside the conversation may not change its blocks, even with a valid token.
    EXPECT_EQ(request(u"PUT"_s, u"block"_s, kEventOnly,
                      {{"channel_oid", channel}, {"user_oid", "user-jonas"}, {"block", true}})
                  .status,
              403);
}

} // namespace
} // namespace qh::test

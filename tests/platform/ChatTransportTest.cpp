/*
 * Runs the broker's chat transport against a live broker with two users, covering delivery,
 * refusals, paged history, and what happens when the transport is dropped or the broker goes away.
 * The clients gather statuses and messages as they come, so the tests wait for a condition before
 * looking at what was received.
 */
#include "platform/chat/ChatTransport.h"

#include "support/platform/Broker.h"
#include "support/platform/Wait.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

using Category = ChatStatusEvent::Category;

class ChatTransportTest : public ::testing::Test {
protected:
    // The users are declared below but already constructed when this body runs, so both can be
    // granted their channels here. Jonas lacks c2, which the test of refusals relies on.
    ChatTransportTest() { broker.grant({maya, jonas}); }

    Broker broker;
    Broker::User maya{u"u-maya"_s, u"maya-secret"_s, {u"c1"_s, u"c2"_s}, {u"c1"_s, u"c2"_s}};
    Broker::User jonas{u"u-jonas"_s, u"jonas-secret"_s, {u"c1"_s}, {u"c1"_s}};
};

TEST_F(ChatTransportTest, DeliversWhatOneUserPublishesToTheOtherWithTheStoredTime) {
    ChatClient receiver(broker.credentials(jonas));
    ChatClient sender(broker.credentials(maya));
    ASSERT_EQ(receiver.subscribe({u"c1"_s}), Category::Connected);
    EXPECT_EQ(receiver.statuses.last().subscribedChannels, QStringList{u"c1"_s});
    EXPECT_TRUE(receiver.transport->isSubscribed(u"c1"_s));

    // Time tokens count units of 100 nanoseconds, so milliseconds are multiplied by 10,000. The
    // margin of 10,000,000 below is thus one second either way.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() * 10'000;
    EXPECT_EQ(sender.publish(u"c1"_s, R"({"text":"Hello"})"), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !receiver.messages.isEmpty(); }, std::chrono::seconds(1)));
    EXPECT_EQ(receiver.messages[0].channel, u"c1"_s);
    EXPECT_EQ(receiver.messages[0].payload, R"({"text":"Hello"})");
    EXPECT_GE(receiver.messages[0].timeToken, before - 10'000'000);
    EXPECT_LE(receiver.messages[0].timeToken, QDateTime::currentMSecsSinceEpoch() * 10'000 + 10'000'000);

    receiver.transport->unsubscribe({u"c1"_s});
    ASSERT_TRUE(
        waitUntil([&] { return receiver.statuses.last().operation == ChatStatusEvent::Operation::Unsubscribe; }));
    EXPECT_TRUE(receiver.statuses.last().subscribedChannels.isEmpty());
    EXPECT_FALSE(receiver.transport->isSubscribed(u"c1"_s));
}

TEST_F(ChatTransportTest, RefusesChannelsThatTheUserWasNotGranted) {
    ChatClient client(broker.credentials(jonas));
    // One refused channel makes the whole status a refusal, yet the granted one is still
    // subscribed: the status names c2 as refused and c1 as subscribed.
    EXPECT_EQ(client.subscribe({u"c1"_s, u"c2"_s}), Category::Refused);
    EXPECT_EQ(client.statuses.last().channels, QStringList{u"c2"_s});
    EXPECT_EQ(client.statuses.last().subscribedChannels, QStringList{u"c1"_s});

    EXPECT_NE(client.publish(u"c2"_s, "{}"), std::nullopt);
    EXPECT_NE(client.publish(u"not.a.channel"_s, "{}"), std::nullopt);
    const auto pages = client.history(u"c2"_s);
    EXPECT_NE(pages.last().error, std::nullopt);
}

TEST_F(ChatTransportTest, AnswersWhatItWasAskedAlsoOnceItIsDropped) {
    auto transport = makeBrokerTransport(broker.credentials(maya));
    // The outer optional records that an answer came; whether it was an error does not matter
    // here.
    std::optional<MaybeError> published;
    bool read = false;
    transport->publish(u"c1"_s, "{}", [&](const MaybeError &error) { published = error; });
    transport->history(u"c1"_s, {}, {}, [&](const ChatHistoryPage &page) { read = page.isLast; });
    // The transport is dropped with both requests just made, and their callbacks must still be
    // called, the history one up to its last page.
    transport.reset();
    EXPECT_TRUE(waitUntil([&] { return published.has_value() && read; }));
}

TEST_F(ChatTransportTest, ReadsHistoryInPagesOfAHundredOldestFirst) {
    ChatClient client(broker.credentials(maya));
    // The payloads are the numbers 0 to 249, so a message's payload tells its place in the
    // history: pages of 100, 100 and 50.
    for (int index = 0; index < 250; ++index)
        ASSERT_EQ(client.publish(u"c1"_s, QByteArray::number(index)), std::nullopt);

    const auto pages = client.history(u"c1"_s);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].entries.size(), 100);
    EXPECT_EQ(pages[1].entries.size(), 100);
    EXPECT_EQ(pages[2].entries.size(), 50);
    EXPECT_EQ(pages[0].entries.first().payload, "0");
    EXPECT_EQ(pages[2].entries.last().payload, "249");
    for (const auto &page : pages)
        EXPECT_EQ(page.error, std::nullopt);

    // From the token of one message on, up to that of another, both included.
    const qint64 start = pages[1].entries[20].timeToken;
    const qint64 end = pages[2].entries[9].timeToken;
    const auto middle = client.history(u"c1"_s, start, end);
    ASSERT_EQ(middle.size(), 1);
    ASSERT_EQ(middle[0].entries.size(), 90);
    EXPECT_EQ(middle[0].entries.first().payload, "120");
    EXPECT_EQ(middle[0].entries.last().payload, "209");

    // Maya is granted c2, so an unused channel gives a single empty page without an error, unlike
    // the refused reading by Jonas.
    const auto empty = client.history(u"c2"_s);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty[0].entries.isEmpty());
    EXPECT_EQ(empty[0].error, std::nullopt);
}

TEST_F(ChatTransportTest, KeepsMessagesAndServesAgainWhenTheBrokerComesBack) {
    ChatClient client(broker.credentials(maya));
    ASSERT_EQ(client.publish(u"c1"_s, "before"), std::nullopt);
    broker.stop();
    // Once the client knows the broker is gone it refuses to publish, rather than keep the message for later.
    ASSERT_TRUE(waitUntil([&] { return !client.transport->isConnected(); }));
    EXPECT_NE(client.publish(u"c1"_s, "while down"), std::nullopt);
    broker.start();
    // Publishing is refused while disconnected, so the client must have found the broker again
    // before the next message.
    ASSERT_TRUE(waitUntil([&] { return client.transport->isConnected(); }));
    ASSERT_EQ(client.publish(u"c1"_s, "after"), std::nullopt);
    const auto pages = client.history(u"c1"_s);
    ASSERT_EQ(pages.size(), 1);
    // The history outlives the restart, and the message refused in between must not turn up later.
    ASSERT_EQ(pages[0].entries.size(), 2);
    EXPECT_EQ(pages[0].entries[0].payload, "before");
    EXPECT_EQ(pages[0].entries[1].payload, "after");
}

} // namespace
} // namespace qh::test

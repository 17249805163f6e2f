#include "messaging/MessageStore.h"

#include "messaging/KVQMessagingManager.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// Jonas's store, holding his conversation with Maya.
class MessageStoreTest : public testing::Test {
protected:
    const QTemporaryDir folder;
    KVQMessagingDataStore store{folder.filePath(u"Messaging.sqlite"_s)};
    const QString jonas = u"user-jonas"_s;
    const QString maya = u"user-maya"_s;
    const QString event = u"northlight"_s;
    const MessageChannel::Ptr channel = store.ensureMessageChannel(jonas, u"chat-1"_s, event, maya);
};

// Messages are written aside while the conversation is read, and marked read, through other copies of its record:
// a copy read before those changes must not undo them when a message is stored through it.
TEST_F(MessageStoreTest, AMessageStoredThroughAnOlderCopyOfItsConversationKeepsItsLaterDates) {
    ASSERT_TRUE(channel);
    const auto olderCopy = store.messageChannel(jonas, u"chat-1"_s, event);
    ASSERT_TRUE(olderCopy);

    const QDateTime nine = QDateTime(QDate(2026, 5, 14), QTime(9, 0), QTimeZone::utc());
    const auto message = [&](const QString &text, const QDateTime &date) {
        KVQMessage made(text, maya, jonas, date, event);
        made.timeToken = realtimeTimeToken(date);
        return made;
    };
    ASSERT_TRUE(store.storeMessage(*channel, message(u"Row 3"_s, nine.addSecs(300))));
    ASSERT_EQ(store.updateLastAccessDate(nine.addSecs(360), jonas, u"chat-1"_s, event), std::nullopt);
    // An earlier message, from the history, through the copy read before both.
    ASSERT_TRUE(store.storeMessage(*olderCopy, message(u"Hello"_s, nine)));

    const auto fresh = store.messageChannel(jonas, u"chat-1"_s, event);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->lastMessageDate, nine.addSecs(300));
    EXPECT_EQ(fresh->lastAccessDate, nine.addSecs(360));
    EXPECT_EQ(store.numberOfUnviewedMessages(*fresh, jonas), 0);
    const auto records = store.allMessages(*fresh);
    ASSERT_EQ(records.size(), 2);
    // What the store holds came from the broker, and reads back as sent.
    for (const auto &record : records)
        EXPECT_EQ(KVQMessagingDataStore::messageWithMessageRecord(*record, *fresh).status, KVQMessageStatus::Sent);
    // So does one that a file written before the mark was kept holds: the broker dated it.
    MessageRecord older;
    older.timeToken = realtimeTimeToken(nine);
    EXPECT_EQ(KVQMessagingDataStore::messageWithMessageRecord(older, *fresh).status, KVQMessageStatus::Sent);
}

// A file may hold a message that another attendee's app dated in 2100, and the read mark that it became: opened again,
// it holds back nothing that comes after.
TEST_F(MessageStoreTest, AFileThatHoldsADateFarAheadHoldsBackNothingOnceOpenedAgain) {
    ASSERT_TRUE(channel);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime farAhead(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc());
    KVQMessage odd(u"Row 3"_s, maya, jonas, farAhead, event);
    odd.timeToken = realtimeTimeToken(now.addSecs(-60));
    ASSERT_TRUE(store.storeMessage(*channel, odd));
    ASSERT_EQ(store.updateLastAccessDate(farAhead.addMSecs(1), jonas, u"chat-1"_s, event), std::nullopt);

    KVQMessagingDataStore reopened(folder.filePath(u"Messaging.sqlite"_s));
    auto fresh = reopened.messageChannel(jonas, u"chat-1"_s, event);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(reopened.numberOfUnviewedMessages(*fresh, jonas), 0) << "it was read";
    KVQMessage later(u"Row 4"_s, maya, jonas, now.addSecs(1), event);
    later.timeToken = realtimeTimeToken(now.addSecs(1));
    ASSERT_TRUE(reopened.storeMessage(*fresh, later));
    fresh = reopened.messageChannel(jonas, u"chat-1"_s, event);
    EXPECT_EQ(reopened.numberOfUnviewedMessages(*fresh, jonas), 1);
    const auto last = reopened.lastMessage(*fresh);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->content, u"Row 4"_s);
    EXPECT_EQ(reopened.allMessages(*fresh).value(0)->timestamp, dateFromRealtimeTimeToken(odd.timeToken));
}

// The history is read on from the latest stored broker time: one far ahead of the device's clock would start every
// later reading after all that comes, so the reading starts from the latest one within the clock's allowance.
TEST_F(MessageStoreTest, ABrokerTimeFarAheadHoldsBackNoLaterReadingOfTheHistory) {
    ASSERT_TRUE(channel);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto keep = [&](const QString &text, const QDateTime &brokerTime) {
        KVQMessage made(text, maya, jonas, now, event);
        made.timeToken = realtimeTimeToken(brokerTime);
        ASSERT_TRUE(store.storeMessage(*channel, made));
    };
    keep(u"Far ahead"_s, QDateTime(QDate(2099, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(store.latestTimeToken(*channel), std::nullopt) << "the whole history is read";
    keep(u"An hour ago"_s, now.addSecs(-3600));
    keep(u"Within the allowance"_s, now.addSecs(3600));
    EXPECT_EQ(store.latestTimeToken(*channel), realtimeTimeToken(now.addSecs(3600)));
}

// A message of the user's is kept as on its way until the broker's copy of it is read, also a copy stored before: the
// app may have ended between the broker's word and the forgetting of it.
TEST_F(MessageStoreTest, AMessageOnItsWayIsForgottenOnceTheBrokersCopyIsRead) {
    ASSERT_TRUE(channel);
    const QDateTime nine = QDateTime(QDate(2026, 5, 14), QTime(9, 0), QTimeZone::utc());
    KVQMessage brokersCopy(u"Row 3?"_s, jonas, maya, nine, event);
    brokersCopy.timeToken = realtimeTimeToken(nine);
    ASSERT_TRUE(store.storeMessage(*channel, brokersCopy));
    ASSERT_EQ(store.storePendingMessage(*channel, KVQMessage(u"Row 3?"_s, jonas, maya, nine.addSecs(-1), event)),
              std::nullopt);
    ASSERT_EQ(store.pendingMessages(*channel).size(), 1);

    EXPECT_TRUE(store.storeMessages(*channel, {brokersCopy}).isEmpty());
    EXPECT_TRUE(store.pendingMessages(*channel).isEmpty());
    EXPECT_EQ(store.allMessages(*channel).size(), 1);
}

// A read mark that the file refuses is told with the step that failed and the reason.
TEST_F(MessageStoreTest, AReadMarkThatTheFileRefusesIsLoggedWithItsStep) {
    ASSERT_TRUE(channel);
    // A second connection to the file forbids every change of a conversation from now on.
    ObjectStore other(folder.filePath(u"Messaging.sqlite"_s), ObjectStore::Protection::Encrypted);
    ASSERT_TRUE(other.queueFor(MessageChannel::entityClass()).inDatabase([](KVQDatabase &db) {
        return db.executeStatements(u"CREATE TRIGGER refuse BEFORE UPDATE ON message_channels "
                                    "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"_s);
    }));
    const LogRecorder log;
    const QDateTime nine = QDateTime(QDate(2026, 5, 14), QTime(9, 0), QTimeZone::utc());
    EXPECT_NE(store.updateLastAccessDate(nine, jonas, u"chat-1"_s, event), std::nullopt);
    EXPECT_TRUE(log.contains(u"updateLastAccessDate returned error on saving to context: "_s))
        << log.text().toStdString();
    EXPECT_TRUE(log.contains(u"the disk is full"_s)) << log.text().toStdString();
    EXPECT_EQ(store.messageChannel(jonas, u"chat-1"_s, event)->lastAccessDate, std::nullopt);
}

// A store whose file cannot be opened is not made: the manager keeps no messages rather than a store whose every save
// fails, and says why.
TEST(MessageStoreOpening, AStoreThatCannotBeOpenedIsNotMade) {
    const QTemporaryDir folder;
    QFile blocker(folder.filePath(u"documents"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const LogRecorder log;
    KVQMessagingManager manager({.storePath = blocker.fileName() + u"/Messaging.sqlite"_s});
    manager.configureCoreData();
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"Failed to create Persistent Store Coordinator"_s); }));
    drainMainQueue();
    EXPECT_EQ(manager.messagingDataStore(), nullptr);
}

} // namespace
} // namespace qh::test

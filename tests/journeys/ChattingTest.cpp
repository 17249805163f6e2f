#include "support/app/AppTest.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "features/messages/KVQMessagesInboxViewController.h"
#include "features/messages/KVQMessagesViewController.h"
#include "messaging/KVQMessagingManager.h"
#include "model/event/Event.h"
#include "navigation/KVQNavigator.h"
#include "support/messaging/ChatDevice.h"
#include "support/platform/Broker.h"

#include <QTemporaryDir>

namespace qh::test {
namespace {

using namespace sample;

/// Comes first, so that the services can be told where it is.
struct ChatBroker {
    Broker broker;
};

/// Maya chats in the app on her phone with Jonas, whose phone is a second messaging engine with a store of its own.
class Chatting : public ChatBroker, public AppTest {
protected:
    Chatting() : AppTest(broker.folder()) {
        jonasEvent->oid = kEvent;
        jonasEvent->features = {u"attendee_messaging"_s};
    }

    static QString attendeeOidOf(const QString &messagingId) {
        const auto rows = KVQDatabaseQueryHelper::resultsForQuery(
            u"SELECT oid FROM attendees WHERE messaging_id = '%1'"_s.arg(messagingId), DatabaseType::Attendees);
        return rows.isEmpty() ? QString() : rows.first().value(u"oid"_s).toText();
    }

    QTemporaryDir folder;
    ChatDevice jonasPhone{services, kPatron, folder.filePath(u"jonas.sqlite"_s)};
    Event::Ptr jonasEvent = std::make_shared<Event>();
    const QString maya = u"user-maya"_s;
    const QString jonas = u"user-jonas"_s;
};

TEST_F(Chatting, MessagingSomeoneFromTheirPageAndFindingTheReplyInMyMessages) {
    startInSampleEvent();
    signIn(kAttendee);
    KVQMessagingManager &chat = KVQMessagingManager::sharedInstance();
    ASSERT_TRUE(waitUntil([&] { return chat.eventHasSession(Event::selectedEvent()); }));
    ASSERT_TRUE(jonasPhone.startSession(jonasEvent));
    // The directory comes with the next round of syncing.
    ASSERT_TRUE(waitUntil([&] { return !attendeeOidOf(jonas).isEmpty(); }, std::chrono::minutes(2)));

    ASSERT_TRUE(open(u"kv://detail/?tableName=attendees&oid=%1"_s.arg(attendeeOidOf(jonas))));
    tap("Message");
    ASSERT_TRUE(sees("Type a message..."));
    ASSERT_TRUE(waitUntil([] { return KVQMessagesViewController::isVisible(); }));
    saveScreenshot(u"chat-opened"_s);
    type("message_composer", u"Are you coming to the keynote?"_s);
    tap("message_send_button");
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 1; }));
    EXPECT_EQ(jonasPhone.stored(maya).first().text, u"Are you coming to the keynote?"_s);

    ASSERT_EQ(jonasPhone.send(u"Yes, saving you a seat"_s, maya), std::nullopt);
    EXPECT_TRUE(sees("Yes, saving you a seat"));
    saveScreenshot(u"chat-reply"_s);

    // With the conversation closed, the next reply raises the banner, which leads to "My Messages".
    goBack();
    ASSERT_TRUE(waitUntil([] { return !KVQMessagesViewController::isVisible(); }));
    ASSERT_EQ(jonasPhone.send(u"Row 3, on the left"_s, maya), std::nullopt);
    ASSERT_TRUE(sees("You have unread messages"));
    ASSERT_TRUE(waitUntil([&] { return chat.numberOfUnviewedMessagesForUserOid(maya) == 1; }))
        << chat.numberOfUnviewedMessagesForUserOid(maya);
    tap("You have unread messages");
    ASSERT_TRUE(sees("My Messages"));
    ASSERT_TRUE(sees("Row 3, on the left"));
    const auto rows = findAll<KVQMessagesInboxTableViewCell>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first()->isRead());
    saveScreenshot(u"chat-inbox"_s);
}

} // namespace
} // namespace qh::test

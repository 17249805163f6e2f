#include "support/app/AppTest.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "features/messages/KVQMessagesInboxViewController.h"
#include "features/messages/KVQMessagesViewController.h"
#include "features/side_menu/SidebarBadges.h"
#include "kit/controllers/Window.h"
#include "kit/overlays/ProgressOverlay.h"
#include "messaging/KVQMessagingManager.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "support/messaging/ChatDevice.h"
#include "support/platform/Broker.h"
#include "support/platform/Recorders.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

#include <QTemporaryDir>

namespace qh::test {
namespace {

using namespace sample;

/// Comes first, so that the services can be told where it is. A step's app uses the broker of the first process.
struct ChatBroker {
    ChatBroker() {
        if (AppTest::step().isEmpty())
            broker.emplace();
    }
    QString brokerFolder() const { return broker ? broker->folder() : QString(); }

    std::optional<Broker> broker;
};

/// Maya chats in the app on her phone with Jonas, whose phone is a second messaging engine with a store of its own.
class Chatting : public ChatBroker, public AppTest {
protected:
    Chatting() : AppTest(brokerFolder()) {
        jonasEvent->oid = kEvent;
        jonasEvent->features = {u"attendee_messaging"_s};
    }

    /// Signs in, and waits for the chat session. The clock may be held from before the sign-in, which begins the
    /// session: a message may come while the sign-in still waits for the profile.
    void signInToChat(const QString &ident, bool holdsClock = false) {
        startInSampleEvent();
        if (holdsClock)
            holdClock();
        signIn(ident);
        ASSERT_TRUE(
            waitUntil([] { return KVQMessagingManager::sharedInstance().eventHasSession(Event::selectedEvent()); }));
    }

    /// Signs in, and waits for the chat session and the directory with the other person in it.
    void startChatting(const QString &ident, const QString &other) {
        ASSERT_NO_FATAL_FAILURE(signInToChat(ident));
        ASSERT_TRUE(waitForDirectoryWith(other));
    }

    /// Waits for the first directory download that wrote people, which the sign-in asks for at once, and answers
    /// whether it brought this one.
    [[nodiscard]] bool waitForDirectoryWith(const QString &messagingId) const {
        const bool downloaded = waitUntil([&] {
            return std::ranges::any_of(downloads.notices(), [](const Notice &notice) {
                return !notice.userInfo.contains(kAttendeeNotificationsErrorKey);
            });
        });
        EXPECT_TRUE(downloaded) << "no directory download wrote anybody";
        return downloaded && !attendeeOidOf(messagingId).isEmpty();
    }

    /// Types a message once the conversation has loaded, and sends it once Send can be tapped, as an attendee does:
    /// until it has loaded, a spinner lies over the text box, which takes no typing, and Send stays greyed.
    void sendMessage(const QString &text) {
        ASSERT_TRUE(doesNotSee("progress_overlay"));
        type("message_composer", text);
        ASSERT_TRUE(waitUntil([&] {
            const QWidget *send = find(u"message_send_button"_s);
            return send && send->isEnabled();
        })) << "Send never became possible";
        tap("message_send_button");
    }

    /// What the side menu's button shows for a count.
    static QString badge(int count) { return count > 0 ? QString::number(count) : QString(); }

    static QString attendeeOidOf(const QString &messagingId) {
        const auto rows = KVQDatabaseQueryHelper::resultsForQuery(
            u"SELECT oid FROM attendees WHERE messaging_id = '%1'"_s.arg(messagingId), DatabaseType::Attendees);
        return rows.isEmpty() ? QString() : rows.first().value(u"oid"_s).toText();
    }

    /// The directory downloads' notices, from before the app starts.
    NoticeRecorder downloads{kAttendeeNotificationsAttendeesDidSync};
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
    KVQSidebarBarButtonItem sideMenuButton;
    settle();
    const int othersWaiting = KVQSidebarBarButtonItem::calculateBadgeCount();
    // The directory comes with the download that the sign-in asks for.
    ASSERT_TRUE(waitForDirectoryWith(jonas));

    ASSERT_TRUE(open(u"kv://detail/?tableName=attendees&oid=%1"_s.arg(attendeeOidOf(jonas))));
    tap("Message");
    ASSERT_TRUE(sees("Type a message..."));
    ASSERT_TRUE(waitUntil([] { return KVQMessagesViewController::isVisible(); }));
    saveScreenshot(u"chat-opened"_s);
    sendMessage(u"Are you coming to the keynote?"_s);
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
    // The side menu counts it, on its "My Messages" row and on the button that opens it.
    EXPECT_EQ(SidebarBadges::unviewedMessages(), 1);
    EXPECT_TRUE(waitUntil([&] { return sideMenuButton.badgeValue() == badge(othersWaiting + 1); }));
    tap("You have unread messages");
    ASSERT_TRUE(sees("My Messages"));
    ASSERT_TRUE(sees("Row 3, on the left"));
    const auto rows = findAll<KVQMessagesInboxTableViewCell>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first()->isRead());
    saveScreenshot(u"chat-inbox"_s);

    // Read, it is counted no longer.
    tap("Row 3, on the left");
    ASSERT_TRUE(waitUntil([] { return KVQMessagesViewController::isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return sideMenuButton.badgeValue() == badge(othersWaiting); }));
    EXPECT_EQ(SidebarBadges::unviewedMessages(), 0);
}

// Two homes are two phones: Maya writes from Jonas's page, Jonas finds it by the banner and answers.
// Somebody who has no account can never be messaged, and the app says so rather than asking to try again later.
TEST_F(Chatting, MessagingSomebodyWhoCannotBeMessagedSaysSo) {
    ASSERT_NO_FATAL_FAILURE(startChatting(kAttendee, u"messaging-a1"_s));
    ASSERT_TRUE(open(u"kv://detail/?tableName=attendees&oid=%1"_s.arg(attendeeOidOf(u"messaging-a1"_s))));
    tap("Message");
    const QStringList prompt = promptTexts();
    saveScreenshot(u"chat-unreachable"_s);
    EXPECT_EQ(prompt.value(0), u"Messaging is currently unavailable for this attendee."_s)
        << prompt.join(u" | ").toStdString();
}

TEST_F(Chatting, TwoAttendeesChatEachOnTheirOwnPhone) {
    if (step() == u"maya") {
        ASSERT_NO_FATAL_FAILURE(startChatting(kAttendee, jonas));
        // Jonas is in his session too before she writes: the chat service has answered his app with its conversations,
        // so that hers is a new one to it, which it hears of as it comes, with a banner. Her own app may have asked
        // more than once, as a session set up anew asks again, so only a request made with another token counts.
        const QString ownToken = Event::selectedEvent()->user()->accessToken().value_or(QString());
        ASSERT_TRUE(waitUntil(
            [&] {
                return std::ranges::any_of(services.requests(u"chat/subscriptions"_s), [&](const auto &request) {
                    return request.query["access_token"].toText() != ownToken && request.status == 200;
                });
            },
            std::chrono::minutes(1)));
        ASSERT_TRUE(open(u"kv://detail/?tableName=attendees&oid=%1"_s.arg(attendeeOidOf(jonas))));
        // Her session may have been set up anew since it first stood, after the sign-in's own refreshes.
        ASSERT_TRUE(waitUntil([] {
            const KVQMessagingManager &chat = KVQMessagingManager::sharedInstance();
            return chat.eventHasSession(Event::selectedEvent()) && chat.isConnected();
        }));
        tap("Message");
        ASSERT_TRUE(waitUntil([] { return KVQMessagesViewController::isVisible(); }));
        ASSERT_TRUE(doesNotSee("progress_overlay"));
        sendMessage(u"Are you coming to the keynote?"_s);
        ASSERT_TRUE(waitUntil([&] { return visibleTexts().contains(u"Are you coming to the keynote?"_s); }));
        EXPECT_TRUE(
            waitUntil([&] { return visibleTexts().contains(u"Yes, saving you a seat"_s); }, std::chrono::minutes(1)));
        saveScreenshot(u"two-phones-maya"_s);
    } else if (step() == u"jonas") {
        // The banner goes after some seconds, which the fast clock would make too short to be seen, and which he does
        // not spend waiting for the directory: he waits for it once he has tapped the banner.
        ASSERT_NO_FATAL_FAILURE(signInToChat(kPatron, true));
        KVQMessagingManager &chat = KVQMessagingManager::sharedInstance();
        ASSERT_TRUE(
            waitUntil([&] { return visibleTexts().contains(u"You have unread messages"_s); }, std::chrono::minutes(1)))
            << chat.numberOfUnviewedMessagesForUserOid(jonas) << " unread; " << chat.connectionExists(jonas, maya)
            << " conversation; " << visibleTexts().join(u" | "_s).toStdString();
        // The banner comes as the message does, and the count once it is kept.
        EXPECT_TRUE(waitUntil([&] { return chat.numberOfUnviewedMessagesForUserOid(jonas) == 1; }))
            << chat.numberOfUnviewedMessagesForUserOid(jonas) << " unread";
        tap("You have unread messages");
        ASSERT_TRUE(sees("Are you coming to the keynote?"));
        EXPECT_FALSE(findAll<KVQMessagesInboxTableViewCell>().value(0)->isRead());
        // The conversation opens on the person, whom the directory brings.
        ASSERT_TRUE(waitForDirectoryWith(maya));
        tap("Are you coming to the keynote?");
        ASSERT_TRUE(waitUntil([] { return KVQMessagesViewController::isVisible(); }));
        ASSERT_TRUE(doesNotSee("progress_overlay"));
        sendMessage(u"Yes, saving you a seat"_s);
        ASSERT_TRUE(sees("Yes, saving you a seat"));
        EXPECT_TRUE(waitUntil([] {
            return KVQMessagingManager::sharedInstance().numberOfUnviewedMessagesForUserOid(u"user-jonas"_s) == 0;
        }));
        saveScreenshot(u"two-phones-jonas"_s);
    } else {
        const QTemporaryDir mayaHome;
        const QTemporaryDir jonasHome;
        const auto jonasApp = startStep(u"jonas"_s, jonasHome.path());
        const auto mayaApp = startStep(u"maya"_s, mayaHome.path());
        EXPECT_TRUE(endStep(*mayaApp, u"maya"_s));
        EXPECT_TRUE(endStep(*jonasApp, u"jonas"_s));
    }
}

/// The same two, with Maya's app on a phone or on a tablet.
class ChattingOnDevices : public Chatting, public testing::WithParamInterface<const char *> {
protected:
    ChattingOnDevices() {
        if (QString::fromLatin1(GetParam()) == u"tablet"_s)
            useTablet();
    }

    /// Maya opens My Messages once Jonas has written to her.
    void openMyMessagesWithAMessageFromJonas() {
        ASSERT_NO_FATAL_FAILURE(startChatting(kAttendee, jonas));
        ASSERT_TRUE(jonasPhone.startSession(jonasEvent));
        ASSERT_EQ(jonasPhone.send(u"Are you coming to the keynote?"_s, maya), std::nullopt);
        ASSERT_NO_FATAL_FAILURE(tapInSideMenu(u"My Messages"_s));
        closeSideMenu();
    }

    /// Maya taps what opens the conversation with Jonas and, while the chat service holds its answer, opens the keynote
    /// over that screen; then the answer comes. Then she goes back and taps it again.
    void openTheKeynoteWhileTheConversationIsAskedFor(const QString &tapped) {
        services.stall({.path = u"/chat/channels"_s});
        services.clearRequests();
        tap(tapped);
        const QPointer overlay = find<ProgressOverlay>(u"progress_overlay"_s);
        ASSERT_TRUE(overlay);
        ASSERT_TRUE(waitUntil([&] { return !services.requests(u"/chat/channels"_s).isEmpty(); }));

        ASSERT_TRUE(open(u"kv://detail/?tableName=activities&oid="_s + kKeynote));
        settle();
        const ViewControllerPtr keynote = KVQNavigator::sharedInstance().visibleViewController();
        services.clearFaults();
        ASSERT_TRUE(waitUntil([&] { return !overlay || !overlay->isActive(); })) << "the conversation never answered";
        settle();
        EXPECT_EQ(KVQNavigator::sharedInstance().visibleViewController().get(), keynote.get());
        EXPECT_EQ(window().topmostViewController().get(), window().rootViewController().get());
        EXPECT_FALSE(KVQMessagesViewController::isVisible());
        saveScreenshot(u"%1-keynote-after-late-conversation"_s.arg(GetParam()));

        // Back there, once it has loaded again.
        goBack();
        ASSERT_TRUE(doesNotSee("progress_overlay"));
        tap(tapped);
        EXPECT_TRUE(waitUntil([] { return KVQMessagesViewController::isVisible(); }));
    }

    /// Maya logs out from the settings of the side menu, which is then closed.
    void logOut() {
        ASSERT_NO_FATAL_FAILURE(openSideMenu());
        tap("sidebar_settings_button");
        ASSERT_TRUE(sees("Log Out"));
        answer("Log Out");
        answer("OK");
        ASSERT_TRUE(waitUntil([] { return !KVQIsAuthenticatedUser(); }));
        closeSideMenu();
    }

    /// Maya signs in from the side menu over the screen that is open, and the menu is closed once the page has gone.
    void signInFromTheSideMenu() {
        ASSERT_NO_FATAL_FAILURE(openSideMenu());
        tap("Log in for more features!");
        ASSERT_NO_FATAL_FAILURE(signInOnWebPage(kAttendee));
        ASSERT_TRUE(waitUntil(KVQIsAuthenticatedUser));
        // On a phone the menu stays open over the screen, and is closed once the page has gone.
        settle();
        closeSideMenu();
    }
};

// Whoever holds the device after Maya has logged out finds nothing of her conversations in My Messages, which she
// left open.
TEST_P(ChattingOnDevices, LoggingOutLeavesNothingOfTheConversationsInMyMessages) {
    ASSERT_NO_FATAL_FAILURE(openMyMessagesWithAMessageFromJonas());
    ASSERT_TRUE(sees("Are you coming to the keynote?"));
    ASSERT_TRUE(sees("Jonas Adeyemi"));

    ASSERT_NO_FATAL_FAILURE(logOut());
    EXPECT_TRUE(sees("No messages yet"));
    EXPECT_TRUE(doesNotSee("Are you coming to the keynote?"));
    EXPECT_TRUE(doesNotSee("Name Unavailable"));
    saveScreenshot(u"%1-inbox-after-log-out"_s.arg(GetParam()));
}

// Whoever holds the device after Maya has logged out finds nothing of the conversation that she left open either:
// neither its messages nor a way to write or block as her.
TEST_P(ChattingOnDevices, LoggingOutLeavesTheOpenConversation) {
    ASSERT_NO_FATAL_FAILURE(openMyMessagesWithAMessageFromJonas());
    tap("Are you coming to the keynote?");
    ASSERT_TRUE(waitUntil([] { return KVQMessagesViewController::isVisible(); }));
    ASSERT_TRUE(doesNotSee("progress_overlay"));
    ASSERT_TRUE(sees("Type a message..."));

    // A phone's conversation has Back where the menu's button was; the menu comes with a drag from the left edge.
    if (Device::isPhone())
        drag({4, window().height() / 2}, {300, window().height() / 2});
    ASSERT_NO_FATAL_FAILURE(logOut());
    EXPECT_TRUE(waitUntil([] { return !KVQMessagesViewController::isVisible(); }));
    for (const char *part : {"Are you coming to the keynote?", "Type a message...", "message_composer",
                             "messaging_block_button", "Jonas Adeyemi"})
        EXPECT_TRUE(doesNotSee(part));
    EXPECT_TRUE(sees("No messages yet"));
    saveScreenshot(u"%1-conversation-after-log-out"_s.arg(GetParam()));
}

// Maya signs in again with My Messages open after she logged out: the conversation shows there, unread, as the badge
// counts it, without the screen being opened again.
TEST_P(ChattingOnDevices, SigningInWithMyMessagesOpenShowsTheConversations) {
    ASSERT_NO_FATAL_FAILURE(openMyMessagesWithAMessageFromJonas());
    ASSERT_TRUE(sees("Are you coming to the keynote?"));
    ASSERT_NO_FATAL_FAILURE(logOut());
    ASSERT_TRUE(sees("No messages yet"));

    ASSERT_NO_FATAL_FAILURE(signInFromTheSideMenu());
    ASSERT_TRUE(
        waitUntil([] { return KVQMessagingManager::sharedInstance().eventHasSession(Event::selectedEvent()); }));
    EXPECT_TRUE(sees("Are you coming to the keynote?"));
    EXPECT_TRUE(doesNotSee("No messages yet"));
    EXPECT_EQ(SidebarBadges::unviewedMessages(), 1);
    const auto rows = findAll<KVQMessagesInboxTableViewCell>();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first()->isRead());
    saveScreenshot(u"%1-inbox-after-sign-in"_s.arg(GetParam()));
}

// Maya signs in for the first time with My Messages open, after Jonas has written to her: his name and portrait come
// once the directory that the sign-in asks for has brought him.
TEST_P(ChattingOnDevices, SigningInForTheFirstTimeWithMyMessagesOpenNamesTheSenderOnceTheDirectoryHasHim) {
    startInSampleEvent();
    ASSERT_TRUE(jonasPhone.startSession(jonasEvent));
    ASSERT_EQ(jonasPhone.send(u"Are you coming to the keynote?"_s, maya), std::nullopt);
    ASSERT_NO_FATAL_FAILURE(tapInSideMenu(u"My Messages"_s));
    closeSideMenu();

    ASSERT_NO_FATAL_FAILURE(signInFromTheSideMenu());
    ASSERT_TRUE(waitForDirectoryWith(jonas));
    EXPECT_TRUE(sees("Are you coming to the keynote?"));
    EXPECT_TRUE(sees("Jonas Adeyemi"));
    EXPECT_TRUE(doesNotSee("Name Unavailable"));
    const QImage standIn =
        KVQAvatarImageFactory::circularAvatarImageWithImage(lf_defaultAvatarImage(), {50, 50}).toImage();
    EXPECT_TRUE(waitUntil([&] {
        const auto rows = findAll<KVQMessagesInboxTableViewCell>();
        return rows.size() == 1 && rows.first()->avatarImageView()->image().toImage() != standIn;
    })) << "his portrait never came";
    saveScreenshot(u"%1-inbox-after-first-sign-in"_s.arg(GetParam()));
}

// Maya asks for the conversation with Jonas, on his page or in My Messages, and, while the chat service is slow to open
// it, opens the keynote over that screen: the conversation, once ready, leaves the keynote in front of her, and opens
// when she asks again.
TEST_P(ChattingOnDevices, AConversationReadyAfterAnotherScreenWasOpenedOverHisPageLeavesThatScreen) {
    ASSERT_NO_FATAL_FAILURE(startChatting(kAttendee, jonas));
    ASSERT_TRUE(open(u"kv://detail/?tableName=attendees&oid=%1"_s.arg(attendeeOidOf(jonas))));
    openTheKeynoteWhileTheConversationIsAskedFor(u"Message"_s);
}

TEST_P(ChattingOnDevices, AConversationReadyAfterAnotherScreenWasOpenedOverMyMessagesLeavesThatScreen) {
    ASSERT_NO_FATAL_FAILURE(openMyMessagesWithAMessageFromJonas());
    openTheKeynoteWhileTheConversationIsAskedFor(u"Are you coming to the keynote?"_s);
}

INSTANTIATE_TEST_SUITE_P(On, ChattingOnDevices, testing::Values("phone", "tablet"), deviceName);

} // namespace
} // namespace qh::test

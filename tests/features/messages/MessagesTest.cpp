/*
 * Runs the messaging screens end to end: simulated phones, each with its own manager and store,
 * talk through a local broker and chat service, while the tests compare what Maya's screens draw
 * with what the stores hold. The Messages fixture owns that setup and the helpers that open a
 * conversation; the two tests before it need no phone. A phone first needs a started session, and
 * the other side must have learnt of the connection before it can write back. Answers come through
 * the event loop, so a test waits for a state before it compares values. Some tests post the
 * manager's notification themselves, or publish through a bare chat client, to choose dates and
 * timing that an ordinary send would not give.
 */
#include "features/messages/KVQMessagesInboxViewController.h"
#include "features/messages/KVQMessagesViewController.h"
#include "features/messages/KVQMessagingDateFormatter.h"
#include "kit/Animation.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "messaging/KVQMessagingManager.h"
#include "messaging/MessageStore.h"
#include "model/event/GameActions.h"
#include "model/people/Attendee.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/chat/InputLanguages.h"
#include "platform/chat/MessageSound.h"
#include "support/kit/ScreenTest.h"
#include "support/messaging/ChatDevice.h"
#include "support/model/TestEvent.h"
#include "support/platform/Broker.h"
#include "support/platform/Recorders.h"
#include "sync/http/ServiceSettings.h"
#include "views/KVQNotificationBarViewController.h"
#include "views/LFBottomNotificationView.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

namespace qh::test {
namespace {

using namespace sample;

// Counts the plays instead of making a sound. The fixture installs it as the MessageSound port, so
// a test can compare the count with the number of messages that arrived.
struct RecordingSound : MessageSound {
    int played = 0;
    void playMessageSound() override { ++played; }
};

/// A keyboard whose language can be taken out of those set up.
struct SwitchableLanguages : InputLanguages {
    // True from the start, so that key presses type text in every test but the one that clears it.
    bool isSetUp = true;
    std::optional<QLocale::Language> currentLanguage() override { return QLocale::English; }
    // The current language stays English whatever the flag says. With the flag cleared the list
    // holds German alone, so the language in use is no longer among those set up.
    QList<QLocale::Language> activeLanguages() override {
        return isSetUp ? QList{QLocale::English} : QList{QLocale::German};
    }
};

// A message's web addresses are drawn as links, without the punctuation of the sentence around them.
TEST(MessageCell, DrawsTheWebAddressesOfAMessageAsLinks) {
    const struct {
        QString text;
        QStringList links;
    } cases[] = {
        {u"Slides are at https://northlight.example/talks/42."_s, {u"https://northlight.example/talks/42"_s}},
        {u"(see www.example.org/map) or http://a.example/b?c=d, then"_s,
         {u"www.example.org/map"_s, u"http://a.example/b?c=d"_s}},
        {u"No address here, nor in example.org"_s, {}},
    };
    // Cutting the text by each range's start and length checks the position of a link as well as
    // its number. Where no link is due the inner loop does not run, and the empty list is what
    // must match.
    for (const auto &[text, links] : cases) {
        QStringList found;
        for (const QTextLayout::FormatRange &range : KVQMessageCell::linkFormats(text)) {
            found << text.mid(range.start, range.length);
            EXPECT_EQ(range.format.underlineStyle(), QTextCharFormat::SingleUnderline);
            EXPECT_EQ(range.format.foreground().color(), style::kTint);
        }
        EXPECT_EQ(found, links) << text.toStdString();
    }
}

TEST(MessagingDateFormatter, NamesTheTimeTodayTheDayInTheLastWeekAndTheDateBefore) {
    // The dates are built in this zone but handed over in UTC, so the formatter has to bring them
    // back. Berlin is two hours ahead of UTC in May: 9:05 there goes in as 7:05 and must still
    // read "9:05 AM".
    const QTimeZone zone("Europe/Berlin");
    const QDateTime now(QDate(2030, 5, 22), QTime(15, 0), zone);
    // The texts depend on how far a date lies from now, so now has to stand still.
    Clock::freeze(now.toUTC());
    const KVQMessagingDateFormatter formatter(zone, DateFormatter::fixedLocale());
    // Now is Wednesday 22 May 2030. Three days back is the 19th, named "Sunday"; seven days back
    // is the 15th, the last to go by its weekday although that is today's weekday too; eight days
    // back is the 14th and gets a date.
    const struct {
        QDateTime date;
        QString text;
    } cases[] = {
        {QDateTime(QDate(2030, 5, 22), QTime(9, 5), zone), u"9:05 AM"_s},
        {QDateTime(QDate(2030, 5, 21), QTime(9, 41), zone), u"Yesterday 9:41 AM"_s},
        {now.addDays(-3), u"Sunday"_s},
        {now.addDays(-7), u"Wednesday"_s},
        {now.addDays(-8), u"5/14/30"_s},
    };
    for (const auto &[date, text] : cases)
        EXPECT_EQ(formatter.stringFromDate(date.toUTC()), text) << date.toString(Qt::ISODate).toStdString();
    // This test has no fixture to put the clock back. The loop uses EXPECT, which carries on after
    // a mismatch, so a wrong text does not skip this line.
    Clock::reset();
}

/// Maya's and Jonas's phones, each with its own manager, over the real broker and chat service; the screens shown are
/// Maya's.
class Messages : public ScreenTest {
protected:
    // Runs after the members are built, so the services already have an origin to give. A card's
    // messaging_id is the same string that the tests use as sender and recipient, which is how a
    // message finds the name to show with it. EXPECT stands here because the ASSERT macros return
    // from the function and cannot be used in a constructor.
    Messages() {
        EXPECT_EQ(ServiceSettings::setServiceOrigin(services.origin()), std::nullopt);
        jonasCard = test.add<Attendee>(
            {{"oid", "a-jonas"}, {"messaging_id", jonas}, {"first_name", "Jonas"}, {"last_name", "Berg"}});
        priyaCard = test.add<Attendee>(
            {{"oid", "a-priya"}, {"messaging_id", priya}, {"first_name", "Priya"}, {"last_name", "Natarajan"}});
        mayaCard = test.add<Attendee>(
            {{"oid", "a-maya"}, {"messaging_id", maya}, {"first_name", "Maya"}, {"last_name", "Lindqvist"}});
    }
    // The clock is shared by the whole process, so it is put back here, where it happens also when
    // an ASSERT has left the test body early.
    ~Messages() override { Clock::reset(); }

    // Opens the conversation with the given attendee as seen from the given phone, so the same
    // helper serves Jonas's side. The outer optional tells "no answer yet" from an answer of
    // nullptr. The caller gets nullptr in both cases and has to check it before use.
    std::shared_ptr<KVQMessagesViewController> conversation(ChatDevice &device, const Attendee::Ptr &other) {
        std::optional<std::shared_ptr<KVQMessagesViewController>> made;
        KVQMessagesViewController::messagesViewControllerWithEvent(
            test.event, other, [&](const auto &screen) { made = screen; }, device.manager);
        EXPECT_TRUE(waitUntil([&] { return made.has_value(); }));
        return made.value_or(nullptr);
    }

    /// Maya's conversation with Jonas, on screen and loaded.
    std::shared_ptr<KVQMessagesViewController> showConversation() {
        // Both sessions come first, as the factory gives no screen without one on the phone that
        // asks. A function that returns a value cannot use ASSERT, so failures are noted with
        // EXPECT and the caller stops on a null screen.
        EXPECT_TRUE(mayaPhone.startSession(test.event));
        EXPECT_TRUE(jonasPhone.startSession(test.event));
        auto screen = conversation(mayaPhone, jonasCard);
        if (!screen)
            return nullptr;
        showInStack(screen);
        // The spinner goes once the history is in. Returning earlier would let a test's first
        // message mix with the loading.
        EXPECT_TRUE(doesNotSee("progress_overlay"));
        return screen;
    }

    /// The conversation, in which Maya has just sent a message with the broker gone, so that it could not go.
    std::shared_ptr<KVQMessagesViewController> showConversationWithAMessageNotSent() {
        // Leaves the broker stopped. A test that wants messages to go again has to start it and
        // wait until a send succeeds.
        auto screen = showConversation();
        if (!screen)
            return nullptr;
        // The broker goes only now, after the sessions and the history have been had from it, so
        // that the send is the one thing that fails.
        broker.stop();
        type("message_composer", u"Are you at the keynote?"_s);
        tap("message_send_button");
        // Waiting for the mark means that the attempt has run its course and the failure is on
        // screen before the test looks at the composer or the model.
        EXPECT_TRUE(sees("Not sent"));
        return screen;
    }

    // Members are built in the order they stand here and destroyed in reverse. The ports come
    // first, so they are in place before any phone exists. The fixture keeps references only and
    // does not own the two objects.
    RecordingSound &sound = installPort<MessageSound, RecordingSound>();
    SwitchableLanguages &languages = installPort<InputLanguages, SwitchableLanguages>();
    // Stands before the services, which take its folder, and before the phones that talk through
    // both, so the broker also outlasts them when the fixture is torn down.
    Broker broker;
    LocalServices services{{.brokerFolder = broker.folder()}};
    // Holds the phones' store files and deletes them when destroyed. It has to stand above the
    // phones, so that they are gone before their files are.
    QTemporaryDir folder;
    TestEvent test{{{"oid", kEvent}, {"features", "attendee_messaging"}}};
    const QString maya = u"user-maya"_s;
    const QString jonas = u"user-jonas"_s;
    const QString priya = u"user-priya"_s;
    // Each phone has an account and a store file of its own. What turns up in Jonas's store has
    // therefore come over the broker and not through a shared database.
    ChatDevice mayaPhone{services, kAttendee, folder.filePath(u"maya.sqlite"_s)};
    ChatDevice jonasPhone{services, kPatron, folder.filePath(u"jonas.sqlite"_s)};
    Attendee::Ptr jonasCard;
    Attendee::Ptr priyaCard;
    Attendee::Ptr mayaCard;
};

// Follows one message each way. Its last part covers the moment between pressing Send and the
// message having gone.
TEST_F(Messages, WhatOneSendsAppearsInTheOthersOpenConversationAndIsReadThere) {
    const auto screen = showConversation();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), u"Jonas Berg"_s);
    EXPECT_TRUE(sees("Type a message..."));
    EXPECT_FALSE(screen->isShowingDisabledBanner());

    // Opening the conversation on Maya's phone set up the connection; Jonas can write only when
    // his phone has heard of it.
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.manager.connectionExists(jonas, maya); }));
    // A send answers with an optional error, so nullopt means that the message went.
    ASSERT_EQ(jonasPhone.send(u"Hello"_s, maya), std::nullopt);
    ASSERT_TRUE(sees("Hello"));
    EXPECT_EQ(sound.played, 1);
    // Open, the conversation counts as read.
    EXPECT_TRUE(waitUntil([&] { return mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya) == 0; }));

    type("message_composer", u"Row 3, by the aisle"_s);
    tap("message_send_button");
    // Two, because Jonas's store also keeps the "Hello" that he sent himself; Maya's answer is the
    // last.
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 2; }));
    EXPECT_EQ(jonasPhone.stored(maya).last().text, u"Row 3, by the aisle"_s);
    EXPECT_TRUE(sees("Row 3, by the aisle"));
    EXPECT_TRUE(screen->composer()->text().isEmpty());
    EXPECT_EQ(screen->sentMessages(), 1);
    saveScreenshot(u"conversation"_s);

    // What the user begins to type while a message is on its way stays once it has gone.
    type("message_composer", u"See you there"_s);
    // The click and the new text follow each other without a turn of the event loop, so the first
    // message is still on its way when the text changes. Emptying the box without a look at its
    // content would then wipe "Save me a seat".
    screen->sendButton()->click();
    screen->composer()->setText(u"Save me a seat"_s);
    ASSERT_TRUE(waitUntil([&] { return screen->sentMessages() == 2; }));
    EXPECT_EQ(screen->composer()->text(), u"Save me a seat"_s);
}

// A message that came while its conversation was closed is read once the conversation is open, also where its
// sender's clock lags: the screen shows it from the history by its sender's date, the store keeps its delivery's.
TEST_F(Messages, AMessageFromASenderWhoseClockLagsIsReadOnceItsConversationIsOpen) {
    // The connection is set up through the managers and no screen is opened, so the message finds
    // the conversation closed.
    ASSERT_TRUE(mayaPhone.startSession(test.event));
    ASSERT_TRUE(jonasPhone.startSession(test.event));
    ASSERT_TRUE(mayaPhone.establish(jonas));
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.manager.connectionExists(jonas, maya); }));
    // The name of the channel on which Jonas writes to Maya, taken from his own manager, so that
    // the bare client publishes where his phone would.
    const QString channel = jonasPhone.manager.eventChannel()->channelWithRecipient(maya)->name;
    const Value credentials =
        services
            .send(u"GET"_s, "/api/e/" + kEvent + "/chat/subscriptions?access_token=" + services.accessToken(kPatron))
            .json[u"results"_s][u"credentials"_s];
    // A client of its own, with Jonas's credentials, lets the test write the payload and with it
    // the send_date.
    ChatClient jonasConnection({credentials[u"subscribe_key"_s].toText(), credentials[u"publish_key"_s].toText(),
                                credentials[u"auth_key"_s].toText(), jonas});
    const QDateTime written(QDate(2023, 9, 12), QTime(9, 41), Qt::UTC);
    // The call with three strings fills %1 to %3 in one pass; the next one fills the lowest place
    // left, %4, with the date in milliseconds. It stands without quotes and so goes as a JSON
    // number.
    ASSERT_EQ(jonasConnection.publish(channel, u"{\"text\":\"Row 3\",\"sender_oid\":\"%1\",\"receiver_oid\":\"%2\","
                                               u"\"event_oid\":\"%3\",\"send_date\":%4}"_s.arg(jonas, maya, kEvent)
                                                   .arg(written.toMSecsSinceEpoch())
                                                   .toUtf8()),
              std::nullopt);
    // Counted as unread before the screen exists, so the zero below can only come from opening it.
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya) == 1; }));

    auto screen = conversation(mayaPhone, jonasCard);
    ASSERT_TRUE(screen);
    showInStack(screen);
    ASSERT_TRUE(sees("Row 3"));
    // The message on screen bears the 2023 date and the stored one the far later delivery. A read
    // mark set at the date shown would fall before the stored message and leave the count at 1.
    EXPECT_TRUE(waitUntil([&] { return mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya) == 0; }));
}

// A read mark already on its way when a message arrives reads through that message too, though it joins the list
// only after the mark has gone out.
// Another attendee's app may write any date. A message that came while the user was away shows dated no later than
// the broker took it, and what comes after it counts as unread and leads My Messages once it has been read, also
// after the store is opened again.
TEST_F(Messages, AMessageDatedFarAheadHoldsBackNothingThatComesAfterIt) {
    // The second case needs another sender, so that it too starts from a conversation without
    // messages.
    ChatDevice priyaPhone(services, u"priya"_s, folder.filePath(u"priya.sqlite"_s));
    // Both dates are kept as text and go into the payload as written. The first fits a 64-bit
    // count of milliseconds; 1e300 is far beyond one, so it also tries the conversion of the
    // number.
    const struct {
        const char *sendDate;
        ChatDevice &other;
        Attendee::Ptr card;
    } cases[] = {{"4102444800000", jonasPhone, jonasCard}, {"1e300", priyaPhone, priyaCard}};
    for (const auto &[sendDate, other, card] : cases) {
        SCOPED_TRACE(sendDate);
        const QString name = card->displayName();
        // Counts this one conversation and not the manager's total: the first case leaves "Row 4"
        // from Jonas unread, which a total would add to Priya's count in the second. The answer -1
        // means that the store has no such channel, which a 0 would hide.
        const auto unread = [&](ChatDevice &phone) {
            KVQMessagingDataStore &store = *phone.manager.messagingDataStore();
            const auto stored = store.messageChannelWith(maya, other.account.userOid, kEvent);
            return stored ? store.numberOfUnviewedMessages(*stored, maya) : -1;
        };
        // Gives the last message that the list of connections holds for this attendee. Where the
        // attendee is not listed the text becomes an empty string, so the wait ends and the
        // comparison fails with a readable value. An error leaves the text unset, and the wait
        // itself then fails.
        const auto lastListed = [&](ChatDevice &phone) {
            std::optional<QString> text;
            phone.manager.activeConnections(
                [&](const QList<KVQMessagingConnection> &connections) {
                    for (const KVQMessagingConnection &connection : connections) {
                        if (connection.connectionOid == other.account.userOid)
                            text = connection.lastMessage.text;
                    }
                    text = text.value_or(QString());
                },
                [](const Error &) {});
            EXPECT_TRUE(waitUntil([&] { return text.has_value(); }));
            return text.value_or(QString());
        };
        // Waits for the session to have ended, as what follows relies on the phone being away.
        const auto endSession = [](ChatDevice &phone) {
            bool ended = false;
            phone.manager.endSession([&] { ended = true; });
            return waitUntil([&] { return ended; });
        };
        ASSERT_TRUE(mayaPhone.startSession(test.event));
        ASSERT_TRUE(other.startSession(test.event));
        ASSERT_TRUE(mayaPhone.establish(other.account.userOid));
        ASSERT_TRUE(waitUntil([&] { return other.manager.connectionExists(other.account.userOid, maya); }));
        // Read while the connection is fresh on the other phone; Maya's phone goes away right
        // after, before anything is written.
        const QString channel = other.manager.eventChannel()->channelWithRecipient(maya)->name;
        ASSERT_TRUE(endSession(mayaPhone));

        // Written while Maya's phone was away, it comes with the history.
        const Value credentials =
            services
                .send(u"GET"_s, "/api/e/" + kEvent + "/chat/subscriptions?access_token=" + other.account.accessToken)
                .json[u"results"_s][u"credentials"_s];
        ChatClient connection({credentials[u"subscribe_key"_s].toText(), credentials[u"publish_key"_s].toText(),
                               credentials[u"auth_key"_s].toText(), other.account.userOid});
        // Taken before the message is published, as the lower bound for the date that the store
        // gives it.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        // Here all four places are filled in one call. The date is put in as it is, without
        // quotes, so "1e300" reaches the other side as a number.
        ASSERT_EQ(connection.publish(channel, u"{\"text\":\"Row 3\",\"sender_oid\":\"%1\",\"receiver_oid\":\"%2\","
                                              u"\"event_oid\":\"%3\",\"send_date\":%4}"_s
                                                  .arg(other.account.userOid, maya, kEvent, QLatin1String(sendDate))
                                                  .toUtf8()),
                  std::nullopt);
        ASSERT_TRUE(mayaPhone.startSession(test.event));
        // Compared without a wait: when startSession returns, the history is expected to be in the
        // store.
        ASSERT_EQ(unread(mayaPhone), 1);
        ASSERT_EQ(mayaPhone.stored(other.account.userOid).size(), 1);
        // The stored date must lie between one second before the publish and now. The date in the
        // payload lies far past that upper bound, so it cannot have been kept.
        EXPECT_LE(mayaPhone.stored(other.account.userOid)[0].date, QDateTime::currentDateTimeUtc());
        EXPECT_GE(mayaPhone.stored(other.account.userOid)[0].date, before.addSecs(-1));

        const auto screen = conversation(mayaPhone, card);
        ASSERT_TRUE(screen);
        showInStack(screen);
        ASSERT_TRUE(sees("Row 3"));
        // The opened conversation reads the message. A mark set at the date that the sender
        // claimed would also cover everything written until then, which "Row 4" below would show.
        ASSERT_TRUE(waitUntil([&] { return unread(mayaPhone) == 0; }));
        ASSERT_EQ(screen->model().numberOfMessages(), 1);
        // The screen's model is looked at apart from the store, since the two may date the same
        // message differently.
        EXPECT_LE(screen->model().messageDataForRow(0)->date, QDateTime::currentDateTimeUtc());
        saveScreenshot(u"conversation-dated-"_s + QLatin1String(sendDate));

        // Closed, the conversation counts what comes next, which leads the list.
        showInStack(std::make_shared<KVQMessagesInboxViewController>(mayaPhone.manager));
        ASSERT_TRUE(sees("Row 3"));
        ASSERT_EQ(other.send(u"Row 4"_s, maya), std::nullopt);
        // Name, text and unread state must meet in one row. In the second case Jonas's row already
        // shows an unread "Row 4", so only the name tells the new one from it.
        EXPECT_TRUE(waitUntil([&] {
            return std::ranges::any_of(findAll<KVQMessagesInboxTableViewCell>(), [&](const auto *row) {
                return row->connectionNameLabel()->text() == name && row->messageLabel()->text() == u"Row 4"_s &&
                       !row->isRead();
            });
        }));
        EXPECT_TRUE(waitUntil([&] { return unread(mayaPhone) == 1; })) << unread(mayaPhone);
        EXPECT_EQ(lastListed(mayaPhone), u"Row 4"_s);
        saveScreenshot(u"inbox-after-a-message-dated-"_s + QLatin1String(sendDate));

        // A second phone on the same account and store file, with a manager of its own. It knows
        // only what was written to the file, so the count and the order have to hold without
        // anything remembered by the first.
        ChatDevice mayaAgain(services, kAttendee, folder.filePath(u"maya.sqlite"_s));
        ASSERT_TRUE(mayaAgain.startSession(test.event));
        EXPECT_EQ(unread(mayaAgain), 1);
        EXPECT_EQ(lastListed(mayaAgain), u"Row 4"_s);
        // Both sessions on Maya's store end here, so the next case starts from a phone that is
        // away.
        ASSERT_TRUE(endSession(mayaAgain));
        ASSERT_TRUE(endSession(mayaPhone));
    }
}

TEST_F(Messages, AMessageThatArrivesWhileAReadMarkIsDueIsReadToo) {
    // Just before the reply reaches the screen, a message of the event to somebody else puts a read mark on its way.
    QObject listener;
    // Set before the message below is posted, as that post comes back to this same observer. It
    // keeps the extra message to one and later proves that the observer ran.
    bool nudged = false;
    // Registered before the screen is made, since the extra message has to be announced ahead of
    // the screen's own handling of the reply.
    notifications().observeFrom(
        &mayaPhone.manager, kKVQMessagingManagerDidReceiveMessageNotification, &listener, [&](const Notice &notice) {
            if (nudged ||
                notice.userInfo.value(kKVQMessagingManagerMessageKey)[u"text"_s].toText() != u"Saving you a seat"_s)
                return;
            nudged = true;
            // Neither sent by Jonas nor meant for Maya, and only posted on her phone: no store or
            // broker sees it. It serves to set a read mark going without adding to her unread
            // count.
            const KVQMessage aside(u"Lunch?"_s, priya, u"user-ravi"_s, Clock::now(), kEvent);
            notifications().post(kKVQMessagingManagerDidReceiveMessageNotification,
                                 {{kKVQMessagingManagerMessageKey, aside.toNotice()}}, &mayaPhone.manager);
        });
    const auto screen = showConversation();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.manager.connectionExists(jonas, maya); }));
    ASSERT_EQ(jonasPhone.send(u"Are you coming to the keynote?"_s, maya), std::nullopt);
    ASSERT_TRUE(sees("Are you coming to the keynote?"));
    // The first message is read before the second is sent, so the count at the end speaks of the
    // reply alone.
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya) == 0; }));

    ASSERT_EQ(jonasPhone.send(u"Saving you a seat"_s, maya), std::nullopt);
    ASSERT_TRUE(sees("Saving you a seat"));
    ASSERT_TRUE(nudged);
    // The extra message has the mark under way when the reply joins the list. A mark that covered
    // only the messages present when it was asked for would leave the count at 1.
    EXPECT_TRUE(waitUntil([&] { return mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya) == 0; }))
        << mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya);
}

// Checks the list against the model row by row, as a wrong insertion could leave the model in
// order and the cells not.
TEST_F(Messages, MessagesThatArriveInOneTurnJoinTheOpenConversationInDateOrder) {
    const auto screen = showConversation();
    ASSERT_TRUE(screen);
    const QDateTime now = Clock::now();
    // Announces a message as Maya's manager would, without the broker, so that the test decides
    // its date and its moment.
    const auto arrive = [&](const QString &text, int secondsAgo) {
        const KVQMessage message(text, jonas, maya, now.addSecs(-secondsAgo), kEvent);
        notifications().post(kKVQMessagingManagerDidReceiveMessageNotification,
                             {{kKVQMessagingManagerMessageKey, message.toNotice()}}, &mayaPhone.manager);
    };
    // Each row's text as its bubble shows it, "?" where the bubble is not that of the model's message at its row.
    const auto shown = [&] {
        QStringList texts;
        // Takes the number of rows from the list and the text from the model, and checks that the
        // cell at that row carries this text. A row too many, a missing cell or a cell out of step
        // comes out as "?".
        for (int row = 0; row < screen->messagesView()->numberOfItems(0); ++row) {
            const KVQMessage *message = screen->model().messageDataForRow(row);
            const Cell *cell = screen->messagesView()->cellAt({0, row});
            texts << (message && cell && cell->accessibleName().contains(message->text) ? message->text : u"?"_s);
        }
        return texts;
    };
    // The second is older than the first, as a message that comes late is; then one older than all, in a turn alone.
    // The list is told where each went, and need not be reloaded.
    const LogRecorder log;
    // No event loop runs between these three calls, so they reach the screen in one turn. Dated
    // 60, 120 and 0 seconds ago, they belong at rows 1, 0 and 2.
    arrive(u"Second"_s, 60);
    arrive(u"First"_s, 120);
    arrive(u"Third"_s, 0);
    ASSERT_TRUE(waitUntil([&] { return shown().size() == 3; }));
    EXPECT_EQ(shown(), QStringList({u"First"_s, u"Second"_s, u"Third"_s}));
    // Each message sounds, even where several join the list together.
    EXPECT_EQ(sound.played, 3);
    // Dated 180 seconds ago, it goes in at row 0 and moves the three others down by one.
    arrive(u"Zeroth"_s, 180);
    ASSERT_TRUE(waitUntil([&] { return shown().size() == 4; }));
    EXPECT_EQ(shown(), QStringList({u"Zeroth"_s, u"First"_s, u"Second"_s, u"Third"_s}));
    EXPECT_TRUE(sees("Third"));
    // The recorder was made before the first arrival, so it has heard each of the insertions.
    EXPECT_FALSE(log.contains(u"does not match"_s));
}

// Each press of Send counts for the game before the message leaves, whether it then goes or not.
TEST_F(Messages, EverySendCountsForTheGameBeforeTheMessageLeaves) {
    // Notes how many messages are on their way at the very moment a send is counted. Other
    // triggers are passed over, so the list has one entry for each send.
    struct RecordedGame final : GameActions {
        std::function<qsizetype()> messagesOnTheirWay;
        QList<qsizetype> onTheirWayAtEachAction;
        void actionOccured(GameTrigger trigger, const std::shared_ptr<Event> &) override {
            if (trigger == GameTrigger::SendMessage)
                onTheirWayAtEachAction << messagesOnTheirWay();
        }
    };
    // Installed before the screen is opened, so that the one press of Send is counted here.
    auto &game = installPort<GameActions, RecordedGame>();
    // Looks the store up at each call, as there is none to be had before the session starts. A
    // missing store or channel counts as 0.
    game.messagesOnTheirWay = [this] {
        KVQMessagingDataStore *store = mayaPhone.manager.messagingDataStore();
        const auto channel = store ? store->messageChannelWith(maya, jonas, kEvent) : nullptr;
        return channel ? store->pendingMessages(*channel).size() : 0;
    };
    const auto screen = showConversationWithAMessageNotSent();
    ASSERT_TRUE(screen);
    // One entry, and it is 0: the press was counted although the message failed, and counted while
    // nothing was waiting to go. Counted after the message was put on its way the entry would be
    // 1; counted on success alone, the list would be empty.
    EXPECT_EQ(game.onTheirWayAtEachAction, QList<qsizetype>{0});
    EXPECT_EQ(screen->sentMessages(), 0);
}

// What arrives while the history is on its way joins it in date order, and what the history brings too shows once.
TEST_F(Messages, MessagesThatArriveWhileTheConversationOpensJoinItsHistory) {
    // One message is delivered and stored before the screen is made, so the history has something
    // to bring.
    ASSERT_TRUE(mayaPhone.startSession(test.event));
    ASSERT_TRUE(jonasPhone.startSession(test.event));
    ASSERT_TRUE(mayaPhone.establish(jonas));
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.manager.connectionExists(jonas, maya); }));
    ASSERT_EQ(jonasPhone.send(u"Earlier"_s, maya), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.stored(jonas).size() == 1; }));
    // A copy of the stored message, to be announced a second time while the history is loading.
    const KVQMessage earlier = mayaPhone.stored(jonas)[0];

    const auto screen = conversation(mayaPhone, jonasCard);
    ASSERT_TRUE(screen);
    // Shown directly, without the wait for loading that the other tests make, because the spinner
    // has to be still there when the messages are posted.
    window().setRootViewController(std::make_shared<NavigationController>(screen));
    // The spinner shows from the moment the screen listens and asks for the history.
    ASSERT_TRUE(waitUntil([&] { return find("progress_overlay") != nullptr; }));
    // Dated a minute ahead, so that it sorts after whatever the history brings.
    KVQMessage late(u"Just now"_s, jonas, maya, Clock::now().addSecs(60), kEvent);
    // This message never went through the broker, so the test gives it the time token, made from
    // the same date.
    late.timeToken = realtimeTimeToken(late.date);
    // The first is a duplicate of what the history holds, the second is new to it. Both arrive
    // before the history has been taken in.
    for (const KVQMessage &message : {earlier, late}) {
        notifications().post(kKVQMessagingManagerDidReceiveMessageNotification,
                             {{kKVQMessagingManagerMessageKey, message.toNotice()}}, &mayaPhone.manager);
    }
    ASSERT_TRUE(doesNotSee("progress_overlay"));
    ASSERT_TRUE(sees("Just now"));
    QStringList shown;
    for (qsizetype row = 0; row < screen->model().numberOfMessages(); ++row)
        shown << screen->model().messageDataForRow(row)->text;
    EXPECT_EQ(shown, QStringList({u"Earlier"_s, u"Just now"_s}));
    // The list must agree with the model; a duplicate shown would make it three.
    EXPECT_EQ(screen->messagesView()->numberOfItems(0), 2);
}

// Covers the retry in the screen that is still open; the next test covers it after the screen was
// closed.
TEST_F(Messages, AMessageThatCouldNotBeSentIsMarkedAndKeepsItsTextUntilItGoes) {
    const auto screen = showConversationWithAMessageNotSent();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->composer()->text(), u"Are you at the keynote?"_s);
    EXPECT_EQ(screen->sentMessages(), 0);
    saveScreenshot(u"conversation-not-sent"_s);

    broker.start();
    // Back, the broker takes messages again once Maya's phone has found it.
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.send(u"Back online"_s, jonas) == std::nullopt; }));
    tap("message_send_button");
    ASSERT_TRUE(waitUntil([&] { return screen->composer()->text().isEmpty(); }));
    EXPECT_TRUE(doesNotSee("Not sent"));
    // Still one: the retry took up the failed message and did not add a second. "Back online" was
    // sent through the manager and not by this screen, and does not show in it.
    ASSERT_EQ(screen->model().numberOfMessages(), 1);
    EXPECT_EQ(screen->model().messageDataForRow(0)->status, KVQMessageStatus::Sent);
    // "Back online" and the retried message. The first attempt never reached Jonas, so the text
    // comes to him once, and last.
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 2; }));
    EXPECT_EQ(jonasPhone.stored(maya).last().text, u"Are you at the keynote?"_s);
}

TEST_F(Messages, AMessageThatWasNotSentStaysAndIsOfferedAgainWhenTheConversationReopens) {
    const auto screen = showConversationWithAMessageNotSent();
    ASSERT_TRUE(screen);
    // Emptied, so that the text found after reopening comes from the message that was kept and not
    // from what was left in the box.
    screen->composer()->setText({});
    broker.start();
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.send(u"Back online"_s, jonas) == std::nullopt; }));

    // Makes a new screen each time, so what it shows has been read back and is not left over from
    // the previous one. The caller gets nullptr if no screen came.
    const auto reopen = [&] {
        const auto reopened = conversation(mayaPhone, jonasCard);
        if (reopened) {
            showInStack(reopened);
            EXPECT_TRUE(doesNotSee("progress_overlay"));
        }
        return reopened;
    };
    const auto reopened = reopen();
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(sees("Not sent"));
    EXPECT_TRUE(sees("Back online"));
    EXPECT_EQ(reopened->composer()->text(), u"Are you at the keynote?"_s);
    saveScreenshot(u"conversation-offered-again"_s);

    tap("message_send_button");
    ASSERT_TRUE(waitUntil([&] { return reopened->composer()->text().isEmpty(); }));
    EXPECT_TRUE(doesNotSee("Not sent"));
    // A second reopening shows that the success was stored too: the message is there, unmarked,
    // and no longer offered in the composer.
    const auto again = reopen();
    ASSERT_TRUE(again);
    EXPECT_TRUE(sees("Are you at the keynote?"));
    EXPECT_TRUE(doesNotSee("Not sent"));
    EXPECT_TRUE(again->composer()->text().isEmpty());
}

// One message follows another as the user types: Send leaves the text box with the keyboard, and the banner of an
// achievement won by sending keeps clear of both.
TEST_F(Messages, AfterSendTheNextMessageCanBeTypedAtOnce) {
    const auto screen = showConversation();
    ASSERT_TRUE(screen);
    type("message_composer", u"Row 3"_s);
    tap("message_send_button");
    ASSERT_TRUE(waitUntil([&] { return screen->sentMessages() == 1; }));
    // Focus is what carries the next key presses to the box; had Send taken it, the two keys below
    // would type nothing there.
    EXPECT_TRUE(screen->composer()->hasFocus());
    press(Qt::Key_O);
    press(Qt::Key_K);
    // Exactly the two letters, so the sent text was gone before the typing began.
    EXPECT_EQ(screen->composer()->text(), u"ok"_s);

    KVQNotificationBarViewController::sharedInstance().showBottomNotificationWithView(
        LFBottomNotificationView::notificationView(u"Chatterbox"_s, u"You sent your first message"_s, 10, false));
    ASSERT_TRUE(sees("achievementBanner"));
    saveScreenshot(u"conversation-achievement"_s);
    // The banner and the composer sit in different parents. Bringing each rectangle into the
    // window's coordinates makes them comparable.
    const auto inWindow = [&](QWidget *widget) {
        return QRect(widget->mapTo(&window(), QPoint(0, 0)), widget->size());
    };
    const QRect banner = inWindow(find("achievementBanner"));
    EXPECT_FALSE(banner.intersects(inWindow(screen->composer())));
    EXPECT_FALSE(banner.intersects(inWindow(screen->sendButton())));
}

// The limit counts UTF-16 units, as QString's size does, so a character outside the basic plane
// takes two of the five hundred.
TEST_F(Messages, TheComposerTakesFiveHundredUnitsAndRefusesAPasteThatWouldPassThem) {
    const auto screen = showConversation();
    ASSERT_TRUE(screen);
    TextView *composer = screen->composer();
    // One below the limit, so a single key tries the last unit allowed and the next key the first
    // one refused.
    composer->setText(QString(499, u'x'));
    composer->setFocus();
    composer->moveCursor(QTextCursor::End);
    press(Qt::Key_A);
    EXPECT_EQ(composer->text().size(), 500);
    press(Qt::Key_B);
    EXPECT_EQ(composer->text().size(), 500);
    press(Qt::Key_Backspace);
    EXPECT_EQ(composer->text().size(), 499);
    // 499 and two would make 501. The paste is refused as a whole: the size stays 499, where a
    // paste cut to fit would give 500. The one letter after it fits exactly.
    QApplication::clipboard()->setText(u"ab"_s);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(composer->text().size(), 499);
    QApplication::clipboard()->setText(u"a"_s);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(composer->text().size(), 500);

    // A keyboard in a language that is not set up types nothing.
    composer->setText({});
    languages.isSetUp = false;
    // The box loses the focus and gains it again, so that it is entered with the language already
    // gone.
    composer->clearFocus();
    composer->setFocus();
    press(Qt::Key_A);
    EXPECT_TRUE(composer->text().isEmpty());
    EXPECT_FALSE(screen->sendButton()->isEnabled());
}

// The user's own block and the other side's are told apart: Maya's screen reports isBlocking,
// while Jonas's reads the same block as the remote status.
TEST_F(Messages, BlockingLocksTheComposerOnBothSidesUntilItIsUndone) {
    const auto screen = showConversation();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->blockButton()->title(), u"Block"_s);
    const auto jonasScreen = conversation(jonasPhone, mayaCard);
    ASSERT_TRUE(jonasScreen);

    tap("Block");
    ASSERT_TRUE(waitUntil([&] { return screen->isBlocking(); }));
    EXPECT_TRUE(sees("Messaging unavailable for this attendee"));
    EXPECT_EQ(screen->blockButton()->title(), u"Unblock"_s);
    // The composer is locked but this button is not, as it is the way to undo the block.
    EXPECT_TRUE(screen->blockButton()->isEnabled());
    EXPECT_TRUE(screen->composer()->isReadOnly());
    saveScreenshot(u"conversation-blocked"_s);

    // Jonas, opening the conversation now, finds it closed to him.
    const auto blocked = conversation(jonasPhone, mayaCard);
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->remoteStatus(), KVQMessagingStatus::Blocking);
    EXPECT_FALSE(blocked->canSendMessages());

    tap("Unblock");
    ASSERT_TRUE(waitUntil([&] { return !screen->isBlocking(); }));
    EXPECT_TRUE(doesNotSee("Messaging unavailable for this attendee"));
    EXPECT_FALSE(screen->composer()->isReadOnly());
    // Asked for anew after the undoing, as was done for the block, so that this screen starts from
    // the present status.
    const auto reopened = conversation(jonasPhone, mayaCard);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->canSendMessages());
}

// A block that fails leaves the button disabled until the screen is next brought in line.
TEST_F(Messages, AFailedBlockLeavesTheButtonDisabled) {
    const auto screen = showConversation();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->blockButton()->isEnabled());
    // Every try at this path fails, so a repeated request could not slip through and succeed.
    services.fail({.path = u"chat/block"_s, .times = LocalServices::kAlways});
    tap("Block");
    ASSERT_TRUE(waitUntil([&] { return services.requests(u"chat/block"_s).size() == 1; }));
    // The request has been seen, but its failure still has to travel back. Without this the checks
    // below might run before the screen has handled it.
    settle();
    EXPECT_FALSE(screen->isBlocking());
    EXPECT_FALSE(screen->blockButton()->isEnabled());
    // A status update is what brings the button back, even one that reports a block.
    screen->updateLocalStatus(KVQMessagingStatus::Enabled, KVQMessagingStatus::Blocking);
    settle();
    EXPECT_TRUE(screen->blockButton()->isEnabled());
}

// Under the stack's bar the banner keeps its place while it goes, and then is gone.
TEST_F(Messages, TheDisabledBannerKeepsItsPlaceAsItGoes) {
    const auto screen = showConversation();
    ASSERT_TRUE(screen);
    screen->updateLocalStatus(KVQMessagingStatus::Enabled, KVQMessagingStatus::Blocking);
    ASSERT_TRUE(sees("Messaging unavailable for this attendee"));
    // Fetched while the banner shows, and kept: the pointer lets the test follow the same widget
    // until it is hidden.
    QWidget *text = find("Messaging unavailable for this attendee");
    const int resting = text->mapTo(&window(), QPoint()).y();
    // Turned on only after the resting place was measured, so the banner is animated while it goes
    // but was not moving when measured.
    Animation::setEnabled(true);
    screen->updateLocalStatus(KVQMessagingStatus::Enabled, KVQMessagingStatus::Enabled);
    bool moved = false;
    // Each round of the wait looks at the position while the text can be seen, and a single
    // deviation is remembered. Comparing only at the end would miss a slide on the way out, as by
    // then the widget is hidden.
    ASSERT_TRUE(waitUntil([&] {
        moved = moved || (text->isVisible() && text->mapTo(&window(), QPoint()).y() != resting);
        return !text->isVisible();
    }));
    EXPECT_FALSE(moved);
}

// A session that drops and comes back for the same user keeps the conversation open; one that ends once its user has
// signed out takes the conversation away, as Back would.
TEST_F(Messages, TheConversationOutlastsADroppedSessionButNotItsUser) {
    ASSERT_TRUE(mayaPhone.startSession(test.event));
    ASSERT_TRUE(jonasPhone.startSession(test.event));
    const auto screen = conversation(mayaPhone, jonasCard);
    ASSERT_TRUE(screen);
    // An empty screen lies beneath the conversation, so that there is something to go back to when
    // it is taken away.
    const auto stack = showInStack(std::make_shared<ViewController>());
    stack->pushViewController(screen, false);
    ASSERT_TRUE(doesNotSee("progress_overlay"));

    bool ended = false;
    mayaPhone.manager.endSession([&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    ASSERT_TRUE(mayaPhone.startSession(test.event));
    // Gives a removal that comes late the chance to happen before the stack is checked.
    settle();
    EXPECT_TRUE(stack->topViewController() == screen);
    EXPECT_TRUE(sees("message_composer"));

    // Signed out first, then ended: the session ends as it did above, and this flag is the
    // difference that makes the conversation go.
    mayaPhone.account.isAuthenticated = false;
    mayaPhone.manager.endSession();
    EXPECT_TRUE(waitUntil([&] { return stack->topViewController() != screen; }));
    EXPECT_TRUE(doesNotSee("message_composer"));
}

// No phone starts a session here. The caller must still be answered, with nullptr, or it would
// wait for good.
TEST_F(Messages, TheFactoryAnswersWithNothingWithoutASession) {
    std::optional<std::shared_ptr<KVQMessagesViewController>> made;
    KVQMessagesViewController::messagesViewControllerWithEvent(
        test.event, jonasCard, [&](const auto &screen) { made = screen; }, mayaPhone.manager);
    ASSERT_TRUE(waitUntil([&] { return made.has_value(); }));
    EXPECT_EQ(*made, nullptr);
    // Nor does the lack of an event leave the caller waiting.
    made.reset();
    KVQMessagesViewController::messagesViewControllerWithEvent(
        nullptr, jonasCard, [&](const auto &screen) { made = screen; }, mayaPhone.manager);
    // Checked without a wait: with no event the answer comes within the call itself.
    EXPECT_TRUE(made.has_value());
}

TEST_F(Messages, TheInboxListsConversationsNewestFirstWithTheUnreadInBold) {
    ChatDevice priyaPhone(services, u"priya"_s, folder.filePath(u"priya.sqlite"_s));
    ASSERT_TRUE(mayaPhone.startSession(test.event));
    ASSERT_TRUE(jonasPhone.startSession(test.event));
    ASSERT_TRUE(priyaPhone.startSession(test.event));
    ASSERT_TRUE(mayaPhone.establish(jonas).has_value());
    ASSERT_TRUE(mayaPhone.establish(priya).has_value());
    ASSERT_TRUE(waitUntil([&] {
        return jonasPhone.manager.connectionExists(jonas, maya) && priyaPhone.manager.connectionExists(priya, maya);
    }));
    // Maya wrote to Priya last, and Jonas wrote to Maya after that.
    ASSERT_EQ(priyaPhone.send(u"Slides are up"_s, maya), std::nullopt);
    ASSERT_EQ(mayaPhone.send(u"Thanks!"_s, priya), std::nullopt);
    ASSERT_EQ(jonasPhone.send(u"Lunch at noon?"_s, maya), std::nullopt);
    // All three messages must be stored before the inbox reads them. Priya's conversation holds
    // two, her own and Maya's answer.
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.stored(jonas).size() == 1 && mayaPhone.stored(priya).size() == 2; }));

    auto inbox = std::make_shared<KVQMessagesInboxViewController>(mayaPhone.manager);
    showInStack(inbox);
    ASSERT_TRUE(sees("Lunch at noon?"));
    EXPECT_EQ(inbox->title(), u"My Messages"_s);
    const QList<KVQMessagesInboxTableViewCell *> rows = findAll<KVQMessagesInboxTableViewCell>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->connectionNameLabel()->text(), u"Jonas Berg"_s);
    // Jonas's conversation leads as his message is the latest, and it is unread as Maya has not
    // opened it.
    EXPECT_FALSE(rows[0]->isRead());
    EXPECT_TRUE(rows[0]->connectionNameLabel()->font().bold());
    EXPECT_EQ(rows[1]->connectionNameLabel()->text(), u"Priya Natarajan"_s);
    EXPECT_EQ(rows[1]->messageLabel()->text(), u"Thanks!"_s);
    // Maya never opened this conversation, yet it is not bold, because the last word in it is her
    // own.
    EXPECT_TRUE(rows[1]->isRead()) << "Maya wrote last";
    saveScreenshot(u"inbox"_s);

    // Opening a conversation reads it; back in the inbox it is no longer bold.
    tap("Lunch at noon?");
    // Waits for the conversation itself to be on top of the stack; otherwise the spinner check
    // below could pass while the inbox is still in front.
    ASSERT_TRUE(waitUntil([&] {
        return std::dynamic_pointer_cast<KVQMessagesViewController>(
                   inbox->navigationController()->topViewController()) != nullptr;
    }));
    ASSERT_TRUE(doesNotSee("progress_overlay"));
    goBack();
    ASSERT_TRUE(waitUntil([&] {
        const auto cells = findAll<KVQMessagesInboxTableViewCell>();
        return cells.size() == 2 && cells[0]->isRead();
    }));
}

// A conversation that someone opens with the user while "My Messages" is in sight shows there as its message is
// announced, and so does a later message of one listed already.
TEST_F(Messages, TheOpenInboxShowsAConversationAsItsMessageArrives) {
    // Here Jonas opens the connection and Maya's side does nothing, so the inbox has to learn of
    // the conversation from the arriving message.
    ASSERT_TRUE(mayaPhone.startSession(test.event));
    ASSERT_TRUE(jonasPhone.startSession(test.event));
    showInStack(std::make_shared<KVQMessagesInboxViewController>(mayaPhone.manager));
    ASSERT_TRUE(sees("No messages yet"));

    ASSERT_TRUE(jonasPhone.establish(maya).has_value());
    ASSERT_EQ(jonasPhone.send(u"Lunch at noon?"_s, maya), std::nullopt);
    EXPECT_TRUE(sees("Lunch at noon?"));
    EXPECT_TRUE(doesNotSee("No messages yet"));
    // Shown in the inbox is not read: the count stays at 1 until the conversation is opened.
    EXPECT_EQ(mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya), 1);

    ASSERT_EQ(jonasPhone.send(u"By the fountain"_s, maya), std::nullopt);
    EXPECT_TRUE(sees("By the fountain"));
    // The second message changes the row that is there and does not add another.
    EXPECT_EQ(findAll<KVQMessagesInboxTableViewCell>().size(), 1);
}

// The sign-in page leaves My Messages in sight again as the chat session comes up: the conversations that the session
// brings while the page is still on its way out show in the list.
TEST_F(Messages, TheInboxShowsWhatASessionBringsWhileTheInboxComesBackIntoSight) {
    // Jonas writes before Maya has a session, so the message can reach her phone only with the
    // session's start.
    ASSERT_TRUE(jonasPhone.startSession(test.event));
    ASSERT_TRUE(jonasPhone.establish(maya).has_value());
    ASSERT_EQ(jonasPhone.send(u"Lunch at noon?"_s, maya), std::nullopt);
    const auto inbox = std::make_shared<KVQMessagesInboxViewController>(mayaPhone.manager);
    showInStack(inbox);
    ASSERT_TRUE(sees("No messages yet"));
    inbox->beginAppearanceTransition(false, false);
    inbox->endAppearanceTransition();

    // The return into sight is begun and left open while the session starts, and closed after
    // that. The inbox thus gets its conversations while it is neither away nor fully back, and has
    // to show them all the same.
    inbox->beginAppearanceTransition(true, true);
    ASSERT_TRUE(mayaPhone.startSession(test.event));
    inbox->endAppearanceTransition();
    EXPECT_TRUE(sees("Lunch at noon?"));
    EXPECT_TRUE(doesNotSee("No messages yet"));
}

// My Messages left while it reads its conversations, or before the chat session comes up with a new message, hears
// nothing of them once it has gone.
TEST_F(Messages, AnInboxLeftWhileItReadsOrBeforeTheSessionComesUpHearsNothingOfIt) {
    ASSERT_TRUE(jonasPhone.startSession(test.event));
    ASSERT_TRUE(jonasPhone.establish(maya).has_value());
    ASSERT_EQ(jonasPhone.send(u"Lunch at noon?"_s, maya), std::nullopt);
    // The order matters: the first pass finds no session and starts one after the inbox has gone,
    // and the second relies on that session being up.
    for (const bool isSessionUp : {false, true}) {
        SCOPED_TRACE(isSessionUp ? "left while it reads" : "left before the session");
        auto inbox = std::make_shared<KVQMessagesInboxViewController>(mayaPhone.manager);
        showInStack(inbox);
        const std::weak_ptr<KVQMessagesInboxViewController> gone = inbox;
        // The test gives up its own hold, so that replacing the view should free the inbox. The
        // weak pointer then shows that no pending read or observer keeps it alive.
        inbox.reset();
        showView(new QWidget);
        EXPECT_TRUE(waitUntil([&] { return gone.expired(); }));
        if (!isSessionUp) {
            ASSERT_TRUE(mayaPhone.startSession(test.event));
            ASSERT_EQ(jonasPhone.send(u"Or at one?"_s, maya), std::nullopt);
        }
        // Lets answers that are still under way arrive, now that the inbox they were meant for no
        // longer exists.
        settle();
    }
    // The new inbox shows the later message, so there was indeed something to hear after the first
    // inbox had gone.
    showInStack(std::make_shared<KVQMessagesInboxViewController>(mayaPhone.manager));
    EXPECT_TRUE(sees("Or at one?"));
}

// The empty text shows without a session too, so one is started here to make the empty list the
// answer of a phone that is connected.
TEST_F(Messages, TheInboxSaysSoWhenThereIsNoConversation) {
    ASSERT_TRUE(mayaPhone.startSession(test.event));
    showInStack(std::make_shared<KVQMessagesInboxViewController>(mayaPhone.manager));
    EXPECT_TRUE(sees("No messages yet"));
    EXPECT_TRUE(sees("Find someone to message on the Attendee List."));
}

} // namespace
} // namespace qh::test

#include "messaging/KVQMessagingManager.h"

#include "foundation/Errors.h"
#include "foundation/Json.h"
#include "platform/Dispatch.h"
#include "platform/Port.h"
#include "support/messaging/ChatDevice.h"
#include "support/model/TestEvent.h"
#include "support/platform/Broker.h"
#include "support/platform/FakeClock.h"
#include "support/platform/LocalServices.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/http/ServiceSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

using namespace sample;

/// Counts the banners instead of showing them, and taps them when asked.
struct RecordingScreens : MessagingScreens {
    bool visible = false;
    QList<Job> banners;
    int openedMessages = 0;

    bool isConversationVisible() override { return visible; }
    void showNewMessageBanner(Job tapped) override { banners << tapped; }
    void openMessages() override { ++openedMessages; }
};

using Device = ChatDevice;

/// Whether the device keeps that many messages of the conversation, each as sent. A message of its own is kept as on
/// its way until the broker has it, and as sent once the broker's copy comes back, a little after the broker's word.
bool keepsAsSent(Device &device, const QString &remote, qsizetype count) {
    const QList<KVQMessage> kept = device.stored(remote);
    return kept.size() == count && std::ranges::all_of(kept, [](const KVQMessage &message) {
               return message.status == KVQMessageStatus::Sent;
           });
}

/// The broker transport, with what it is asked for history and what it delivers live held back until released, so that
/// a test can choose which of the two a device sees first. The history of the user's own channel, which the chat
/// service names after the user and which each session reads as it begins, passes untouched and uncounted.
class HoldingTransport final : public ChatTransport {
public:
    explicit HoldingTransport(const ChatCredentials &credentials)
        : m_inner(makeBrokerTransport(credentials)), m_ownChannelEnd(u"-"_s + credentials.identity) {
        m_inner->messageReceived.connect(m_lifetime, [this](const ChatMessageEvent &event) {
            if (holdsMessages)
                m_heldMessages << event;
            else
                messageReceived.notify(event);
        });
        m_inner->statusReceived.connect(m_lifetime,
                                        [this](const ChatStatusEvent &event) { statusReceived.notify(event); });
    }

    bool holdsHistory = false;
    bool holdsMessages = false;
    /// While set, subscription requests wait, as on a broker slow to answer, until released.
    bool holdsSubscriptions = false;
    /// Subscription requests that name any of these wait likewise.
    QStringList heldChannels;
    qsizetype heldSubscriptions() const { return m_heldSubscriptions.size(); }
    /// While set, subscription requests are refused without reaching the broker, as one that times out is.
    bool refusesSubscriptions = false;
    /// Subscription requests that name any of these are refused likewise.
    QStringList refusedChannels;
    int refusedSubscriptions = 0;
    /// While set, history requests fail without reaching the broker.
    bool failsHistory = false;
    /// While set, what is published and what history is asked for go nowhere and are never answered.
    bool dropsRequests = false;
    int failedHistories = 0;
    qsizetype heldHistories() const { return m_heldHistories.size(); }
    qsizetype heldMessages() const { return m_heldMessages.size(); }
    /// History readings whose last page has been delivered.
    int readHistories = 0;
    /// Every subscription request, as asked.
    QList<QStringList> subscriptions;

    void releaseHistory() {
        holdsHistory = false;
        for (const auto &request : std::exchange(m_heldHistories, {}))
            request();
    }
    void releaseSubscriptions() {
        holdsSubscriptions = false;
        heldChannels.clear();
        for (const QStringList &channels : std::exchange(m_heldSubscriptions, {}))
            m_inner->subscribe(channels);
    }
    void releaseMessages() {
        holdsMessages = false;
        for (const ChatMessageEvent &event : std::exchange(m_heldMessages, {}))
            messageReceived.notify(event);
    }

    QString origin() const override { return m_inner->origin(); }
    bool isConnected() const override { return m_inner->isConnected(); }
    bool isSubscribed(const QString &channel) const override { return m_inner->isSubscribed(channel); }
    void subscribe(const QStringList &channels) override {
        subscriptions << channels;
        const auto names = [&](const QStringList &list) {
            return std::ranges::any_of(channels, [&](const QString &channel) { return list.contains(channel); });
        };
        const bool refused = refusesSubscriptions || names(refusedChannels);
        if (!refused && (holdsSubscriptions || names(heldChannels))) {
            m_heldSubscriptions << channels;
            return;
        }
        if (!refused)
            return m_inner->subscribe(channels);
        ++refusedSubscriptions;
        mainQueue().async(m_lifetime, [this, channels] {
            statusReceived.notify(
                {ChatStatusEvent::Category::Refused, ChatStatusEvent::Operation::Subscribe, channels, {}});
        });
    }
    void unsubscribe(const QStringList &channels) override { m_inner->unsubscribe(channels); }
    void publish(const QString &channel, const QByteArray &payload,
                 std::function<void(const MaybeError &)> completion) override {
        if (!dropsRequests)
            m_inner->publish(channel, payload, std::move(completion));
    }
    void history(const QString &channel, std::optional<qint64> start, std::optional<qint64> end,
                 std::function<void(const ChatHistoryPage &)> page) override {
        if (channel.endsWith(m_ownChannelEnd))
            return m_inner->history(channel, start, end, std::move(page));
        auto request = [this, channel, start, end, page] {
            m_inner->history(channel, start, end, [this, page](const ChatHistoryPage &one) {
                page(one);
                if (one.isLast)
                    ++readHistories;
            });
        };
        if (dropsRequests)
            return;
        if (failsHistory) {
            ++failedHistories;
            mainQueue().async(m_lifetime, [page] {
                page({{}, true, Error{kChatTransportErrorDomain, 1, u"No reply"_s}});
            });
        } else if (holdsHistory) {
            m_heldHistories << request;
        } else {
            request();
        }
    }

private:
    std::shared_ptr<ChatTransport> m_inner;
    QString m_ownChannelEnd;
    QList<Job> m_heldHistories;
    QList<QStringList> m_heldSubscriptions;
    QList<ChatMessageEvent> m_heldMessages;
    Lifetime m_lifetime;
};

class MessagingTest : public ::testing::Test {
protected:
    explicit MessagingTest(int brokerServers = 1) : broker(brokerServers) {
        EXPECT_EQ(ServiceSettings::setServiceOrigin(services.origin()), std::nullopt);
        event->oid = kEvent;
        event->features = {u"attendee_messaging"_s};
    }

    QString storePath(const QString &name) const { return folder.filePath(name + u".sqlite"_s); }

    /// Maya's own connection, which can write what her app never would.
    ChatClient &mayasConnection() {
        if (!m_mayasConnection)
            m_mayasConnection.emplace(mayasCredentials(maya));
        return *m_mayasConnection;
    }

    /// Publishes a "Hi" on the channel from Maya's connection, naming whom it pleases: the one true message, then three
    /// that name someone outside the conversation or another event.
    void forgeAndSend(const QString &channel) {
        const auto publish = [&](const QString &sender, const QString &receiver, const QString &eventOid) {
            const QByteArray payload = u"{\"text\":\"Hi\",\"sender_oid\":\"%1\",\"receiver_oid\":\"%2\","
                                       u"\"event_oid\":\"%3\",\"send_date\":1}"_s.arg(sender, receiver, eventOid)
                                           .toUtf8();
            EXPECT_EQ(mayasConnection().publish(channel, payload), std::nullopt);
        };
        publish(u"user-tomas"_s, jonas, kEvent);
        publish(maya, u"user-tomas"_s, kEvent);
        publish(maya, jonas, u"tidewater"_s);
        publish(maya, jonas, kEvent);
    }

    /// Both in session, and the first has opened a conversation that the second knows of.
    bool startConversation(Device &opener, Device &other) {
        return opener.startSession(event) && other.startSession(event) &&
               opener.establish(other.account.userOid).has_value() &&
               waitUntil([&] { return other.manager.connectionExists(other.account.userOid, opener.account.userOid); });
    }

    /// Maya's phone and Jonas's, both in session, his through a transport that `configure` sets up as it is made.
    struct TwoPhones {
        std::optional<Device> maya, jonas;
        std::shared_ptr<HoldingTransport> transport;
    };
    void startTwoPhones(TwoPhones &phones, std::function<void(HoldingTransport &)> configure) {
        phones.maya.emplace(services, kAttendee, storePath(u"maya"_s));
        phones.jonas.emplace(services, kPatron, storePath(u"jonas"_s),
                             [&phones, configure = std::move(configure)](const ChatCredentials &credentials) {
                                 phones.transport = std::make_shared<HoldingTransport>(credentials);
                                 configure(*phones.transport);
                                 return phones.transport;
                             });
        ASSERT_TRUE(phones.maya->startSession(event));
        ASSERT_TRUE(phones.jonas->startSession(event));
    }

    /// Maya opens a conversation with Jonas and writes, while his device's own channel, on which the chat service tells
    /// of it, is not subscribed yet; once it is, what she wrote reaches him with its banner, and what follows arrives
    /// live.
    void openAndWriteBeforeTheOwnChannelStands(Device &mayaPhone, Device &jonasPhone,
                                               const std::function<void()> &letItStand) {
        ASSERT_TRUE(mayaPhone.establish(jonas).has_value());
        ASSERT_EQ(mayaPhone.send(u"Hello"_s, jonas), std::nullopt);
        drainMainQueue();
        EXPECT_FALSE(jonasPhone.manager.connectionExists(jonas, maya));

        letItStand();
        ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 1 && screens.banners.size() == 1; }))
            << jonasPhone.stored(maya).size() << " stored, " << screens.banners.size() << " banners";
        EXPECT_EQ(jonasPhone.stored(maya)[0].text, u"Hello"_s);
        EXPECT_EQ(jonasPhone.manager.numberOfUnviewedMessagesForUserOid(jonas), 1);
        ASSERT_EQ(mayaPhone.send(u"Still there?"_s, jonas), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 2 && screens.banners.size() == 2; }));
        drainMainQueue();
        EXPECT_EQ(screens.banners.size(), 2);
    }

    /// The broker credentials that the chat service hands Maya, used to publish under `identity`.
    ChatCredentials mayasCredentials(const QString &identity) const { return credentialsOf(kAttendee, identity); }
    ChatCredentials credentialsOf(const QString &ident, const QString &identity) const {
        return services.chatCredentials(ident, identity);
    }

    RecordingScreens &screens = installPort<MessagingScreens, RecordingScreens>();
    Broker broker;
    LocalServices services{{.brokerFolder = broker.folder()}};
    QTemporaryDir folder;
    Event::Ptr event = std::make_shared<Event>();
    const QString maya = u"user-maya"_s;
    const QString jonas = u"user-jonas"_s;

private:
    std::optional<ChatClient> m_mayasConnection;
};

TEST_F(MessagingTest, AMessageSentOnOneDeviceArrivesOnTheOtherAndCountsAsUnreadThere) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    const LogRecorder log;
    ASSERT_TRUE(mayaPhone.startSession(event));
    // The broker's word on each request is logged as it comes, by what it was about and how it went.
    EXPECT_TRUE(waitUntil([&] { return log.contains(u"didReceiveStatus status -> subscribe connected"_s); }))
        << log.text().toStdString();
    ASSERT_TRUE(jonasPhone.startSession(event));
    EXPECT_EQ(services.requests(u"chat/subscriptions"_s).size(), 2);

    const auto remote = mayaPhone.establish(jonas);
    ASSERT_TRUE(remote.has_value());
    EXPECT_EQ(remote->oid, jonas);
    EXPECT_EQ(remote->status, KVQMessagingStatus::Enabled);
    // Jonas's device learns of the conversation on its own channel.
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.manager.connectionExists(jonas, maya); }));

    NoticeRecorder received({kKVQMessagingManagerDidReceiveMessageNotification});
    // How fast it arrives is the chat_roundtrip benchmark's to show; here it need only arrive.
    ASSERT_EQ(mayaPhone.send(u"Hello"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 1; }));
    EXPECT_EQ(jonasPhone.stored(maya)[0].text, u"Hello"_s);
    EXPECT_EQ(jonasPhone.stored(maya)[0].senderId, maya);

    // One banner, for Jonas: Maya's own copy is stored and announced, but not with a banner. Each device announces a
    // message once it has kept it.
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.stored(jonas).size() == 1 && received.count() == 2; }));
    drainMainQueue();
    EXPECT_EQ(received.count(), 2);
    ASSERT_EQ(screens.banners.size(), 1);
    EXPECT_EQ(jonasPhone.manager.numberOfUnviewedMessagesForUserOid(jonas), 1);
    EXPECT_EQ(mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya), 0);
    EXPECT_EQ(jonasPhone.manager.numberOfUnviewedMessagesInSession(), 1);

    screens.banners.first()();
    EXPECT_EQ(screens.openedMessages, 1);
    EXPECT_EQ(jonasPhone.manager.numberOfUnviewedMessagesTappedInSession(), 1);

    // Read, it counts none; a later message of Maya counts again, one of his own does not.
    jonasPhone.manager.updateLastReadStatus({}, jonas, maya);
    EXPECT_TRUE(waitUntil([&] { return jonasPhone.manager.numberOfUnviewedMessagesForUserOid(jonas) == 0; }));
    ASSERT_EQ(mayaPhone.send(u"Are you at the keynote?"_s, jonas), std::nullopt);
    ASSERT_EQ(jonasPhone.send(u"Yes, row 3"_s, maya), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 3; }));
    EXPECT_EQ(jonasPhone.manager.numberOfUnviewedMessagesForUserOid(jonas), 1);

    // A conversation screen in view takes the place of the banner.
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.stored(jonas).size() == 3; }));
    const qsizetype banners = screens.banners.size();
    screens.visible = true;
    ASSERT_EQ(mayaPhone.send(u"See you"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 4; }));
    EXPECT_EQ(screens.banners.size(), banners);

    bool listed = false;
    jonasPhone.manager.activeConnections(
        [&](const QList<KVQMessagingConnection> &connections) {
            ASSERT_EQ(connections.size(), 1);
            EXPECT_EQ(connections[0].connectionOid, maya);
            EXPECT_EQ(connections[0].lastMessage.text, u"See you"_s);
            listed = true;
        },
        [](const Error &error) { ADD_FAILURE() << error.description().toStdString(); });
    EXPECT_TRUE(waitUntil([&] { return listed; }));
}

// A banner tells of a message to one attendee in one event's session. Tapped once they have signed out, once another
// attendee has signed in, or once another event's session has begun, it opens nothing and counts nothing.
TEST_F(MessagingTest, ABannerTappedAfterItsSessionEndedOpensNobodysMessages) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(jonasPhone, mayaPhone));
    const ChatAccount mayasAccount = mayaPhone.account;
    const auto pastEvent = std::make_shared<Event>();
    pastEvent->oid = kPastEvent;
    pastEvent->features = {u"attendee_messaging"_s};
    const auto endSession = [&] {
        bool ended = false;
        mayaPhone.manager.endSession([&] { ended = true; });
        ASSERT_TRUE(waitUntil([&] { return ended; }));
    };
    struct Case {
        const char *name;
        std::function<void()> goOn;
        bool opens;
    };
    const QList<Case> cases = {
        {"still in session", [] {}, true},
        {"signed out",
         [&] {
             endSession();
             mayaPhone.hasAccount = false;
         },
         false},
        {"another attendee signed in",
         [&] {
             endSession();
             mayaPhone.account = {u"user-"_s + kEventOnly, services.accessToken(kEventOnly), true, true};
             ASSERT_TRUE(mayaPhone.startSession(event));
         },
         false},
        {"another event's session began", [&] { ASSERT_TRUE(mayaPhone.startSession(pastEvent)); }, false},
    };
    for (const Case &tapped : cases) {
        SCOPED_TRACE(tapped.name);
        const qsizetype banners = screens.banners.size();
        const qsizetype kept = mayaPhone.stored(jonas).size();
        ASSERT_EQ(jonasPhone.send(QString::fromLatin1(tapped.name), maya), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return screens.banners.size() == banners + 1; }));
        ASSERT_TRUE(waitUntil([&] { return mayaPhone.stored(jonas).size() == kept + 1; }));
        const qsizetype unviewed = mayaPhone.manager.numberOfUnviewedMessagesInSession();
        ASSERT_GT(unviewed, 0);
        const int opened = screens.openedMessages;
        const qsizetype counted = mayaPhone.manager.numberOfUnviewedMessagesTappedInSession();

        ASSERT_NO_FATAL_FAILURE(tapped.goOn());
        screens.banners.last()();
        EXPECT_EQ(screens.openedMessages, opened + (tapped.opens ? 1 : 0));
        EXPECT_EQ(mayaPhone.manager.numberOfUnviewedMessagesTappedInSession(), counted + (tapped.opens ? unviewed : 0));

        if (!tapped.opens) {
            ASSERT_NO_FATAL_FAILURE(endSession());
            mayaPhone.account = mayasAccount;
            mayaPhone.hasAccount = true;
            ASSERT_TRUE(mayaPhone.startSession(event));
        }
    }
}

// The user's own channel brings only notices of conversations that others open: a session goes on without it, and the
// conversations that the user opens work as ever.
TEST_F(MessagingTest, ASessionBeginsThoughTheBrokerRefusesTheUsersOwnChannel) {
    TwoPhones phones;
    ASSERT_NO_FATAL_FAILURE(startTwoPhones(
        phones, [this](HoldingTransport &transport) { transport.refusedChannels = {kEvent + u"-"_s + jonas}; }));
    EXPECT_EQ(phones.transport->refusedSubscriptions, 1);

    ASSERT_TRUE(phones.jonas->establish(maya).has_value());
    ASSERT_EQ(phones.jonas->send(u"Hello"_s, maya), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return phones.maya->stored(jonas).size() == 1; }));
}

// The broker may take the user's own channel a while after the session stands, as on a loaded machine: a conversation
// opened meanwhile is told only before the subscription, and is read from the channel's history once it stands.
TEST_F(MessagingTest, AConversationOpenedWhileTheUsersOwnChannelIsBeingSubscribedReachesThemOnceItStands) {
    TwoPhones phones;
    ASSERT_NO_FATAL_FAILURE(startTwoPhones(
        phones, [this](HoldingTransport &transport) { transport.heldChannels = {kEvent + u"-"_s + jonas}; }));
    ASSERT_EQ(phones.transport->heldSubscriptions(), 1);
    openAndWriteBeforeTheOwnChannelStands(*phones.maya, *phones.jonas,
                                          [&] { phones.transport->releaseSubscriptions(); });
}

// A refusal of the user's own channel is tried again as the set-up is, and what it missed meanwhile comes then.
TEST_F(MessagingTest, TheUsersOwnChannelRefusedAsTheSessionBeginsIsTriedAgainAndBringsWhatItMissed) {
    FakeClock clock;
    TwoPhones phones;
    ASSERT_NO_FATAL_FAILURE(startTwoPhones(
        phones, [this](HoldingTransport &transport) { transport.refusedChannels = {kEvent + u"-"_s + jonas}; }));
    ASSERT_EQ(phones.transport->refusedSubscriptions, 1);
    openAndWriteBeforeTheOwnChannelStands(*phones.maya, *phones.jonas, [&] {
        phones.transport->refusedChannels.clear();
        clock.advance(phones.jonas->manager.connectionRetryInterval);
    });
    EXPECT_EQ(phones.transport->refusedSubscriptions, 1);
}

// A conversation that a device learns of is read from its history while messages arrive live: whichever of the two
// brings a message first stores it, and it is announced once.
class NewConversationTest : public MessagingTest {
protected:
    /// Both in session; Jonas's transport can hold back or refuse what passes through it.
    void SetUp() override {
        mayaPhone.emplace(services, kAttendee, storePath(u"maya"_s));
        jonasPhone.emplace(services, kPatron, storePath(u"jonas"_s), [this](const ChatCredentials &credentials) {
            jonasTransport = std::make_shared<HoldingTransport>(credentials);
            return jonasTransport;
        });
        ASSERT_TRUE(mayaPhone->startSession(event));
        ASSERT_TRUE(jonasPhone->startSession(event));
        ASSERT_TRUE(jonasTransport);
    }

    void TearDown() override {
        jonasPhone.reset();
        mayaPhone.reset();
    }

    void sendWhileJonasReadsTheHistory(bool liveFirst) {
        jonasTransport->holdsHistory = true;

        // Jonas's device learns of the conversation, and its reading of the history waits.
        ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
        ASSERT_TRUE(waitUntil([&] { return jonasTransport->heldHistories() == 1; }));
        jonasTransport->holdsMessages = !liveFirst;
        NoticeRecorder received({kKVQMessagingManagerDidReceiveMessageNotification});
        ASSERT_EQ(mayaPhone->send(u"Hello"_s, jonas), std::nullopt);
        if (liveFirst) {
            ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1; }));
            jonasTransport->releaseHistory();
        } else {
            ASSERT_TRUE(waitUntil([&] { return jonasTransport->heldMessages() == 1; }));
            jonasTransport->releaseHistory();
            ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1; }));
            jonasTransport->releaseMessages();
        }
        ASSERT_TRUE(waitUntil([&] { return jonasTransport->readHistories == 1; }));
        ASSERT_TRUE(waitUntil([&] { return mayaPhone->stored(jonas).size() == 1; }));
        drainMainQueue();

        EXPECT_EQ(jonasPhone->stored(maya).size(), 1);
        EXPECT_EQ(screens.banners.size(), 1);
        EXPECT_EQ(received.count(), 2); // Jonas's, and Maya's own copy.
        EXPECT_EQ(jonasPhone->manager.numberOfUnviewedMessagesForUserOid(jonas), 1);
    }

    /// Jonas's device hears of the conversation but cannot subscribe; Maya writes meanwhile.
    void sendWhileJonasCannotSubscribe() {
        jonasTransport->refusesSubscriptions = true;
        ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
        ASSERT_TRUE(waitUntil([&] { return jonasTransport->refusedSubscriptions == 1; }));
        ASSERT_EQ(mayaPhone->send(u"Hello"_s, jonas), std::nullopt);
    }

    std::shared_ptr<HoldingTransport> jonasTransport;
    std::optional<Device> mayaPhone, jonasPhone;
};

TEST_F(NewConversationTest, AMessageThatArrivesLiveBeforeTheHistoryIsReadIsAnnouncedOnce) {
    sendWhileJonasReadsTheHistory(true);
}

TEST_F(NewConversationTest, AMessageThatTheHistoryBringsBeforeItArrivesLiveIsAnnouncedOnce) {
    sendWhileJonasReadsTheHistory(false);
}

// The history of a new conversation may still be on its way when its first messages arrive live, and then brings them
// too: it keeps only what the two participants wrote to each other in this event, as the live path does.
TEST_F(NewConversationTest, AHistoryReadWhileTheConversationIsSetUpKeepsOnlyWhatItsParticipantsWrote) {
    jonasTransport->holdsHistory = true;
    ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
    ASSERT_TRUE(waitUntil([&] { return jonasTransport->heldHistories() == 1; }));
    forgeAndSend(mayaPhone->manager.eventChannel()->channelWithRecipient(jonas)->name);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1; }));
    jonasTransport->releaseHistory();
    ASSERT_TRUE(waitUntil([&] { return jonasTransport->readHistories == 1; }));
    drainMainQueue();
    const auto stored = jonasPhone->stored(maya);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].senderId, maya);
}

// A notice of a new conversation that names one held already, with someone else beside the user, changes nothing:
// the conversation stays the one with its own participants, listed once, and nobody else's.
TEST_F(NewConversationTest, ANoticeThatNamesAHeldConversationWithSomeoneElseChangesNothing) {
    ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->manager.connectionExists(jonas, maya); }));
    ASSERT_EQ(mayaPhone->send(u"Hello"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1; }));
    const QString channel = jonasPhone->manager.eventChannel()->channelWithRecipient(maya)->name;
    const QString priya = u"user-priya"_s;
    const QByteArray notice =
        u"{\"message_type\":\"new channel\",\"metadata\":{\"sender_oid\":\"%1\","
        u"\"receiver_oid\":\"%2\",\"event_oid\":\"%3\",\"channel\":\"%4\"}}"_s.arg(priya, jonas, kEvent, channel)
            .toUtf8();
    jonasTransport->messageReceived.notify({jonasPhone->manager.eventChannel()->userChannel, priya, notice, 1});
    drainMainQueue();

    const auto listed = [&] {
        std::optional<QList<KVQMessagingConnection>> connections;
        jonasPhone->manager.activeConnections([&](const auto &all) { connections = all; }, [](const Error &) {});
        EXPECT_TRUE(waitUntil([&] { return connections.has_value(); }));
        QStringList oids;
        for (const KVQMessagingConnection &connection : connections.value_or(QList<KVQMessagingConnection>()))
            oids << connection.connectionOid;
        return oids;
    };
    EXPECT_EQ(listed(), QStringList{maya});
    EXPECT_EQ(jonasPhone->manager.eventChannel()->connectionChannels().size(), 1);
    EXPECT_EQ(jonasPhone->manager.eventChannel()->channelWithRecipient(priya), nullptr);
    EXPECT_FALSE(jonasPhone->manager.connectionExists(jonas, priya));
    KVQMessagingDataStore &store = *jonasPhone->manager.messagingDataStore();
    EXPECT_EQ(store.messageChannelWith(jonas, priya, kEvent), nullptr);
    ASSERT_NE(store.messageChannelWith(jonas, maya, kEvent), nullptr);

    // The conversation goes on as it was.
    ASSERT_EQ(mayaPhone->send(u"Still there?"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 2; }));
    EXPECT_EQ(listed(), QStringList{maya});
}

TEST_F(NewConversationTest, ASubscriptionThatFailsIsTriedAgainAndBringsWhatWasSentMeanwhile) {
    FakeClock clock;
    const Seconds interval = jonasPhone->manager.connectionRetryInterval;

    ASSERT_NO_FATAL_FAILURE(sendWhileJonasCannotSubscribe());
    clock.advance(interval);
    ASSERT_TRUE(waitUntil([&] { return jonasTransport->refusedSubscriptions == 2; }));
    EXPECT_FALSE(jonasPhone->manager.connectionExists(jonas, maya));

    jonasTransport->refusesSubscriptions = false;
    clock.advance(interval);
    // What the history brings is written aside first and announced after, on the main thread, so the store holds it
    // a moment before the banner shows: both are waited for.
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1 && screens.banners.size() == 1; }));
    EXPECT_EQ(jonasPhone->stored(maya)[0].text, u"Hello"_s);
    EXPECT_TRUE(jonasPhone->manager.connectionExists(jonas, maya));
    // Subscribed now, it hears what follows live: announced at once, and written aside.
    ASSERT_EQ(mayaPhone->send(u"Still there?"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 2 && screens.banners.size() == 2; }));
    drainMainQueue();
    EXPECT_EQ(screens.banners.size(), 2);
    EXPECT_EQ(jonasTransport->refusedSubscriptions, 2);
}

// The transport bounds each request to the broker itself and always answers: a broker slow to take a subscription, as
// on a loaded machine, delays the conversation but fails nothing, whatever the clock did meanwhile.
TEST_F(NewConversationTest, ASubscriptionTheBrokerTakesLateHoldsTheConversationOnceItIsTaken) {
    FakeClock clock;
    jonasTransport->holdsSubscriptions = true;
    ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
    ASSERT_TRUE(waitUntil([&] { return jonasTransport->heldSubscriptions() == 1; }));
    ASSERT_EQ(mayaPhone->send(u"Hello"_s, jonas), std::nullopt);
    // Short of the retry interval, so that nothing is asked twice.
    clock.advance(jonasPhone->manager.connectionRetryInterval - Seconds(1));
    drainMainQueue();
    EXPECT_FALSE(jonasPhone->manager.connectionExists(jonas, maya));
    EXPECT_EQ(jonasTransport->heldSubscriptions(), 1);

    jonasTransport->releaseSubscriptions();
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1; }));
    EXPECT_TRUE(jonasPhone->manager.connectionExists(jonas, maya));
    EXPECT_EQ(jonasTransport->heldSubscriptions(), 0);
}

// A history that cannot be read for want of a subscription names the conversation it was asked of.
TEST_F(NewConversationTest, AHistoryWhoseSubscriptionIsRefusedNamesItsChannel) {
    ASSERT_NO_FATAL_FAILURE(sendWhileJonasCannotSubscribe());
    std::optional<Error> failed;
    jonasPhone->manager.history(
        jonas, maya, [](const auto &) { ADD_FAILURE() << "read without a subscription"; },
        [&](const Error &error) { failed = error; });
    ASSERT_TRUE(waitUntil([&] { return failed.has_value(); }));
    EXPECT_EQ(failed->code, kKVQMessagingErrorSubscribeFailed);
    EXPECT_EQ(failed->userInfo.value(u"channel"_s).toText(),
              mayaPhone->manager.eventChannel()->channelWithRecipient(jonas)->name);
}

TEST_F(NewConversationTest, AHistoryThatCouldNotBeReadIsReadAgainAndAnnouncesWhatItHeld) {
    FakeClock clock;
    const Seconds interval = jonasPhone->manager.connectionRetryInterval;

    // Only the history holds Maya's message, and it fails to come once.
    ASSERT_NO_FATAL_FAILURE(sendWhileJonasCannotSubscribe());
    jonasTransport->refusesSubscriptions = false;
    jonasTransport->failsHistory = true;
    clock.advance(interval);
    ASSERT_TRUE(waitUntil([&] { return jonasTransport->failedHistories == 1; }));
    drainMainQueue();
    EXPECT_TRUE(screens.banners.isEmpty());

    jonasTransport->failsHistory = false;
    clock.advance(interval);
    // Written aside, then announced.
    ASSERT_TRUE(waitUntil([&] { return !screens.banners.isEmpty(); }));
    drainMainQueue();
    EXPECT_EQ(jonasPhone->stored(maya).size(), 1);
    EXPECT_EQ(screens.banners.size(), 1);
    EXPECT_EQ(jonasTransport->failedHistories, 1);
}

// A conversation whose history cannot be brought up to date is still listed from what the device keeps, and the
// failure is told once.
TEST_F(NewConversationTest, TheConversationListTellsAHistoryThatFailedAndStillListsTheConversation) {
    ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->manager.connectionExists(jonas, maya); }));
    ASSERT_EQ(mayaPhone->send(u"Hello"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1; }));
    jonasTransport->failsHistory = true;
    QList<int> failures;
    std::optional<QList<KVQMessagingConnection>> listed;
    jonasPhone->manager.activeConnections([&](const auto &connections) { listed = connections; },
                                          [&](const Error &error) { failures << error.code; });
    ASSERT_TRUE(waitUntil([&] { return listed.has_value(); }));
    EXPECT_EQ(failures, QList<int>({kKVQMessagingErrorHistoryFailed}));
    ASSERT_EQ(listed->size(), 1);
    EXPECT_EQ(listed->first().lastMessage.text, u"Hello"_s);
}

// A session whose conversations could not be subscribed as it began still holds them: they are listed and counted
// alike, read from their histories, and subscribed once the broker takes them.
TEST_F(NewConversationTest, ConversationsThatCouldNotBeSubscribedAtTheStartAreListedAndSubscribedLater) {
    ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->manager.connectionExists(jonas, maya); }));
    const QString channel = jonasPhone->manager.eventChannel()->channelWithRecipient(maya)->name;
    ASSERT_EQ(mayaPhone->send(u"Hello"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1; }));
    jonasPhone.reset();

    std::shared_ptr<HoldingTransport> transport;
    jonasPhone.emplace(services, kPatron, storePath(u"jonas"_s), [&](const ChatCredentials &credentials) {
        transport = std::make_shared<HoldingTransport>(credentials);
        transport->refusedChannels = {channel};
        return transport;
    });
    FakeClock clock;
    ASSERT_TRUE(jonasPhone->startSession(event));
    ASSERT_TRUE(transport);
    EXPECT_EQ(jonasPhone->manager.numberOfUnviewedMessagesForUserOid(jonas), 1);
    std::optional<qsizetype> listed;
    jonasPhone->manager.activeConnections([&](const auto &connections) { listed = connections.size(); }, {});
    ASSERT_TRUE(waitUntil([&] { return listed.has_value(); }));
    EXPECT_EQ(*listed, 1);

    transport->refusedChannels.clear();
    clock.advance(jonasPhone->manager.connectionRetryInterval);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->manager.isSubscribedOnChannel(channel); }));
    ASSERT_EQ(mayaPhone->send(u"Still there?"_s, jonas), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 2; }));
}

// Whatever the broker does with a message on its way or a history being read, the caller hears back: at the
// manager's deadline, or at once when the session ends.
TEST_F(NewConversationTest, ASendAndAHistoryReadLeftUnansweredFailInTime) {
    ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->manager.connectionExists(jonas, maya); }));
    FakeClock clock;
    jonasTransport->dropsRequests = true;
    for (const bool endsSession : {false, true}) {
        SCOPED_TRACE(endsSession);
        QList<int> codes;
        const auto failure = [&](const Error &error) { codes << error.code; };
        jonasPhone->manager.sendMessage(
            KVQMessage(u"Hi"_s, jonas, maya, {}, kEvent), {}, [&] { codes << 0; }, failure);
        jonasPhone->manager.history(
            jonas, maya, [&](const auto &) { codes << 0; }, failure);
        drainMainQueue();
        EXPECT_TRUE(codes.isEmpty());
        if (endsSession)
            jonasPhone->manager.endSession();
        else
            clock.advance(KVQMessagingManager::requestDeadline());
        ASSERT_TRUE(waitUntil([&] { return codes.size() == 2; }));
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, endsSession ? QList<int>({7, 7}) : QList<int>({6, 8}));
    }
}

// A message on its way is kept until the broker has it: ended before that, the app shows it again as not sent, and
// once it has gone it is shown once, as sent.
TEST_F(NewConversationTest, AMessageOnItsWayWhenTheAppEndsIsThereAgainAfterARestart) {
    ASSERT_TRUE(mayaPhone->establish(jonas).has_value());
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->manager.connectionExists(jonas, maya); }));
    jonasTransport->dropsRequests = true;
    jonasPhone->manager.sendMessage(KVQMessage(u"Row 3?"_s, jonas, maya, {}, kEvent), {}, {}, {});
    ASSERT_TRUE(waitUntil([&] { return jonasPhone->stored(maya).size() == 1; }));
    jonasPhone.reset();

    jonasPhone.emplace(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(jonasPhone->startSession(event));
    const auto history = [&] {
        std::optional<QList<KVQMessage>> messages;
        jonasPhone->manager.history(
            jonas, maya, [&](const auto &read) { messages = read.value_or(QList<KVQMessage>()); },
            [](const Error &error) { ADD_FAILURE() << error.description().toStdString(); });
        EXPECT_TRUE(waitUntil([&] { return messages.has_value(); }));
        return messages.value_or(QList<KVQMessage>());
    };
    const auto shown = history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, u"Row 3?"_s);
    EXPECT_EQ(shown[0].status, KVQMessageStatus::Failed);

    ASSERT_EQ(jonasPhone->send(u"Row 3?"_s, maya), std::nullopt);
    ASSERT_TRUE(waitUntil([&] {
        const auto again = history();
        return again.size() == 1 && again[0].status == KVQMessageStatus::Sent;
    }));
    // The broker's word that it has the message forgets the copy kept as on its way, and the copy that the broker
    // sends back comes a little later: the device keeps it once, as sent.
    ASSERT_TRUE(waitUntil([&] { return keepsAsSent(*jonasPhone, maya, 1); }));
    drainMainQueue();
    EXPECT_EQ(jonasPhone->stored(maya).size(), 1);
}

TEST_F(MessagingTest, HistorySurvivesARestartAndReachesASecondDeviceStoredOnce) {
    {
        Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
        ASSERT_TRUE(mayaPhone.startSession(event));
        ASSERT_TRUE(mayaPhone.establish(jonas).has_value());
        for (int index = 0; index < 250; ++index)
            ASSERT_EQ(mayaPhone.send(u"Message %1"_s.arg(index), jonas), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return keepsAsSent(mayaPhone, jonas, 250); }));
    }
    for (const QString &store : {storePath(u"maya"_s), storePath(u"maya-tablet"_s)}) {
        SCOPED_TRACE(store.toStdString());
        Device mayaAgain(services, kAttendee, store);
        NoticeRecorder synced({kKVQMessagingManagerDidSyncMessagesNotification});
        ASSERT_TRUE(mayaAgain.startSession(event));
        const auto messages = mayaAgain.stored(jonas);
        ASSERT_EQ(messages.size(), 250);
        EXPECT_EQ(messages.first().text, u"Message 0"_s);
        EXPECT_EQ(messages.last().text, u"Message 249"_s);

        std::optional<QList<KVQMessage>> history;
        mayaAgain.manager.history(
            maya, jonas, [&](const auto &messages) { history = messages.value_or(QList<KVQMessage>()); },
            [](const Error &error) { ADD_FAILURE() << error.description().toStdString(); });
        ASSERT_TRUE(waitUntil([&] { return history.has_value(); }));
        EXPECT_EQ(history->size(), 250);

        // A second sync finds nothing new.
        drainMainQueue();
        const qsizetype before = synced.count();
        std::optional<MaybeError> outcome;
        mayaAgain.manager.syncEventChannel([&](const MaybeError &error) { outcome = error; });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, std::nullopt);
        drainMainQueue();
        EXPECT_EQ(synced.count(), before);
        EXPECT_EQ(mayaAgain.stored(jonas).size(), 250);
    }
}

TEST_F(MessagingTest, BlockingShowsOnBothSidesUntilUnblocked) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(mayaPhone, jonasPhone));

    for (const bool block : {true, false}) {
        SCOPED_TRACE(block);
        std::optional<KVQMessagingChannelUser> local;
        jonasPhone.manager.setBlockState(
            block, maya, [&](const auto &own, const auto &) { local = own; },
            [](const Error &error) { ADD_FAILURE() << error.description().toStdString(); });
        ASSERT_TRUE(waitUntil([&] { return local.has_value(); }));
        const auto expected = block ? KVQMessagingStatus::Blocking : KVQMessagingStatus::Enabled;
        EXPECT_EQ(local->status, expected);
        const auto seenByMaya = mayaPhone.establish(jonas);
        ASSERT_TRUE(seenByMaya.has_value());
        EXPECT_EQ(seenByMaya->status, expected);
    }
}

// A block stops the other's messages: the broker no longer takes what he writes to the conversation, from his app or
// with his own credentials, and what was already on its way when she blocked him is not kept, whether it comes live or
// in a reading of the conversation's history that was still on its way. Unblocked, he is heard again.
TEST_F(MessagingTest, ABlockStopsTheOthersMessagesUntilUnblocked) {
    std::shared_ptr<HoldingTransport> mayaTransport;
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s), [&](const ChatCredentials &credentials) {
        auto transport = std::make_shared<HoldingTransport>(credentials);
        transport->holdsHistory = true;
        return mayaTransport = transport;
    });
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(jonasPhone, mayaPhone));
    ASSERT_TRUE(waitUntil([&] { return mayaTransport->heldHistories() > 0; }));
    const QString channel = jonasPhone.manager.eventChannel()->channelWithRecipient(maya)->name;
    const auto block = [&](bool blocks) {
        std::optional<KVQMessagingChannelUser> local;
        mayaPhone.manager.setBlockState(
            blocks, jonas, [&](const auto &own, const auto &) { local = own; },
            [](const Error &error) { ADD_FAILURE() << error.description().toStdString(); });
        return waitUntil([&] { return local.has_value(); });
    };

    mayaTransport->holdsMessages = true;
    ASSERT_EQ(jonasPhone.send(u"On its way"_s, maya), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return mayaTransport->heldMessages() == 1; }));
    ASSERT_TRUE(block(true));
    mayaTransport->releaseMessages();
    const int read = mayaTransport->readHistories;
    const qsizetype histories = mayaTransport->heldHistories();
    mayaTransport->releaseHistory();
    ASSERT_TRUE(waitUntil([&] { return mayaTransport->readHistories == read + histories; }));

    std::optional<MaybeError> sent;
    jonasPhone.manager.sendMessage(
        KVQMessage(u"From the app"_s, jonas, maya, {}, kEvent), {}, [&] { sent = MaybeError(); },
        [&](const Error &error) { sent = error; });
    ChatClient jonasConnection(credentialsOf(kPatron, jonas));
    EXPECT_NE(jonasConnection.publish(channel, KVQMessage(u"Raw"_s, jonas, maya, {}, kEvent).json()), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
    EXPECT_NE(*sent, std::nullopt);
    drainMainQueue();
    for (const KVQMessage &kept : mayaPhone.stored(jonas))
        ADD_FAILURE() << "Kept: " << kept.text.toStdString();
    EXPECT_EQ(mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya), 0);

    ASSERT_TRUE(block(false));
    ASSERT_EQ(jonasPhone.send(u"Unblocked"_s, maya), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.stored(jonas).size() == 1; }));
    EXPECT_EQ(mayaPhone.stored(jonas)[0].text, u"Unblocked"_s);
}

TEST_F(MessagingTest, ABlockWithoutASignedInUserFailsAsSuchAndChangesNothing) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(mayaPhone, jonasPhone));

    struct Case {
        const char *name;
        std::function<void()> signOut;
        Value::Object userInfo;
    };
    const QList<Case> cases = {
        {"signed out", [&] { jonasPhone.account.isAuthenticated = false; }, {{u"user"_s, jonas}}},
        {"no user", [&] { jonasPhone.hasAccount = false; }, {}},
    };
    for (const Case &signedOut : cases) {
        SCOPED_TRACE(signedOut.name);
        signedOut.signOut();
        std::optional<Error> failed;
        jonasPhone.manager.setBlockState(
            true, maya, [](const auto &, const auto &) { ADD_FAILURE() << "blocked"; },
            [&](const Error &error) { failed = error; });
        ASSERT_TRUE(waitUntil([&] { return failed.has_value(); }));
        EXPECT_EQ(failed->domain, kQuillhavenErrorDomain);
        EXPECT_EQ(failed->code, 10);
        EXPECT_EQ(failed->userInfo, signedOut.userInfo);
        const auto seenByMaya = mayaPhone.establish(jonas);
        ASSERT_TRUE(seenByMaya.has_value());
        EXPECT_EQ(seenByMaya->status, KVQMessagingStatus::Enabled);
    }
}

TEST_F(MessagingTest, DropsMessagesThatNameSomeoneOutsideTheConversation) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(mayaPhone, jonasPhone));
    const QString channel = jonasPhone.manager.eventChannel()->channelWithRecipient(maya)->name;

    forgeAndSend(channel);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 1; }));
    drainMainQueue();
    EXPECT_EQ(jonasPhone.stored(maya).size(), 1);
    EXPECT_EQ(jonasPhone.stored(maya)[0].senderId, maya);
}

// What arrived may still be on its way to the store when the device goes: that ends cleanly, and a device on the same
// store reads on from what was written.
TEST_F(MessagingTest, ADeviceTornDownWhileItStoresThousandsOfArrivedMessagesEndsCleanly) {
    constexpr int kCount = 4'000;
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    auto jonasPhone = std::make_unique<Device>(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(mayaPhone, *jonasPhone));
    const QString channel = jonasPhone->manager.eventChannel()->channelWithRecipient(maya)->name;

    // Maya's own connection, sending as fast as the broker takes them.
    ChatClient &sender = mayasConnection();
    int answered = 0;
    for (int index = 0; index < kCount; ++index) {
        sender.transport->publish(channel, KVQMessage(u"Message %1"_s.arg(index), maya, jonas, {}, kEvent).json(),
                                  [&](const MaybeError &error) {
                                      EXPECT_EQ(error, std::nullopt);
                                      ++answered;
                                  });
    }
    // The device goes as soon as the first have been written, with the rest still arriving, however loaded the
    // machine is.
    ASSERT_TRUE(waitUntil([&] { return !jonasPhone->stored(maya).isEmpty(); }));
    jonasPhone.reset();
    ASSERT_TRUE(waitForCount([&] { return answered; }, kCount));

    Device jonasAgain(services, kPatron, storePath(u"jonas"_s));
    // It reads on from what was written.
    ASSERT_TRUE(jonasAgain.startSession(event));
    const auto stored = jonasAgain.stored(maya);
    ASSERT_EQ(stored.size(), kCount);
    // Each once: what arrived live is dated by the broker and what the history brought by its sender, so the two
    // parts need not interleave in the order sent.
    QSet<QString> texts;
    for (const KVQMessage &message : stored)
        texts.insert(message.text);
    EXPECT_EQ(texts.size(), kCount);
    EXPECT_TRUE(texts.contains(u"Message %1"_s.arg(kCount - 1)));
}

// A message that is not text in UTF-8 cannot be shown: it is dropped, and the log says so without its content.
TEST_F(MessagingTest, AMessageThatIsNotUtf8IsDroppedWithAWordInTheLog) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(mayaPhone, jonasPhone));
    const QString channel = jonasPhone.manager.eventChannel()->channelWithRecipient(maya)->name;
    LogRecorder log;
    const QByteArray valid = KVQMessage(u"Row 3"_s, maya, jonas, {}, kEvent).json();
    QByteArray broken = KVQMessage(u"Secret plan"_s, maya, jonas, {}, kEvent).json();
    broken.replace("plan", "pl\xff\xfen");
    ASSERT_EQ(mayasConnection().publish(channel, broken), std::nullopt);
    ASSERT_EQ(mayasConnection().publish(channel, valid), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 1; }));
    drainMainQueue();
    EXPECT_EQ(jonasPhone.stored(maya)[0].text, u"Row 3"_s);
    EXPECT_TRUE(log.contains(u"not valid UTF-8"_s)) << log.text().toStdString();
    EXPECT_FALSE(log.contains(u"Secret"_s));
}

// A message that arrives live carries the broker's time of its delivery, whatever its sender's clock said; one read
// from the history carries the date at which its sender wrote it. Maya writes once Jonas's device has read the new
// conversation's history: a message written while that reading is answered comes with it too, and may be kept from it.
TEST_F(MessagingTest, ALiveMessageIsDatedByItsDeliveryAndOneFromTheHistoryByItsSendDate) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    std::shared_ptr<HoldingTransport> jonasTransport;
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s), [&](const ChatCredentials &credentials) {
        jonasTransport = std::make_shared<HoldingTransport>(credentials);
        return jonasTransport;
    });
    ASSERT_TRUE(startConversation(mayaPhone, jonasPhone));
    ASSERT_TRUE(waitUntil([&] { return jonasTransport->readHistories >= 1; }));
    const QString channel = jonasPhone.manager.eventChannel()->channelWithRecipient(maya)->name;
    // Maya's clock is years behind.
    const QDateTime written(QDate(2023, 9, 12), QTime(9, 41, 7, 250), Qt::UTC);
    const QByteArray payload = u"{\"text\":\"Row 3\",\"sender_oid\":\"%1\",\"receiver_oid\":\"%2\","
                               u"\"event_oid\":\"%3\",\"send_date\":%4}"_s.arg(maya, jonas, kEvent)
                                   .arg(written.toMSecsSinceEpoch())
                                   .toUtf8();
    NoticeRecorder received({kKVQMessagingManagerDidReceiveMessageNotification});
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ASSERT_EQ(mayasConnection().publish(channel, payload), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 1; }));
    const KVQMessage live = jonasPhone.stored(maya)[0];
    ASSERT_TRUE(live.timeToken);
    EXPECT_EQ(live.date, dateFromRealtimeTimeToken(live.timeToken));
    EXPECT_GE(live.date, before);
    ASSERT_TRUE(waitUntil([&] { return received.count() >= 1; }));
    EXPECT_EQ(received.notices()[0].userInfo.value(kKVQMessagingManagerMessageKey)[u"date"_s].asDate(), live.date);
    // What Jonas writes a moment later shows below it.
    ASSERT_EQ(jonasPhone.send(u"Row 4"_s, maya), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return keepsAsSent(jonasPhone, maya, 2); }));
    EXPECT_EQ(jonasPhone.stored(maya).last().text, u"Row 4"_s);

    Device jonasTablet(services, kPatron, storePath(u"jonas-tablet"_s));
    ASSERT_TRUE(jonasTablet.startSession(event));
    ASSERT_EQ(jonasTablet.stored(maya).size(), 2);
    EXPECT_EQ(jonasTablet.stored(maya)[0].text, u"Row 3"_s);
    EXPECT_EQ(jonasTablet.stored(maya)[0].date, written);
}

TEST_F(MessagingTest, AParticipantCannotWriteInTheOthersName) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(mayaPhone, jonasPhone));
    const QString channel = jonasPhone.manager.eventChannel()->channelWithRecipient(maya)->name;

    // Maya's own broker credentials, with a message that Jonas would seem to have written to her.
    ChatClient forger(mayasCredentials(maya));
    const QByteArray forged = u"{\"text\":\"I owe you one\",\"sender_oid\":\"%1\",\"receiver_oid\":\"%2\","
                              u"\"event_oid\":\"%3\",\"send_date\":1}"_s.arg(jonas, maya, kEvent)
                                  .toUtf8();
    EXPECT_EQ(forger.publish(channel, forged), std::nullopt);
    // Nor may she publish under his name.
    ChatClient impostor(mayasCredentials(jonas));
    EXPECT_NE(impostor.publish(channel, forged), std::nullopt);

    // What she sends in her own name afterwards arrives, so the forged one had its chance.
    ASSERT_EQ(mayaPhone.send(u"Hello"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() >= 1 && keepsAsSent(mayaPhone, jonas, 1); }));
    drainMainQueue();
    // A device that reads the conversation from its history later takes no more from there.
    Device jonasTablet(services, kPatron, storePath(u"jonas-tablet"_s));
    ASSERT_TRUE(jonasTablet.startSession(event));
    for (Device *phone : {&jonasPhone, &mayaPhone, &jonasTablet}) {
        const QList<KVQMessage> stored = phone->stored(phone == &mayaPhone ? jonas : maya);
        SCOPED_TRACE(phone->account.userOid.toStdString());
        ASSERT_EQ(stored.size(), 1);
        EXPECT_EQ(stored[0].text, u"Hello"_s);
        EXPECT_EQ(stored[0].senderId, maya);
    }
}

// The broker's rights follow the event's attendees: one who is removed from the event, or blocked from it, loses the
// conversations with the credentials he had, and his connections end.
TEST_F(MessagingTest, AnAttendeeWhoNoLongerAttendsLosesTheBroker) {
    const struct {
        const char *change;
        Value::Object account;
    } cases[] = {
        {"removed", {{u"events"_s, Value::Array()}}},
        {"blocked", {{u"blocked"_s, Value::Array{kEvent}}}},
    };
    for (const auto &[change, account] : cases) {
        SCOPED_TRACE(change);
        Device mayaPhone(services, kAttendee, storePath(u"maya-"_s + QLatin1String(change)));
        Device jonasPhone(services, kPatron, storePath(u"jonas-"_s + QLatin1String(change)));
        ASSERT_TRUE(startConversation(mayaPhone, jonasPhone));
        const QString channel = mayaPhone.manager.eventChannel()->channelWithRecipient(jonas)->name;
        ChatClient jonasConnection(credentialsOf(kPatron, jonas));
        ASSERT_EQ(jonasConnection.subscribe({channel}), ChatStatusEvent::Category::Connected);
        const QByteArray note = KVQMessage(u"Still here"_s, jonas, maya, {}, kEvent).json();
        ASSERT_EQ(jonasConnection.publish(channel, note), std::nullopt);

        services.send(u"POST"_s, u"/control/accounts/jonas"_s, account);
        EXPECT_TRUE(waitUntil([&] { return !jonasConnection.transport->isConnected(); }));
        const QString late = u"Sent after he was "_s + QLatin1String(change);
        ASSERT_EQ(mayaPhone.send(late, jonas), std::nullopt);
        ASSERT_TRUE(waitUntil([&] {
            const QList<KVQMessage> kept = mayaPhone.stored(jonas);
            return !kept.isEmpty() && kept.last().text == late && kept.last().status == KVQMessageStatus::Sent;
        }));
        drainMainQueue();

        EXPECT_NE(jonasConnection.publish(channel, note), std::nullopt);
        QStringList read;
        for (const ChatHistoryPage &page : jonasConnection.history(channel)) {
            for (const ChatMessageEvent &entry : page.entries)
                read << jsonObject(entry.payload)[u"text"_s].toText();
        }
        EXPECT_FALSE(read.contains(late)) << read.join(u", "_s).toStdString();
        EXPECT_FALSE(std::ranges::any_of(jonasPhone.stored(maya),
                                         [&](const KVQMessage &message) { return message.text == late; }));

        services.send(u"POST"_s, u"/control/accounts/jonas"_s,
                      Value::Object{{u"events"_s, Value::Array{kEvent}}, {u"blocked"_s, Value::Array()}});
    }
}

// Joining the attendee list makes the user an attendee: the notice of it, which names the user, begins the session that
// the open event could not have before.
TEST_F(MessagingTest, JoiningTheEventsAttendeeListBeginsTheSession) {
    TestEvent joined{{{"oid", kEvent}, {"features", "attendee_messaging"}}};
    const UserPtr user = joined.signIn({{"oid", maya}});
    ASSERT_EQ(user->oid(), maya);
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    mayaPhone.account.isAttendee = false;
    mayaPhone.manager.registerToNotificationCenter();
    mayaPhone.manager.beginSessionForEvent(joined.event);
    drainMainQueue();
    EXPECT_TRUE(services.requests(u"chat/subscriptions"_s).isEmpty());

    mayaPhone.account.isAttendee = true;
    NoticeRecorder loaded({kKVQMessagingManagerDidLoadConnectionsForUserNotification});
    notifications().post(kKVQUserHTTPClientDidAssociateUserToEventNotification, {{"user", user}, {"event", kEvent}});
    EXPECT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
    EXPECT_TRUE(mayaPhone.manager.eventHasSession(joined.event));
}

TEST_F(MessagingTest, EndingASessionAnnouncesItAndLeavesRoomForANewOne) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    ASSERT_TRUE(mayaPhone.startSession(event));
    NoticeRecorder loaded({kKVQMessagingManagerDidLoadConnectionsForUserNotification});
    bool ended = false;
    mayaPhone.manager.endSession([&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended && loaded.count() == 1; }));
    EXPECT_TRUE(loaded.notices()[0].userInfo.isEmpty());
    EXPECT_FALSE(mayaPhone.manager.eventHasSession(event));
    EXPECT_FALSE(mayaPhone.manager.sessionStartDate().has_value());
    EXPECT_FALSE(mayaPhone.manager.isConnected());
    EXPECT_TRUE(mayaPhone.startSession(event));
}

// Marking read finds the conversation, or has the chat service make it, and tells of it only once it is stored.
TEST_F(MessagingTest, MarkingReadMakesTheConversationAndTellsOnlyOfAStoredOne) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(mayaPhone.startSession(event));
    ASSERT_TRUE(jonasPhone.startSession(event));
    ASSERT_TRUE(mayaPhone.establish(jonas).has_value());
    NoticeRecorder read({kKVQMessagingManagerDidUpdateLastAccessDateNotification});
    services.clearRequests();

    const QString tomas = u"user-"_s + kEventOnly;
    mayaPhone.manager.updateLastReadStatus({}, maya, tomas);
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.manager.eventChannel()->channelWithRecipient(tomas) != nullptr; }));
    EXPECT_EQ(services.requests(u"chat/channels"_s).size(), 1);
    mayaPhone.manager.updateLastReadStatus({}, maya, tomas);
    // The writes keep their order, so the notice of the stored conversation comes after any of those before.
    mayaPhone.manager.updateLastReadStatus({}, maya, jonas);
    ASSERT_TRUE(waitUntil([&] { return read.count() >= 1; }));
    drainMainQueue();
    EXPECT_EQ(read.count(), 1) << "Tomas's conversation is not stored";
}

// Each step of setting up a conversation that fails is counted under its own name.
TEST_F(MessagingTest, AConversationTheChatServiceCannotMakeIsCountedAsSuch) {
    auto &telemetry = TelemetryRecorder::start();
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    ASSERT_TRUE(mayaPhone.startSession(event));
    services.fail({.path = u"chat/channels"_s, .times = LocalServices::kAlways});
    EXPECT_FALSE(mayaPhone.establish(jonas).has_value());
    EXPECT_TRUE(telemetry.reportNames(u"errors"_s).contains(u"messaging_channel_creation_failure"_s));
}

// An answer that names a conversation with someone else than the one asked for opens none: what the user writes would
// reach another attendee.
TEST_F(MessagingTest, AConversationAnsweredWithSomeoneElseIsNotOpened) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    ASSERT_TRUE(mayaPhone.startSession(event));
    const QString priya = u"user-priya"_s;
    services.answer({.path = u"chat/channels"_s},
                    u"{\"results\":{\"channel_oid\":\"maya-priya\",\"users\":[{\"oid\":\"%1\",\"status\":"
                    u"\"enabled\"},{\"oid\":\"%2\",\"status\":\"enabled\"}]}}"_s.arg(maya, priya)
                        .toUtf8());
    EXPECT_EQ(mayaPhone.establish(jonas), std::nullopt);
    EXPECT_EQ(mayaPhone.manager.eventChannel()->channelWithRecipient(priya), nullptr);

    // Asked again, the service answers well.
    const auto remote = mayaPhone.establish(jonas);
    ASSERT_TRUE(remote.has_value());
    EXPECT_EQ(remote->oid, jonas);
}

// A conversation that the list of subscriptions names twice is held once, and the broker is asked for it once.
TEST_F(MessagingTest, AConversationListedTwiceIsSubscribedOnce) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(jonasPhone, mayaPhone));
    const QString channel = jonasPhone.manager.eventChannel()->channelWithRecipient(maya)->name;
    Value::Object answer =
        services
            .send(u"GET"_s, "/api/e/" + kEvent + "/chat/subscriptions?access_token=" + services.accessToken(kAttendee))
            .json.toObject();
    Value::Object results = answer[u"results"_s].toObject();
    Value::Array channels = results[u"channels"_s].toArray();
    ASSERT_EQ(channels.size(), 1);
    channels.append(channels.first());
    results[u"channels"_s] = channels;
    answer[u"results"_s] = results;
    services.answer({.path = u"chat/subscriptions"_s}, *dataWithJsonObject(answer));

    std::shared_ptr<HoldingTransport> transport;
    Device tablet(services, kAttendee, storePath(u"tablet"_s), [&](const ChatCredentials &credentials) {
        transport = std::make_shared<HoldingTransport>(credentials);
        return transport;
    });
    ASSERT_TRUE(tablet.startSession(event));
    ASSERT_TRUE(transport);
    qsizetype asked = 0;
    for (const QStringList &names : transport->subscriptions)
        asked += names.count(channel);
    EXPECT_EQ(asked, 1) << transport->subscriptions.size() << " requests";
    ASSERT_EQ(jonasPhone.send(u"Hello"_s, maya), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return tablet.stored(jonas).size() == 1; }));
}

TEST_F(MessagingTest, ConversationOperationsWithoutASessionFailAtOnce) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    QList<int> codes;
    const auto failure = [&](const Error &error) { codes << error.code; };
    mayaPhone.manager.sendMessage(KVQMessage(u"Hi"_s, maya, jonas, {}, kEvent), {}, {}, failure);
    mayaPhone.manager.establishConnection(maya, jonas, {}, failure);
    mayaPhone.manager.history(maya, jonas, {}, failure);
    mayaPhone.manager.setBlockState(true, jonas, {}, failure);
    mayaPhone.manager.activeConnections({}, failure);
    EXPECT_EQ(codes, QList<int>({1, 1, 1, 1, 1}));
    EXPECT_FALSE(mayaPhone.manager.connectionExists(maya, jonas));
    EXPECT_EQ(mayaPhone.manager.numberOfUnviewedMessagesForUserOid(maya), 0);
}

TEST_F(MessagingTest, RetriesWhileTheBrokerIsDownAndSetsUpWhenItReturns) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    mayaPhone.manager.connectionRetryInterval = Seconds(0.3);
    broker.stop();
    mayaPhone.manager.beginSessionForEvent(event);
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.manager.connectionRetryCount >= 1; }));
    broker.start();
    ASSERT_TRUE(waitUntil([&] { return mayaPhone.manager.eventHasSession(event); }));
    EXPECT_LE(mayaPhone.manager.connectionRetryCount, 8);

    // Once the limit is reached it stops trying.
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    jonasPhone.manager.connectionRetryInterval = Seconds(0.05);
    jonasPhone.manager.connectionRetryLimit = 2;
    services.fail({.path = u"chat/subscriptions"_s, .times = LocalServices::kAlways});
    services.clearRequests();
    jonasPhone.manager.beginSessionForEvent(event);
    ASSERT_TRUE(waitUntil([&] { return services.requests(u"chat/subscriptions"_s).size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return !jonasPhone.manager.isRetryPending(); }));
    EXPECT_EQ(jonasPhone.manager.connectionRetryCount, 2);
}

/// The broker as a cluster of three servers, each of which keeps every message.
class ClusterTest : public MessagingTest {
protected:
    ClusterTest() : MessagingTest(3) {}
};

TEST_F(ClusterTest, AConversationGoesOnThroughAnotherServerWhenOneEnds) {
    Device mayaPhone(services, kAttendee, storePath(u"maya"_s));
    Device jonasPhone(services, kPatron, storePath(u"jonas"_s));
    ASSERT_TRUE(startConversation(mayaPhone, jonasPhone));
    ASSERT_EQ(mayaPhone.send(u"Are you at the keynote?"_s, jonas), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return jonasPhone.stored(maya).size() == 1; }));

    // The server that Jonas's phone is connected to ends in mid-conversation.
    const auto server = broker.serverOf(kEvent + u".user-jonas"_s);
    ASSERT_TRUE(server.has_value());
    broker.stopServer(*server);
    ASSERT_EQ(mayaPhone.send(u"Row five, on the left"_s, jonas), std::nullopt);
    ASSERT_EQ(jonasPhone.send(u"On my way"_s, maya), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return keepsAsSent(jonasPhone, maya, 3) && keepsAsSent(mayaPhone, jonas, 3); }));
    EXPECT_NE(broker.serverOf(kEvent + u".user-jonas"_s), server);

    // Each has every message once, in order.
    drainMainQueue();
    const QStringList conversation = {u"Are you at the keynote?"_s, u"Row five, on the left"_s, u"On my way"_s};
    for (Device *device : {&mayaPhone, &jonasPhone}) {
        SCOPED_TRACE(device->account.userOid.toStdString());
        QStringList texts;
        for (const KVQMessage &message : device->stored(device == &jonasPhone ? maya : jonas))
            texts << message.text;
        EXPECT_EQ(texts, conversation);
    }

    // So has the history that the cluster keeps. Until it has settled on who keeps what, it may fail or answer with
    // less, at first even with nothing.
    ChatClient reader(mayasCredentials(maya));
    const QString channel = mayaPhone.manager.eventChannel()->channelWithRecipient(jonas)->name;
    QStringList texts;
    EXPECT_TRUE(waitUntil(
        [&] {
            const QList<ChatHistoryPage> pages = reader.history(channel);
            texts.clear();
            for (const ChatHistoryPage &page : pages) {
                for (const ChatMessageEvent &entry : page.entries)
                    texts << jsonObject(entry.payload)[u"text"_s].toText();
            }
            return !pages.last().error && texts.size() >= conversation.size();
        },
        std::chrono::minutes(3)));
    EXPECT_EQ(texts, conversation);
}

} // namespace
} // namespace qh::test

#include "features/messages/KVQMessagingDateFormatter.h"
#include "foundation/Json.h"
#include "messaging/KVQMessagingChannel.h"
#include "odd_answers/OddAnswers.h"
#include "platform/DateFormatter.h"
#include "platform/Port.h"
#include "support/messaging/ChatDevice.h"
#include "support/platform/Broker.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "sync/http/ServiceSettings.h"

#include <QFile>
#include <QTemporaryDir>

namespace qh::test {
namespace {

using namespace sample;

const QString kMaya = u"user-maya"_s;
const QString kJonas = u"user-jonas"_s;

/// Maya's app in a conversation that Jonas opened, while his messages and the chat service's notices on her own
/// channel come oddly. Each read starts her app again, so that it reads the conversation from the broker's history
/// as well as what came live.
class ChatAnswers : public testing::TestWithParam<Part> {
public:
    ChatAnswers() {
        EXPECT_EQ(ServiceSettings::setServiceOrigin(services.origin()), std::nullopt);
        event->oid = kEvent;
        event->features = {u"attendee_messaging"_s};
    }

    void startConversation() {
        ASSERT_TRUE(maya->startSession(event));
        ASSERT_TRUE(jonas.startSession(event));
        admin.emplace(adminCredentials(kJonas));
        ASSERT_EQ(admin->subscribe({maya->manager.eventChannel()->userChannel}), ChatStatusEvent::Category::Connected);
        ASSERT_TRUE(jonas.establish(kMaya).has_value());
        ASSERT_TRUE(waitUntil([&] { return maya->manager.connectionExists(kMaya, kJonas); }, kReaderLimit));
        ASSERT_EQ(jonas.send(u"Hello"_s, kMaya), std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return maya->stored(kJonas).size() == 1; }, kReaderLimit));
        channel = jonas.manager.eventChannel()->channelWithRecipient(kMaya)->name;
        jonasConnection.emplace(credentialsOf(kPatron, kJonas));
    }

    /// Maya's app, ended and started again on its store.
    void restartMaya() {
        maya.reset();
        maya.emplace(services, kAttendee, store.filePath(u"maya.sqlite"_s));
        EXPECT_TRUE(maya->startSession(event, kReaderLimit)) << "the conversations never loaded";
    }
    /// The same, where a session that could not begin tries again in a while.
    void restartMayaOrWait() {
        maya.reset();
        maya.emplace(services, kAttendee, store.filePath(u"maya.sqlite"_s));
        NoticeRecorder loaded({kKVQMessagingManagerDidLoadConnectionsForUserNotification});
        maya->manager.beginSessionForEvent(event);
        EXPECT_TRUE(waitUntil([&] { return loaded.count() > 0 || maya->manager.isRetryPending(); }, kReaderLimit))
            << "the session neither began nor was to be tried again";
    }

    /// The conversations as My Messages lists them, each with its preview and its time as shown.
    QStringList conversations() {
        std::optional<QStringList> listed;
        const auto formatter = KVQMessagingDateFormatter::defaultMessagingDateFormatter();
        maya->manager.activeConnections(
            [&](const QList<KVQMessagingConnection> &connections) {
                QStringList rows;
                for (const KVQMessagingConnection &connection : connections)
                    rows.append(connection.connectionOid + u'\t' + connection.lastMessage.text + u' ' +
                                formatter.stringFromDate(connection.lastMessage.date));
                listed = rows;
            },
            [&](const Error &) { listed = QStringList{u"failed"_s}; });
        EXPECT_TRUE(waitUntil([&] { return listed.has_value(); }, kReaderLimit)) << "the list never loaded";
        return listed.value_or(QStringList());
    }

    /// The conversation's messages as the open conversation shows them, dated as it dates them, read from the device's
    /// store whether or not its session has begun.
    static QStringList messages(ChatDevice &device, const QString &channel) {
        KVQMessagingDataStore *store = device.manager.messagingDataStore();
        const auto record = store->messageChannel(device.account.userOid, channel, kEvent);
        QStringList rows;
        if (!record)
            return rows;
        const DateFormatter formatter =
            DateFormatter::fromStyles(DateFormatter::Style::Medium, DateFormatter::Style::Short);
        for (const auto &stored : store->allMessages(*record)) {
            const KVQMessage message = KVQMessagingDataStore::messageWithMessageRecord(*stored, *record);
            rows.append(message.text + u'\t' + formatter.stringFromDate(message.date));
        }
        return rows;
    }
    QStringList messages() { return messages(*maya, channel); }

    /// Another device of Maya's, new, which reads the whole conversation from the broker's history, dated by its
    /// sender.
    void readOnNewDevice() {
        ChatDevice tablet(services, kAttendee, store.filePath(u"tablet-%1.sqlite"_s.arg(++tablets)));
        ASSERT_TRUE(tablet.startSession(event, kReaderLimit)) << "the conversations never loaded";
        EXPECT_TRUE(waitUntil([&] { return !messages(tablet, channel).isEmpty(); }, kReaderLimit))
            << "the history never came";
        std::optional<QStringList> listed;
        const auto formatter = KVQMessagingDateFormatter::defaultMessagingDateFormatter();
        tablet.manager.activeConnections(
            [&](const QList<KVQMessagingConnection> &connections) {
                QStringList rows;
                for (const KVQMessagingConnection &connection : connections)
                    rows.append(formatter.stringFromDate(connection.lastMessage.date));
                listed = rows;
            },
            [&](const Error &) { listed = QStringList(); });
        EXPECT_TRUE(waitUntil([&] { return listed.has_value(); }, kReaderLimit)) << "the list never loaded";
        tablet.manager.numberOfUnviewedMessagesForUserOid(kMaya);
    }

    /// Opens the conversation: it is read through the last message that the broker dated, as the screen marks it.
    void readConversation() {
        std::optional<QDateTime> read;
        for (const KVQMessage &message : maya->stored(kJonas)) {
            if (!message.timeToken)
                continue;
            const QDateTime through =
                std::max(message.date, dateFromRealtimeTimeToken(message.timeToken).value_or(message.date)).addMSecs(1);
            read = read ? std::max(*read, through) : through;
        }
        maya->manager.updateLastReadStatus(read, kMaya, kJonas);
        drainMainQueue();
    }

    /// Publishes on a channel in the name of `identity`, as the chat service does, and waits until the broker has it.
    void publishAsService(const QString &on, const QByteArray &payload) {
        const qsizetype before = admin->messages.size();
        EXPECT_EQ(admin->publish(on, payload), std::nullopt);
        EXPECT_TRUE(waitUntil([&] { return admin->messages.size() > before; }, kReaderLimit));
        drainMainQueue();
    }

    ChatCredentials credentialsOf(const QString &ident, const QString &identity) const {
        return services.chatCredentials(ident, identity);
    }
    ChatCredentials adminCredentials(const QString &identity) const {
        QFile file(broker.folder() + u"/broker.json"_s);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const Value settings = jsonObject(file.readAll());
        return {settings[u"url"_s].toText(), settings[u"admin_user"_s].toText(), settings[u"admin_secret"_s].toText(),
                identity};
    }

    FakeClock clock;
    Broker broker;
    LocalServices services{{.brokerFolder = broker.folder()}};
    QTemporaryDir store;
    Event::Ptr event = std::make_shared<Event>();
    std::optional<ChatDevice> maya{std::in_place, services, kAttendee, store.filePath(u"maya.sqlite"_s)};
    ChatDevice jonas{services, kPatron, store.filePath(u"jonas.sqlite"_s)};
    std::optional<ChatClient> admin;
    std::optional<ChatClient> jonasConnection;
    QString channel;
    /// The chat service's subscriptions for Maya, without her conversations.
    QByteArray noConversations;
    int marks = 0;
    /// The marks sent before the latest message of Jonas's.
    int marksBeforeLater = 0;
    int tablets = 0;
};

using Subject = Reader<ChatAnswers>;

/// The messages that Jonas's app wrote, and Maya's, but not the marks that the test sends after an odd one.
QStringList keptMessages(ChatAnswers &test) {
    QStringList rows = test.messages();
    rows.removeIf([](const QString &row) { return row.startsWith(u"Mark "_s); });
    return rows;
}

/// Jonas writes again. If Maya's app is then on the conversation, the message comes to it live, before and whatever
/// the read's answers: it is waited for, so that what was kept before an odd answer holds it however slowly it came.
void jonasWritesAgain(ChatAnswers &test, int round) {
    const QString later = u"Later %1"_s.arg(round);
    const bool live = test.maya && test.maya->manager.isSubscribedOnChannel(test.channel);
    EXPECT_EQ(test.jonas.send(later, kMaya), std::nullopt);
    test.marksBeforeLater = test.marks;
    if (live)
        EXPECT_TRUE(waitUntil([&] { return test.messages().join(u'\n').contains(later); }, kReaderLimit))
            << "a message sent to the open conversation never came";
}

/// The message is kept, shown as the preview of the one conversation with Jonas, unless a mark sent after it is, and
/// counts as unread.
bool laterMessageArrived(ChatAnswers &test, int round) {
    const QString later = u"Later %1"_s.arg(round);
    if (!waitUntil([&] { return test.messages().join(u'\n').contains(later); }, kReaderLimit))
        return false;
    const QStringList listed = test.conversations();
    EXPECT_EQ(listed.size(), 1) << listed.join(u" | "_s).toStdString();
    QStringList previews{kJonas + u'\t' + later};
    for (int mark = test.marksBeforeLater + 1; mark <= test.marks; ++mark)
        previews.append(kJonas + u"\tMark "_s + QString::number(mark) + u' ');
    const bool shown = listed.size() == 1 && std::ranges::any_of(previews, [&](const QString &preview) {
                           return listed[0].startsWith(preview);
                       });
    EXPECT_TRUE(shown) << listed.join(u" | "_s).toStdString();
    EXPECT_GE(test.maya->manager.numberOfUnviewedMessagesForUserOid(kMaya), 1) << "the later message counts as read";
    return shown;
}

/// Who of the conversation blocks whom, as Maya's app holds it.
QStringList heldStatuses(ChatAnswers &test) {
    const auto eventChannel = test.maya->manager.eventChannel();
    const auto channel = eventChannel ? eventChannel->channelWithRecipient(kJonas) : nullptr;
    if (!channel)
        return {};
    return {u"status "_s + channel->local.oid + u'\t' + stringFromMessagingStatus(channel->local.status),
            u"status "_s + channel->remote.oid + u'\t' + stringFromMessagingStatus(channel->remote.status)};
}

/// The same, as the chat service tells Maya.
QStringList statusesOnServices(ChatAnswers &test) {
    const Value answer =
        test.services
            .send(u"GET"_s,
                  "/api/e/" + kEvent + "/chat/subscriptions?access_token=" + test.services.accessToken(kAttendee))
            .json;
    QStringList rows;
    for (const Value &user : answer[u"results"_s][u"channels"_s].toArray().value(0)[u"users"_s].toArray()) {
        const QString oid = user[u"oid"_s].toText();
        rows.append(u"status "_s + oid + u'\t' + user[u"status"_s].toText());
    }
    // Maya's own first, as the app holds them.
    if (rows.size() == 2 && !rows[0].startsWith(u"status "_s + kMaya + u'\t'))
        rows.swapItemsAt(0, 1);
    return rows;
}

QStringList messagesAndStatuses(ChatAnswers &test) {
    return keptMessages(test) + heldStatuses(test);
}

/// Jonas blocks Maya in odd rounds and unblocks her in even ones, through his own app.
void jonasTogglesTheBlock(ChatAnswers &test, int round) {
    bool done = false;
    test.jonas.manager.setBlockState(
        round % 2 == 1, kMaya, [&](const auto &, const auto &) { done = true; },
        [&](const Error &error) {
            ADD_FAILURE() << error.description().toStdString();
            done = true;
        });
    EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the block was never answered";
}

const std::vector<Subject> &subjects() {
    static const std::vector<Subject> all = {
        {
            .name = u"conversation_message"_s,
            .path = u"/chat/"_s,
            .setUp = [](ChatAnswers &test) { test.startConversation(); },
            .answer = [](ChatAnswers &) { return jsonObject(KVQMessage(u"Hi"_s, kJonas, kMaya, {}, kEvent).json()); },
            .read =
                [](ChatAnswers &test) {
                    test.restartMaya();
                    test.readOnNewDevice();
                },
            .stored = keptMessages,
            .change = jonasWritesAgain,
            .arrived = laterMessageArrived,
            .prompt = [](ChatAnswers &test, int) { test.readConversation(); },
            .deliver =
                [](ChatAnswers &test, const QByteArray &payload) {
                    // While Maya's app is closed, so that it reads the message from the history, dated by its sender.
                    test.maya.reset();
                    EXPECT_EQ(test.jonasConnection->publish(test.channel, payload), std::nullopt);
                    // Then a message that the broker keeps after it, so that the odd one has come when this has.
                    const QString mark = u"Mark %1"_s.arg(++test.marks);
                    EXPECT_EQ(
                        test.jonasConnection->publish(test.channel, KVQMessage(mark, kJonas, kMaya, {}, kEvent).json()),
                        std::nullopt);
                    test.restartMaya();
                    EXPECT_TRUE(waitUntil([&] { return test.messages().join(u'\n').contains(mark); }, kReaderLimit))
                        << "a message after the odd one never arrived";
                },
            .parts = 2,
        },
        {
            .name = u"service_notice"_s,
            .path = u"/chat/"_s,
            .setUp = [](ChatAnswers &test) { test.startConversation(); },
            .answer = [](ChatAnswers &test) { return jsonObject(test.admin->messages.value(0).payload); },
            .read = [](ChatAnswers &test) { test.restartMaya(); },
            .stored = keptMessages,
            .change = jonasWritesAgain,
            .arrived = laterMessageArrived,
            .deliver =
                [](ChatAnswers &test, const QByteArray &payload) {
                    test.publishAsService(test.maya->manager.eventChannel()->userChannel, payload);
                },
        },
        {
            // Nobody but the chat service speaks on the event's own channel, and the app reads nothing from it: what
            // comes there, in Jonas's name, must do no harm.
            .name = u"event_channel"_s,
            .path = u"/chat/"_s,
            .setUp =
                [](ChatAnswers &test) {
                    test.startConversation();
                    ASSERT_EQ(test.admin->subscribe({test.maya->manager.eventChannel()->name}),
                              ChatStatusEvent::Category::Connected);
                },
            .changes =
                [](ChatAnswers &test) {
                    return QList<Change>{
                        {kWholeAnswer, u"a message"_s, KVQMessage(u"Odd"_s, kJonas, kMaya, {}, kEvent).json()},
                        {kWholeAnswer, u"a notice"_s, test.admin->messages.value(0).payload},
                        {kWholeAnswer, u"no JSON"_s, QByteArray("Odd {")},
                        {kWholeAnswer, u"{}"_s, QByteArray("{}")},
                    };
                },
            .read = [](ChatAnswers &test) { test.restartMaya(); },
            .stored = keptMessages,
            .change = jonasWritesAgain,
            .arrived = laterMessageArrived,
            .deliver =
                [](ChatAnswers &test, const QByteArray &payload) {
                    test.publishAsService(test.maya->manager.eventChannel()->name, payload);
                },
        },
        {
            .name = u"chat_subscriptions"_s,
            .path = u"/chat/subscriptions"_s,
            .setUp = [](ChatAnswers &test) { test.startConversation(); },
            .answer =
                [](ChatAnswers &test) {
                    return test.services
                        .send(u"GET"_s, "/api/e/" + kEvent +
                                            "/chat/subscriptions?access_token=" + test.services.accessToken(kAttendee))
                        .json;
                },
            .read = [](ChatAnswers &test) { test.restartMayaOrWait(); },
            .stored = keptMessages,
            .change = jonasWritesAgain,
            .arrived = laterMessageArrived,
        },
        {
            // Opening a conversation that the app holds asks the chat service who blocks whom.
            .name = u"open_held_channel"_s,
            .path = u"/chat/channels"_s,
            .setUp = [](ChatAnswers &test) { test.startConversation(); },
            .read = [](ChatAnswers &test) { test.maya->establish(kJonas); },
            .stored = messagesAndStatuses,
            .change = jonasTogglesTheBlock,
            .arrived =
                [](ChatAnswers &test, int round) {
                    const QStringList held = heldStatuses(test);
                    EXPECT_EQ(held, statusesOnServices(test));
                    return held.value(1) == u"status "_s + kJonas + (round % 2 ? u"\tblocking"_s : u"\tenabled"_s);
                },
        },
        {
            // As on her first tap on his name: her app holds no conversation with him yet, and asks the chat service
            // to open one.
            .name = u"open_new_channel"_s,
            .path = u"/chat/channels"_s,
            .setUp =
                [](ChatAnswers &test) {
                    test.startConversation();
                    Value::Object answer =
                        test.services
                            .send(u"GET"_s, "/api/e/" + kEvent + "/chat/subscriptions?access_token=" +
                                                test.services.accessToken(kAttendee))
                            .json.toObject();
                    Value::Object results = answer[u"results"_s].toObject();
                    results[u"channels"_s] = Value::Array{};
                    answer[u"results"_s] = results;
                    test.noConversations = dataWithJsonObject(answer).value_or(QByteArray());
                },
            .read =
                [](ChatAnswers &test) {
                    test.services.answer({.path = u"/chat/subscriptions"_s}, test.noConversations);
                    test.restartMaya();
                    test.maya->establish(kJonas);
                },
            .stored = keptMessages,
            .change = jonasWritesAgain,
            .arrived = laterMessageArrived,
            .parts = 3,
        },
        {
            // Maya taps Block, or Unblock once she blocks him.
            .name = u"block_channel"_s,
            .path = u"/chat/block"_s,
            .setUp = [](ChatAnswers &test) { test.startConversation(); },
            .read =
                [](ChatAnswers &test) {
                    const bool blocks = !heldStatuses(test).value(0).endsWith(u"\tblocking"_s);
                    bool done = false;
                    test.maya->manager.setBlockState(
                        blocks, kJonas, [&](const auto &, const auto &) { done = true; },
                        [&](const Error &) { done = true; });
                    EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the block was never answered";
                },
            .stored = messagesAndStatuses,
            .change = [](ChatAnswers &, int) {},
            .arrived =
                [](ChatAnswers &test, int) {
                    return !heldStatuses(test).isEmpty() && heldStatuses(test) == statusesOnServices(test);
                },
        },
    };
    return all;
}

TEST_P(ChatAnswers, OddMessagesLeaveWhatWasKeptAndLetLaterMessagesArrive) {
    AnswerRounds<ChatAnswers>(*this, subjects(), GetParam()).run();
}

INSTANTIATE_TEST_SUITE_P(Subjects, ChatAnswers, testing::ValuesIn(partsOf(subjects())),
                         [](const testing::TestParamInfo<Part> &info) { return nameOf(subjects(), info.param); });

} // namespace
} // namespace qh::test

// A chat message's way from Send in one attendee's conversation to its bubble in the other's must take at most three
// times as long as the broker's own way for the same message: an acknowledged publish into the channel's store by
// one bare client, and its delivery to another.
//
// The two attendees' apps are two devices, so they run as two processes on the same broker and local services: Maya's
// in this one, Jonas's in a second start of this program (`--receiver <services port> <store>`). Each message is timed
// from just before Send to the moment Jonas's app sees its bubble on screen, by the machine's monotonic clock, which
// both processes share; Jonas's app reports that moment on its output. The bare client keeps the pace of Maya's app,
// one message at a time with the same rest between them.

#include "support/Ratio.h"

#include "features/messages/KVQMessagesViewController.h"
#include "kit/Animation.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"
#include "model/people/Attendee.h"
#include "support/messaging/ChatDevice.h"
#include "support/model/TestEvent.h"
#include "support/platform/Broker.h"
#include "support/platform/Wait.h"
#include "sync/http/ServiceSettings.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <nats/nats.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <string_view>

using namespace qh;
using namespace qh::test;

namespace {

const QString kMaya = u"user-maya"_s;
const QString kJonas = u"user-jonas"_s;
constexpr auto kPatience = std::chrono::seconds(10);

/// The event with the two attendees' cards, as each device has it in its own home.
struct Conversation {
    TestEvent event{{{"oid", sample::kEvent}, {"features", "attendee_messaging"}}};
    Attendee::Ptr maya = event.add<Attendee>(
        {{"oid", "a-maya"}, {"messaging_id", kMaya}, {"first_name", "Maya"}, {"last_name", "Lindqvist"}});
    Attendee::Ptr jonas = event.add<Attendee>(
        {{"oid", "a-jonas"}, {"messaging_id", kJonas}, {"first_name", "Jonas"}, {"last_name", "Berg"}});
};

/// One attendee's conversation, in a phone-sized window of its own.
struct Phone {
    Phone(ChatDevice &device, const TestEvent &event, const Attendee::Ptr &other) {
        std::optional<std::shared_ptr<KVQMessagesViewController>> made;
        KVQMessagesViewController::messagesViewControllerWithEvent(
            event.event, other, [&](const auto &made_) { made = made_; }, device.manager);
        if (!waitUntil([&] { return made.has_value(); }) || !*made)
            throw std::runtime_error("the conversation did not open");
        screen = *made;
        window.setRootViewController(std::make_shared<NavigationController>(screen));
        window.fitToDevice();
        window.show();
        if (!waitUntil([&] { return screen->isOnScreen() && screen->sendButton()->isVisible(); }))
            throw std::runtime_error("the conversation is not on screen");
    }

    Window window;
    std::shared_ptr<KVQMessagesViewController> screen;
};

/// Turns the event loop without pausing until the condition holds, as an app waiting for its next event would.
bool turnUntil(const std::function<bool()> &condition) {
    const QDeadlineTimer deadline(kPatience);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

/// The text of the last message, once its bubble is on the screen. Asking for a cell lays the list out, so it is asked
/// only when the message is not the one already seen.
std::optional<QString> shownLast(KVQMessagesViewController &screen, const QString &seen) {
    const qsizetype count = screen.model().numberOfMessages();
    const KVQMessage *last = screen.model().messageDataForRow(count - 1);
    if (!last || last->text == seen)
        return {};
    auto *cell = dynamic_cast<KVQMessageCell *>(screen.messagesView()->cellAt({0, int(count - 1)}));
    if (!cell || !cell->isVisible() || cell->textLabel()->text() != last->text)
        return {};
    return last->text;
}

qint64 steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// Writes a whole line, or answers false.
bool writeLine(int fd, const QByteArray &text) {
    const QByteArray line = text + '\n';
    for (qsizetype written = 0; written < line.size();) {
        const ssize_t done = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (done < 0 && errno != EINTR)
            return false;
        written += std::max<ssize_t>(done, 0);
    }
    return true;
}

/// Jonas's app, in the process that `ReceivingApp` starts. It writes "ready" once his conversation with Maya is on
/// screen, then, for each new message whose bubble it shows, the steady time in nanoseconds at which it saw it and the
/// text. It ends when its input ends.
int receive(int &argc, char **argv) {
    const int port = std::atoi(argv[2]);
    const QString store = QString::fromLocal8Bit(argv[3]);
    // Only the reports go to the parent; anything else that is printed goes to the error stream.
    const int reports = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    const bench::Environment environment(argc, argv);
    Animation::setEnabled(false);
    const LocalServices services({.runningOn = port});
    ServiceSettings::setServiceOrigin(services.origin());
    const Conversation conversation;
    ChatDevice jonas(services, sample::kPatron, store);
    if (!jonas.startSession(conversation.event.event) ||
        !waitUntil([&] { return jonas.manager.connectionExists(kJonas, kMaya); }, kPatience)) {
        std::fprintf(stderr, "Jonas's app does not have the conversation with Maya.\n");
        return 1;
    }
    Phone phone(jonas, conversation.event, conversation.maya);

    bool open = true;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            open = false;
    });
    if (!writeLine(reports, "ready"))
        return 1;
    QString seen;
    while (open) {
        QCoreApplication::processEvents();
        if (const auto shown = shownLast(*phone.screen, seen)) {
            const qint64 at = steadyNow();
            seen = *shown;
            if (!writeLine(reports, QByteArray::number(at) + ' ' + seen.toUtf8()))
                return 1;
        }
    }
    return 0;
}

/// Runs Jonas's app as a second process of this program, and reads what it reports without waiting for it.
class ReceivingApp {
public:
    ReceivingApp(const LocalServices &services, const QString &store) {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // It must not outlive this process, however this one ends.
        m_process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start(QCoreApplication::applicationFilePath(),
                        {u"--receiver"_s, QString::number(QUrl(services.origin()).port()), store});
    }
    ~ReceivingApp() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(int(std::chrono::milliseconds(kPatience).count()))) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    /// Turns this app's event loop until Jonas's app is ready; answers why not if it never is.
    std::optional<QString> waitUntilReady() {
        if (!turnUntil([&] { return (read(), m_ready) || failure(); }))
            return u"Jonas's app was not ready within %1 s"_s.arg(kPatience.count());
        return m_ready ? std::nullopt : failure();
    }

    /// When Jonas's app saw the bubble of that text, once it has said so.
    std::optional<qint64> seenAt(const QString &text) {
        read();
        if (m_lastText == text)
            return m_lastTime;
        return {};
    }

    /// Why Jonas's app can no longer answer, if it cannot.
    std::optional<QString> failure() const {
        if (m_fault)
            return m_fault;
        if (m_process.state() != QProcess::NotRunning)
            return {};
        if (m_process.error() == QProcess::FailedToStart)
            return u"Jonas's app did not start: %1"_s.arg(m_process.errorString());
        if (m_process.exitStatus() == QProcess::CrashExit)
            return u"Jonas's app crashed"_s;
        return u"Jonas's app ended with exit code %1"_s.arg(m_process.exitCode());
    }

private:
    void read() {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().chopped(1);
            if (line == "ready") {
                m_ready = true;
                continue;
            }
            const qsizetype space = line.indexOf(' ');
            bool isTime = false;
            const qint64 time = line.left(space).toLongLong(&isTime);
            if (space < 0 || !isTime) {
                m_fault = u"Jonas's app said something unexpected: %1"_s.arg(QString::fromUtf8(line));
                return;
            }
            m_lastTime = time;
            m_lastText = QString::fromUtf8(line.sliced(space + 1));
        }
    }

    QProcess m_process;
    bool m_ready = false;
    qint64 m_lastTime = 0;
    QString m_lastText;
    std::optional<QString> m_fault;
};

/// A bare client of the broker with an attendee's credentials.
struct BareClient {
    explicit BareClient(const Value &results) {
        const Value credentials = results[u"credentials"_s];
        const QByteArray url = credentials[u"subscribe_key"_s].toText().toUtf8();
        const QByteArray user = credentials[u"publish_key"_s].toText().toUtf8();
        const QByteArray secret = credentials[u"auth_key"_s].toText().toUtf8();
        const QByteArray inbox = "_INBOX_" + QByteArray(user).replace('.', '_');
        natsOptions *options = nullptr;
        natsOptions_Create(&options);
        natsOptions_SetURL(options, url.constData());
        natsOptions_SetUserInfo(options, user.constData(), secret.constData());
        natsOptions_SetCustomInboxPrefix(options, inbox.constData());
        if (natsConnection_Connect(&connection, options) != NATS_OK ||
            natsConnection_JetStream(&jetStream, connection, nullptr) != NATS_OK)
            throw std::runtime_error("a bare client cannot reach the broker");
        natsOptions_Destroy(options);
    }
    ~BareClient() {
        natsSubscription_Destroy(subscription);
        jsCtx_Destroy(jetStream);
        natsConnection_Destroy(connection);
    }

    void subscribe(const QByteArray &subject) {
        jsSubOptions options;
        jsSubOptions_Init(&options);
        options.Stream = "CHAT";
        options.Config.DeliverPolicy = js_DeliverNew;
        options.Config.AckPolicy = js_AckNone;
        // The broker lets an attendee make only named consumers of their channels.
        options.Config.Name = "roundtrip";
        if (js_Subscribe(&subscription, jetStream, subject.constData(), &BareClient::onMessage, this, nullptr, &options,
                         nullptr) != NATS_OK)
            throw std::runtime_error("a bare client cannot subscribe");
    }

    void publish(const QByteArray &subject, const QByteArray &payload) {
        jsPubAck *ack = nullptr;
        if (js_Publish(&ack, jetStream, subject.constData(), payload.constData(), int(payload.size()), nullptr,
                       nullptr) != NATS_OK)
            throw std::runtime_error("the broker did not take a message");
        jsPubAck_Destroy(ack);
    }

    void waitFor(const QByteArray &payload) {
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return last == payload; }))
            throw std::runtime_error("a message did not arrive");
    }

    static void onMessage(natsConnection *, natsSubscription *, natsMsg *message, void *closure) {
        auto *self = static_cast<BareClient *>(closure);
        {
            const std::scoped_lock lock(self->mutex);
            self->last = QByteArray(natsMsg_GetData(message), natsMsg_GetDataLength(message));
        }
        self->arrived.notify_all();
        natsMsg_Destroy(message);
    }

    natsConnection *connection = nullptr;
    jsCtx *jetStream = nullptr;
    natsSubscription *subscription = nullptr;
    std::mutex mutex;
    std::condition_variable arrived;
    QByteArray last;
};

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--receiver")
        return receive(argc, argv);

    const bench::Environment environment(argc, argv);
    // The list glides to a new bubble, which would time the glide rather than the message.
    Animation::setEnabled(false);
    Broker broker;
    const LocalServices services({.brokerFolder = broker.folder()});
    ServiceSettings::setServiceOrigin(services.origin());
    const Conversation conversation;
    const QTemporaryDir stores;
    ChatDevice maya(services, sample::kAttendee, stores.filePath(u"maya.sqlite"_s));
    if (!maya.startSession(conversation.event.event) || !maya.establish(kJonas)) {
        std::fprintf(stderr, "Maya could not start a conversation with Jonas.\n");
        return 1;
    }
    ReceivingApp jonasApp(services, stores.filePath(u"jonas.sqlite"_s));
    if (const auto failure = jonasApp.waitUntilReady()) {
        std::fprintf(stderr, "%s.\n", qPrintable(*failure));
        return 1;
    }
    Phone mayaPhone(maya, conversation.event, conversation.jonas);

    const auto results = [&](const QString &ident) {
        return services
            .send(u"GET"_s,
                  "/api/e/" + sample::kEvent + "/chat/subscriptions?access_token=" + services.accessToken(ident))
            .json[u"results"_s];
    };
    // Each sender publishes on the channel's subject of their own.
    const QByteArray channel = "chat." + maya.manager.eventChannel()->channelWithRecipient(kJonas)->name.toUtf8();
    const QByteArray subject = channel + "." + maya.account.userOid.toUtf8();
    BareClient sender(results(sample::kAttendee));
    BareClient receiver(results(sample::kPatron));
    receiver.subscribe(channel + ".*");

    int number = 0;
    int sent = mayaPhone.screen->sentMessages();
    // Both send one message at a time and at one pace: a broker that is kept busy back to back answers sooner than one
    // that rests between messages, as it does between an attendee's. So the bare client waits between its messages as
    // long as Maya's app did between one bubble and the next Send in the round before.
    std::vector<double> pauses;
    std::chrono::nanoseconds pace{0};
    const bool measured = bench::reportRatio(
        "chat_roundtrip", 3,
        [&](benchmark::State &state) {
            pauses.clear();
            std::optional<qint64> lastSeenAt;
            for (auto _ : state) {
                const QString text = u"See you at the keynote, row %1"_s.arg(++number);
                TextView *composer = mayaPhone.screen->composer();
                composer->setText(text.chopped(1));
                composer->setFocus();
                composer->moveCursor(QTextCursor::End);
                QTest::keyClicks(composer, text.right(1));
                const qint64 sentAt = steadyNow();
                if (lastSeenAt)
                    pauses.push_back(double(sentAt - *lastSeenAt));
                mayaPhone.screen->sendButton()->click();
                // Maya's app goes on meanwhile: the broker's receipt comes back on its main thread.
                std::optional<qint64> seenAt;
                if (!turnUntil([&] { return (seenAt = jonasApp.seenAt(text)) || jonasApp.failure(); }) || !seenAt) {
                    const QString why = jonasApp.failure().value_or(
                        u"Jonas's app did not show message %1 within %2 s"_s.arg(number).arg(kPatience.count()));
                    state.SkipWithError(qPrintable(why));
                    break;
                }
                state.SetIterationTime(double(*seenAt - sentAt) / 1e9);
                lastSeenAt = seenAt;
                // The sender takes one message at a time: the next Send waits until the broker has taken this one,
                // which is no part of this one's way to the other.
                if (!turnUntil([&] { return mayaPhone.screen->sentMessages() == sent + 1; })) {
                    state.SkipWithError("Maya's app did not count a message as sent");
                    break;
                }
                ++sent;
            }
            if (!pauses.empty())
                pace = std::chrono::nanoseconds(qint64(bench::median(pauses)));
        },
        [&](benchmark::State &state) {
            for (auto _ : state) {
                state.PauseTiming();
                const auto resting = std::chrono::steady_clock::now() + pace;
                while (std::chrono::steady_clock::now() < resting)
                    QCoreApplication::processEvents();
                state.ResumeTiming();
                const QByteArray payload = "ping " + QByteArray::number(++number);
                sender.publish(subject, payload);
                receiver.waitFor(payload);
            }
        },
        bench::Timing::Manual);
    return measured ? 0 : 1;
}

// A chat message's way from Send in one attendee's conversation to its bubble in the other's must take at most three
// times as long as the broker's own way for the same message: an acknowledged publish into the channel's store by
// one bare client, and its delivery to another.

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
#include <QTemporaryDir>
#include <QTest>

#include <nats/nats.h>

#include <condition_variable>
#include <cstdio>

using namespace qh;
using namespace qh::test;

namespace {

const QString kMaya = u"user-maya"_s;
const QString kJonas = u"user-jonas"_s;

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
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

/// Whether the bubble of that text is on the screen. Asking for a cell lays the list out, so it is asked only once the
/// message is there.
bool showsLast(KVQMessagesViewController &screen, const QString &text) {
    const qsizetype count = screen.model().numberOfMessages();
    const KVQMessage *last = screen.model().messageDataForRow(count - 1);
    if (!last || last->text != text)
        return false;
    auto *cell = dynamic_cast<KVQMessageCell *>(screen.messagesView()->cellAt({0, int(count - 1)}));
    return cell && cell->isVisible() && cell->textLabel()->text() == text;
}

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
    const bench::Environment environment(argc, argv);
    // The list glides to a new bubble, which would time the glide rather than the message.
    Animation::setEnabled(false);
    Broker broker;
    const LocalServices services({.brokerFolder = broker.folder()});
    ServiceSettings::setServiceOrigin(services.origin());
    const TestEvent event({{"oid", sample::kEvent}, {"features", "attendee_messaging"}});
    const auto mayaCard = event.add<Attendee>(
        {{"oid", "a-maya"}, {"messaging_id", kMaya}, {"first_name", "Maya"}, {"last_name", "Lindqvist"}});
    const auto jonasCard = event.add<Attendee>(
        {{"oid", "a-jonas"}, {"messaging_id", kJonas}, {"first_name", "Jonas"}, {"last_name", "Berg"}});
    const QTemporaryDir stores;
    ChatDevice maya(services, sample::kAttendee, stores.filePath(u"maya.sqlite"_s));
    ChatDevice jonas(services, sample::kPatron, stores.filePath(u"jonas.sqlite"_s));
    if (!maya.startSession(event.event) || !jonas.startSession(event.event) || !maya.establish(kJonas) ||
        !waitUntil([&] { return jonas.manager.connectionExists(kJonas, kMaya); })) {
        std::fprintf(stderr, "The two attendees could not start a conversation.\n");
        return 1;
    }
    Phone mayaPhone(maya, event, jonasCard);
    Phone jonasPhone(jonas, event, mayaCard);

    const auto results = [&](const QString &ident) {
        return services
            .send(u"GET"_s,
                  "/api/e/" + sample::kEvent + "/chat/subscriptions?access_token=" + services.accessToken(ident))
            .json[u"results"_s];
    };
    const QByteArray subject = "chat." + maya.manager.eventChannel()->channelWithRecipient(kJonas)->name.toUtf8();
    BareClient sender(results(sample::kAttendee));
    BareClient receiver(results(sample::kPatron));
    receiver.subscribe(subject);

    int number = 0;
    int sent = mayaPhone.screen->sentMessages();
    bench::reportRatio(
        "chat_roundtrip", 3,
        [&](benchmark::State &state) {
            for (auto _ : state) {
                const QString text = u"See you at the keynote, row %1"_s.arg(++number);
                TextView *composer = mayaPhone.screen->composer();
                composer->setText(text.chopped(1));
                composer->setFocus();
                composer->moveCursor(QTextCursor::End);
                QTest::keyClicks(composer, text.right(1));
                mayaPhone.screen->sendButton()->click();
                if (!turnUntil([&] { return showsLast(*jonasPhone.screen, text); })) {
                    state.SkipWithError("a message did not arrive");
                    break;
                }
                // The sender takes one message at a time: the next Send waits until the broker has taken this one,
                // which is no part of this one's way to the other.
                state.PauseTiming();
                const bool taken = turnUntil([&] { return mayaPhone.screen->sentMessages() == sent + 1; });
                state.ResumeTiming();
                if (!taken) {
                    state.SkipWithError("a message was not sent");
                    break;
                }
                ++sent;
            }
        },
        [&](benchmark::State &state) {
            for (auto _ : state) {
                const QByteArray payload = "ping " + QByteArray::number(++number);
                sender.publish(subject, payload);
                receiver.waitFor(payload);
            }
        });
}

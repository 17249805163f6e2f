/*
 * Sets up Maya's side of the chat benchmarks and publishes her messages straight to the broker.
 * ChatStage points the app at the local services and then starts her session. ChatSender fetches
 * the broker's address and credentials once, and each send uses them for a new connection on a
 * thread of its own, while the caller waits for an atomic outcome.
 */
#include "ChatStage.h"

#include "messaging/KVQMessage.h"
#include "support/platform/Wait.h"
#include "sync/http/ServiceSettings.h"

#include <nats/nats.h>

#include <atomic>
#include <thread>

namespace qh::bench {

// Members are built in the order of their declaration, which carries their dependencies: the
// services need the broker's folder, Maya is added to the event, and her phone needs the services
// and the folder for its store.
ChatStage::ChatStage()
    : maya(event.add<Attendee>(
          {{"oid", "a-maya"}, {"messaging_id", "user-maya"}, {"first_name", "Maya"}, {"last_name", "Lindqvist"}})) {
    ServiceSettings::setServiceOrigin(services.origin());
    m_isReady = mayaPhone.startSession(event.event);
}

ChatSender::ChatSender(const test::LocalServices &services) {
    const Value credentials = services
                                  .send(u"GET"_s, "/api/e/" + test::sample::kEvent +
                                                      "/chat/subscriptions?access_token=" + services.accessToken())
                                  .json[u"results"_s][u"credentials"_s];
    m_server = credentials[u"subscribe_key"_s].toText();
    m_user = credentials[u"publish_key"_s].toText();
    m_secret = credentials[u"auth_key"_s].toText();
}

bool ChatSender::send(const QString &channel, int count) {
    const QByteArray subject = (u"chat."_s + channel + u".user-maya"_s).toUtf8();
    // Takes the old total and moves it on in one step. After 20 messages, a count of 5 numbers
    // these 20 to 24 and leaves 25, even if publishing then fails.
    const int first = std::exchange(m_sent, m_sent + count);
    std::atomic<int> outcome = 0; // 1 sent, -1 failed
    std::thread sender([&] {
        std::vector<QByteArray> payloads;
        for (int index = first; index < first + count; ++index) {
            const QString text = u"Message %1 of the week, about the talks and where to meet"_s.arg(index);
            payloads.push_back(KVQMessage(text, u"user-maya"_s, u"user-jonas"_s, {}, test::sample::kEvent).json());
        }
        natsOptions *options = nullptr;
        natsConnection *connection = nullptr;
        natsOptions_Create(&options);
        natsOptions_SetURL(options, m_server.toUtf8().constData());
        natsOptions_SetUserInfo(options, m_user.toUtf8().constData(), m_secret.toUtf8().constData());
        bool went = natsConnection_Connect(&connection, options) == NATS_OK;
        for (const QByteArray &payload : payloads) {
            if (!went)
                break;
            went = natsConnection_Publish(connection, subject.constData(), payload.constData(), int(payload.size())) ==
                   NATS_OK;
        }
        // Publishing may only fill a buffer, so success is not known until the flush has had the
        // broker's reply, within 60 seconds.
        went = went && natsConnection_FlushTimeout(connection, 60'000) == NATS_OK;
        natsConnection_Destroy(connection);
        natsOptions_Destroy(options);
        outcome = went ? 1 : -1;
    });
    const bool ended = test::waitUntil([&] { return outcome != 0; }, std::chrono::minutes(3));
    // The join comes even after a timed-out wait: the thread refers to locals of this call, and
    // destroying a thread that is still joinable would terminate the program.
    sender.join();
    return ended && outcome == 1;
}

} // namespace qh::bench

#include "platform/chat/ChatTransport.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <nats/nats.h>

#include <deque>

namespace qh {
namespace {

const char *const kStream = "CHAT";
const QString kSubjectPrefix = u"chat."_s;
/// How long any one request to the broker may take. The broker does not answer a request it refuses, so this is
/// also how long a refusal takes to be known.
constexpr int64_t kRequestMilliseconds = 2000;
/// How long the broker keeps a consumer whose reader has gone.
constexpr int64_t kIdleConsumerNanoseconds = 30'000'000'000;
/// How often a live subscription hears from the broker when no message comes. A server of a cluster that ends takes
/// the consumers it held with it, which only this silence tells.
constexpr int64_t kHeartbeatNanoseconds = 1'000'000'000;
/// How long a publication may wait for the broker to be reachable again and to take it, as when a server of a cluster
/// has ended and another takes over.
constexpr std::chrono::milliseconds kPublishPatience{15000};
/// How long a lost consumer is tried again: a cluster whose server has crashed may place new ones there for a while.
constexpr std::chrono::milliseconds kRenewalPatience{60000};
/// How long the main thread may spend on live messages in one turn of its event loop: an eighth of a frame, which
/// leaves the rest for drawing what they changed, and keeps a turn within the share of a processor that a busy
/// machine grants a thread at a time.
constexpr qint64 kHandOverMilliseconds = 2;

Error brokerError(natsStatus status, const QString &detail = {}) {
    QString message = QString::fromUtf8(natsStatus_GetText(status));
    if (!detail.isEmpty())
        message += u": "_s + detail;
    return {kChatTransportErrorDomain, int(status), message, {}};
}

/// A channel's messages are published on a subject of their own for each sender, which the broker grants to that sender
/// alone.
QByteArray subjectOf(const QString &channel, const QString &sender) {
    return (kSubjectPrefix + channel + u'.' + sender).toUtf8();
}

/// All of a channel's messages, whoever sent them.
QByteArray everySenderOf(const QString &channel) {
    return (kSubjectPrefix + channel + u".*"_s).toUtf8();
}

/// The channel and the sender that a message's subject names.
std::pair<QString, QString> channelAndSender(const char *subject) {
    const QString name = QString::fromUtf8(subject).mid(kSubjectPrefix.size());
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot + 1)};
}

/// A consumer's name may hold no dots or wildcards.
QByteArray consumerName(const QString &user, const QString &purpose) {
    QString name = user + u'_' + purpose + u'_' + QUuid::createUuid().toString(QUuid::Id128);
    name.replace(QRegularExpression(u"[^A-Za-z0-9_-]"_s), u"_"_s);
    return name.toUtf8();
}

class BrokerTransport final : public ChatTransport, public std::enable_shared_from_this<BrokerTransport> {
public:
    explicit BrokerTransport(ChatCredentials credentials)
        : m_credentials(std::move(credentials)), m_state(std::make_shared<State>()) {
        m_state->credentials = m_credentials;
    }

    ~BrokerTransport() override {
        // The connection is closed on the broker's queue, after the requests still waiting there.
        m_state->queue.async([state = m_state] { state->close(); });
    }

    void start() {
        m_state->owner = weak_from_this();
        m_state->key = stateTable().add(m_state);
        m_state->queue.async([state = m_state, credentials = m_credentials] { state->connect(credentials); });
    }

    QString origin() const override { return QUrl(m_credentials.server.section(u',', 0, 0).trimmed()).host(); }

    bool isConnected() const override {
        const std::scoped_lock lock(m_state->mutex);
        return m_state->connection && natsConnection_Status(m_state->connection) == NATS_CONN_STATUS_CONNECTED;
    }

    bool isSubscribed(const QString &channel) const override {
        const std::scoped_lock lock(m_state->mutex);
        return m_state->subscriptions.contains(channel);
    }

    void subscribe(const QStringList &channels) override {
        m_state->queue.async(
            [state = m_state, credentials = m_credentials, channels] { state->subscribe(credentials, channels); });
    }

    void unsubscribe(const QStringList &channels) override {
        m_state->queue.async([state = m_state, channels] { state->unsubscribe(channels); });
    }

    void publish(const QString &channel, const QByteArray &payload,
                 std::function<void(const MaybeError &)> completion) override {
        m_state->queue.async([state = m_state, credentials = m_credentials, channel, payload, completion] {
            const MaybeError error = state->publish(credentials, channel, payload);
            // Answered also once the transport has been dropped: the caller waits for it.
            mainQueue().async([completion, error] {
                if (completion)
                    completion(error);
            });
        });
    }

    void history(const QString &channel, std::optional<qint64> start, std::optional<qint64> end,
                 std::function<void(const ChatHistoryPage &)> page) override {
        m_state->queue.async([state = m_state, credentials = m_credentials, channel, start, end, page] {
            state->readHistory(credentials, channel, start, end, [page](const ChatHistoryPage &one) {
                mainQueue().async([page, one] {
                    if (page)
                        page(one);
                });
            });
        });
    }

private:
    struct State;

    /// The library may call back after the connection is closed and the state is gone, so its callbacks name the state
    /// by a key that they look up here: once the state is gone, its key finds nothing.
    class StateTable {
    public:
        void *add(const std::shared_ptr<State> &state) {
            const std::scoped_lock lock(m_mutex);
            const quintptr key = ++m_lastKey;
            m_states.emplace(key, state);
            return reinterpret_cast<void *>(key);
        }
        void remove(void *key) {
            const std::scoped_lock lock(m_mutex);
            m_states.erase(reinterpret_cast<quintptr>(key));
        }
        std::shared_ptr<State> find(void *key) {
            const std::scoped_lock lock(m_mutex);
            const auto found = m_states.find(reinterpret_cast<quintptr>(key));
            return found == m_states.end() ? nullptr : found->second.lock();
        }

    private:
        std::mutex m_mutex;
        quintptr m_lastKey = 0;
        std::map<quintptr, std::weak_ptr<State>> m_states;
    };

    /// Never destroyed, since the library's threads may still call back while the program ends.
    static StateTable &stateTable() {
        static auto *table = new StateTable;
        return *table;
    }

    /// Live messages on their way to the main thread, from every connection of the program in the order in which they
    /// came. A burst is handed over some milliseconds' worth at a time, with a turn of the event loop between, so that
    /// the screen is drawn while it lasts; the time is the main thread's, so connections share it.
    class Arrivals {
    public:
        void add(const std::shared_ptr<State> &state, ChatMessageEvent event) {
            {
                const std::scoped_lock lock(m_mutex);
                m_waiting.push_back({state, std::move(event)});
                if (std::exchange(m_isHandingOver, true))
                    return;
            }
            handOver();
        }

    private:
        struct Arrival {
            std::weak_ptr<State> state;
            ChatMessageEvent event;
        };

        void handOver() {
            mainQueue().async([this] {
                QElapsedTimer clock;
                clock.start();
                while (clock.elapsed() < kHandOverMilliseconds) {
                    Arrival next;
                    {
                        const std::scoped_lock lock(m_mutex);
                        if (m_waiting.empty()) {
                            m_isHandingOver = false;
                            return;
                        }
                        next = std::move(m_waiting.front());
                        m_waiting.pop_front();
                    }
                    const auto state = next.state.lock();
                    if (const auto transport = state ? state->owner.lock() : nullptr)
                        transport->messageReceived.notify(next.event);
                }
                handOver();
            });
        }

        std::mutex m_mutex;
        std::deque<Arrival> m_waiting;
        bool m_isHandingOver = false;
    };

    /// Never destroyed, like the table of states.
    static Arrivals &arrivals() {
        static auto *arrivals = new Arrivals;
        return *arrivals;
    }

    /// What the broker's threads and the queue share. It outlives the transport until the connection is closed.
    struct State : std::enable_shared_from_this<State> {
        ~State() {
            if (key)
                stateTable().remove(key);
            for (void *token : tokens)
                stateTable().remove(token);
        }

        /// One consumer's deliveries, named by the token that its callbacks carry. It numbers them without gaps,
        /// so a gap says that it pushed messages that never came, as while the connection was away; from then on
        /// it is passed over until a new one takes its place.
        struct Feed {
            void *token = nullptr;
            uint64_t lastNumber = 0;
            bool hasGap = false;
        };

        /// Where a channel's live messages come from: its consumer, and while one is being made to take its place,
        /// that one too, since a new consumer may deliver before its subscription is made. What either delivers is
        /// taken once, in the stream's order, up to the last message of the stream that was taken, from which a
        /// new consumer goes on.
        struct Delivery {
            std::optional<Feed> current;
            std::optional<Feed> coming;
            uint64_t lastSequence = 0;
        };

        void *key = nullptr;
        ChatCredentials credentials;
        SerialQueue queue{u"broker connection"_s};
        mutable std::mutex mutex;
        natsConnection *connection = nullptr;
        jsCtx *jetStream = nullptr;
        std::map<QString, natsSubscription *> subscriptions;
        std::map<QString, Delivery> deliveries;
        std::vector<void *> tokens;
        std::weak_ptr<BrokerTransport> owner;

        void onMain(std::function<void(BrokerTransport &)> job) {
            mainQueue().async([owner = owner, job = std::move(job)] {
                if (const auto transport = owner.lock())
                    job(*transport);
            });
        }

        void deliver(ChatMessageEvent event) { arrivals().add(shared_from_this(), std::move(event)); }

        void tellStatus(ChatStatusEvent event) {
            onMain([event](BrokerTransport &transport) { transport.statusReceived.notify(event); });
        }

        QStringList subscribedChannels() const {
            const std::scoped_lock lock(mutex);
            QStringList names;
            for (const auto &[name, subscription] : subscriptions)
                names << name;
            return names;
        }

        static void onDisconnected(natsConnection *, void *closure) {
            const auto state = stateTable().find(closure);
            if (!state)
                return;
            state->tellStatus({ChatStatusEvent::Category::Disconnected,
                               ChatStatusEvent::Operation::Connection,
                               {},
                               state->subscribedChannels()});
        }

        static void onReconnected(natsConnection *, void *closure) {
            const auto state = stateTable().find(closure);
            if (!state)
                return;
            // What the consumers pushed while the connection was away is lost, and a consumer may have gone with the
            // server that held it, so each subscription goes on from the last message it delivered.
            state->queue.async([state] {
                for (const QString &channel : state->subscribedChannels())
                    state->renew(channel, nullptr, std::chrono::steady_clock::now() + kRenewalPatience);
            });
            state->tellStatus({ChatStatusEvent::Category::Connected,
                               ChatStatusEvent::Operation::Connection,
                               {},
                               state->subscribedChannels()});
        }

        static void onAsyncError(natsConnection *, natsSubscription *subscription, natsStatus status, void *closure) {
            logDebug("Broker reported %@", QString::fromUtf8(natsStatus_GetText(status)));
            const auto state = stateTable().find(closure);
            if (!state || !subscription || (status != NATS_MISSED_HEARTBEAT && status != NATS_MISMATCH))
                return;
            // Its consumer is gone or has skipped messages.
            state->queue.async([state, subscription] {
                if (const auto channel = state->channelOf(subscription))
                    state->renew(*channel, subscription, std::chrono::steady_clock::now() + kRenewalPatience);
            });
        }

        bool isOpen() const {
            const std::scoped_lock lock(mutex);
            return connection != nullptr;
        }

        std::optional<QString> channelOf(natsSubscription *handle) const {
            const std::scoped_lock lock(mutex);
            for (const auto &[name, subscription] : subscriptions) {
                if (subscription == handle)
                    return name;
            }
            return std::nullopt;
        }

        static void onMessage(natsConnection *, natsSubscription *, natsMsg *message, void *closure) {
            const auto state = stateTable().find(closure);
            if (!state) {
                natsMsg_Destroy(message);
                return;
            }
            ChatMessageEvent event;
            std::tie(event.channel, event.sender) = channelAndSender(natsMsg_GetSubject(message));
            event.payload = QByteArray(natsMsg_GetData(message), natsMsg_GetDataLength(message));
            uint64_t sequence = 0;
            uint64_t number = 0;
            jsMsgMetaData *meta = nullptr;
            if (natsMsg_GetMetaData(&meta, message) == NATS_OK) {
                event.timeToken = meta->Timestamp / 100;
                sequence = meta->Sequence.Stream;
                number = meta->Sequence.Consumer;
                jsMsgMetaData_Destroy(meta);
            }
            natsMsg_Destroy(message);
            if (event.timeToken == 0)
                return; // Not from the stream.
            if (!state->take(event.channel, closure, sequence, number))
                return;
            state->deliver(std::move(event));
        }

        /// Whether a message that a consumer delivered is to be told: it comes from a consumer of the channel in
        /// its order, and was not told yet.
        bool take(const QString &channel, void *token, uint64_t sequence, uint64_t number) {
            const std::scoped_lock lock(mutex);
            const auto found = deliveries.find(channel);
            if (found == deliveries.end())
                return false;
            Delivery &delivery = found->second;
            Feed *feed = nullptr;
            for (std::optional<Feed> *candidate : {&delivery.current, &delivery.coming}) {
                if (*candidate && (*candidate)->token == token)
                    feed = &**candidate;
            }
            if (!feed || feed->hasGap)
                return false;
            if (number != feed->lastNumber + 1) {
                feed->hasGap = true;
                if (delivery.current && feed == &*delivery.current && !delivery.coming) {
                    queue.async([state = shared_from_this(), channel] {
                        state->renew(channel, nullptr, std::chrono::steady_clock::now() + kRenewalPatience);
                    });
                }
                return false;
            }
            feed->lastNumber = number;
            if (sequence <= delivery.lastSequence)
                return false;
            delivery.lastSequence = sequence;
            return true;
        }

        MaybeError connect(const ChatCredentials &credentials) {
            {
                const std::scoped_lock lock(mutex);
                if (connection)
                    return {};
            }
            natsOptions *options = nullptr;
            natsStatus status = natsOptions_Create(&options);
            // The broker may be a cluster, whose servers' addresses are separated by commas.
            std::vector<QByteArray> urls;
            for (const QString &url : credentials.server.split(u',', Qt::SkipEmptyParts))
                urls.push_back(url.trimmed().toUtf8());
            std::vector<const char *> servers;
            for (const QByteArray &url : urls)
                servers.push_back(url.constData());
            const QByteArray user = credentials.user.toUtf8();
            const QByteArray secret = credentials.secret.toUtf8();
            const QByteArray inbox =
                "_INBOX_" + QString(credentials.user).replace(QRegularExpression(u"[^A-Za-z0-9_-]"_s), u"_"_s).toUtf8();
            if (status == NATS_OK)
                status = natsOptions_SetServers(options, servers.data(), int(servers.size()));
            if (status == NATS_OK)
                status = natsOptions_SetUserInfo(options, user.constData(), secret.constData());
            if (status == NATS_OK)
                status = natsOptions_SetTimeout(options, kRequestMilliseconds);
            if (status == NATS_OK)
                status = natsOptions_SetMaxReconnect(options, -1);
            if (status == NATS_OK)
                status = natsOptions_SetReconnectWait(options, 500);
            if (status == NATS_OK)
                status = natsOptions_SetCustomInboxPrefix(options, inbox.constData());
            if (status == NATS_OK)
                status = natsOptions_SetDisconnectedCB(options, &State::onDisconnected, key);
            if (status == NATS_OK)
                status = natsOptions_SetReconnectedCB(options, &State::onReconnected, key);
            if (status == NATS_OK)
                status = natsOptions_SetErrorHandler(options, &State::onAsyncError, key);
            natsConnection *made = nullptr;
            if (status == NATS_OK)
                status = natsConnection_Connect(&made, options);
            natsOptions_Destroy(options);
            jsCtx *context = nullptr;
            if (status == NATS_OK) {
                jsOptions jsOptions;
                jsOptions_Init(&jsOptions);
                jsOptions.Wait = kRequestMilliseconds;
                status = natsConnection_JetStream(&context, made, &jsOptions);
            }
            if (status != NATS_OK) {
                jsCtx_Destroy(context);
                natsConnection_Destroy(made);
                logDebug("Cannot reach the chat broker: %@", QString::fromUtf8(natsStatus_GetText(status)));
                return brokerError(status);
            }
            const std::scoped_lock lock(mutex);
            connection = made;
            jetStream = context;
            return {};
        }

        void close() {
            std::map<QString, natsSubscription *> ending;
            natsConnection *closing = nullptr;
            jsCtx *context = nullptr;
            {
                const std::scoped_lock lock(mutex);
                ending.swap(subscriptions);
                deliveries.clear();
                std::swap(closing, connection);
                std::swap(context, jetStream);
            }
            for (const auto &[name, subscription] : ending) {
                natsSubscription_Unsubscribe(subscription);
                natsSubscription_Destroy(subscription);
            }
            if (closing)
                natsConnection_Close(closing);
            jsCtx_Destroy(context);
            natsConnection_Destroy(closing);
        }

        void subscribe(const ChatCredentials &credentials, const QStringList &channels) {
            QStringList refused;
            const MaybeError unreachable = connect(credentials);
            for (const QString &channel : channels) {
                {
                    const std::scoped_lock lock(mutex);
                    if (subscriptions.contains(channel))
                        continue;
                }
                if (unreachable || !isValidChannelName(channel)) {
                    refused << channel;
                    continue;
                }
                natsSubscription *subscription = nullptr;
                if (const natsStatus status = consume(credentials, channel, std::nullopt, subscription);
                    status != NATS_OK) {
                    logDebug("Subscribing %@ failed: %@", channel, QString::fromUtf8(natsStatus_GetText(status)));
                    refused << channel;
                    continue;
                }
                const std::scoped_lock lock(mutex);
                subscriptions[channel] = subscription;
            }
            tellStatus({refused.isEmpty() ? ChatStatusEvent::Category::Connected : ChatStatusEvent::Category::Refused,
                        ChatStatusEvent::Operation::Subscribe, refused.isEmpty() ? channels : refused,
                        subscribedChannels()});
        }

        /// Makes a consumer of the channel's messages that delivers them live, and takes its messages from then on:
        /// those after `after` (a stream sequence), or those from now on.
        natsStatus consume(const ChatCredentials &credentials, const QString &channel, std::optional<uint64_t> after,
                           natsSubscription *&made) {
            void *const token = stateTable().add(shared_from_this());
            {
                const std::scoped_lock lock(mutex);
                tokens.push_back(token);
                deliveries[channel].coming = Feed{token};
            }
            const QByteArray subject = everySenderOf(channel);
            const QByteArray name = consumerName(credentials.user, channel);
            jsSubOptions options;
            jsSubOptions_Init(&options);
            options.Stream = kStream;
            options.Config.Name = name.constData();
            if (after) {
                options.Config.DeliverPolicy = js_DeliverByStartSequence;
                options.Config.OptStartSeq = *after + 1;
            } else {
                options.Config.DeliverPolicy = js_DeliverNew;
            }
            options.Config.AckPolicy = js_AckNone;
            options.Config.InactiveThreshold = kIdleConsumerNanoseconds;
            options.Config.Heartbeat = kHeartbeatNanoseconds;
            // Kept by one server, in memory: one that is lost is made again from where it was, which a cluster that
            // has just lost a server does far sooner than it agrees on a consumer kept by several.
            options.Config.Replicas = 1;
            options.Config.MemoryStorage = true;
            jsErrCode code = jsErrCode(0);
            natsSubscription *handle = nullptr;
            natsStatus status = js_Subscribe(&handle, jetStream, subject.constData(), &State::onMessage, token, nullptr,
                                             &options, &code);
            if (status == NATS_OK && !after) {
                // A new consumer starts after the stream's last message, which a successor must know.
                jsConsumerInfo *info = nullptr;
                status = natsSubscription_GetConsumerInfo(&info, handle, nullptr, &code);
                if (info) {
                    const std::scoped_lock lock(mutex);
                    Delivery &delivery = deliveries[channel];
                    delivery.lastSequence = std::max(delivery.lastSequence, info->Delivered.Stream);
                }
                jsConsumerInfo_Destroy(info);
                if (status != NATS_OK)
                    natsSubscription_Unsubscribe(handle);
            }
            {
                const std::scoped_lock lock(mutex);
                Delivery &delivery = deliveries[channel];
                if (status == NATS_OK) {
                    delivery.current = std::exchange(delivery.coming, std::nullopt);
                    made = handle;
                    return NATS_OK;
                }
                // The consumer before it, if any, goes on speaking for the channel.
                delivery.coming.reset();
                if (!delivery.current)
                    deliveries.erase(channel);
            }
            natsSubscription_Destroy(handle);
            return status;
        }

        /// Replaces a subscription's consumer by one that goes on after the last message taken; `lost`, when given,
        /// is the consumer that was found wanting, so that a renewal is not made twice. While a cluster chooses who
        /// keeps the messages it cannot be made, so it is tried again until `patience` has passed.
        void renew(const QString &channel, natsSubscription *lost, std::chrono::steady_clock::time_point patience) {
            uint64_t lastSequence = 0;
            {
                const std::scoped_lock lock(mutex);
                const auto found = subscriptions.find(channel);
                if (found == subscriptions.end() || (lost && found->second != lost))
                    return;
                lastSequence = deliveries[channel].lastSequence;
            }
            natsSubscription *renewed = nullptr;
            if (const natsStatus status = consume(credentials, channel, lastSequence, renewed); status != NATS_OK) {
                logDebug("Renewing the subscription of %@ failed: %@", channel,
                         QString::fromUtf8(natsStatus_GetText(status)));
                if (std::chrono::steady_clock::now() < patience) {
                    QThread::msleep(100);
                    // Behind what else waits for the connection; unless it has been closed meanwhile.
                    queue.async([state = shared_from_this(), channel, lost, patience] {
                        if (state->isOpen())
                            state->renew(channel, lost, patience);
                    });
                }
                return;
            }
            natsSubscription *old = nullptr;
            {
                const std::scoped_lock lock(mutex);
                const auto found = subscriptions.find(channel);
                if (found == subscriptions.end())
                    old = renewed;
                else
                    old = std::exchange(found->second, renewed);
            }
            logDebug("Renewed the subscription of %@ after %@", channel, qulonglong(lastSequence));
            // Its consumer, if it still exists, ends by itself once no one reads it.
            natsSubscription_Destroy(old);
        }

        void unsubscribe(const QStringList &channels) {
            for (const QString &channel : channels) {
                natsSubscription *subscription = nullptr;
                {
                    const std::scoped_lock lock(mutex);
                    const auto found = subscriptions.find(channel);
                    if (found == subscriptions.end())
                        continue;
                    subscription = found->second;
                    subscriptions.erase(found);
                    deliveries.erase(channel);
                }
                natsSubscription_Unsubscribe(subscription);
                natsSubscription_Destroy(subscription);
            }
            tellStatus({ChatStatusEvent::Category::Disconnected, ChatStatusEvent::Operation::Unsubscribe, channels,
                        subscribedChannels()});
        }

        MaybeError publish(const ChatCredentials &credentials, const QString &channel, const QByteArray &payload) {
            if (const MaybeError error = connect(credentials))
                return error;
            if (!isValidChannelName(channel) || !isValidChannelName(credentials.identity))
                return brokerError(NATS_INVALID_SUBJECT, channel);
            // The broker keeps one copy of a message under its id, however often it is offered, so an attempt whose
            // answer was lost can be made again.
            const QByteArray id = QUuid::createUuid().toByteArray(QUuid::Id128);
            const auto deadline = std::chrono::steady_clock::now() + kPublishPatience;
            for (;;) {
                // While reconnecting the library would keep the message and send it later, after it was reported
                // lost; so it waits here for the connection instead.
                while (natsConnection_Status(connection) != NATS_CONN_STATUS_CONNECTED) {
                    if (natsConnection_IsClosed(connection) || std::chrono::steady_clock::now() > deadline)
                        return brokerError(NATS_CONNECTION_DISCONNECTED);
                    QThread::msleep(20);
                }
                jsPubOptions options;
                jsPubOptions_Init(&options);
                options.MaxWait = kRequestMilliseconds;
                options.MsgId = id.constData();
                jsPubAck *ack = nullptr;
                jsErrCode code = jsErrCode(0);
                const natsStatus status =
                    js_Publish(&ack, jetStream, subjectOf(channel, credentials.identity).constData(),
                               payload.constData(), int(payload.size()), &options, &code);
                jsPubAck_Destroy(ack);
                if (status == NATS_OK)
                    return {};
                // A server that went away, or a cluster that is choosing who keeps the messages, answers so for a
                // while; anything else is an answer.
                const bool mayPass = status == NATS_TIMEOUT || status == NATS_NO_RESPONDERS ||
                                     status == NATS_CONNECTION_DISCONNECTED ||
                                     (status == NATS_ERR && code == JSClusterNotAvailErr);
                if (!mayPass || std::chrono::steady_clock::now() > deadline)
                    return brokerError(status);
            }
        }

        void readHistory(const ChatCredentials &credentials, const QString &channel, std::optional<qint64> start,
                         std::optional<qint64> end, const std::function<void(const ChatHistoryPage &)> &deliver) {
            const auto fail = [&](const Error &error) { deliver({{}, true, error}); };
            if (const MaybeError error = connect(credentials))
                return fail(*error);
            if (!isValidChannelName(channel))
                return fail(brokerError(NATS_INVALID_SUBJECT, channel));

            const QByteArray name = consumerName(credentials.user, u"history"_s);
            jsSubOptions options;
            jsSubOptions_Init(&options);
            options.Stream = kStream;
            options.Config.Name = name.constData();
            options.Config.AckPolicy = js_AckNone;
            options.Config.InactiveThreshold = kIdleConsumerNanoseconds;
            options.Config.Replicas = 1;
            options.Config.MemoryStorage = true;
            if (start) {
                options.Config.DeliverPolicy = js_DeliverByStartTime;
                // The library writes the start time in a form whose fraction of a second the broker can misread, so
                // the consumer starts at the whole second before and the earlier messages are passed over here.
                constexpr qint64 kSecond = 1'000'000'000;
                options.Config.OptStartTime = *start * 100 / kSecond * kSecond;
            } else {
                options.Config.DeliverPolicy = js_DeliverAll;
            }
            natsSubscription *subscription = nullptr;
            jsErrCode code = jsErrCode(0);
            natsStatus status = js_PullSubscribe(&subscription, jetStream, everySenderOf(channel).constData(), nullptr,
                                                 nullptr, &options, &code);
            const auto finish = [&] {
                natsSubscription_Unsubscribe(subscription);
                natsSubscription_Destroy(subscription);
            };
            if (status != NATS_OK) {
                natsSubscription_Destroy(subscription);
                return fail(brokerError(status, channel));
            }
            // An empty fetch would wait out its whole expiry, so the count of what remains decides when to stop.
            jsConsumerInfo *info = nullptr;
            status = natsSubscription_GetConsumerInfo(&info, subscription, nullptr, &code);
            uint64_t pending = info ? info->NumPending : 0;
            jsConsumerInfo_Destroy(info);
            if (status != NATS_OK) {
                finish();
                return fail(brokerError(status, channel));
            }
            ChatHistoryPage page;
            page.isLast = false;
            // A consumer that starts at a time may not have counted its messages yet. Reads from a time start at a
            // message already stored, so one look settles it and costs nothing when the count was right.
            bool mayLook = start.has_value();
            bool ended = pending == 0 && !mayLook;
            while (!ended) {
                natsMsgList list{};
                const bool looks = pending == 0;
                const int batch =
                    looks ? 1 : int(std::min<uint64_t>(pending, kChatHistoryPageSize - page.entries.size()));
                status = natsSubscription_Fetch(&list, subscription, batch, kRequestMilliseconds, &code);
                mayLook = false;
                if (looks && status == NATS_TIMEOUT) {
                    natsMsgList_Destroy(&list);
                    break;
                }
                if (status != NATS_OK) {
                    natsMsgList_Destroy(&list);
                    finish();
                    return fail(brokerError(status, channel));
                }
                for (int index = 0; index < list.Count && !ended; ++index) {
                    natsMsg *message = list.Msgs[index];
                    jsMsgMetaData *meta = nullptr;
                    if (natsMsg_GetMetaData(&meta, message) != NATS_OK)
                        continue;
                    const qint64 token = meta->Timestamp / 100;
                    pending = meta->NumPending;
                    jsMsgMetaData_Destroy(meta);
                    if (start && token < *start) {
                        ended = pending == 0;
                        continue;
                    }
                    if (end && token > *end) {
                        ended = true;
                        break;
                    }
                    page.entries.append({channel, channelAndSender(natsMsg_GetSubject(message)).second,
                                         QByteArray(natsMsg_GetData(message), natsMsg_GetDataLength(message)), token});
                    ended = pending == 0;
                }
                natsMsgList_Destroy(&list);
                if (ended)
                    break;
                if (page.entries.size() == kChatHistoryPageSize) {
                    deliver(page);
                    page = {};
                    page.isLast = false;
                }
            }
            finish();
            page.isLast = true;
            deliver(page);
        }
    };

    ChatCredentials m_credentials;
    std::shared_ptr<State> m_state;
};

} // namespace

std::shared_ptr<ChatTransport> makeBrokerTransport(const ChatCredentials &credentials) {
    auto transport = std::make_shared<BrokerTransport>(credentials);
    transport->start();
    return transport;
}

bool isValidChannelName(const QString &name) {
    static const QRegularExpression valid(u"^[A-Za-z0-9_-]+$"_s);
    return valid.match(name).hasMatch();
}

} // namespace qh

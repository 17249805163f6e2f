#include "platform/chat/ChatTransport.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <nats/nats.h>

namespace qh {
namespace {

const char *const kStream = "CHAT";
const QString kSubjectPrefix = u"chat."_s;
/// How long any one request to the broker may take. The broker does not answer a request it refuses, so this is
/// also how long a refusal takes to be known.
constexpr int64_t kRequestMilliseconds = 2000;
/// How long the broker keeps a consumer whose reader has gone.
constexpr int64_t kIdleConsumerNanoseconds = 30'000'000'000;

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
        : m_credentials(std::move(credentials)), m_state(std::make_shared<State>()) {}

    ~BrokerTransport() override {
        // The connection is closed on the broker's queue, after the requests still waiting there.
        m_state->queue.async([state = m_state] { state->close(); });
    }

    void start() {
        m_state->owner = weak_from_this();
        m_state->key = stateTable().add(m_state);
        m_state->queue.async([state = m_state, credentials = m_credentials] { state->connect(credentials); });
    }

    QString origin() const override { return QUrl(m_credentials.server).host(); }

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

    /// What the broker's threads and the queue share. It outlives the transport until the connection is closed.
    struct State {
        ~State() {
            if (key)
                stateTable().remove(key);
        }

        void *key = nullptr;
        SerialQueue queue{u"broker connection"_s};
        mutable std::mutex mutex;
        natsConnection *connection = nullptr;
        jsCtx *jetStream = nullptr;
        std::map<QString, natsSubscription *> subscriptions;
        std::weak_ptr<BrokerTransport> owner;

        void onMain(std::function<void(BrokerTransport &)> job) {
            mainQueue().async([owner = owner, job = std::move(job)] {
                if (const auto transport = owner.lock())
                    job(*transport);
            });
        }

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
            state->tellStatus({ChatStatusEvent::Category::Connected,
                               ChatStatusEvent::Operation::Connection,
                               {},
                               state->subscribedChannels()});
        }

        static void onAsyncError(natsConnection *, natsSubscription *, natsStatus status, void *) {
            logDebug("Broker reported %@", QString::fromUtf8(natsStatus_GetText(status)));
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
            jsMsgMetaData *meta = nullptr;
            if (natsMsg_GetMetaData(&meta, message) == NATS_OK) {
                event.timeToken = meta->Timestamp / 100;
                jsMsgMetaData_Destroy(meta);
            }
            natsMsg_Destroy(message);
            if (event.timeToken == 0)
                return; // Not from the stream.
            state->onMain([event](BrokerTransport &transport) { transport.messageReceived.notify(event); });
        }

        MaybeError connect(const ChatCredentials &credentials) {
            {
                const std::scoped_lock lock(mutex);
                if (connection)
                    return {};
            }
            natsOptions *options = nullptr;
            natsStatus status = natsOptions_Create(&options);
            const QByteArray url = credentials.server.toUtf8();
            const QByteArray user = credentials.user.toUtf8();
            const QByteArray secret = credentials.secret.toUtf8();
            const QByteArray inbox =
                "_INBOX_" + QString(credentials.user).replace(QRegularExpression(u"[^A-Za-z0-9_-]"_s), u"_"_s).toUtf8();
            if (status == NATS_OK)
                status = natsOptions_SetURL(options, url.constData());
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
                const QByteArray subject = everySenderOf(channel);
                const QByteArray name = consumerName(credentials.user, channel);
                jsSubOptions options;
                jsSubOptions_Init(&options);
                options.Stream = kStream;
                options.Config.Name = name.constData();
                options.Config.DeliverPolicy = js_DeliverNew;
                options.Config.AckPolicy = js_AckNone;
                options.Config.InactiveThreshold = kIdleConsumerNanoseconds;
                natsSubscription *subscription = nullptr;
                jsErrCode code = jsErrCode(0);
                const natsStatus status = js_Subscribe(&subscription, jetStream, subject.constData(), &State::onMessage,
                                                       key, nullptr, &options, &code);
                if (status != NATS_OK) {
                    logDebug("Subscribing %@ failed: %@", channel, QString::fromUtf8(natsStatus_GetText(status)));
                    natsSubscription_Destroy(subscription);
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
            // While reconnecting the library would keep the message and send it later, after it was reported lost.
            if (natsConnection_Status(connection) != NATS_CONN_STATUS_CONNECTED)
                return brokerError(NATS_CONNECTION_DISCONNECTED);
            jsPubOptions options;
            jsPubOptions_Init(&options);
            options.MaxWait = kRequestMilliseconds;
            jsPubAck *ack = nullptr;
            jsErrCode code = jsErrCode(0);
            const natsStatus status = js_Publish(&ack, jetStream, subjectOf(channel, credentials.identity).constData(),
                                                 payload.constData(), int(payload.size()), &options, &code);
            jsPubAck_Destroy(ack);
            if (status != NATS_OK)
                return brokerError(status);
            return {};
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

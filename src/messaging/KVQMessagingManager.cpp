#include "messaging/KVQMessagingManager.h"

#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "messaging/KVQMessagingHTTPClient.h"
#include "model/users/User.h"
#include "platform/ApplicationState.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "telemetry/KVQBugReporterManager.h"

#include <QStringDecoder>

namespace qh {
namespace {

/// The longest that set-up, teardown or channel creation may hold the others up.
constexpr Seconds kTurnDeadline{60.0};

const QString kNewChannel = u"new channel"_s;

/// What a message of a channel says, as every app writes it: a JSON object in UTF-8. Anything else is dropped with a
/// word in the log, which names the channel but not the content.
Value payloadOf(const ChatMessageEvent &event) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(event.payload);
    if (decoder.hasError()) {
        logWarn("A chat message on \"%@\" was dropped: its %d bytes are not valid UTF-8", event.channel,
                event.payload.size());
        return {};
    }
    const Value payload = jsonObject(event.payload);
    if (!payload.isObject())
        logWarn("A chat message on \"%@\" was dropped: it is not a JSON object", event.channel);
    return payload;
}

/// The two participants of a conversation and its event, copied so that a worker can tell which messages are theirs.
struct Parties {
    QString local;
    QString remote;
    QString event;

    /// Only the two participants speak on a conversation, each to the other, in its event.
    bool include(const KVQMessage &message) const {
        const bool fromLocal = message.senderId == local && message.recipient == remote;
        const bool fromRemote = message.senderId == remote && message.recipient == local;
        return (fromLocal || fromRemote) && message.eventOid == event;
    }

    QList<KVQMessage> keep(const QList<KVQMessage> &messages) const {
        QList<KVQMessage> kept;
        kept.reserve(messages.size());
        for (const KVQMessage &message : messages) {
            if (include(message))
                kept << message;
        }
        return kept;
    }
};

/// A conversation's history as the screen shows it: the participants' messages that the broker has, in date order,
/// with those of the user's that it does not have; or, when the broker has none, all that the store keeps. None when
/// neither has any.
std::optional<QList<KVQMessage>> historyWithStoredMessages(KVQMessagingDataStore *store, const QString &local,
                                                           const QString &name, const std::optional<Parties> &parties,
                                                           const QList<KVQMessage> &messages) {
    const auto stored = store && parties ? store->messageChannel(local, name, parties->event) : nullptr;
    const bool fromBroker = !messages.isEmpty();
    if (!fromBroker && !stored)
        return std::nullopt;
    QList<KVQMessage> shown = fromBroker && parties ? parties->keep(messages) : QList<KVQMessage>();
    const auto isEarlier = [](const KVQMessage &first, const KVQMessage &second) { return first.date < second.date; };
    // The broker's order is nearly always that of the dates already; a long conversation is sorted only when its
    // senders' clocks disagree.
    if (!std::is_sorted(shown.begin(), shown.end(), isEarlier))
        std::stable_sort(shown.begin(), shown.end(), isEarlier);
    // What the user wrote that the broker does not have is shown among the rest, as not sent.
    const auto records = !stored      ? MessageRecord::List()
                         : fromBroker ? store->pendingMessages(*stored)
                                      : store->allMessages(*stored);
    const qsizetype fromTheBroker = shown.size();
    for (const auto &record : records)
        shown << KVQMessagingDataStore::messageWithMessageRecord(*record, *stored);
    if (!records.isEmpty())
        std::inplace_merge(shown.begin(), shown.begin() + fromTheBroker, shown.end(), isEarlier);
    return shown;
}

/// The log names a channel by its kind: the event's own, the one that the chat service targets at the user, or a
/// conversation.
QString channelKind(const QString &name, const KVQEventChannel *eventChannel) {
    if (eventChannel && name == eventChannel->name)
        return u"KVQEventChannel"_s;
    if (eventChannel && name == eventChannel->userChannel)
        return u"KVQMessagingChannel"_s;
    return u"KVQConnectionChannel"_s;
}

void logSubscribed(const QStringList &names, const KVQEventChannel *eventChannel) {
    for (const QString &name : names) {
        const QString kind = channelKind(name, eventChannel);
        logDebug("%@ Did subscribe to channel %@", kind, name);
        if (eventChannel && name == eventChannel->name)
            logDebug("%@ Did subscribe to event channel", kind);
    }
}

void logUnsubscribed(const QStringList &names, const KVQEventChannel *eventChannel) {
    for (const QString &name : names) {
        const QString kind = channelKind(name, eventChannel);
        logDebug("%@ Did unsubscribe to channel %@", kind, name);
        if (eventChannel && name == eventChannel->name)
            logDebug("%@ Did unsubscribe from event channel", kind);
    }
}

// What the crash reporter counts when a conversation cannot be set up, one tag for each step that failed.
const QString kConfirmConnectionFailureTag = u"messaging_confirm_connection_failure"_s;
const QString kExistingChannelFailureTag = u"messaging_existing_channel_failure"_s;
const QString kNewChannelFailureTag = u"messaging_new_channel_failure"_s;
const QString kChannelCreationFailureTag = u"messaging_channel_creation_failure"_s;

void reportFailure(const Error &error, const QString &tag) {
    KVQBugReporterManager::sharedInstance().logErrorObject(error, tag);
}

QString statusName(const ChatStatusEvent &event) {
    using Category = ChatStatusEvent::Category;
    using Operation = ChatStatusEvent::Operation;
    const QString category = event.category == Category::Connected      ? u"connected"_s
                             : event.category == Category::Disconnected ? u"disconnected"_s
                                                                        : u"refused"_s;
    const QString operation = event.operation == Operation::Subscribe     ? u"subscribe"_s
                              : event.operation == Operation::Unsubscribe ? u"unsubscribe"_s
                                                                          : u"connection"_s;
    return operation + u' ' + category;
}

} // namespace

/// A subscription request that waits for the broker's word.
struct KVQMessagingManager::PendingSubscription {
    QStringList names;
    bool subscribes = true;
    std::function<void(bool)> completion;

    void finish(bool success) {
        if (const auto done = std::exchange(completion, nullptr))
            done(success);
    }
};

/// A publish or a history read that waits for the broker's answer.
struct KVQMessagingManager::PendingRequest {
    std::function<void(const Error &)> failure;
    Error lateError;
    /// Pages of a history read so far; each one gives the next its own deadline.
    quint64 answers = 0;

    bool isOpen() const { return failure != nullptr; }
};

/// What the store's queue is yet to write. The messages that arrive while a write waits for its turn join it, so that
/// a burst of them takes a few commits rather than one each.
struct KVQMessagingManager::StoreWork {
    struct Arrival {
        KVQMessage message;
        QString user;
        QString channel;
        QString remote;
    };

    std::mutex mutex;
    std::vector<Arrival> arrivals;
    std::atomic<bool> stopped = false;

    /// Answers whether a write must be queued for it: none is waiting yet.
    bool add(Arrival arrival) {
        const std::scoped_lock lock(mutex);
        arrivals.push_back(std::move(arrival));
        return arrivals.size() == 1;
    }
    std::vector<Arrival> take() {
        const std::scoped_lock lock(mutex);
        return std::exchange(arrivals, {});
    }
};

KVQMessagingManager::KVQMessagingManager(Environment environment)
    : m_environment(std::move(environment)), m_storeWork(std::make_shared<StoreWork>()) {}

KVQMessagingManager::~KVQMessagingManager() {
    stopWriting();
    // What waits now is dropped unanswered: its callers go with the manager.
    m_pendingSubscriptions.clear();
    m_pendingRequests.clear();
    resetClient();
}

KVQMessagingManager &KVQMessagingManager::sharedInstance() {
    static auto &manager = *new KVQMessagingManager;
    return manager;
}

void KVQMessagingManager::startup() {
    auto &manager = sharedInstance();
    manager.configureCoreData();
    manager.registerToNotificationCenter();
}

void KVQMessagingManager::shutdown(Job completion) {
    sharedInstance().endSession([completion = std::move(completion)] {
        logDebug("Shutdown completed");
        if (completion)
            completion();
    });
}

void KVQMessagingManager::configureCoreData() {
    // Opening the encrypted store derives its key, which takes long enough to hold up the first frame, so it is
    // opened on a worker; the session's turns come after it.
    takeTurn([this](Job done) {
        if (m_store)
            return done();
        using Opened = std::shared_ptr<KVQMessagingDataStore>;
        auto opened = guarded(this, [this, done](const Opened &store) {
            m_store = store;
            done();
        });
        globalQueue().async([path = m_environment.storePath, opened = std::move(opened)] {
            auto store = KVQMessagingDataStore::open(path);
            mainQueue().async([store, opened] { opened(store); });
        });
    });
}

void KVQMessagingManager::registerToNotificationCenter() {
    notifications().observe(kKVQSelectedEventDidChange, this, [this](const Notice &) {
        const auto selected = Event::selectedEvent();
        if (selected && selected->isAttendeeMessagingEnabled())
            beginSessionForEvent(selected);
        else
            endSession();
    });
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &notice) {
        if (!notice.userInfo.contains(u"user"_s)) {
            endSession();
            return;
        }
        // The notice carries the user in its "user"; it has no sender.
        const auto user = notice.userInfo.value(u"user"_s).object<User>();
        const auto eventUser = m_event ? m_event->user() : nullptr;
        if (user && eventUser && (user == eventUser || (user->oid() && user->oid() == eventUser->oid())))
            beginSessionForEvent(m_event);
    });
    notifications().observe(kKVQUserHTTPClientDidAssociateUserToEventNotification, this, [this](const Notice &notice) {
        // An association with another event leaves this session as it is.
        if (!m_event || notice.userInfo.value(u"event"_s).toText() != m_event->oid.value_or(QString()))
            return;
        // The notice names the user by the user object.
        const auto user = notice.userInfo.value(u"user"_s).object<User>();
        const auto account = this->account();
        if (user && account && user->oid() == account->userOid)
            beginSessionForEvent(m_event);
    });
    // The process ends soon after: a write left running would meet what is being torn down.
    notifications().observe(kApplicationWillTerminate, this, [this](const Notice &) { stopWriting(); });
    notifications().observe(kApplicationDidEnterBackground, this, [this](const Notice &) {
        m_isInBackground = true;
        if (m_retryTimer.isActive())
            m_retryTimer.stop();
    });
    notifications().observe(kApplicationWillEnterForeground, this, [this](const Notice &) {
        m_isInBackground = false;
        if (m_retryEvent && !m_eventChannel) {
            const auto event = std::exchange(m_retryEvent, nullptr);
            retryBeginSessionForEvent(event, defaultConnectionRetryInterval());
        }
        for (const Job &retry : std::exchange(m_heldConversationRetries, {}))
            retry();
    });
}

QString KVQMessagingManager::userOid() const {
    const auto account = this->account();
    return account ? account->userOid : QString();
}

std::optional<ChatAccount> KVQMessagingManager::account() const {
    return m_event ? m_environment.accountOf(m_event) : std::nullopt;
}

void KVQMessagingManager::writeAside(std::function<void(KVQMessagingDataStore &)> job, Copy copy) {
    if (!m_store)
        return;
    m_storeQueue.async([work = m_storeWork, store = m_store, job = std::move(job), copy] {
        if (copy == Copy::OnlyHere || !work->stopped)
            job(*store);
    });
}

void KVQMessagingManager::stopWriting() {
    m_storeWork->stopped = true;
    m_storeQueue.sync([] {});
}

// The session.

void KVQMessagingManager::takeTurn(Turn turn) {
    m_turns.push_back(std::move(turn));
    if (!m_isTakingTurn)
        nextTurn();
}

void KVQMessagingManager::nextTurn() {
    if (m_turns.empty()) {
        m_isTakingTurn = false;
        return;
    }
    m_isTakingTurn = true;
    Turn turn = std::move(m_turns.front());
    m_turns.pop_front();
    const quint64 number = ++m_turnNumber;
    const auto done = [this, number] {
        if (m_turnNumber != number || !m_isTakingTurn)
            return;
        ++m_turnNumber; // A late second call must not end a later turn.
        mainQueue().async(this, [this] { nextTurn(); });
    };
    callAfter(kTurnDeadline, this, [this, number, done] {
        if (m_turnNumber == number) {
            logWarn("A messaging step took too long; the next one goes ahead");
            done();
        }
    });
    turn(guarded(this, done));
}

void KVQMessagingManager::beginSessionForEvent(const Event::Ptr &event) {
    m_event = event;
    logDebug("Beginning a messaging session for event %@", event ? event->oid.value_or(QString()) : QString());
    if (!event || !event->isAttendeeMessagingEnabled())
        return;
    const auto account = m_environment.accountOf(event);
    if (!account || !account->isAuthenticated || !account->isAttendee)
        return;
    takeTurn([this, event](Job done) { attemptSession(event, std::move(done)); });
}

void KVQMessagingManager::attemptSession(const Event::Ptr &event, Job done) {
    m_retryTimer.stop();
    m_retryEvent = nullptr;
    if (!m_environment.isSelected(event) || eventHasSession(event))
        return done();
    cleanupEventChannel(guarded(this, [this, event, done] {
        const auto account = m_environment.accountOf(event);
        if (!account || !account->isAuthenticated)
            return done();
        configureMessagingForEvent(event, *account, guarded(this, [this, event, done](bool success) {
                                       done();
                                       if (!success)
                                           retryBeginSessionForEvent(event, connectionRetryInterval);
                                   }));
    }));
}

void KVQMessagingManager::configureMessagingForEvent(const Event::Ptr &event, const ChatAccount &account,
                                                     std::function<void(bool)> completion) {
    logDebug("Configuring messaging for event %@", event->oid.value_or(QString()));
    const auto client = KVQMessagingHTTPClient::httpClientWithEvent(*event, account);
    if (!client)
        return completion(false);
    // The user's own channel tells of conversations opened after the listing was made, from a moment that only the
    // broker's clock knows; reading it from a day before the request covers a device whose clock lags that much.
    const std::optional<qint64> since =
        realtimeTimeToken(Clock::now().addSecs(-KVQMessagingDataStore::kLaggingClockAllowance));
    client->channels(
        guarded(this, [this, client, event, account, completion, since](const Value &results, const MaybeError &error) {
            if (error || !results.isObject() || results.toObject().isEmpty())
                return completion(false);
            // An answer without the keys sets nothing up, and is asked again as a failed one is.
            const Value credentials = results[u"credentials"_s];
            const MaybeText subscribeKey = outside::id(credentials[u"subscribe_key"_s]);
            const MaybeText publishKey = outside::id(credentials[u"publish_key"_s]);
            if (!subscribeKey || !publishKey) {
                logWarn("The chat service's subscriptions came without the broker's keys");
                return completion(false);
            }
            setClient(m_environment.makeTransport(
                {*subscribeKey, *publishKey, lf_coalesceString(credentials[u"auth_key"_s]), account.userOid}));
            if (!m_client)
                return completion(false);
            auto eventChannel = KVQEventChannel::channelWithEvent(event);
            if (!eventChannel) {
                logDebug("Failed to create event channel");
                return completion(false);
            }
            m_eventChannel = eventChannel;
            eventChannel->userChannel = outside::id(results[u"targeted_channel_id"_s]).value_or(QString());
            QList<std::shared_ptr<KVQConnectionChannel>> conversations;
            QStringList names;
            for (const Value::Object &entry : outside::objects(results[u"channels"_s], u"conversations")) {
                // A conversation that the list names again is held and subscribed once.
                if (auto channel = KVQConnectionChannel::fromEntry(entry, account.userOid);
                    channel && !names.contains(channel->name)) {
                    conversations << channel;
                    names << channel->name;
                }
            }
            // The user's own channel brings only notices of conversations that others open, so the session does not
            // wait for it, nor fail without it.
            if (!eventChannel->userChannel.isEmpty())
                subscribeOnUserChannel(eventChannel, since, names, 0);
            const QStringList own = {eventChannel->name};
            subscribeOnChannels(
                own, guarded(this, [this, eventChannel, conversations, names, account, completion](bool subscribed) {
                    if (!subscribed || m_eventChannel != eventChannel) {
                        logDebug("Failed to subscribe to event channel");
                        if (m_eventChannel == eventChannel)
                            m_eventChannel = nullptr;
                        return completion(false);
                    }
                    const auto synchronise = [this, eventChannel, account, completion] {
                        logDebug("Finished with re-establishing channels");
                        m_sessionStart = QDateTime::currentDateTimeUtc();
                        syncEventChannel(guarded(this, [this, account, completion](const MaybeError &error) {
                            if (error)
                                return completion(false);
                            postDidLoadConnectionsNotification(
                                {{kKVQMessagingManagerDidLoadConnectionsUserKey, account.userOid}});
                            completion(true);
                        }));
                    };
                    if (names.isEmpty())
                        return synchronise();
                    // Held whether or not the broker takes them at once: they are the user's conversations, which
                    // the list and the counts show alike and whose histories are read; they are subscribed again
                    // until the broker takes them.
                    for (const auto &channel : conversations)
                        eventChannel->addConnectionChannel(channel);
                    subscribeOnChannels(names, guarded(this, [this, eventChannel, names, synchronise](bool success) {
                                            if (!success)
                                                retrySubscribingOnConversations(eventChannel, names, 0);
                                            synchronise();
                                        }));
                }));
        }));
}

void KVQMessagingManager::subscribeOnUserChannel(const std::shared_ptr<KVQEventChannel> &eventChannel,
                                                 const std::optional<qint64> &since, const QStringList &listed,
                                                 int retries) {
    subscribeOnChannels(
        {eventChannel->userChannel}, guarded(this, [this, eventChannel, since, listed, retries](bool subscribed) {
            if (eventChannel != m_eventChannel)
                return;
            if (!subscribed) {
                // Until it stands, nobody tells this session of the conversations that others open.
                return retryForNewConversation(eventChannel, retries, u"subscribing to the user's own channel"_s,
                                               [this, eventChannel, since, listed, retries] {
                                                   subscribeOnUserChannel(eventChannel, since, listed, retries + 1);
                                               });
            }
            readUserChannel(eventChannel, since, listed, 0);
        }));
}

void KVQMessagingManager::readUserChannel(const std::shared_ptr<KVQEventChannel> &eventChannel,
                                          const std::optional<qint64> &since, const QStringList &listed, int retries) {
    if (eventChannel != m_eventChannel || !m_client)
        return;
    const auto request =
        openRequest(messagingManagerErrorWithCode(kKVQMessagingErrorHistoryFailed),
                    guarded(this, [this, eventChannel, since, listed, retries](const Error &) {
                        if (eventChannel != m_eventChannel)
                            return;
                        retryForNewConversation(eventChannel, retries, u"reading the user's own channel"_s,
                                                [this, eventChannel, since, listed, retries] {
                                                    readUserChannel(eventChannel, since, listed, retries + 1);
                                                });
                    }));
    // A notice told before the subscription stood is only in the history; one told since arrives live too, and one
    // of a conversation that the listing named is held already, so that each is taken once. The channel holds a
    // notice a conversation and is read whole: read from a time, a history that has nothing since then takes the
    // broker's whole wait to say so, while the connection's other requests wait behind it.
    m_client->history(eventChannel->userChannel, {}, {},
                      guarded(this, [this, eventChannel, request, since, listed](const ChatHistoryPage &page) {
                          if (!request->isOpen())
                              return;
                          if (page.error)
                              return failRequest(request, request->lateError);
                          if (!page.isLast) {
                              ++request->answers;
                              armDeadline(request);
                          } else {
                              closeRequest(request);
                          }
                          for (const ChatMessageEvent &entry : page.entries) {
                              if (eventChannel != m_eventChannel)
                                  return;
                              if (since && entry.timeToken < *since)
                                  continue;
                              const Value payload = payloadOf(entry);
                              const Value metadata = payload[u"metadata"_s];
                              if (payload[u"message_type"_s].toText() == kNewChannel &&
                                  !listed.contains(outside::id(metadata[u"channel"_s]).value_or(QString())))
                                  processConnectionRequest(metadata);
                          }
                      }));
}

void KVQMessagingManager::endSession(Job completion) {
    takeTurn([this, completion](Job done) {
        m_retryTimer.stop();
        m_retryEvent = nullptr;
        cleanupEventChannel(guarded(this, [this, completion, done] {
            postDidLoadConnectionsNotification({});
            m_sessionStart.reset();
            connectionRetryCount = 0;
            resetClient();
            done();
            if (completion)
                completion();
        }));
    });
}

void KVQMessagingManager::cleanupEventChannel(Job completion) {
    m_claimedTimeTokens.clear();
    m_heldConversationRetries.clear();
    const auto channel = std::exchange(m_eventChannel, nullptr);
    if (!channel || !m_client)
        return completion();
    QStringList names = {channel->name};
    if (!channel->userChannel.isEmpty())
        names << channel->userChannel;
    for (const auto &conversation : channel->connectionChannels())
        names << conversation->name;
    unsubscribeOnChannels(names, [names, channel, completion](bool unsubscribed) {
        if (unsubscribed)
            logUnsubscribed(names, channel.get());
        completion();
    });
}

bool KVQMessagingManager::eventHasSession(const Event::Ptr &event) const {
    return m_eventChannel && event && m_eventChannel->event && m_eventChannel->event->oid == event->oid &&
           isSubscribedOnChannel(m_eventChannel->name);
}

bool KVQMessagingManager::shouldRetryBeginSessionForEvent(const Event::Ptr &event) const {
    return (connectionRetryLimit < 0 || connectionRetryCount < connectionRetryLimit) && event && event == m_event;
}

void KVQMessagingManager::retryBeginSessionForEvent(const Event::Ptr &event, Seconds delay) {
    if (delay.count() <= 0 || m_retryTimer.isActive() || !shouldRetryBeginSessionForEvent(event))
        return;
    if (m_isInBackground) {
        m_retryEvent = event;
        return;
    }
    m_retryEvent = event;
    m_retryTimer.start(delay, guarded(this, [this, event] {
                           m_retryEvent = nullptr;
                           if (!shouldRetryBeginSessionForEvent(event))
                               return;
                           ++connectionRetryCount;
                           logInfo("Retry attempt #%@ at setting up session for event \"%@\".", connectionRetryCount,
                                   event->oid.value_or(QString()));
                           beginSessionForEvent(event);
                       }));
}

void KVQMessagingManager::setClient(std::shared_ptr<ChatTransport> client) {
    if (client == m_client)
        return;
    resetClient();
    m_client = std::move(client);
    if (!m_client)
        return;
    m_clientConnections << m_client->messageReceived.connect(
        this, [this](const ChatMessageEvent &event) { didReceiveMessage(event); });
    m_clientConnections << m_client->statusReceived.connect(
        this, [this](const ChatStatusEvent &event) { didReceiveStatus(event); });
}

void KVQMessagingManager::resetClient() {
    for (Connection &connection : m_clientConnections)
        connection.disconnect();
    m_clientConnections.clear();
    m_client.reset();
    for (const auto &pending : std::exchange(m_pendingSubscriptions, {}))
        pending->finish(false);
    // Whatever the old client still answers is not waited for.
    for (const auto &request : std::vector(m_pendingRequests))
        failRequest(request, messagingManagerErrorWithCode(kKVQMessagingErrorNoClient));
}

std::shared_ptr<KVQMessagingManager::PendingRequest>
KVQMessagingManager::openRequest(Error lateError, std::function<void(const Error &)> failure) {
    auto request = std::make_shared<PendingRequest>(PendingRequest{std::move(failure), std::move(lateError)});
    m_pendingRequests.push_back(request);
    armDeadline(request);
    return request;
}

void KVQMessagingManager::armDeadline(const std::shared_ptr<PendingRequest> &request) {
    callAfter(requestDeadline(), this, [this, request, answers = request->answers] {
        if (request->answers == answers)
            failRequest(request, request->lateError);
    });
}

bool KVQMessagingManager::closeRequest(const std::shared_ptr<PendingRequest> &request) {
    if (!request->isOpen())
        return false;
    request->failure = nullptr;
    std::erase(m_pendingRequests, request);
    return true;
}

void KVQMessagingManager::failRequest(const std::shared_ptr<PendingRequest> &request, const Error &error) {
    const auto failure = request->failure;
    if (closeRequest(request))
        failure(error);
}

// The transport.

bool KVQMessagingManager::isSubscribedOnChannel(const QString &name) const {
    return m_client && m_client->isSubscribed(name);
}

void KVQMessagingManager::subscribeOnChannels(const QStringList &names, std::function<void(bool)> completion) {
    if (!m_client)
        return completion(false);
    const bool subscribes = true;
    if (std::all_of(names.begin(), names.end(), [this](const QString &name) { return m_client->isSubscribed(name); }))
        return completion(true);
    // The transport's word decides, however long the broker takes: a deadline here would fail a subscription that the
    // transport goes on making, and whose success would then be heard by no one. It bounds its requests itself.
    m_pendingSubscriptions.push_back(std::make_shared<PendingSubscription>(
        PendingSubscription{names, subscribes, [names, eventChannel = m_eventChannel, completion](bool subscribed) {
                                if (subscribed)
                                    logSubscribed(names, eventChannel.get());
                                completion(subscribed);
                            }}));
    m_client->subscribe(names);
}

void KVQMessagingManager::unsubscribeOnChannels(const QStringList &names, std::function<void(bool)> completion) {
    if (!m_client)
        return completion(false);
    // A session's end goes on without the broker's word, which it does not need.
    auto pending = std::make_shared<PendingSubscription>(PendingSubscription{names, false, std::move(completion)});
    m_pendingSubscriptions.push_back(pending);
    callAfter(unsubscriptionDeadline(), this, [this, pending] {
        std::erase(m_pendingSubscriptions, pending);
        pending->finish(false);
    });
    m_client->unsubscribe(names);
}

void KVQMessagingManager::didReceiveStatus(const ChatStatusEvent &event) {
    logInfo("%@ status -> %@", "didReceiveStatus", statusName(event));
    using Category = ChatStatusEvent::Category;
    using Operation = ChatStatusEvent::Operation;
    for (const auto &pending : std::vector(m_pendingSubscriptions)) {
        bool finished = false;
        bool success = false;
        const auto names = [&](const QStringList &list) {
            return std::any_of(pending->names.begin(), pending->names.end(),
                               [&](const QString &name) { return list.contains(name); });
        };
        if (pending->subscribes && event.operation == Operation::Subscribe) {
            if (event.category == Category::Refused && names(event.channels)) {
                finished = true;
            } else if (std::all_of(pending->names.begin(), pending->names.end(),
                                   [&](const QString &name) { return event.subscribedChannels.contains(name); })) {
                finished = success = true;
            }
        } else if (!pending->subscribes && event.operation == Operation::Unsubscribe) {
            finished = success = !names(event.subscribedChannels);
        }
        if (finished) {
            std::erase(m_pendingSubscriptions, pending);
            pending->finish(success);
        }
    }
}

void KVQMessagingManager::requestHistory(
    const QString &channel, const std::optional<qint64> &startToken, const std::optional<qint64> &endToken,
    std::function<void(const std::optional<QList<KVQMessage>> &, const MaybeError &)> completion) {
    if (!completion)
        return;
    if (!m_client)
        return completion({}, messagingManagerErrorWithCode(kKVQMessagingErrorNoClient));
    auto collected = std::make_shared<QList<KVQMessage>>();
    const auto request = openRequest(messagingManagerErrorWithCode(kKVQMessagingErrorHistoryFailed),
                                     [channel, completion](const Error &error) {
                                         logError("Unable to fulfill history request for \"%@\"", channel);
                                         completion({}, error);
                                     });
    // A page is read into messages off the main thread, in the order of the pages, so that a long conversation does
    // not hold up the screen while it comes.
    m_client->history(channel, startToken, endToken,
                      guarded(this, [this, request, collected, completion](const ChatHistoryPage &page) {
                          if (!request->isOpen())
                              return;
                          if (page.error)
                              return failRequest(request, request->lateError);
                          m_historyQueue.async([owner = Owner(this), this, request, collected, completion, page] {
                              QList<KVQMessage> read = messagesOfHistoryPage(page);
                              mainQueue().async(owner, [this, request, collected, completion, isLast = page.isLast,
                                                        read = std::move(read)] {
                                  if (!request->isOpen())
                                      return;
                                  *collected << read;
                                  if (!isLast) {
                                      ++request->answers;
                                      return armDeadline(request);
                                  }
                                  closeRequest(request);
                                  completion(std::move(*collected), {});
                              });
                          });
                      }));
}

QList<KVQMessage> KVQMessagingManager::messagesOfHistoryPage(const ChatHistoryPage &page) {
    QList<KVQMessage> read;
    for (const ChatMessageEvent &entry : page.entries) {
        const Value payload = payloadOf(entry);
        if (payload[u"message_type"_s].toText() == kNewChannel || !payload[u"text"_s].isText())
            continue;
        // Dated by its sender's clock, but never after the broker stored it: a date far ahead would stand last in the
        // conversation for good, and as its read mark hold back what came after. Without a date of its own, the
        // broker's.
        const QDateTime stored = *dateFromRealtimeTimeToken(entry.timeToken);
        auto message = KVQMessage::messageWithJson(
            payload, outside::noLaterThan(KVQMessage::sendDateOf(payload), stored).value_or(stored));
        if (!message || message->senderId != entry.sender)
            continue;
        message->timeToken = entry.timeToken;
        read << *message;
    }
    return read;
}

// What arrives.

void KVQMessagingManager::didReceiveMessage(const ChatMessageEvent &event) {
    const Value payload = payloadOf(event);
    if (!payload.isObject() || !m_eventChannel)
        return;
    if (payload[u"message_type"_s].toText() == kNewChannel) {
        // Only the chat service speaks on the user's own channel.
        if (event.channel == m_eventChannel->userChannel)
            processConnectionRequest(payload[u"metadata"_s]);
        return;
    }
    if (!payload[u"text"_s].isText())
        return;
    const auto channel = m_eventChannel->connectionChannelNamed(event.channel);
    if (!channel)
        return;
    // Nothing that the other writes is kept once the user has blocked them, also what was on its way at the block.
    if (channel->local.status == KVQMessagingStatus::Blocking && event.sender == channel->remote.oid)
        return;
    // A message delivered live is dated by the broker's time of its delivery, so that a sender's wrong clock cannot
    // put it out of place; only what the history brings carries its sender's date.
    auto message = KVQMessage::messageWithJson(payload, dateFromRealtimeTimeToken(event.timeToken));
    // A payload may name anyone as its sender; the broker tells who published it.
    if (!message || message->senderId != event.sender)
        return;
    message->timeToken = event.timeToken;
    if (isBetweenParticipants(*message, *channel))
        processReceivedMessage(*message, *channel);
}

bool KVQMessagingManager::isBetweenParticipants(const KVQMessage &message, const KVQConnectionChannel &channel) const {
    return m_eventChannel && Parties{channel.local.oid, channel.remote.oid, m_eventChannel->name}.include(message);
}

QList<KVQMessage> KVQMessagingManager::betweenParticipants(const QList<KVQMessage> &messages,
                                                           const KVQConnectionChannel &channel) const {
    return m_eventChannel ? Parties{channel.local.oid, channel.remote.oid, m_eventChannel->name}.keep(messages)
                          : QList<KVQMessage>();
}

void KVQMessagingManager::processReceivedMessage(KVQMessage message, const KVQConnectionChannel &channel) {
    message.status = KVQMessageStatus::Sent;
    if (!m_store || !claimMessage(channel.name, message))
        return;
    // Announced at once, and written aside: the screens need not wait for the disk. The write is queued first, so
    // that what the announcement leads to (the conversation marking itself read) is written after it.
    if (m_storeWork->add({message, channel.local.oid, channel.name, channel.remote.oid})) {
        writeAside([work = m_storeWork, owner = Owner(this), this](KVQMessagingDataStore &store) {
            std::map<QString, QList<KVQMessage>> byChannel;
            std::map<QString, StoreWork::Arrival> firstOf;
            for (StoreWork::Arrival &arrival : work->take()) {
                byChannel[arrival.channel] << arrival.message;
                firstOf.try_emplace(arrival.channel, std::move(arrival));
            }
            bool stored = false;
            for (const auto &[name, messages] : byChannel) {
                const StoreWork::Arrival &first = firstOf.at(name);
                MaybeError error;
                const auto channel =
                    store.ensureMessageChannel(first.user, name, first.message.eventOid, first.remote, &error);
                if (channel)
                    stored = !store.storeMessages(*channel, messages, &error).isEmpty() || stored;
                // Told already, but not kept: the next reading of the conversation's history stores it.
                if (error)
                    logError("A message could not be stored: %@", error->description());
            }
            if (stored) {
                mainQueue().async(
                    owner, [this] { notifications().post(kKVQMessagingManagerDidStoreMessageNotification, {}, this); });
            }
        });
    }
    postNewMessageNotification(message);
}

bool KVQMessagingManager::claimMessage(const QString &channel, const KVQMessage &message) {
    if (!message.timeToken)
        return true;
    auto &claimed = m_claimedTimeTokens[channel];
    if (claimed.contains(*message.timeToken))
        return false;
    claimed.insert(*message.timeToken);
    return true;
}

void KVQMessagingManager::processConnectionRequest(const Value &metadata) {
    const MaybeText sender = outside::id(metadata[u"sender_oid"_s]);
    const MaybeText receiver = outside::id(metadata[u"receiver_oid"_s]);
    const MaybeText name = outside::id(metadata[u"channel"_s]);
    const QString user = userOid();
    if (!m_event || !m_eventChannel || user.isEmpty() || !sender || *sender == user || receiver != user ||
        outside::id(metadata[u"event_oid"_s]) != m_eventChannel->name || !name ||
        m_eventChannel->channelWithRecipient(*sender))
        return;
    // A notice names a conversation that is new: one that the session holds already stays the conversation it is,
    // with its own participants, whoever the notice names beside the user.
    if (m_eventChannel->connectionChannelNamed(*name)) {
        logWarn("A notice of the conversation \"%@\", which is held already, was passed over", *name);
        return;
    }
    auto channel = std::make_shared<KVQConnectionChannel>();
    channel->name = *name;
    channel->local = {*receiver, KVQMessagingStatus::Enabled};
    channel->remote = {*sender, KVQMessagingStatus::Enabled};
    subscribeOnNewConversation(channel, m_eventChannel, 0);
}

void KVQMessagingManager::subscribeOnNewConversation(const std::shared_ptr<KVQConnectionChannel> &channel,
                                                     const std::shared_ptr<KVQEventChannel> &eventChannel,
                                                     int retries) {
    subscribeOnChannels({channel->name}, guarded(this, [this, channel, eventChannel, retries](bool subscribed) {
                            if (eventChannel != m_eventChannel)
                                return;
                            if (!subscribed) {
                                // Nothing else reads a conversation that the session does not hold, so until a new
                                // session its messages would go unread: it is tried again as the session's set-up is.
                                retryForNewConversation(
                                    eventChannel, retries,
                                    u"subscribing to the new conversation \"%1\""_s.arg(channel->name),
                                    [this, channel, eventChannel, retries] {
                                        // Opened meanwhile from the other person's page.
                                        if (!eventChannel->channelWithRecipient(channel->remote.oid))
                                            subscribeOnNewConversation(channel, eventChannel, retries + 1);
                                    });
                                return;
                            }
                            if (eventChannel->addConnectionChannel(channel))
                                readNewConversation(channel, eventChannel, 0);
                        }));
}

void KVQMessagingManager::readNewConversation(const std::shared_ptr<KVQConnectionChannel> &channel,
                                              const std::shared_ptr<KVQEventChannel> &eventChannel, int retries) {
    readOnConnectionChannel(
        channel, true,
        guarded(this, [this, channel, eventChannel, retries](const MaybeError &error, const MaybeError &read,
                                                             const QList<KVQMessage> &added) {
            if (read) {
                // What it holds so far would be announced by nothing else.
                retryForNewConversation(eventChannel, retries,
                                        u"reading the new conversation \"%1\""_s.arg(channel->name),
                                        [this, channel, eventChannel, retries] {
                                            readNewConversation(channel, eventChannel, retries + 1);
                                        });
                return;
            }
            if (error) {
                logDebug("Storing a new conversation failed: %@", error->description());
                return;
            }
            // What the other person wrote before this device had subscribed came with the history, and is announced
            // as it would have been live. Only what the history stored: a message that arrived live meanwhile was
            // stored and announced then.
            for (const KVQMessage &message : added) {
                if (message.senderId == channel->remote.oid)
                    postNewMessageNotification(message);
            }
        }));
}

void KVQMessagingManager::retrySubscribingOnConversations(const std::shared_ptr<KVQEventChannel> &eventChannel,
                                                          const QStringList &names, int retries) {
    retryForNewConversation(
        eventChannel, retries, u"subscribing to the conversations"_s, [this, eventChannel, names, retries] {
            subscribeOnChannels(names, guarded(this, [this, eventChannel, names, retries](bool subscribed) {
                                    if (eventChannel != m_eventChannel)
                                        return;
                                    if (!subscribed)
                                        return retrySubscribingOnConversations(eventChannel, names, retries + 1);
                                    // What came while they were not subscribed.
                                    syncEventChannel([](const MaybeError &) {});
                                }));
        });
}

void KVQMessagingManager::retryForNewConversation(const std::shared_ptr<KVQEventChannel> &eventChannel, int retries,
                                                  const QString &step, Job attempt) {
    if (connectionRetryLimit >= 0 && retries >= connectionRetryLimit) {
        logWarn("Gave up %@ after %@ retries.", step, retries);
        return;
    }
    callAfter(connectionRetryInterval, this, [this, eventChannel, retries, step, attempt] {
        // Gone with its session.
        if (eventChannel != m_eventChannel)
            return;
        if (m_isInBackground) {
            m_heldConversationRetries << [this, eventChannel, retries, step, attempt] {
                retryForNewConversation(eventChannel, retries, step, attempt);
            };
            return;
        }
        logInfo("Retry attempt #%@ at %@.", retries + 1, step);
        attempt();
    });
}

void KVQMessagingManager::postNewMessageNotification(const KVQMessage &message) {
    if (!m_event)
        return;
    const QString user = userOid();
    notifications().post(kKVQMessagingManagerDidReceiveMessageNotification,
                         {{kKVQMessagingManagerMessageKey, message.toNotice()}}, this);
    if (port<MessagingScreens>().isConversationVisible() || message.senderId == user)
        return;
    const QString event = m_event->oid.value_or(QString());
    port<MessagingScreens>().showNewMessageBanner(guarded(this, [this, user, event] {
        // It told of a message to this user in this event's session: once they have signed out, or another user or
        // another event's session has taken its place, it opens nobody's messages.
        if (user.isEmpty() || userOid() != user || !m_event || m_event->oid != event || !m_eventChannel ||
            m_eventChannel->name != event)
            return;
        unviewedMessagesTappedCount += numberOfUnviewedMessagesInSession();
        port<MessagingScreens>().openMessages();
    }));
}

void KVQMessagingManager::postDidLoadConnectionsNotification(Value::Object userInfo) {
    mainQueue().async(this, [this, userInfo] {
        notifications().post(kKVQMessagingManagerDidLoadConnectionsForUserNotification, userInfo, this);
    });
}

// The store.

void KVQMessagingManager::syncEventChannel(std::function<void(const MaybeError &)> completion) {
    if (!m_eventChannel)
        return completion(messagingManagerErrorWithCode(kKVQMessagingErrorNoSession));
    if (!m_client)
        return completion(messagingManagerErrorWithCode(kKVQMessagingErrorNoClient));
    const auto channels = m_eventChannel->connectionChannels();
    auto remaining = std::make_shared<qsizetype>(channels.size());
    auto firstError = std::make_shared<MaybeError>();
    if (channels.isEmpty())
        return completion({});
    for (const auto &channel : channels) {
        syncConnectionChannel(channel, true, [remaining, firstError, completion](const MaybeError &error) {
            if (error && !*firstError)
                *firstError = error;
            if (--*remaining == 0)
                completion(*firstError);
        });
    }
}

void KVQMessagingManager::syncConnectionChannel(const std::shared_ptr<KVQConnectionChannel> &channel, bool announces,
                                                std::function<void(const MaybeError &)> completion) {
    // Only the store's failure counts here: what the history could not bring, the next sync reads.
    readOnConnectionChannel(
        channel, announces,
        [completion](const MaybeError &error, const MaybeError &, const auto &) { completion(error); });
}

void KVQMessagingManager::readOnConnectionChannel(
    const std::shared_ptr<KVQConnectionChannel> &channel, bool announces,
    std::function<void(const MaybeError &stored, const MaybeError &read, const QList<KVQMessage> &)> completion) {
    if (!m_store || !m_eventChannel)
        return completion(messagingManagerErrorWithCode(kKVQMessagingErrorNoSession), {}, {});
    MaybeError error;
    bool created = false;
    const auto stored = m_store->ensureMessageChannel(channel->local.oid, channel->name, m_eventChannel->name,
                                                      channel->remote.oid, &error, &created);
    if (!stored)
        return completion(error, {}, {});
    if (!created)
        logDebug("Channel %@ exists, updating history...", channel->name);
    // Reading on from the latest stored message finds what arrived while the device was away; what is stored
    // already is told apart by its broker time. It is found before anything that arrives live from now on is
    // stored, which could otherwise pass over what the history alone holds.
    const std::optional<qint64> start = m_store->latestTimeToken(*stored);
    auto written = guarded(this, [this, announces, completion](const QString &name, const QList<KVQMessage> &stored,
                                                               const MaybeError &failed, const MaybeError &read) {
        QList<KVQMessage> added;
        for (const KVQMessage &message : stored) {
            // One that arrived live meanwhile was announced then.
            if (claimMessage(name, message))
                added << message;
        }
        if (!added.isEmpty() && announces) {
            mainQueue().async(
                this, [this] { notifications().post(kKVQMessagingManagerDidSyncMessagesNotification, {}, this); });
        }
        completion(failed, read, added);
    });
    requestHistory(channel->name, start, {},
                   guarded(this, [this, channel, stored, written](const std::optional<QList<KVQMessage>> &messages,
                                                                  const MaybeError &read) {
                       QList<KVQMessage> kept = betweenParticipants(messages.value_or(QList<KVQMessage>()), *channel);
                       // As with what arrives live, nothing that a blocked other wrote is kept, also when a reading
                       // that was on its way at the block brings it.
                       if (channel->local.status == KVQMessagingStatus::Blocking) {
                           kept.removeIf(
                               [&](const KVQMessage &message) { return message.senderId == channel->remote.oid; });
                       }
                       if (kept.isEmpty())
                           return written(channel->name, QList<KVQMessage>(), MaybeError(), read);
                       // The whole history in one commit, written aside: a long one never holds up the main thread.
                       writeAside([stored, name = channel->name, kept, read, written](KVQMessagingDataStore &store) {
                           logDebug("Saving changes to CoreData...");
                           QList<KVQMessage> sent = kept;
                           for (KVQMessage &message : sent)
                               message.status = KVQMessageStatus::Sent;
                           MaybeError failed;
                           const QList<KVQMessage> added = store.storeMessages(*stored, sent, &failed);
                           written(name, added, failed, read);
                       });
                   }));
}

// Conversations.

std::shared_ptr<KVQEventChannel> KVQMessagingManager::confirmSession(const FailureBlock &failure) const {
    if (!m_eventChannel) {
        if (failure)
            failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoSession));
        return nullptr;
    }
    if (!m_client) {
        if (failure)
            failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoClient));
        return nullptr;
    }
    return m_eventChannel;
}

void KVQMessagingManager::channelForUser(const QString &local, const QString &remote,
                                         std::function<void(const std::shared_ptr<KVQConnectionChannel> &)> completion,
                                         FailureBlock failure) {
    const auto eventChannel = confirmSession(failure);
    if (!eventChannel)
        return;
    if (const auto channel = eventChannel->channelWithRecipient(remote))
        return completion(channel);
    // Creations take turns, so that a second one for the same attendee finds the first one's channel.
    takeTurn([this, eventChannel, local, remote, completion, failure](Job done) {
        if (eventChannel != m_eventChannel) {
            done();
            if (failure)
                failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoSession));
            return;
        }
        if (const auto channel = eventChannel->channelWithRecipient(remote)) {
            done();
            return completion(channel);
        }
        const auto account = this->account();
        const auto client =
            account ? KVQMessagingHTTPClient::httpClientWithEvent(*eventChannel->event, *account) : nullptr;
        if (!client) {
            done();
            if (failure)
                failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoChannel));
            return;
        }
        client->channelWithRecipient(remote, guarded(this, [client, eventChannel, local, remote, completion, failure,
                                                            done](const Value &results, const MaybeError &) {
                                         done();
                                         auto channel = KVQConnectionChannel::fromEntry(results, local);
                                         // A conversation with anyone but the one asked for would take the user's
                                         // messages to them.
                                         if (!channel || channel->remote.oid != remote) {
                                             if (failure)
                                                 failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoChannel));
                                             return;
                                         }
                                         eventChannel->addConnectionChannel(channel);
                                         // Not held when the answer names a conversation with someone else.
                                         const auto held = eventChannel->channelWithRecipient(channel->remote.oid);
                                         if (!held) {
                                             if (failure)
                                                 failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoChannel));
                                             return;
                                         }
                                         completion(held);
                                     }));
    });
}

void KVQMessagingManager::establishConnection(const QString &local, const QString &remote,
                                              ParticipantsCompletion completion, FailureBlock failure) {
    const auto eventChannel = confirmSession([failure](const Error &error) {
        reportFailure(error, kConfirmConnectionFailureTag);
        logError("Unable to reach the chat broker, with error: %@", error.description());
        if (failure)
            failure(error);
    });
    if (!eventChannel || !completion)
        return;
    if (eventChannel->channelWithRecipient(remote)) {
        refreshMessagingStatus(remote, completion, [failure](const Error &error) {
            reportFailure(error, kExistingChannelFailureTag);
            logError("Unable to establish connection to existing messaging channel, with error: %@",
                     error.description());
            if (failure)
                failure(error);
        });
        return;
    }
    channelForUser(
        local, remote,
        guarded(this,
                [this, completion, failure](const std::shared_ptr<KVQConnectionChannel> &channel) {
                    subscribeOnChannels(
                        {channel->name}, guarded(this, [this, channel, completion, failure](bool ok) {
                            if (!ok) {
                                const Error error = messagingManagerErrorWithCode(kKVQMessagingErrorSubscribeFailed);
                                reportFailure(error, kNewChannelFailureTag);
                                logError("Unable to establish connection to newly created messaging "
                                         "channel, with error: %@",
                                         error.description());
                                if (failure)
                                    failure(error);
                                return;
                            }
                            syncConnectionChannel(channel, false, [channel, completion](const MaybeError &error) {
                                if (error)
                                    completion({}, {});
                                else
                                    completion(channel->local, channel->remote);
                            });
                        }));
                }),
        [failure](const Error &error) {
            reportFailure(error, kChannelCreationFailureTag);
            logError("Unable to create a messaging channel on the Chat Server, with error: %@", error.description());
            if (failure)
                failure(error);
        });
}

void KVQMessagingManager::refreshMessagingStatus(const QString &remote, ParticipantsCompletion completion,
                                                 FailureBlock failure) {
    const auto eventChannel = confirmSession(failure);
    if (!eventChannel)
        return;
    const auto channel = eventChannel->channelWithRecipient(remote);
    if (!channel) {
        if (failure)
            failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoChannel));
        return;
    }
    subscribeOnChannels(
        {channel->name}, guarded(this, [this, eventChannel, channel, completion, failure](bool ok) {
            if (!ok) {
                if (failure)
                    failure(messagingManagerErrorWithCode(kKVQMessagingErrorSubscribeFailed));
                return;
            }
            const auto account = this->account();
            const auto client =
                account ? KVQMessagingHTTPClient::httpClientWithEvent(*eventChannel->event, *account) : nullptr;
            if (!client) {
                if (failure)
                    failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoChannel));
                return;
            }
            client->channelWithRecipient(channel->remote.oid, [client, channel, completion,
                                                               failure](const Value &results, const MaybeError &error) {
                if (!results[u"users"_s].toArray().isEmpty()) {
                    channel->updateStatuses(results[u"users"_s]);
                    if (completion)
                        completion(channel->local, channel->remote);
                } else if (failure) {
                    failure(error.value_or(messagingManagerErrorWithCode(kKVQMessagingErrorNoChannel)));
                }
            });
        }));
}

void KVQMessagingManager::sendMessage(const KVQMessage &message, std::function<void(double)> progress, Job completion,
                                      FailureBlock failure) {
    // Kept on disk before this returns and before the caller hears back, so that the end of the app at any moment
    // after Send loses no text: it is kept until the broker has it, and a later start shows it as not sent until then.
    // To a conversation that the session holds it is on its way first and kept meanwhile, since the broker's answer
    // comes on this thread, after the keeping; else it is kept before anything else.
    auto isKept = std::make_shared<std::optional<bool>>();
    const auto keep = [this, message, isKept] {
        if (!*isKept)
            *isKept = keepPendingMessage(message);
        return **isKept;
    };
    // A failure heard before the conversation is known still finds the message kept.
    const FailureBlock failed = [keep, failure](const Error &error) {
        keep();
        if (failure)
            failure(error);
    };
    channelForUser(message.senderId, message.recipient,
                   guarded(this,
                           [this, message, keep, progress, completion,
                            failure](const std::shared_ptr<KVQConnectionChannel> &channel) {
                               const QByteArray json = message.json();
                               const auto forget = [user = channel->local.oid, name = channel->name,
                                                    event = m_eventChannel ? m_eventChannel->name : message.eventOid,
                                                    remote = channel->remote.oid, message](bool went) {
                                   return [=](KVQMessagingDataStore &store) {
                                       MaybeError error;
                                       const auto stored =
                                           store.ensureMessageChannel(user, name, event, remote, &error);
                                       if (stored) {
                                           error = went ? store.removePendingMessages(*stored, message.text)
                                                        : store.storePendingMessage(*stored, message);
                                       }
                                       if (error)
                                           logError("A message on its way could not be kept: %@", error->description());
                                   };
                               };
                               // Kept at once; or, where the conversation was not stored when the user sent, written
                               // aside now that it is.
                               const auto keepHere = [this, keep, forget] {
                                   if (!keep())
                                       writeAside(forget(false), Copy::OnlyHere);
                               };
                               if (!m_client) {
                                   keepHere();
                                   if (failure)
                                       failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoClient));
                                   return;
                               }
                               const Error unsent = messagingManagerErrorWithCode(
                                   kKVQMessagingErrorPublishFailed, {{u"message"_s, QString::fromUtf8(json)}});
                               const auto request = openRequest(unsent, [failure](const Error &error) {
                                   if (failure)
                                       failure(error);
                               });
                               m_client->publish(channel->name, json,
                                                 guarded(this, [this, request, unsent, forget, progress, completion,
                                                                failure](const MaybeError &error) {
                                                     if (!closeRequest(request))
                                                         return;
                                                     if (progress)
                                                         progress(1.0);
                                                     if (!error) {
                                                         writeAside(forget(true), Copy::OnlyHere);
                                                         if (completion)
                                                             completion();
                                                     } else if (failure) {
                                                         failure(unsent);
                                                     }
                                                 }));
                               keepHere();
                           }),
                   failed);
    keep();
}

bool KVQMessagingManager::keepPendingMessage(const KVQMessage &message) {
    if (!m_store || message.senderId.isEmpty())
        return false;
    const QString event = m_eventChannel ? m_eventChannel->name : message.eventOid;
    const auto channel = m_eventChannel ? m_eventChannel->channelWithRecipient(message.recipient) : nullptr;
    const auto stored = channel
                            ? m_store->ensureMessageChannel(message.senderId, channel->name, event, message.recipient)
                            : m_store->messageChannelWith(message.senderId, message.recipient, event);
    if (!stored)
        return false;
    if (const MaybeError error = m_store->storePendingMessage(*stored, message)) {
        logError("A message on its way could not be kept: %@", error->description());
        return false;
    }
    return true;
}

void KVQMessagingManager::history(const QString &local, const QString &remote,
                                  std::function<void(const std::optional<QList<KVQMessage>> &)> completion,
                                  FailureBlock failure) {
    channelForUser(
        local, remote,
        guarded(this,
                [this, local, completion, failure](const std::shared_ptr<KVQConnectionChannel> &channel) {
                    subscribeOnChannels(
                        {channel->name}, guarded(this, [this, local, channel, completion, failure](bool ok) {
                            if (!ok) {
                                if (failure)
                                    failure(messagingManagerErrorWithCode(kKVQMessagingErrorSubscribeFailed,
                                                                          {{u"channel"_s, channel->name}}));
                                return;
                            }
                            requestHistory(
                                channel->name, {}, {},
                                guarded(this, [this, local, channel, completion,
                                               failure](const std::optional<QList<KVQMessage>> &messages,
                                                        const MaybeError &error) {
                                    if (error) {
                                        if (failure)
                                            failure(*error);
                                        return;
                                    }
                                    // A long conversation is sorted and joined with what the store keeps on a
                                    // worker, where it is also freed, so that the screen is drawn meanwhile.
                                    const auto parties =
                                        m_eventChannel
                                            ? std::optional<Parties>(Parties{channel->local.oid, channel->remote.oid,
                                                                             m_eventChannel->name})
                                            : std::nullopt;
                                    m_historyQueue.async([owner = Owner(this), store = m_store, local, parties,
                                                          name = channel->name, messages, completion] {
                                        auto shown = historyWithStoredMessages(store.get(), local, name, parties,
                                                                               messages.value_or(QList<KVQMessage>()));
                                        mainQueue().async(
                                            owner, [completion, shown = std::move(shown)] { completion(shown); });
                                    });
                                }));
                        }));
                }),
        failure);
}

void KVQMessagingManager::activeConnections(std::function<void(const QList<KVQMessagingConnection> &)> completion,
                                            FailureBlock failure) {
    const auto account = this->account();
    if (!account || !account->isAuthenticated) {
        if (failure)
            failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoSession));
        return;
    }
    const auto eventChannel = confirmSession(failure);
    if (!eventChannel || !m_store)
        return;
    const auto channels = eventChannel->connectionChannels();
    auto records = std::make_shared<QList<KVQMessagingConnection>>();
    auto remaining = std::make_shared<qsizetype>(channels.size() + 1);
    const auto finishOne = [records, remaining, completion] {
        if (--*remaining > 0 || !completion)
            return;
        std::stable_sort(records->begin(), records->end(), [](const auto &first, const auto &second) {
            return first.lastMessage.date > second.lastMessage.date;
        });
        completion(*records);
    };
    for (const auto &channel : channels) {
        const auto stored = m_store->messageChannel(account->userOid, channel->name, eventChannel->name);
        if (!stored) {
            finishOne();
            continue;
        }
        // The stored messages are kept up to date by the session; read on from the latest. A conversation whose
        // history could not be read is listed all the same, from what is stored, so that the list agrees with the
        // unread count.
        const QString lastDate = stored->lastMessageDate ? stored->lastMessageDate->toString(Qt::ISODate) : QString();
        logDebug("Retrieving history for channel %@ with last message date %@...", channel->name, lastDate);
        readOnConnectionChannel(
            channel, true,
            guarded(this, [this, channel, stored, account, eventChannel, records, finishOne, failure,
                           lastDate](const MaybeError &error, const MaybeError &read, const QList<KVQMessage> &) {
                if (!read)
                    logDebug("Retrieved history for channel %@ with last message date %@", channel->name, lastDate);
                if (const MaybeError failed = read ? read : error; failed && failure)
                    failure(*failed);
                const auto fresh = m_store->messageChannel(account->userOid, channel->name, eventChannel->name);
                if (const auto last = fresh ? m_store->lastMessage(*fresh) : nullptr) {
                    records->append({KVQMessagingDataStore::messageWithMessageRecord(*last, *fresh),
                                     fresh->lastAccessDate, channel->remote.oid});
                }
                finishOne();
            }));
    }
    mainQueue().async(this, finishOne);
}

void KVQMessagingManager::setBlockState(bool block, const QString &remote, ParticipantsCompletion completion,
                                        FailureBlock failure) {
    const auto eventChannel = confirmSession(failure);
    if (!eventChannel)
        return;
    const auto account = this->account();
    if (!account) {
        if (failure)
            failure(KVQMessagingHTTPClient::notSignedInError({}));
        return;
    }
    const auto channel = eventChannel->channelWithRecipient(remote);
    if (!channel) {
        if (failure)
            failure(messagingManagerErrorWithCode(kKVQMessagingErrorNoChannel));
        return;
    }
    const auto client = KVQMessagingHTTPClient::httpClientWithEvent(*eventChannel->event, *account);
    client->updateBlockedState(
        block, channel->name, channel->remote.oid,
        [client, channel, completion, failure](const Value &results, const MaybeError &error) {
            // A refused change is a failure, and the statuses stay as they were.
            if (error || !results[u"users"_s].isArray()) {
                if (failure)
                    failure(error.value_or(messagingManagerErrorWithCode(kKVQMessagingErrorNoChannel)));
                return;
            }
            channel->updateStatuses(results[u"users"_s]);
            if (completion)
                completion(channel->local, channel->remote);
        });
}

void KVQMessagingManager::updateLastReadStatus(const std::optional<QDateTime> &date, const QString &user,
                                               const QString &remote) {
    if (!m_eventChannel || !m_store)
        return;
    const QDateTime readAt = date.value_or(QDateTime::currentDateTimeUtc());
    channelForUser(user, remote,
                   guarded(this,
                           [this, readAt, user](const std::shared_ptr<KVQConnectionChannel> &channel) {
                               if (!channel || !m_eventChannel)
                                   return;
                               // Written aside, in order, so that a conversation on screen never waits for the disk;
                               // the notice follows the write, and only a stored conversation has anything to note.
                               writeAside(
                                   [this, readAt, user, name = channel->name, event = m_eventChannel->name,
                                    owner = Owner(this)](KVQMessagingDataStore &store) {
                                       const MaybeError error = store.updateLastAccessDate(readAt, user, name, event);
                                       if (error && error->code == kKVQMessagingErrorNoChannel)
                                           return;
                                       if (error)
                                           logDebug("CoreData error while saving: %@", error->description());
                                       mainQueue().async(owner, [this] {
                                           notifications().post(kKVQMessagingManagerDidUpdateLastAccessDateNotification,
                                                                {}, this);
                                       });
                                   },
                                   Copy::OnlyHere);
                           }),
                   [](const Error &error) {
                       logDebug("Unable to mark a conversation read, with error: %@", error.description());
                   });
}

qsizetype KVQMessagingManager::numberOfUnviewedMessagesForUserOid(const MaybeText &oid) {
    return unviewedMessagesCounter(oid)();
}

std::function<qsizetype()> KVQMessagingManager::unviewedMessagesCounter(const MaybeText &oid) {
    if (!m_eventChannel || !m_store || !oid || oid->isEmpty())
        return [] { return qsizetype(0); };
    return [store = m_store, user = *oid, event = m_eventChannel->name] {
        qsizetype count = 0;
        for (const auto &channel : store->allMessageChannels(user, event))
            count += store->numberOfUnviewedMessages(*channel, user);
        return count;
    };
}

qsizetype KVQMessagingManager::numberOfUnviewedMessagesSinceDate(const QDateTime &date) {
    const QString user = userOid();
    if (!m_eventChannel || !m_store || !m_event || user.isEmpty())
        return 0;
    qsizetype count = 0;
    for (const auto &channel : m_store->allMessageChannels(user, m_eventChannel->name))
        count += m_store->numberOfNewMessages(*channel, user, date);
    return count;
}

qsizetype KVQMessagingManager::numberOfUnviewedMessagesInSession() {
    return m_sessionStart ? numberOfUnviewedMessagesSinceDate(*m_sessionStart) : 0;
}

bool KVQMessagingManager::connectionExists(const MaybeText &local, const MaybeText &remote) {
    if (!local || !remote || !m_eventChannel || !m_store || !m_event)
        return false;
    const QSet<QString> wanted = {*local, *remote};
    for (const auto &channel : m_eventChannel->connectionChannels()) {
        const auto stored = m_store->messageChannel(*local, channel->name, m_event->oid.value_or(QString()));
        if (stored && QSet<QString>{stored->localRecipient.value_or(QString()),
                                    stored->remoteRecipient.value_or(QString())} == wanted)
            return true;
    }
    return false;
}

} // namespace qh

#pragma once

#include "messaging/ChatAccount.h"
#include "messaging/KVQMessagingChannel.h"
#include "messaging/MessageStore.h"
#include "platform/Dispatch.h"
#include "platform/Timer.h"
#include "platform/chat/ChatTransport.h"

#include <deque>

namespace qh {

inline const QString kKVQMessagingManagerDidReceiveMessageNotification =
    u"KVQMessagingManagerDidReceiveMessageNotification"_s;
/// In the notice above: the message's "text", "sender_oid", "receiver_oid", "event_oid", "date" and the broker's
/// "time_token".
inline const QString kKVQMessagingManagerMessageKey = u"KVQMessagingManagerMessageKey"_s;
inline const QString kKVQMessagingManagerDidLoadConnectionsForUserNotification =
    u"KVQMessagingManagerDidLoadConnectionsForUserNotification"_s;
inline const QString kKVQMessagingManagerDidLoadConnectionsUserKey = u"KVQMessagingManagerDidLoadConnectionsUserKey"_s;
inline const QString kKVQMessagingManagerDidUpdateLastAccessDateNotification =
    u"KVQMessagingManagerDidUpdateLastAccessDateNotification"_s;
inline const QString kKVQMessagingManagerDidSyncMessagesNotification =
    u"KVQMessagingManagerDidSyncMessagesNotification"_s;
/// After a message that was announced on arrival has been written, so that counts read from the store include it.
inline const QString kKVQMessagingManagerDidStoreMessageNotification =
    u"KVQMessagingManagerDidStoreMessageNotification"_s;

/// Port: what the chat needs of the screens. Main thread only.
struct MessagingScreens {
    virtual ~MessagingScreens() = default;
    virtual bool isConversationVisible() { return false; }
    /// The banner that tells of a new message; `tapped` runs when the user taps it.
    virtual void showNewMessageBanner(Job /*tapped*/) {}
    /// Opens "My Messages".
    virtual void openMessages() {}
};

/// One conversation as "My Messages" lists it.
struct KVQMessagingConnection {
    KVQMessage lastMessage;
    std::optional<QDateTime> lastAccessDate;
    QString connectionOid;
};

using ParticipantsCompletion = std::function<void(const std::optional<KVQMessagingChannelUser> &local,
                                                  const std::optional<KVQMessagingChannelUser> &remote)>;
using FailureBlock = std::function<void(const Error &)>;

/// What one device's messaging manager works with; tests run two side by side.
struct MessagingEnvironment {
    QString storePath;
    std::function<std::optional<ChatAccount>(const Event::Ptr &)> accountOf = &ChatAccount::ofEvent;
    /// Whether the event is still the one that the user has open.
    std::function<bool(const Event::Ptr &)> isSelected = [](const Event::Ptr &event) {
        return Event::selectedEvent() == event;
    };
    std::function<std::shared_ptr<ChatTransport>(const ChatCredentials &)> makeTransport = &makeBrokerTransport;
};

/// One-to-one chat between the attendees of the selected event. It keeps at most one session, for the event's signed-in
/// attendee, over the chat service and the broker, and the device's copy of the conversations. Main thread only;
/// every operation returns at once and calls exactly one of its blocks, within a bounded time.
class KVQMessagingManager : public MainThreadObject {
public:
    static Seconds defaultConnectionRetryInterval() { return Seconds(15.0); }
    static int defaultConnectionRetryLimit() { return 8; }
    /// How long an unsubscription may wait for the broker's word.
    static Seconds unsubscriptionDeadline() { return Seconds(10.0); }
    /// How long a message on its way, or a page of a history, may wait for the broker's answer.
    static Seconds requestDeadline() { return Seconds(15.0); }

    using Environment = MessagingEnvironment;

    explicit KVQMessagingManager(Environment environment = {});
    ~KVQMessagingManager();
    static KVQMessagingManager &sharedInstance();

    /// Sets up the shared manager's store and its observers; once, at start-up.
    static void startup();
    /// Ends the shared manager's session; the completion runs once it has ended.
    static void shutdown(Job completion);
    void registerToNotificationCenter();

    // The session.
    void beginSessionForEvent(const Event::Ptr &event);
    void endSession(Job completion = {});
    bool eventHasSession(const Event::Ptr &event) const;
    std::optional<QDateTime> sessionStartDate() const { return m_sessionStart; }
    const Event::Ptr &event() const { return m_event; }
    /// Who chats in the event on this device.
    std::optional<ChatAccount> accountOf(const Event::Ptr &event) const {
        return event ? m_environment.accountOf(event) : std::nullopt;
    }
    /// The user signed in to the event on this device; empty while nobody is.
    QString signedInUserOf(const Event::Ptr &event) const {
        const auto account = accountOf(event);
        return account && account->isAuthenticated ? account->userOid : QString();
    }
    bool isRetryPending() const { return m_retryTimer.isActive(); }

    Seconds connectionRetryInterval = defaultConnectionRetryInterval();
    int connectionRetryLimit = defaultConnectionRetryLimit();
    int connectionRetryCount = 0;
    qsizetype unviewedMessagesTappedCount = 0;

    // Conversations.
    void establishConnection(const QString &local, const QString &remote, ParticipantsCompletion completion,
                             FailureBlock failure);
    void refreshMessagingStatus(const QString &remote, ParticipantsCompletion completion, FailureBlock failure);
    void sendMessage(const KVQMessage &message, std::function<void(double)> progress, Job completion,
                     FailureBlock failure);
    /// The conversation's messages on the broker, or else those stored; none when neither has any.
    void history(const QString &local, const QString &remote,
                 std::function<void(const std::optional<QList<KVQMessage>> &)> completion, FailureBlock failure);
    /// Newest last message first. The failure may come once for each conversation whose history fails.
    void activeConnections(std::function<void(const QList<KVQMessagingConnection> &)> completion, FailureBlock failure);
    void setBlockState(bool block, const QString &remote, ParticipantsCompletion completion, FailureBlock failure);
    void updateLastReadStatus(const std::optional<QDateTime> &date, const QString &user, const QString &remote);

    // Unread counts.
    qsizetype numberOfUnviewedMessagesForUserOid(const MaybeText &userOid);
    /// The same count, taken from the session as it is now and run later on any thread: it waits for the store.
    std::function<qsizetype()> unviewedMessagesCounter(const MaybeText &userOid);
    qsizetype numberOfUnviewedMessagesSinceDate(const QDateTime &date);
    qsizetype numberOfUnviewedMessagesInSession();
    qsizetype numberOfUnviewedMessagesTappedInSession() const { return unviewedMessagesTappedCount; }
    bool connectionExists(const MaybeText &local, const MaybeText &remote);

    // The transport.
    bool isConnected() const { return m_client != nullptr; }
    bool isSubscribedOnChannel(const QString &name) const;
    /// YES once the broker confirms them all; NO when it refuses one, when there is no client, or at the deadline.
    void subscribeOnChannels(const QStringList &names, std::function<void(bool)> completion);
    void unsubscribeOnChannels(const QStringList &names, std::function<void(bool)> completion);
    /// Every page from the start token on, oldest first, each message dated by its send date and carrying the broker's
    /// time.
    void requestHistory(const QString &channel, const std::optional<qint64> &startToken,
                        const std::optional<qint64> &endToken,
                        std::function<void(const std::optional<QList<KVQMessage>> &, const MaybeError &)> completion);

    // The store.
    KVQMessagingDataStore *messagingDataStore() { return m_store.get(); }
    void configureCoreData();
    void syncEventChannel(std::function<void(const MaybeError &)> completion);
    void syncConnectionChannel(const std::shared_ptr<KVQConnectionChannel> &channel, bool announces,
                               std::function<void(const MaybeError &)> completion);
    const std::shared_ptr<KVQEventChannel> &eventChannel() const { return m_eventChannel; }

private:
    struct PendingSubscription;
    struct PendingRequest;
    struct StoreWork;
    using Turn = std::function<void(Job done)>;

    /// Set-up, teardown and channel creation take turns, one at a time and in order, each within a deadline.
    void takeTurn(Turn turn);
    void nextTurn();

    void attemptSession(const Event::Ptr &event, Job done);
    void configureMessagingForEvent(const Event::Ptr &event, const ChatAccount &account,
                                    std::function<void(bool)> completion);
    void cleanupEventChannel(Job completion);
    bool shouldRetryBeginSessionForEvent(const Event::Ptr &event) const;
    void retryBeginSessionForEvent(const Event::Ptr &event, Seconds delay);
    /// Waits for the transport's answer to a publish or a history read; the caller hears `lateError` through
    /// `failure` when none has come by the deadline, and that there is no client once the session ends.
    std::shared_ptr<PendingRequest> openRequest(Error lateError, std::function<void(const Error &)> failure);
    void armDeadline(const std::shared_ptr<PendingRequest> &request);
    /// Answers whether the request was still waiting; it waits no longer.
    bool closeRequest(const std::shared_ptr<PendingRequest> &request);
    void failRequest(const std::shared_ptr<PendingRequest> &request, const Error &error);
    /// What a write holds: what the broker keeps too, which the next session reads again, or what only this device has.
    enum class Copy { AlsoOnTheBroker, OnlyHere };
    /// Runs the job on the store's queue; one of what the broker keeps too is left out once writing has stopped.
    void writeAside(std::function<void(KVQMessagingDataStore &)> job, Copy copy = Copy::AlsoOnTheBroker);
    /// Writes only what this device alone has from now on, and waits for it: what arrived but is not written yet is
    /// read again from the history at the next session.
    void stopWriting();
    /// Writes the user's message as on its way to its stored conversation before the caller hears back; answers
    /// whether it could, which it cannot before the conversation is known.
    bool keepPendingMessage(const KVQMessage &message);
    void setClient(std::shared_ptr<ChatTransport> client);
    void resetClient();

    /// The chat messages of a page of a history, each from the sender that the broker names. Any thread.
    static QList<KVQMessage> messagesOfHistoryPage(const ChatHistoryPage &page);
    void didReceiveMessage(const ChatMessageEvent &event);
    void didReceiveStatus(const ChatStatusEvent &event);
    void processConnectionRequest(const Value &metadata);
    /// Subscribes to the user's own channel, again after the set-up's interval while the broker refuses it, and then
    /// reads what it told from `since` on, before it stood: a notice of a conversation that the set-up's listing did
    /// not name is taken as one heard live.
    void subscribeOnUserChannel(const std::shared_ptr<KVQEventChannel> &eventChannel,
                                const std::optional<qint64> &since, const QStringList &listed, int retries);
    void readUserChannel(const std::shared_ptr<KVQEventChannel> &eventChannel, const std::optional<qint64> &since,
                         const QStringList &listed, int retries);
    /// Subscribes to a conversation that the chat service has announced, and reads what it holds; `retries` counts
    /// the attempts made before, against the set-up's limit.
    void subscribeOnNewConversation(const std::shared_ptr<KVQConnectionChannel> &channel,
                                    const std::shared_ptr<KVQEventChannel> &eventChannel, int retries);
    void readNewConversation(const std::shared_ptr<KVQConnectionChannel> &channel,
                             const std::shared_ptr<KVQEventChannel> &eventChannel, int retries);
    /// Takes a step of joining a new conversation again after the set-up's interval, while the session lasts and up to
    /// the set-up's limit.
    void retryForNewConversation(const std::shared_ptr<KVQEventChannel> &eventChannel, int retries, const QString &step,
                                 Job attempt);
    /// Subscribes to the session's conversations again after the set-up's interval, while the session lasts and up to
    /// the set-up's limit, and then reads what they hold.
    void retrySubscribingOnConversations(const std::shared_ptr<KVQEventChannel> &eventChannel, const QStringList &names,
                                         int retries);
    void processReceivedMessage(KVQMessage message, const KVQConnectionChannel &channel);
    /// Whether the message is one of the two participants' to the other, in the session's event.
    bool isBetweenParticipants(const KVQMessage &message, const KVQConnectionChannel &channel) const;
    QList<KVQMessage> betweenParticipants(const QList<KVQMessage> &messages, const KVQConnectionChannel &channel) const;
    void postNewMessageNotification(const KVQMessage &message);
    /// Whether the message is new to this session, which it then counts as seen: the live copy and the history's
    /// both bring it, and only the first is announced.
    bool claimMessage(const QString &channel, const KVQMessage &message);
    /// Stores what the conversation's history holds beyond the latest stored message; the completion has the
    /// store's error, the history's, and the messages that this call stored, which no other path has stored or
    /// announced.
    void readOnConnectionChannel(
        const std::shared_ptr<KVQConnectionChannel> &channel, bool announces,
        std::function<void(const MaybeError &stored, const MaybeError &read, const QList<KVQMessage> &)> completion);
    void postDidLoadConnectionsNotification(Value::Object userInfo);

    /// Fails with error 1 without a session, 7 without a client; else answers the event channel.
    std::shared_ptr<KVQEventChannel> confirmSession(const FailureBlock &failure) const;
    /// The stored conversation, or one made through the chat service.
    void channelForUser(const QString &local, const QString &remote,
                        std::function<void(const std::shared_ptr<KVQConnectionChannel> &)> completion,
                        FailureBlock failure);
    QString userOid() const;
    std::optional<ChatAccount> account() const;

    Environment m_environment;
    std::shared_ptr<KVQMessagingDataStore> m_store;
    Event::Ptr m_event;
    std::shared_ptr<ChatTransport> m_client;
    QList<Connection> m_clientConnections;
    std::shared_ptr<KVQEventChannel> m_eventChannel;
    std::optional<QDateTime> m_sessionStart;
    std::vector<std::shared_ptr<PendingSubscription>> m_pendingSubscriptions;
    std::vector<std::shared_ptr<PendingRequest>> m_pendingRequests;
    std::deque<Turn> m_turns;
    bool m_isTakingTurn = false;
    quint64 m_turnNumber = 0;
    /// Writes that the main thread need not wait for, one at a time.
    SerialQueue m_storeQueue{u"message store"_s};
    /// Reads the pages of histories into messages, one page at a time and in order.
    SerialQueue m_historyQueue{u"message history"_s};
    std::shared_ptr<StoreWork> m_storeWork;
    /// By conversation, the broker times of the messages that this session has announced or stored.
    QHash<QString, QSet<qint64>> m_claimedTimeTokens;
    Timer m_retryTimer;
    Event::Ptr m_retryEvent;
    /// Retries of new conversations that came due in the background; they go ahead, one interval on, in the
    /// foreground.
    QList<Job> m_heldConversationRetries;
    bool m_isInBackground = false;
};

} // namespace qh

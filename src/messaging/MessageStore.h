#pragma once

#include "database/stores/ObjectStore.h"
#include "messaging/KVQMessage.h"

namespace qh {

/// One conversation of the user in one event, identified by (`localRecipient`, `name`, `event`).
class MessageChannel : public Entity<MessageChannel, StoredObject> {
public:
    static const EntityClass &entityClass();

    MaybeText event;
    MaybeText name;
    MaybeText localRecipient;
    MaybeText remoteRecipient;
    /// When the user last read it; absent until then.
    std::optional<QDateTime> lastAccessDate;
    /// The latest date of its stored messages.
    std::optional<QDateTime> lastMessageDate;
};

/// One stored chat message.
class MessageRecord : public Entity<MessageRecord, StoredObject> {
public:
    static const EntityClass &entityClass();

    std::optional<qint64> channel; ///< The conversation's key.
    MaybeText content;
    std::optional<QDateTime> timestamp;
    /// The broker's time of the message, which tells stored messages apart.
    std::optional<qint64> timeToken;
    MaybeText sender;
    /// 1 for a message that the broker has, 0 for one of the user's on its way.
    std::optional<qint64> sent;
};

/// The device's copy of the user's conversations, an encrypted object store. Thread-safe; steps that read and then
/// write run one at a time.
class KVQMessagingDataStore {
public:
    /// "Messaging.sqlite" in the private documents folder unless a path is given.
    explicit KVQMessagingDataStore(const QString &path = {});
    /// The store at that path; null, and logged, when its file cannot be opened: the device then keeps no messages.
    static std::shared_ptr<KVQMessagingDataStore> open(const QString &path = {});

    MessageChannel::Ptr messageChannel(const QString &user, const QString &name, const QString &event);
    MessageChannel::List allMessageChannels(const QString &user, const QString &event);
    /// The user's stored conversation with that other participant; null when there is none.
    MessageChannel::Ptr messageChannelWith(const QString &user, const QString &remote, const QString &event);
    /// Finds it, or makes and saves it; `created` tells which.
    MessageChannel::Ptr ensureMessageChannel(const QString &user, const QString &name, const QString &event,
                                             const QString &remote, MaybeError *error = nullptr,
                                             bool *created = nullptr);
    MaybeError updateLastAccessDate(const QDateTime &date, const QString &user, const QString &name,
                                    const QString &event);

    /// Oldest first.
    MessageRecord::List allMessages(const MessageChannel &channel);
    /// Its latest message; null when it holds none.
    MessageRecord::Ptr lastMessage(const MessageChannel &channel);
    /// The broker time of its latest message dated no later than the device's clock allows; none when it holds none.
    std::optional<qint64> latestTimeToken(const MessageChannel &channel);
    /// How far, in seconds, the broker's time may run ahead of a device's clock that lags.
    static constexpr qint64 kLaggingClockAllowance = 24 * 60 * 60;
    /// Stores the message unless one with its time token is there; answers whether it was new. The conversation's
    /// last message date never moves back.
    bool storeMessage(MessageChannel &channel, const KVQMessage &message, MaybeError *error = nullptr);
    /// Stores those of the messages that are not there yet, all in one transaction, and answers them; none when the
    /// transaction fails, which `error` then tells.
    QList<KVQMessage> storeMessages(MessageChannel &channel, const QList<KVQMessage> &messages,
                                    MaybeError *error = nullptr);
    /// Keeps a message of the user's that is on its way until the broker has it; it reads back as not sent, and
    /// leaves the conversation's dates as they are.
    MaybeError storePendingMessage(const MessageChannel &channel, const KVQMessage &message);
    /// Forgets the user's messages of that text that were on their way: the broker has one of them now.
    MaybeError removePendingMessages(const MessageChannel &channel, const QString &text);
    /// The user's messages that the broker does not have, oldest first.
    MessageRecord::List pendingMessages(const MessageChannel &channel);
    /// The other participant's messages since the user last read the conversation; 0 once read after the last one.
    qsizetype numberOfUnviewedMessages(const MessageChannel &channel, const QString &user);
    /// The other participant's messages at or after the date, read or not.
    qsizetype numberOfNewMessages(const MessageChannel &channel, const QString &user,
                                  const std::optional<QDateTime> &since);

    static KVQMessage messageWithMessageRecord(const MessageRecord &record, const MessageChannel &channel);

private:
    /// Brings the dates that stand more than a day past `now` back to the broker's and to the messages'.
    void bringBackDatesFarAhead(const QDateTime &now);
    /// Inside a job of the store's queue.
    static bool deletePending(KVQDatabase &db, const MessageChannel &channel, const QString &text, MaybeError *error);
    /// The texts of the user's messages in the conversation that are on their way.
    static QSet<QString> pendingTexts(KVQDatabase &db, const MessageChannel &channel);

    ObjectStore m_store;
    bool m_isOpen = false;
    std::recursive_mutex m_mutex;
};

} // namespace qh

#pragma once

#include "messaging/KVQMessage.h"
#include "platform/Dispatch.h"

#include <QHash>

namespace qh {

class Event;
class KVQMessagingManager;

/// The messages of one conversation, oldest first, and where their senders' pictures are. Main thread only.
class KVQMessagesModel : public MainThreadObject {
public:
    KVQMessagesModel(KVQMessagingManager &manager, std::shared_ptr<Event> event, QString localId);
    ~KVQMessagesModel();

    /// Replaces the messages with the conversation's history, and keeps those added meanwhile that it lacks; the
    /// completion runs whether or not it came.
    void loadMessagesForRecipient(const QString &recipientId, Job completion);
    /// Keeps the list in date order, also for a message that comes late; answers its row.
    qsizetype addMessage(const KVQMessage &message);
    /// Where a message was and is.
    struct Move {
        qsizetype from = 0;
        qsizetype to = 0;
    };
    /// Dates the user's own message as the broker's copy of it, which came back, and keeps the order. Nothing when no
    /// message waited for its copy.
    std::optional<Move> adoptBrokerCopy(const KVQMessage &copy);
    /// The latest message that the broker has; null when there is none.
    const KVQMessage *lastBrokerDatedMessage() const;
    /// The latest of the user's messages that did not go; null when all went.
    const KVQMessage *lastUnsentMessage() const;
    /// Takes out the failed messages of that text, once it has been sent after all; answers how many.
    qsizetype removeFailedMessages(const QString &text);
    qsizetype numberOfMessages() const { return m_messages.size(); }
    /// Null outside the list.
    const KVQMessage *messageDataForRow(qsizetype row) const;
    /// The sender's picture as the attendee directory has it; none for the user's own messages.
    MaybeText avatarUrlForRow(qsizetype row);

private:
    KVQMessagingManager &m_manager;
    std::shared_ptr<Event> m_event;
    QString m_localId;
    QList<KVQMessage> m_messages;
    QHash<QString, MaybeText> m_avatarUrls;
};

} // namespace qh

/*
 * Holds one conversation's messages in date order and finds, adds, re-dates and removes them for
 * the chat screen. A load empties the list, lets messages be added while the history is on its
 * way, and then merges the two without doubling what the history already has. A message with a
 * time token is known to the broker; the user's own sent message lacks one until adoptBrokerCopy
 * gives it the token and date of the returned copy. Sorted order is a precondition of the binary
 * searches and the merge, so additions go through addMessage.
 */
#include "features/messages/KVQMessagesModel.h"

#include "database/DatabaseContexts.h"
#include "messaging/KVQMessagingManager.h"
#include "model/people/Attendee.h"
#include "platform/Log.h"

#include <QSet>

namespace qh {

namespace {

// The one ordering that the searches and the merge here share. Messages of equal date count as
// equivalent, so their mutual order depends on where they are inserted.
bool isEarlier(const KVQMessage &first, const KVQMessage &second) {
    return first.date < second.date;
}

/// Tens of thousands of messages take a while to free: they go on a worker, so that the screen is drawn meanwhile.
void release(QList<KVQMessage> messages) {
    // The list is moved into the job, which therefore needs nothing of the model; the model may be
    // in its destructor at this point. An empty list is not worth a job.
    if (!messages.isEmpty())
        globalQueue().async(Owner::forever(), [messages = std::move(messages)]() mutable { messages.clear(); });
}

/// The history, with the messages that came while it was on its way and that it does not hold itself: those that
/// the broker delivered after it was read, and those that the user sent meanwhile. Both are in date order.
QList<KVQMessage> joined(QList<KVQMessage> history, const QList<KVQMessage> &arrived) {
    if (arrived.isEmpty())
        return history;
    // Tokens identify messages exactly, and the set spares a walk through the whole history for
    // each message that arrived.
    QSet<qint64> tokens;
    for (const KVQMessage &message : history) {
        if (message.timeToken)
            tokens.insert(*message.timeToken);
    }
    // Marks where the sorted history ends. Messages appended below lie beyond it, so the binary
    // search in holds stays within the sorted part.
    const qsizetype fromHistory = history.size();
    const auto holds = [&](const KVQMessage &message) {
        if (message.timeToken)
            return tokens.contains(*message.timeToken);
        // The user's own, whose copy in the history bears the date at which it was written.
        const auto [first, last] =
            std::equal_range(history.cbegin(), history.cbegin() + fromHistory, message, isEarlier);
        // Without a token, the same date, sender and text together make a message the same one.
        // Text alone would not do: a second "ok" written a minute later is a message of its own.
        return std::any_of(first, last, [&](const KVQMessage &copy) {
            return copy.senderId == message.senderId && copy.text == message.text;
        });
    };
    for (const KVQMessage &message : arrived) {
        if (!holds(message))
            history << message;
    }
    // Both parts are sorted, which this merge requires. History dated 1, 3, 5 followed by arrivals
    // 2, 5 becomes 1, 2, 3, 5, 5, with the history's 5 before the arrived one.
    std::inplace_merge(history.begin(), history.begin() + fromHistory, history.end(), isEarlier);
    return history;
}

} // namespace

KVQMessagesModel::KVQMessagesModel(KVQMessagingManager &manager, std::shared_ptr<Event> event, QString localId)
    : m_manager(manager), m_event(std::move(event)), m_localId(std::move(localId)) {}

KVQMessagesModel::~KVQMessagesModel() {
    release(std::move(m_messages));
}

void KVQMessagesModel::loadMessagesForRecipient(const QString &recipientId, Job completion) {
    // The list starts empty while the history is on its way, so what it holds when the answer
    // comes is exactly what was added meanwhile.
    release(std::exchange(m_messages, {}));
    m_manager.history(m_localId, recipientId,
                      guarded(this,
                              [this, completion](const std::optional<QList<KVQMessage>> &history) {
                                  // Without a history, or after an error, the messages added since
                                  // the request stay in the list.
                                  if (history)
                                      m_messages = joined(*history, std::exchange(m_messages, {}));
                                  completion();
                              }),
                      guarded(this, [completion](const Error &error) {
                          logError("Unable to load the conversation, with error: %@", error.description());
                          completion();
                      }));
}

qsizetype KVQMessagesModel::addMessage(const KVQMessage &message) {
    // After every message of its date or earlier, as a stable sort would place it.
    const auto place = std::upper_bound(m_messages.begin(), m_messages.end(), message, isEarlier);
    // Taken as a number before the insertion, which invalidates the iterator.
    const qsizetype row = place - m_messages.begin();
    m_messages.insert(row, message);
    return row;
}

std::optional<KVQMessagesModel::Move> KVQMessagesModel::adoptBrokerCopy(const KVQMessage &copy) {
    // Runs from the newest message back, since a returned copy usually belongs to a recent one. A
    // message that has its token already is passed over, so two equal texts each take a copy of
    // their own.
    for (qsizetype row = m_messages.size() - 1; row >= 0; --row) {
        const KVQMessage &message = m_messages[row];
        if (!message.timeToken && message.status == KVQMessageStatus::Sent && message.senderId == copy.senderId &&
            message.text == copy.text) {
            // Taken out and added anew because the broker's date may change its place. With dates
            // 10, 20, 30 and a copy of the last one dated 15, it goes from row 2 to row 1. The
            // second row is counted after the removal, so equal rows mean that the order stayed.
            KVQMessage adopted = m_messages.takeAt(row);
            adopted.date = copy.date;
            adopted.timeToken = copy.timeToken;
            return Move{row, addMessage(adopted)};
        }
    }
    return std::nullopt;
}

// The answer points into the list and is good only until the list next changes; the same holds for
// lastUnsentMessage and messageDataForRow.
const KVQMessage *KVQMessagesModel::lastBrokerDatedMessage() const {
    for (auto message = m_messages.rbegin(); message != m_messages.rend(); ++message) {
        if (message->timeToken)
            return &*message;
    }
    return nullptr;
}

const KVQMessage *KVQMessagesModel::lastUnsentMessage() const {
    for (auto message = m_messages.rbegin(); message != m_messages.rend(); ++message) {
        if (message->status == KVQMessageStatus::Failed && message->senderId == m_localId)
            return &*message;
    }
    return nullptr;
}

// Takes out all failed attempts with this text, since several tries may have left several. Rows
// after them move up, so row numbers obtained earlier no longer hold.
qsizetype KVQMessagesModel::removeFailedMessages(const QString &text) {
    return m_messages.removeIf(
        [&](const KVQMessage &message) { return message.status == KVQMessageStatus::Failed && message.text == text; });
}

const KVQMessage *KVQMessagesModel::messageDataForRow(qsizetype row) const {
    return row >= 0 && row < m_messages.size() ? &m_messages[row] : nullptr;
}

MaybeText KVQMessagesModel::avatarUrlForRow(qsizetype row) {
    const KVQMessage *message = messageDataForRow(row);
    if (!message || message->senderId == m_localId || !m_event)
        return std::nullopt;
    // One lookup serves all rows of a sender. An absent picture is remembered too, so a sender
    // without one does not cost a directory search for each row drawn.
    const auto known = m_avatarUrls.constFind(message->senderId);
    if (known != m_avatarUrls.constEnd())
        return *known;
    const auto attendee = Attendee::findByMessagingId(
        LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(m_event->oid).queue,
        message->senderId);
    const MaybeText url = attendee ? attendee->avatarUrl : std::nullopt;
    m_avatarUrls.insert(message->senderId, url);
    return url;
}

} // namespace qh

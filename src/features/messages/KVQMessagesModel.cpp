#include "features/messages/KVQMessagesModel.h"

#include "database/DatabaseContexts.h"
#include "messaging/KVQMessagingManager.h"
#include "model/people/Attendee.h"
#include "platform/Log.h"

namespace qh {

KVQMessagesModel::KVQMessagesModel(KVQMessagingManager &manager, std::shared_ptr<Event> event, QString localId)
    : m_manager(manager), m_event(std::move(event)), m_localId(std::move(localId)) {}

void KVQMessagesModel::loadMessagesForRecipient(const QString &recipientId, Job completion) {
    m_messages.clear();
    m_manager.history(m_localId, recipientId,
                      guarded(this,
                              [this, completion](const std::optional<QList<KVQMessage>> &history) {
                                  if (history)
                                      m_messages = *history;
                                  completion();
                              }),
                      guarded(this, [completion](const Error &error) {
                          logError("Unable to load the conversation, with error: %@", error.description());
                          completion();
                      }));
}

namespace {

bool isEarlier(const KVQMessage &first, const KVQMessage &second) {
    return first.date < second.date;
}

} // namespace

qsizetype KVQMessagesModel::addMessage(const KVQMessage &message) {
    // After every message of its date or earlier, as a stable sort would place it.
    const auto place = std::upper_bound(m_messages.begin(), m_messages.end(), message, isEarlier);
    const qsizetype row = place - m_messages.begin();
    m_messages.insert(row, message);
    return row;
}

std::optional<KVQMessagesModel::Move> KVQMessagesModel::adoptBrokerCopy(const KVQMessage &copy) {
    for (qsizetype row = m_messages.size() - 1; row >= 0; --row) {
        const KVQMessage &message = m_messages[row];
        if (!message.timeToken && message.status == KVQMessageStatus::Sent && message.senderId == copy.senderId &&
            message.text == copy.text) {
            KVQMessage adopted = m_messages.takeAt(row);
            adopted.date = copy.date;
            adopted.timeToken = copy.timeToken;
            return Move{row, addMessage(adopted)};
        }
    }
    return std::nullopt;
}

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

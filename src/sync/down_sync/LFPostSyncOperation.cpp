#include "sync/down_sync/LFPostSyncOperation.h"

#include "database/DatabaseContexts.h"
#include "model/event/Event.h"
#include "platform/NotificationCenter.h"

namespace qh {

LFPostSyncOperation &LFPostSyncOperation::sharedInstance() {
    static auto &registry = *new LFPostSyncOperation;
    return registry;
}

void LFPostSyncOperation::resetField(const QString &property, const Value &value, const QString &eventOid,
                                     const QString &notificationName) {
    const std::scoped_lock lock(m_mutex);
    m_overrides[property] = {value, eventOid};
    if (m_observedNames.contains(notificationName))
        return;
    m_observedNames.insert(notificationName);
    notifications().observe(notificationName, Owner::forever(), [this](const Notice &) { updateFields(); });
}

void LFPostSyncOperation::updateFields() {
    const Event::Ptr event = Event::selectedEvent();
    if (!event)
        return;
    const std::scoped_lock lock(m_mutex);
    bool didChange = false;
    for (const auto &[property, entry] : m_overrides) {
        if (entry.eventOid == event->oid)
            didChange |= event->setValueForKey(property, entry.value);
    }
    if (didChange)
        event->saveInDatabaseQueue(applicationDatabaseQueue());
}

} // namespace qh

#include "events/directory/KVQEventDetailsWrapper.h"

#include "events/directory/KVQEventDirectorySyncOperation.h"
#include "platform/NotificationCenter.h"

#include <QMultiHash>

#include <mutex>

namespace qh {

/// The wrappers there are, by their events' oids. One observation of the refreshes serves them all, since a directory
/// has a wrapper for each of its events, and each listener that joins a notice looks at those there are.
struct KVQEventDetailsWrapper::Registry {
    Registry() {
        notifications().observe(
            kEventUpdatedNotification, Owner::forever().onMainThread(), [this](const Notice &notice) {
                const auto refreshed = notice.userInfo.value("event").object<Event>();
                if (!refreshed || !refreshed->oid)
                    return;
                const std::scoped_lock lock(mutex);
                for (auto it = byOid.find(*refreshed->oid); it != byOid.end() && it.key() == *refreshed->oid; ++it)
                    it.value()->m_event = refreshed;
            });
    }

    std::mutex mutex;
    QMultiHash<QString, KVQEventDetailsWrapper *> byOid;
};

KVQEventDetailsWrapper::Registry &KVQEventDetailsWrapper::registry() {
    static auto &registry = *new Registry;
    return registry;
}

KVQEventDetailsWrapper::KVQEventDetailsWrapper(Event::Ptr event)
    : m_event(std::move(event)), m_oid(m_event ? m_event->oid : std::nullopt) {
    if (!m_oid)
        return;
    Registry &all = registry();
    const std::scoped_lock lock(all.mutex);
    all.byOid.insert(*m_oid, this);
}

KVQEventDetailsWrapper::~KVQEventDetailsWrapper() {
    if (!m_oid)
        return;
    Registry &all = registry();
    const std::scoped_lock lock(all.mutex);
    all.byOid.remove(*m_oid, this);
}

float KVQEventDetailsWrapper::eventSize() const {
    constexpr double kBytesPerMiB = 1 << 20;
    const double bytes =
        m_event->assetsSize.value_or(0) + m_event->themeSize.value_or(0) + m_event->databaseSize.value_or(0);
    return float(bytes / kBytesPerMiB);
}

} // namespace qh

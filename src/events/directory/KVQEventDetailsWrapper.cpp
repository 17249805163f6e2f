#include "events/directory/KVQEventDetailsWrapper.h"

#include "events/directory/KVQEventDirectorySyncOperation.h"
#include "platform/NotificationCenter.h"

namespace qh {

KVQEventDetailsWrapper::KVQEventDetailsWrapper(Event::Ptr event) : m_event(std::move(event)) {
    notifications().observe(kEventUpdatedNotification, this, [this](const Notice &notice) {
        const auto refreshed = notice.userInfo.value("event").object<Event>();
        if (refreshed && m_event && refreshed->oid == m_event->oid)
            m_event = refreshed;
    });
}

float KVQEventDetailsWrapper::eventSize() const {
    constexpr double kBytesPerMiB = 1 << 20;
    const double bytes =
        m_event->assetsSize.value_or(0) + m_event->themeSize.value_or(0) + m_event->databaseSize.value_or(0);
    return float(bytes / kBytesPerMiB);
}

} // namespace qh

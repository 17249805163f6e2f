/*
 * Gives each notification name a signal of its own, which observing connects to and posting
 * notifies; whichever comes first creates it.
 */
#include "platform/NotificationCenter.h"

namespace qh {

Connection NotificationCenter::observe(const QString &name, Owner owner, Observer observer) {
    return signalNamed(name).connect(std::move(owner), std::move(observer));
}

void NotificationCenter::observe(std::initializer_list<QString> names, const Owner &owner, const Observer &observer) {
    for (const QString &name : names)
        observe(name, owner, observer);
}

Connection NotificationCenter::observeFrom(const void *sender, const QString &name, Owner owner, Observer observer) {
    // The filter compares addresses only. A null `sender` therefore matches the posts that name no
    // sender, not every post.
    return observe(name, std::move(owner), [sender, observer = std::move(observer)](const Notice &notice) {
        if (notice.sender == sender)
            observer(notice);
    });
}

void NotificationCenter::post(const QString &name, Value::Object userInfo, const void *sender) {
    signalNamed(name).notify({name, std::move(userInfo), sender});
}

Signal<Notice> &NotificationCenter::signalNamed(const QString &name) {
    // The lock covers just the lookup, so an observer may itself observe or post. The reference
    // outlives the lock because a std::map never moves its elements and none is erased here.
    const std::scoped_lock lock(m_mutex);
    return m_signals[name];
}

NotificationCenter &notifications() {
    // Shared instances are never destroyed: workers may still use them while the process ends.
    static auto &center = *new NotificationCenter;
    return center;
}

} // namespace qh

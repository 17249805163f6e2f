#pragma once

#include <memory>
#include <utility>

namespace qh {

/// Forgets the sheet, alert, popover or picker that `current` holds and hands it back, but only when it is `dismissed`.
/// A dismissal is told a turn of the event loop later, when a newer one may have taken its place: that one is left
/// alone, and the late dismissal is answered with null. `dismissed` is only compared, never followed.
template <typename Shown, typename Dismissed>
std::shared_ptr<Shown> takeDismissed(std::shared_ptr<Shown> &current, const Dismissed *dismissed) {
    if (!dismissed || current.get() != dismissed)
        return nullptr;
    return std::exchange(current, nullptr);
}

template <typename Shown, typename Dismissed>
std::shared_ptr<Shown> takeDismissed(std::weak_ptr<Shown> &current, const Dismissed *dismissed) {
    std::shared_ptr<Shown> held = current.lock();
    if (!dismissed || held.get() != dismissed)
        return nullptr;
    current.reset();
    return held;
}

} // namespace qh

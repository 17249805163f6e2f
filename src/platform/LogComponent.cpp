/*
 * Keeps one process-wide bit mask of the log subjects that are switched on, atomic so that threads
 * can test and change it without a lock.
 */
#include "platform/LogComponent.h"

#include <atomic>

namespace qh {
namespace {

std::atomic<int> loggedComponents = int(LogComponent::Bluetooth);

} // namespace

bool isLogged(LogComponent component) {
    return (loggedComponents & int(component)) != 0;
}

void setLogged(LogComponent component, bool isOn) {
    if (isOn)
        loggedComponents |= int(component);
    else
        loggedComponents &= ~int(component);
}

} // namespace qh

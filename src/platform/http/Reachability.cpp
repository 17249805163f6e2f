/*
 * Derives whether the device is online from two atomic flags, the system's state and airplane
 * mode. Later changes to either go through one function, which posts on the main queue only when
 * the combined answer differs.
 */
#include "platform/http/Reachability.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/http/NetworkEngine.h"

#include <atomic>

namespace qh {
namespace {

std::atomic_bool isDisconnected = false;
std::atomic_bool airplaneMode = false;

void announce() {
    // The answer is captured here, on the calling thread, not when the main queue runs the block.
    mainQueue().async([isOnline = Reachability::isOnline()] {
        notifications().post(kReachabilityStatusChanged, {{kReachabilityIsOnlineKey, isOnline}});
    });
}

void update(std::atomic_bool &flag, bool value) {
    // With airplane mode on, a lost network changes its flag but leaves the answer false, so
    // nothing is posted.
    const bool wasOnline = Reachability::isOnline();
    flag = value;
    if (Reachability::isOnline() != wasOnline)
        announce();
}

} // namespace

bool Reachability::isOnline() {
    return !isDisconnected && !airplaneMode;
}

void Reachability::startMonitoring() {
    if (NetworkEngine *engine = NetworkEngine::shared()) {
        // Stored without `update`, since the announcement below follows in any case. Without an
        // answer the flag stays false, which counts as online.
        if (const auto disconnected = engine->followDisconnection([](bool value) { update(isDisconnected, value); }))
            isDisconnected = *disconnected;
    }
    announce();
}

void Reachability::setAirplaneMode(bool on) {
    update(airplaneMode, on);
}

bool Reachability::isInAirplaneMode() {
    return airplaneMode;
}

} // namespace qh

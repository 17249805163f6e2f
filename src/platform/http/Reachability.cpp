#include "platform/http/Reachability.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QNetworkInformation>

#include <atomic>

namespace qh {
namespace {

std::atomic_bool isDisconnected = false;
std::atomic_bool airplaneMode = false;

void announce() {
    mainQueue().async([isOnline = Reachability::isOnline()] {
        notifications().post(kReachabilityStatusChanged, {{kReachabilityIsOnlineKey, isOnline}});
    });
}

void update(std::atomic_bool &flag, bool value) {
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
    using State = QNetworkInformation::Reachability;
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        auto *system = QNetworkInformation::instance();
        isDisconnected = system->reachability() == State::Disconnected;
        QObject::connect(system, &QNetworkInformation::reachabilityChanged,
                         [](State state) { update(isDisconnected, state == State::Disconnected); });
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

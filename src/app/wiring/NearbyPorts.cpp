/*
 * Supplies the beacon and nearby-attendee code with the machine's Bluetooth radio, alerts,
 * banners, event launching and the nearby screen. Installing the adapters starts nothing by
 * itself; a separate function begins the beacon search and smart networking later. The beacon
 * manager may be absent, and the code that uses it checks for that at each use.
 */
#include "app/wiring/NearbyPorts.h"

#include "events/downloads/KVQEventModuleManager.h"
#include "events/launch/EventShell.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "features/attendees/center/KVQAttendeeCenterViewController.h"
#include "features/attendees/nearby/KVQAttendeeNearbyViewController.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "nearby/KVQBluetoothCapability.h"
#include "nearby/beacons/KVQBeaconTriggersManager.h"
#include "nearby/presence/KVQSmartNetworkingService.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "platform/Port.h"
#include "platform/bluetooth/Radios.h"
#include "views/KVQNotificationBarViewController.h"

namespace qh {
namespace {

struct MachineRadios final : BluetoothRadios {
    std::unique_ptr<BluetoothRadio> makeRadio() override { return BluetoothRadio::create(); }
};

/// What a phone's system says when asked to switch Bluetooth on, and what a machine without it says instead.
struct PowerAlert final : BluetoothPowerAlert {
    void showPowerAlert(RadioState state) override {
        namespace Strings = QuillhavenStrings;
        // Unsupported is the one state with a title and message of its own. Each other state gets
        // the power title, with the app's display name formatted in (empty when the bundle has
        // none), and an empty message.
        const AlertPtr alert =
            state == RadioState::Unsupported
                ? lf_alertWithTitle(Strings::BluetoothUnavailableTitle(), Strings::BluetoothUnavailableMessage())
                : lf_alertWithTitle(formatText(Strings::BluetoothPowerAlertTitle(),
                                               Bundle::infoText(u"CFBundleDisplayName"_s).value_or(QString())),
                                    QString());
        alert->addButton(Strings::OKButtonTitle());
        lf_enqueue(alert);
    }
};

// Without a beacon manager the search is reported as impossible, and a request to begin it does
// nothing.
struct Triggers final : BeaconSearch {
    bool canSearchForEvent(const std::shared_ptr<Event> &event) override {
        const KVQBeaconTriggersManager *manager = KVQBeaconTriggersManager::sharedInstance();
        return manager && manager->canSearchForEvent(event);
    }
    void beginSearchingForEvent(const std::shared_ptr<Event> &event) override {
        if (KVQBeaconTriggersManager *manager = KVQBeaconTriggersManager::sharedInstance())
            manager->beginSearchingForEvent(event);
    }
};

struct BeaconBanners final : BeaconMessages {
    void showBanner(const QString &title, const QString &text, bool isOneLongString, Job tapped) override {
        KVQNotificationBarViewController::sharedInstance().showNotificationWithTitle(
            title, text, {}, {.isPersistent = true, .isOneLongString = isOneLongString}, std::move(tapped));
    }
    void launchEventAndOpen(const std::shared_ptr<Event> &event, const QString &url) override {
        // The address is handed over before the launch, so that the navigator already holds it
        // when the event is up.
        KVQNavigator::sharedInstance().setUrlToOpenAfterEventLaunch(url);
        port<EventShell>().launchEvent(event);
    }
};

struct SmartNetworking final : NearbyAttendeeService {
    void refreshServiceState() override {
        // Moves the refresh to the main thread, so callers may ask from a worker.
        LFPerformOnMainThread([] { KVQSmartNetworkingService::sharedInstance().refreshServiceState(); });
    }
};

struct NearbyScreen final : NearbyAttendeesScreen {
    ViewControllerPtr makeNearbyScreen() override { return std::make_shared<KVQAttendeeNearbyViewController>(); }
};

} // namespace

void installNearbyPorts() {
    installPort<BluetoothRadios, MachineRadios>();
    installPort<BluetoothPowerAlert, PowerAlert>();
    installPort<BeaconSearch, Triggers>();
    installPort<BeaconMessages, BeaconBanners>();
    installPort<NearbyAttendeeService, SmartNetworking>();
    installPort<NearbyAttendeesScreen, NearbyScreen>();
}

// The two services start independently: a missing beacon manager skips the Bluetooth set-up here
// but not smart networking, which depends on its feature flag alone.
void startNearbyServices() {
    if (KVQBeaconTriggersManager::sharedInstance())
        KVQBluetoothCapability::sharedInstance().initializeCompletion([](KVQBluetoothCapability &) {
            // The manager is fetched again because this runs once the Bluetooth state is known,
            // which may be later. Whether to search is decided then too, not at the time of the
            // call.
            if (KVQBeaconTriggersManager *manager = KVQBeaconTriggersManager::sharedInstance();
                manager && manager->shouldBeSearching())
                manager->startSearching();
        });
    if (KVQFeatureFlags::smartNetworkingEnabled())
        KVQSmartNetworkingService::sharedInstance().start();
}

} // namespace qh

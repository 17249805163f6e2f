#pragma once

#include "features/attendees/KVQAttendeeListPolicy.h"
#include "features/attendees/nearby/KVQAttendeeNearbyModel.h"
#include "foundation/dates/KVQDateHelper.h"
#include "kit/controllers/ViewController.h"
#include "navigation/screens/KVQMessageOverlay.h"

namespace qh {

/// Says why nearby attendees cannot be listed, or that nobody is near, with the buttons that help.
class KVQAttendeeOverlayView : public KVQMessageOverlay {
public:
    /// Null for screen 1; the nearby screen is 0.
    static KVQAttendeeOverlayView *overlayForScreen(int screen, KVQDateHelper::RangePosition eventRange,
                                                    bool bluetoothEnabled, bool attendeeMember);

    /// Each only in the states that offer it.
    Button *joinAttendeeListButton() const { return m_joinAttendeeListButton; }
    Button *enableBluetoothButton() const { return m_enableBluetoothButton; }

private:
    Button *m_joinAttendeeListButton = nullptr;
    Button *m_enableBluetoothButton = nullptr;
};

/// The "Nearby" segment of the attendee center: the attendees whose phones were seen close by during the event,
/// nearest first, or an overlay that says what keeps the list from showing.
class KVQAttendeeNearbyViewController : public ViewController,
                                        private TableViewDelegate,
                                        private KVQAttendeeListPolicyDelegate {
public:
    KVQAttendeeNearbyViewController();

    /// Shows the overlay when the event is not live, Bluetooth is off or the user is not on the list; else loads.
    /// Called on each reading of Bluetooth, each sighting and on joining the list, never by the screen itself: until
    /// the first, its table shows empty.
    void reload();
    bool shouldForceOverlay() const;

    TableView *tableView() const { return m_tableView; }
    KVQAttendeeNearbyModel *model() const { return m_model.get(); }
    KVQAttendeeOverlayView *overlay() const { return m_overlay; }

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void updateModel();
    void showOverlay();
    void hideOverlay();
    void didTapEnableBluetooth();
    void didTapJoinAttendeeList();
    void reloadLater();

    void didSelectRow(TableView &, IndexPath indexPath) override;
    void attendeeListPolicyDidJoinAttendeeList(KVQAttendeeListPolicy &) override { reloadLater(); }

    TableView *m_tableView = nullptr;
    std::unique_ptr<KVQAttendeeNearbyModel> m_model;
    QPointer<KVQAttendeeOverlayView> m_overlay;
    std::shared_ptr<KVQAttendeeListPolicy> m_policy;
};

} // namespace qh

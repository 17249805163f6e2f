/*
 * Switches the nearby screen between a table of attendees and an overlay that explains why there
 * is none. Bluetooth changes, presence updates and joining the list all lead to reload(), which
 * either shows the overlay at once or starts a load whose completion picks between the two. The
 * overlay is built anew from the current event, Bluetooth and membership each time it is shown, so
 * its text and buttons match that moment. The table and its model exist only once the view has
 * loaded, and reload() does nothing before that.
 */
#include "features/attendees/nearby/KVQAttendeeNearbyViewController.h"

#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/DetailUrl.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "navigation/routes/Routes.h"
#include "nearby/KVQBluetoothCapability.h"
#include "nearby/presence/KVQSmartNetworkingService.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"
#include "views/KVQTiledTextureView.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;
using RangePosition = KVQDateHelper::RangePosition;

constexpr int kOverlayInset = 15;

// Without an event or a user this is false, so the overlay is forced and treats the person as not
// on the list.
bool isOnAttendeeList(const Event::Ptr &event) {
    const UserPtr user = event ? event->user() : nullptr;
    return user && user->isAttendeeInEvent(event);
}

// No selected event counts as one that has not begun, which forces the overlay with its text about
// live events.
RangePosition rangeOf(const Event::Ptr &event) {
    return event ? event->eventDateRangeTest() : RangePosition::Before;
}

} // namespace

// The overlay is returned without a parent, so the caller has to give it one. The message depends
// first on the event's dates, and only during the event on membership and Bluetooth.
KVQAttendeeOverlayView *KVQAttendeeOverlayView::overlayForScreen(int screen, RangePosition eventRange,
                                                                 bool bluetoothEnabled, bool attendeeMember) {
    if (screen == 1)
        return nullptr;
    auto *overlay = new KVQAttendeeOverlayView;
    overlay->imageView()->setImage(lf_bundleImageNamed(u"smart-networking/nearby.png"_s));
    overlay->setContentInsets({kOverlayInset, kOverlayInset, kOverlayInset, kOverlayInset});
    overlay->label()->setFont(style::font(14));

    bool offersJoin = false;
    bool offersBluetooth = false;
    // After the event neither joining nor Bluetooth is offered, whatever their state; both flags
    // stay false.
    if (eventRange == RangePosition::After) {
        overlay->setMessage(Strings::AttendeeOverlayNoOtherBluetoothDevicesNearby());
    } else if (eventRange == RangePosition::Before) {
        overlay->setMessage(Strings::AttendeeOverlayFeatureForLiveEventsOnly());
        offersJoin = !attendeeMember;
        offersBluetooth = !bluetoothEnabled;
    } else if (attendeeMember) {
        overlay->setMessage(Strings::AttendeeOverlaySeeNearbyAttendeesBluetoothEnabled());
        offersBluetooth = !bluetoothEnabled;
    } else {
        // During the event, someone not on the list with Bluetooth off gets the longer message and
        // both buttons; with Bluetooth on, the shorter message and the join button alone.
        overlay->setMessage(bluetoothEnabled
                                ? Strings::AttendeeOverlaySeeNearbyAttendeesMustBeOnAttendeeList()
                                : Strings::AttendeeOverlaySeeNearbyAttendeesBluetoothEnabledAndMustBeOnAttendeeList());
        offersJoin = true;
        offersBluetooth = !bluetoothEnabled;
    }
    // A button that is not offered is never created, so its getter stays null. When both are
    // offered, joining comes first.
    QList<Button *> buttons;
    if (offersJoin) {
        overlay->m_joinAttendeeListButton = overlayButtonWithTitle(Strings::AttendeeOverlayJoinTheList());
        overlay->m_joinAttendeeListButton->setObjectName(u"nearby_join_attendee_list"_s);
        buttons.append(overlay->m_joinAttendeeListButton);
    }
    if (offersBluetooth) {
        overlay->m_enableBluetoothButton = overlayButtonWithTitle(Strings::AttendeeOverlayEnableBluetooth());
        overlay->m_enableBluetoothButton->setObjectName(u"nearby_enable_bluetooth"_s);
        buttons.append(overlay->m_enableBluetoothButton);
    }
    overlay->setButtons(buttons);
    return overlay;
}

KVQAttendeeNearbyViewController::KVQAttendeeNearbyViewController() {
    // Notices can arrive before the view is loaded; reload() ignores those.
    notifications().observe(kCBCentralManagerDidChangeStateNotification, this, [this](const Notice &) { reload(); });
    // Without a store yet, the one that a later start of the service makes is heard too.
    if (const std::shared_ptr<KVQNearbyAttendeePresence> presence =
            KVQSmartNetworkingService::sharedInstance().presence())
        presence->registerUpdatesNotificationReceiver(this, [this](const Notice &) { reload(); });
    else
        notifications().observe(kKVQPresenceDidReceiveUpdatesNotification, this, [this](const Notice &) { reload(); });
}

void KVQAttendeeNearbyViewController::viewDidLoad() {
    view()->setObjectName(u"attendees_nearby"_s);
    auto *background = KVQTiledTextureView::detailBackground();
    fill(view(), background);
    m_tableView = new TableView(TableView::Style::Plain, view());
    m_tableView->setObjectName(u"attendees_nearby_table"_s);
    m_tableView->setBackgroundColor(style::kClear);
    m_tableView->setSeparatorColor(style::kClear);
    m_tableView->setContentInset({0, 20, 0, 0});
    m_tableView->setDelegate(this);
    // The model's constructor registers its cell with the table, so the table has to exist first.
    // The table gets a plain pointer to the model, which m_model keeps alive.
    m_model = std::make_unique<KVQAttendeeNearbyModel>(*m_tableView);
    m_tableView->setDataSource(m_model.get());
}

void KVQAttendeeNearbyViewController::viewDidLayoutSubviews() {
    m_tableView->setGeometry(view()->rect());
    if (m_overlay) {
        // The overlay may take nine tenths of the width and is then centred at the size it asks
        // for. In a view of 400 by 600 it is offered 360; if it asks for 360 by 200, it lands at
        // 20, 200.
        const int width = view()->width() * 9 / 10;
        const QSize size = m_overlay->sizeThatFits({width, view()->height()});
        m_overlay->setGeometry(
            QRect(QPoint((view()->width() - size.width()) / 2, (view()->height() - size.height()) / 2), size));
    }
}

// True if any one condition for listing attendees fails. When it is false, the overlay can still
// appear, because a load may find nobody.
bool KVQAttendeeNearbyViewController::shouldForceOverlay() const {
    const Event::Ptr event = Event::selectedEvent();
    return rangeOf(event) != RangePosition::Within || !KVQBluetoothCapability::sharedInstance().isBluetoothEnabled() ||
           !isOnAttendeeList(event);
}

// Joining is reported from within the policy's own call, so the reload is queued on the main queue
// instead of running inside that call.
void KVQAttendeeNearbyViewController::reloadLater() {
    mainQueue().async(this, [this] { reload(); });
}

void KVQAttendeeNearbyViewController::reload() {
    // The table and the model are made in viewDidLoad and are null until then, and both branches
    // below use them.
    if (!isViewLoaded())
        return;
    if (shouldForceOverlay())
        showOverlay();
    else
        updateModel();
}

void KVQAttendeeNearbyViewController::updateModel() {
    // Until the completion runs, the previous rows or overlay stay on screen. It asks the model
    // rather than its own load for the result, so a load overtaken by a later one still shows the
    // later one's attendees.
    m_model->loadWithPresence(KVQSmartNetworkingService::sharedInstance().presence(), guarded(this, [this] {
                                  if (m_model->hasAttendees())
                                      hideOverlay();
                                  else
                                      showOverlay();
                                  // Needed in both cases: the model does not tell the table that
                                  // its list was replaced, and the row count must match the new
                                  // list.
                                  m_tableView->reloadData();
                              }));
}

void KVQAttendeeNearbyViewController::showOverlay() {
    m_tableView->hide();
    // Deleted later rather than at once, because this may be reached while one of the old
    // overlay's buttons is still handling its tap.
    if (m_overlay)
        m_overlay->deleteLater();
    const Event::Ptr event = Event::selectedEvent();
    // Screen 0 always yields an overlay, so the result is used without a null test.
    m_overlay = KVQAttendeeOverlayView::overlayForScreen(
        0, rangeOf(event), KVQBluetoothCapability::sharedInstance().isBluetoothEnabled(), isOnAttendeeList(event));
    m_overlay->setParent(view());
    if (Button *join = m_overlay->joinAttendeeListButton())
        join->tapped.connect(this, [this] { didTapJoinAttendeeList(); });
    if (Button *enable = m_overlay->enableBluetoothButton())
        enable->tapped.connect(this, [this] { didTapEnableBluetooth(); });
    // Qt hides a widget when its parent is set, so it has to be shown explicitly.
    m_overlay->show();
    // Adding a child does not resize the view, so the new overlay is placed by a direct call.
    viewDidLayoutSubviews();
}

void KVQAttendeeNearbyViewController::hideOverlay() {
    // The hidden overlay is kept until the next showOverlay() replaces it.
    if (m_overlay)
        m_overlay->hide();
    m_tableView->show();
}

void KVQAttendeeNearbyViewController::didTapEnableBluetooth() {
    KVQBluetoothCapability::sharedInstance().enableBluetoothCompletion({});
    const Event::Ptr event = Event::selectedEvent();
    // Logged on the tap, without waiting for Bluetooth's answer. Without a selected event both
    // event fields are empty strings.
    KVQMetricsManager::sharedInstance().logMetric(
        u"app_services_action"_s, {{u"context"_s, u"attendee nearby list"_s},
                                   {u"action"_s, u"enabled"_s},
                                   {u"service"_s, u"bluetooth"_s},
                                   {u"entity_oid"_s, event ? lf_coalesceString(event->oid) : QString()},
                                   {u"event_shortname"_s, event ? lf_coalesceString(event->shortName) : QString()}});
}

void KVQAttendeeNearbyViewController::didTapJoinAttendeeList() {
    const Event::Ptr event = Event::selectedEvent();
    // Held in a member because the policy has to outlive this method to report back. Joining
    // returns through attendeeListPolicyDidJoinAttendeeList() and reloadLater(); another tap
    // replaces the policy.
    m_policy = std::make_shared<KVQAttendeeListPolicy>(false, event ? event->user() : nullptr, event);
    m_policy->setAttendeeFragment(u"nearby"_s);
    m_policy->setDelegate(this);
    m_policy->presentRestrictedDialog();
}

void KVQAttendeeNearbyViewController::didSelectRow(TableView &table, IndexPath indexPath) {
    table.deselect();
    // The item can be null if the list has changed since the row was drawn; the tap then opens
    // nothing.
    if (const auto item = m_model->itemAtIndexPath(indexPath))
        KVQOpenUrl(KVQDetailUrl(Attendee::tableName(), item->oid));
}

} // namespace qh

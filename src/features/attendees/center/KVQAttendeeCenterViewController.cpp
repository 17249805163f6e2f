/*
 * Hosts the attendee list and, where the event offers it, the nearby screen as two children of one
 * container, switched by a segmented control. Route parameters set the title, the first segment
 * and whether to ask about joining; they must arrive before the view loads to affect the first
 * two. Each appearance refreshes the right bar button and runs the policy check, as does a URL
 * opened on the screen. Joining goes through a `KVQAttendeeListPolicy`, which reports back here so
 * that the button, the visible child and the list sync follow. Hiding or showing oneself is a
 * separate request, sent after a sheet and a confirmation.
 */
#include "features/attendees/center/KVQAttendeeCenterViewController.h"

#include "features/attendees/list/KVQAttendeeListController.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/controllers/ScreenInFront.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/Alert.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Device.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QPixmap>

namespace qh {
namespace {

using namespace QuillhavenStrings;

const QString kFragmentKey = u"fragment"_s;
const QString kTitleKey = u"title"_s;
const QString kJoinIntentKey = u"join_intent"_s;
constexpr Seconds kSegmentDissolve{0.1};

// Does nothing when there is no background manager for an event.
void runEventProcess(const QString &identifier) {
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager())
        manager->runBackgroundProcessWithIdentifier(identifier);
}

BarButtonItemPtr attendeeSettingsButton(Owner owner, Job action) {
    const BarButtonItemPtr item =
        BarButtonItem::withIcon(lf_bundleImageNamed(u"nav/icons/nav-attendee-opt.png"_s),
                                QuillhavenStrings::SettingsTitle(), std::move(owner), std::move(action));
    item->setAccessibilityIdentifier(u"attendees_settings"_s);
    return item;
}

} // namespace

KVQAttendeeControlView::KVQAttendeeControlView()
    : m_segmentedControl(new SegmentedControl({AttendeesSegmentedTitle(), NearbyAttendeesTitle()})) {
    setBackgroundColor(themeColor(u"nav_bar_background"_s, style::kGroupedBackground));
    const QColor text = themeColor(u"nav_bar_text"_s, style::kText);
    m_segmentedControl->setColors(text, themeColor(u"nav_bar_background"_s, Qt::white), text);
    m_segmentedControl->setSelectedIndex(0);
    // Equal stretches on both sides keep the control centred whatever the width of the strip.
    row({stretch(), m_segmentedControl, stretch()}).margins(style::kMargin, 6).into(this);
}

// The strip keeps its fixed height and the contained view takes all the rest.
KVQAttendeeCenterView::KVQAttendeeCenterView() : m_controlView(new KVQAttendeeControlView), m_containedView(new View) {
    m_controlView->setFixedHeight(kControlHeight);
    column({m_controlView, grow(m_containedView)}).into(this);
}

void KVQAttendeeCenterView::setShowSmartNetworkingControls(bool show) {
    m_showSmartNetworkingControls = show;
    m_controlView->setVisible(show);
}

// Both children exist from construction, so query parameters can reach the list before any view is
// loaded. The nearby controller may be null, and each use of it has to allow for that.
KVQAttendeeCenterViewController::KVQAttendeeCenterViewController()
    : m_attendeeListController(std::make_shared<KVQAttendeeListController>()),
      m_attendeeNearbyController(port<NearbyAttendeesScreen>().makeNearbyScreen()) {}

KVQAttendeeCenterViewController::~KVQAttendeeCenterViewController() = default;

void KVQAttendeeCenterViewController::setQueryParams(const Value::Object &params) {
    AttendeeDirectoryPage::setQueryParams(params);
    // The list gets its own copy, so a parameter that is removed later through this method
    // disappears from both.
    m_attendeeListController->setQueryParams(params);
}

void KVQAttendeeCenterViewController::parseQueryParamsAndDoSetup() {
    // A title of blanks alone is ignored, which leaves the localized title in place.
    if (const MaybeText title = queryParam(kTitleKey); lf_isStringWithAnyVisibleText(title))
        m_routeTitle = title;
}

KVQAttendeeCenterView *KVQAttendeeCenterViewController::centerView() const {
    // The cast relies on `loadView()` making exactly this type. The result is null until the view
    // has loaded.
    return static_cast<KVQAttendeeCenterView *>(viewIfLoaded());
}

QWidget *KVQAttendeeCenterViewController::loadView() {
    return new KVQAttendeeCenterView;
}

void KVQAttendeeCenterViewController::viewDidLoad() {
    const LFLocalizationAndAccessibility title = LFLocalizationAndAccessibilityManager::AttendeesTitle();
    setTitle(m_routeTitle.value_or(title.localizedString.value_or(QString())));
    view()->setObjectName(title.accessibilityIdentifier.value_or(QString()));

    const Event::Ptr event = Event::selectedEvent();
    // The strip is pointless with one segment, so the event must have proximity and the nearby
    // screen must exist.
    const bool hasNearby = event && event->hasProximity() && m_attendeeNearbyController;
    centerView()->setShowSmartNetworkingControls(hasNearby);
    centerView()->segmentedControl()->changed.connect(this, [this](int index) { didSelectSegment(index); });

    // A "nearby" fragment for an event without that screen falls through to the list. The child is
    // set explicitly in both branches, so the first one appears even if setting the index reports
    // no change.
    if (hasNearby && queryParam(kFragmentKey) == u"nearby"_s) {
        centerView()->segmentedControl()->setSelectedIndex(1);
        setSelectedViewController(m_attendeeNearbyController);
    } else {
        centerView()->segmentedControl()->setSelectedIndex(0);
        setSelectedViewController(m_attendeeListController);
    }
}

void KVQAttendeeCenterViewController::didSelectSegment(int index) {
    if (index == 0)
        setSelectedViewController(m_attendeeListController);
    else if (index == 1 && m_attendeeNearbyController)
        setSelectedViewController(m_attendeeNearbyController);
}

void KVQAttendeeCenterViewController::setSelectedViewController(const ViewControllerPtr &controller) {
    // Choosing the current child again is a no-op, so it is neither removed nor faded against
    // itself.
    if (!controller || controller.get() == m_selectedViewController)
        return;
    QWidget *container = centerView()->containedView();
    QWidget *outgoingView = m_selectedViewController ? m_selectedViewController->viewIfLoaded() : nullptr;
    // The picture must be taken before the outgoing child is removed. It stays empty for the first
    // child and when animations are off.
    const QPixmap outgoing = outgoingView && Animation::isEnabled() ? outgoingView->grab() : QPixmap();
    if (m_selectedViewController)
        m_selectedViewController->removeFromParent();
    // Only a weak pointer: the two member shared pointers own the children, so the one not shown
    // survives and keeps its state.
    m_selectedViewController = controller.get();
    embedChild(controller, container);
    // The old segment fades out over the new one.
    dissolve(container, outgoing, kSegmentDissolve);
}

void KVQAttendeeCenterViewController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    updateAttendeeJoinButton(false);
}

void KVQAttendeeCenterViewController::viewDidAppear(bool) {
    checkAttendeePolicy();
}

// A route can reach this screen while it is already in front, so the check made on appearing is
// repeated here.
void KVQAttendeeCenterViewController::navigatorDidOpenUrlString(const QString &) {
    checkAttendeePolicy();
    updateAttendeeJoinButton(false);
}

// Join is offered to someone not on the list of an open event while online; Settings to someone on
// it when the feature flag allows hiding. For example, an online visitor gets Join, and after
// joining the next call swaps it for Settings if the flag is on.
void KVQAttendeeCenterViewController::updateAttendeeJoinButton(bool) {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    const bool isAttendee = user && user->isAttendeeInEvent(event);
    const bool isInviteOnly = event && event->inviteOnly.value_or(false);
    if (event && !isInviteOnly && !isAttendee && Reachability::isOnline()) {
        // The remembered kind avoids replacing the item with an identical one at each appearance.
        if (m_rightButton != RightButton::Join)
            navigationItem().setRightBarButtonItem(addButtonWithTarget(this, [this] { didTouchJoinAttendeeList(); }));
        m_rightButton = RightButton::Join;
    } else if (isAttendee && KVQFeatureFlags::hideAttendeeEnabled()) {
        if (m_rightButton != RightButton::Settings)
            navigationItem().setRightBarButtonItem(
                attendeeSettingsButton(this, [this] { didTouchAttendeeSettingsButton(); }));
        m_rightButton = RightButton::Settings;
    }
    // Otherwise the bar keeps what it shows, the add button too.
}

// Runs on the first visit of the event's directory, and for a route that asks to join. Such a request counts once,
// and only when this app's own sign-in led back here; otherwise the user is asked.
void KVQAttendeeCenterViewController::checkAttendeePolicy() {
    const Event::Ptr event = Event::selectedEvent();
    if (!event || !event->oid)
        return;
    const bool isFirstVisit = KVQOneTimeAction::testAndSetKey(kOneTimeActionKeyAttendeeList, *event->oid);
    const bool asksToJoin = queryParams().contains(kJoinIntentKey);
    // The request is taken out of the parameters before anything else is decided. Otherwise each
    // return to the screen, which runs this check again, would ask once more.
    if (asksToJoin) {
        Value::Object params = queryParams();
        params.remove(kJoinIntentKey);
        setQueryParams(params);
    }
    if ((!isFirstVisit && !asksToJoin) || !Reachability::isOnline())
        return;
    // The stored choice is consumed only when the route asks to join. If the route asks but no
    // choice was stored, the intent is false and a signed-in user gets the ordinary join prompt.
    const bool hasIntent = asksToJoin && KVQAttendeeListPolicy::consumeJoiningIntent(*event->oid);
    // The local pointer may be the only owner here; the callbacks of a queued alert keep the
    // policy alive after this method returns.
    const auto policy = std::make_shared<KVQAttendeeListPolicy>(hasIntent, event->user(), event);
    policy->setDelegate(this);
    policy->presentRestrictedDialog();
}

void KVQAttendeeCenterViewController::didTouchJoinAttendeeList() {
    const Event::Ptr event = Event::selectedEvent();
    if (!event)
        return;
    // Tapping the button is not a stored intent, so the policy asks for confirmation first.
    const auto policy = std::make_shared<KVQAttendeeListPolicy>(false, event->user(), event);
    policy->setDelegate(this);
    // The fragment names the segment to come back to after a sign-in. The null test in the second
    // branch keeps an unset selection from matching a nearby controller that is null too.
    if (m_selectedViewController == m_attendeeListController.get())
        policy->setAttendeeFragment(u"list"_s);
    else if (m_selectedViewController && m_selectedViewController == m_attendeeNearbyController.get())
        policy->setAttendeeFragment(u"nearby"_s);
    else
        policy->setAttendeeFragment(QString());
    policy->presentRestrictedDialog();
}

void KVQAttendeeCenterViewController::attendeeListPolicyDidJoinAttendeeList(KVQAttendeeListPolicy &policy) {
    // The job runs later, so it takes shared ownership of the policy; the reference alone could
    // dangle by then.
    mainQueue().async(
        this, [this, policy = std::static_pointer_cast<KVQAttendeeListPolicy>(policy.shared_from_this())] {
            updateAttendeeJoinButton(true);
            // The visible child is told only if it implements the delegate too; otherwise the cast
            // gives null.
            if (auto *child = dynamic_cast<KVQAttendeeListPolicyDelegate *>(m_selectedViewController.data()))
                child->attendeeListPolicyDidJoinAttendeeList(*policy);
            // Runs the list sync so that the stored list can catch up with the new membership.
            runEventProcess(kKVQAttendeeListSync);
        });
}

void KVQAttendeeCenterViewController::didTouchAttendeeSettingsButton() {
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    const bool isVisible = user && user->isVisibleInEvent(event);
    const auto sheet = std::make_shared<ActionSheet>();
    sheet->addButton(EditAttendeeProfile(), [] { KVQShowUserProfile(); });
    // The present state decides both the label and the action: a visible user is offered hiding,
    // so `isVisible` is passed on as `hide`.
    sheet->addButton(isVisible ? HideOnAttendeeList() : ShowOnAttendeeList(),
                     [this, isVisible, owner = QPointer(this)] {
                         // The sheet may outlast this screen, so the handler checks that the
                         // controller still exists before using it.
                         if (owner)
                             confirmVisibilityChange(isVisible);
                     });
    sheet->addCancelButton(CancelButtonTitle());
    const BarButtonItemPtr item = navigationItem().rightBarButtonItem();
    // On a tablet the sheet is attached to the bar button it came from, if there is one.
    if (Device::isTablet() && item)
        sheet->showFrom(item->anchor());
    else
        sheet->show();
}

void KVQAttendeeCenterViewController::confirmVisibilityChange(bool hide) {
    // Collected before the alert is queued, so the request carries the token and event secret that
    // held when the question was asked.
    const Value::Object parameters = hideShowParameters();
    const LFLocalizationAndAccessibility warning =
        hide ? LFLocalizationAndAccessibilityManager::AttendeesHideOnAttendeeListWarning()
             : LFLocalizationAndAccessibility::newWithLocalizedString(ShowOnAttendeeListWarning());
    const AlertPtr alert = lf_alertWithTitle(AreYouSureQuestion(), warning.localizedString.value_or(QString()));
    if (warning.accessibilityIdentifier)
        alert->setAccessibilityIdentifier(*warning.accessibilityIdentifier);
    alert->addCancelButton(CancelButtonTitle());
    alert->addButton(YesButtonTitle(), [this, hide, parameters, owner = QPointer(this)] {
        if (owner)
            changeVisibility(hide, parameters);
    });
    lf_enqueue(alert);
}

void KVQAttendeeCenterViewController::changeVisibility(bool hide, const Value::Object &parameters) {
    // A failure is told only while the user still has this screen in front of them, and the syncs that follow a
    // change run only for the event and the user it was made for.
    const ScreenInFront asked(*this);
    // Event and token are noted before sending, to compare with those in force when the reply
    // arrives. The callback captures no controller, so it can run after the screen is gone.
    const MaybeText eventOid = Event::selectedEventOid();
    const MaybeText token = KVQUserToken();
    attendeeVisiblityClient()->put(
        hide ? u"hide.json"_s : u"unhide.json"_s, parameters, [asked, eventOid, token](const HttpReply &reply) {
            if (reply.error) {
                if (asked.holds())
                    lf_enqueueAlertWithTitle(ConnectionFailureError(), CheckConnectivityMessage(), OKButtonTitle());
                else
                    logInfo("The change of visibility on the attendee list failed after the user went on");
                return;
            }
            // If the user switched from one event to another meanwhile, the syncs would run for
            // the wrong one, so the reply is only logged.
            if (Event::selectedEventOid() != eventOid || KVQUserToken() != token) {
                logInfo(
                    "The change of visibility on the attendee list was answered after the event or the user changed");
                return;
            }
            runEventProcess(kKVQAttendeeListSync);
            runEventProcess(kKVQUserInfoSyncOperation);
        });
}

// Makes a new client on each call, bound to the event selected at that moment; the caller adds
// only "hide.json" or "unhide.json".
std::shared_ptr<KVQBaseHttpClient> KVQAttendeeCenterViewController::attendeeVisiblityClient() {
    const MaybeText eventOid = Event::selectedEventOid();
    return std::make_shared<KVQBaseHttpClient>(formatText("%@/client/v3/events/%@/attendee_directory/",
                                                          KVQWebServiceClientHelper::plinthworksUrl(),
                                                          eventOid.value_or(QString())));
}

Value::Object KVQAttendeeCenterViewController::hideShowParameters() {
    Value::Object parameters{{u"access_token"_s, KVQUserToken()}};
    // The secret is sent only when the event has a non-empty one, so the key is absent rather than
    // blank.
    if (const Event::Ptr event = Event::selectedEvent(); event && lf_hasText(event->eventSecret))
        parameters.insert(u"event_secret"_s, event->eventSecret);
    return parameters;
}

} // namespace qh

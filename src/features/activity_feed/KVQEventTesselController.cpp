/*
 * Runs the event's social hub: a header with three segments over the one child that is chosen.
 * selectSegment keeps the header, the stored setting, the child and the bar's button in step. A
 * request to post comes from the bar or from an empty feed and leads to a sign-in prompt or to a
 * choice of post. The composer port then reports the start, the end and the progress earned, which
 * drive the toasts, the refresh of both feeds and the game actions.
 */
#include "features/activity_feed/KVQEventTesselController.h"

#include "features/activity_feed/KVQActivityFeedViewController.h"
#include "features/notifications/KVQNotificationsController.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/overlays/ActionSheet.h"
#include "model/content/Notification.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "navigation/screens/BarButtons.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "views/KVQSegmentedControlHeader.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

// Holds the segment's number as text, such as "1" for AllActivity, so reordering the segments
// would change what stored values mean.
const QString kLastTabSetting = u"lastTabViewedInEventTessel"_s;
/// In the order of the segments.
const QStringList kFragments{u"mytessel"_s, u"allactivity"_s, u"notifications"_s};

constexpr Seconds kSlowPostTime{1};
/// The service takes a moment before it lists a post.
constexpr Seconds kPublishingTime{3};
constexpr Seconds kGameProgressDelay{1};
constexpr int kToastOffset = -70;

/// Who is signed in, if anyone.
MaybeText signedInToken() {
    // Nothing both when there is no user and when the user is not authenticated. compose compares
    // two of these to see whether the poster is still the one signed in.
    const UserPtr user = User::currentUser();
    return user && user->isAuthenticated() ? user->accessToken() : std::nullopt;
}

} // namespace

KVQEventTesselController::KVQEventTesselController()
    : m_event(Event::selectedEvent()), m_myFeed(std::make_shared<KVQActivityFeedViewController>(FeedType::MyFeed)),
      m_allActivity(std::make_shared<KVQActivityFeedViewController>(FeedType::AllActivity)),
      m_notifications(std::make_shared<KVQNotificationsController>()), m_postButton(addButtonWithTarget(this, [this] {
          // m_postButton is still unset while this lambda is made, but is read only at a tap. The
          // weak pointer keeps a waiting prompt from holding on to the button.
          didRequestAddGeneralPost(
              [button = std::weak_ptr(m_postButton)](bool isEnabled) {
                  if (const BarButtonItemPtr post = button.lock())
                      post->setEnabled(isEnabled);
              },
              true);
      })) {}

void KVQEventTesselController::viewDidLoad() {
    using namespace LFLocalizationAndAccessibilityManager;
    // Counts once for each loaded view, not at each return to the screen.
    port<GameActions>().actionOccured(GameTrigger::ViewActivityFeed, m_event);
    setTitle(ActivityFeedTitle().localizedString.value_or(QString()));
    view()->setObjectName(ActivityFeedTitle().accessibilityIdentifier.value_or(QString()));

    m_header = new KVQSegmentedControlHeader({ActivityFeedSegmentTitleMyFeed(), ActivityFeedSegmentTitleAllAcitivity(),
                                              ActivityFeedSegmentTitleNotifications()});
    // Cleared before the handler is connected, so that -1 can't reach selectSegment, where it is
    // no valid position in the list of children.
    m_header->segmentedControl()->setSelectedIndex(-1);
    m_header->segmentedControl()->changed.connect(this, [this](int index) { selectSegment(Segment(index)); });
    m_content = new View;
    column({m_header, grow(m_content)}).into(view());

    notifications().observe(kKVQNotificationDidChangeNotificationReadCount, this,
                            [this](const Notice &) { updateUnreadNotificationsCount(); });
    notifications().observe(kLFNotificationNameCreateSocialShareTapped, this, [this](const Notice &notice) {
        // The sender is the empty feed's button, if it is still on this screen.
        QPointer<QWidget> sender;
        // The sender is only compared with widgets known to be alive under this view. If none
        // matches, the pointer stays null and there is nothing to enable or disable.
        for (QWidget *widget : view()->findChildren<QWidget *>()) {
            if (widget == notice.sender)
                sender = widget;
        }
        didRequestAddGeneralPost(
            [sender](bool isEnabled) {
                if (sender)
                    sender->setEnabled(isEnabled);
            },
            false);
    });
    notifications().observe(kLFNotificationNameViewNotificationsTapped, this,
                            [this](const Notice &) { selectSegment(Notifications); });
}

void KVQEventTesselController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    updateUnreadNotificationsCount();
    // The route's fragment wins at every appearance, back from a thread or a post too.
    if (const auto segment = segmentToShow())
        selectSegment(*segment);
    else if (!m_selected)
        showChild(m_allActivity);
}

std::optional<KVQEventTesselController::Segment> KVQEventTesselController::segmentToShow() const {
    // The fragment "notifications" gives 2. An unknown one gives -1, and the stored number
    // decides, or AllActivity if none is stored. A stored 7 is out of range and gives nothing:
    // viewWillAppear then keeps the present child, or shows all activity if there is none yet.
    qint64 index = kFragments.indexOf(queryParam(u"fragment"_s).value_or(QString()));
    if (index < 0) {
        const MaybeText stored = KVQSettingsHelper::settingValueForName(kLastTabSetting);
        index = stored ? Value(*stored).toInteger() : qint64(AllActivity);
    }
    return index >= 0 && index < SegmentCount ? std::optional(Segment(index)) : std::nullopt;
}

void KVQEventTesselController::selectSegment(Segment segment) {
    // After a tap the control already has this index; after a route, a stored choice or a notice
    // it may not.
    if (m_header->segmentedControl()->selectedIndex() != segment)
        m_header->segmentedControl()->setSelectedIndex(segment);
    // A segment opened by a route is stored as well, and so becomes the place to return to.
    KVQSettingsHelper::setValue(QString::number(segment), kLastTabSetting, true, SettingsType::Event);
    // The list must stay in the order of the Segment enum, whose value is the position.
    showChild(ViewControllers{m_myFeed, m_allActivity, m_notifications}.at(segment));
    // Comes after showChild, because shouldShowGeneralPostButton reads m_selected.
    navigationItem().setRightBarButtonItem(shouldShowGeneralPostButton() ? m_postButton : nullptr);
}

void KVQEventTesselController::showChild(const ViewControllerPtr &child) {
    // Only the chosen one is a child: announcements count as read as soon as their list appears.
    if (child == m_selected)
        return;
    if (m_selected)
        m_selected->removeFromParent();
    m_selected = child;
    embedChild(child, m_content);
}

void KVQEventTesselController::updateUnreadNotificationsCount() {
    m_header->setBadgeCount(static_cast<int>(Notification::unreadCount()), Notifications);
}

bool KVQEventTesselController::shouldShowGeneralPostButton() const {
    if (!m_event || m_selected == m_notifications || !port<FeedComposer>().canCompose())
        return false;
    // Having no user does not hide the button: a tap then leads to the sign-in prompt.
    const UserPtr user = m_event->user();
    return m_event->eventSharingLevel() != SharingLevel::Off && !(user && user->isBlockedFromEvent(m_event));
}

void KVQEventTesselController::didRequestAddGeneralPost(const SenderEnabling &setSenderEnabled, bool isFromBar) {
    using namespace QuillhavenStrings;
    // Signing in does not carry on with the post. The prompt's completion only enables the sender
    // again, and the user has to ask once more.
    if (!KVQIsAuthenticatedUser()) {
        promptToLogIn(setSenderEnabled);
        return;
    }
    const auto sheet = std::make_shared<ActionSheet>(EventTesselActionSheetTitle());
    sheet->addButton(EventTesselActionSheetOptionText(),
                     guarded(this, [this] { compose(FeedComposer::PostType::Text); }));
    sheet->addButton(EventTesselActionSheetOptionPhoto(),
                     guarded(this, [this] { compose(FeedComposer::PostType::Photo); }));
    sheet->addCancelButton(EventTesselActionSheetOptionCancel());
    if (isFromBar)
        sheet->showFrom(m_postButton->anchor());
    else
        sheet->show();
}

void KVQEventTesselController::promptToLogIn(const SenderEnabling &setSenderEnabled) {
    // Both buttons share this flag. A second request returns before its own sender is disabled, so
    // nothing needs to enable that one later.
    if (std::exchange(m_isPromptingToLogIn, true))
        return; // A prompt is waiting already.
    setSenderEnabled(false);
    lf_enqueueWithCompletion(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl(appUrlScheme()),
                             guarded(this, [this, setSenderEnabled] {
                                 m_isPromptingToLogIn = false;
                                 setSenderEnabled(true);
                             }));
}

void KVQEventTesselController::compose(FeedComposer::PostType type) {
    const auto didStart = [this] {
        // Only a post that takes longer than a second gets this toast, as didFinishShare stops the
        // timer.
        m_slowPost.start(kSlowPostTime, [this] { showToast(QuillhavenStrings::EventTesselPostSubmitted()); });
    };
    const auto didAward = [this](const QList<GameTrigger> &triggers) {
        // What a post earns is its poster's in this event: nobody's, once either has changed.
        const MaybeText poster = signedInToken();
        // The poster is noted when the award arrives and checked again after the delay. The test
        // for no poster is needed as well, since two missing tokens would compare equal.
        callAfter(kGameProgressDelay, this, [this, triggers, poster] {
            if (!poster || signedInToken() != poster || !m_event || Event::selectedEventOid() != m_event->oid)
                return;
            for (const GameTrigger trigger : triggers)
                port<GameActions>().actionOccured(trigger, m_event);
        });
    };
    // The port may report on any thread, so all three callbacks go through guarded.
    port<FeedComposer>().compose(
        type, *this, {guarded(this, didStart), guarded(this, [this] { didFinishShare(); }), guarded(this, didAward)});
}

void KVQEventTesselController::didFinishShare() {
    m_slowPost.stop();
    // A post that takes 0.4 seconds shows no "submitted" toast; 3 seconds after its end comes the
    // toast of success, and both feeds load. The one out of sight can load too, as refreshFeed
    // uses only its list.
    callAfter(kPublishingTime, this, [this] {
        showToast(QuillhavenStrings::EventTesselPostSucceeded());
        m_allActivity->refreshFeed();
        m_myFeed->refreshFeed();
    });
}

void KVQEventTesselController::showToast(const QString &text) {
    // m_content exists only from viewDidLoad on, so no toast may be asked for earlier.
    KVQToastView::toastWithText(text, m_content, kToastOffset);
}

} // namespace qh

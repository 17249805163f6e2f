/*
 * Picks the prompt for a user who may or may not join an event's attendee list, and carries out
 * the answer. Four facts are packed into a bit key, which selects an alert, a join without a
 * prompt, or nothing. The alert's buttons lead either to a sign-in or to the two requests that
 * associate the user with the event and fetch their info again. A choice made before a sign-in is
 * kept in a process-wide set, outside the policy, until `consumeJoiningIntent()` takes it out.
 * Alert and timer callbacks hold a shared pointer to the policy, so it must be owned by a
 * `shared_ptr`.
 */
#include "features/attendees/KVQAttendeeListPolicy.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controllers/Window.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/accounts/WebAuthFlow.h"
#include "views/KVQNotificationBarViewController.h"

#include <QPointer>
#include <QSet>
#include <QUrl>

namespace qh {
namespace {

using namespace QuillhavenStrings;

/// A quicker answer would only make the overlay flicker.
constexpr Seconds kMinimumOverlayTime{1};

/// The events whose list the user chose to join on the way to this app's sign-in. A choice counts for that sign-in
/// alone: when its screen closes without anybody signed in, it is forgotten.
QSet<QString> &pendingJoins() {
    // The static initialiser runs once, on first use, so the observer is registered before an
    // event can enter the set.
    static QSet<QString> &events = []() -> QSet<QString> & {
        static QSet<QString> chosen;
        notifications().observe(kLFWebAuthControllerDidHideNotification, Owner::forever(), [](const Notice &notice) {
            // Anything but an explicit success empties the whole set, whichever event was chosen.
            if (notice.userInfo.value(u"success"_s) != Value(true))
                chosen.clear();
        });
        return chosen;
    }();
    return events;
}

// An unset value becomes empty text, and reserved characters can't break the query: "a&b" turns
// into "a%26b".
QString escaped(const MaybeText &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value.value_or(QString())));
}

QPointer<ProgressOverlay> showOverlay() {
    return ProgressOverlay::showIn(getRootWindow(), false);
}

void hide(const QPointer<ProgressOverlay> &overlay) {
    // The overlay may have been destroyed before a late callback comes here; the QPointer is null
    // then.
    if (overlay)
        overlay->dismiss(false);
}

} // namespace

KVQAttendeeListPolicy::KVQAttendeeListPolicy(bool joiningIntent, std::shared_ptr<User> user,
                                             std::shared_ptr<Event> event)
    : KVQAccessPolicy(std::move(user), std::move(event)), m_hasJoiningIntent(joiningIntent) {}

bool KVQAttendeeListPolicy::consumeJoiningIntent(const QString &eventOid) {
    // `remove()` is true only if the event was in the set, so a second call for the same choice
    // returns false.
    return pendingJoins().remove(eventOid);
}

std::shared_ptr<KVQAttendeeListPolicy> KVQAttendeeListPolicy::self() {
    return std::static_pointer_cast<KVQAttendeeListPolicy>(shared_from_this());
}

// Reads the facts afresh on each call; a missing event or user counts as false. A signed-in user
// who is not on the list gives 2, or 2 + 8 = 10 when the event is invite-only.
int KVQAttendeeListPolicy::currentKey() const {
    const UserPtr eventUser = event() ? event()->user() : nullptr;
    const bool isAuthenticated = eventUser && eventUser->isAuthenticated();
    const bool isOnList = eventUser && eventUser->isAttendeeInEvent(event());
    const bool isInviteOnly = event() && event()->inviteOnly.value_or(false);
    return keyForJoiningIntent(m_hasJoiningIntent, isAuthenticated, isOnList, isInviteOnly);
}

void KVQAttendeeListPolicy::presentRestrictedDialog() {
    if (!event())
        return;
    // Null means there is nothing to ask: either no prompt fits, or the join was already started
    // while the key was handled.
    if (const AlertPtr alert = createAlertFromKey(currentKey()))
        lf_enqueue(alert);
}

AlertPtr KVQAttendeeListPolicy::createAlertFromKey(int key) {
    switch (key) {
    case 0:
        return joinAlert(false);
    case Authenticated:
        return joinAlert(true);
    case JoiningIntent | Authenticated:
        finishIntentToJoin();
        return nullptr;
    case Authenticated | InviteOnly:
        return inviteOnlyAlert();
    // Every key with `OnAttendeeList` ends here, and so does an intent without a signed-in user
    // (key 1).
    default:
        return nullptr;
    }
}

AlertPtr KVQAttendeeListPolicy::joinAlert(bool isAuthenticated) {
    const AlertPtr alert =
        lf_alertWithTitle(JoinTheAttendeeList(), AttendeesAccessContactAndRestrictedContentMessage());
    alert->addCancelButton(NoThankYouButtonTitle(), [self = self()] {
        if (auto *delegate = self->m_delegate.get())
            delegate->attendeeListPolicyDidCancelJoiningAttendeeList(*self);
    });
    // `isAuthenticated` is the state when the alert was built, not when the button is tapped.
    alert->addButton(JoinAttendeeListButtonTitle(), [self = self(), isAuthenticated] {
        if (isAuthenticated) {
            self->joinWithOverlay();
            return;
        }
        const QPointer<ProgressOverlay> overlay = showOverlay();
        callAfter(kMinimumOverlayTime, Owner::forever(), [self, overlay] {
            hide(overlay);
            lf_enqueue(self->loginAlert());
        });
    });
    return alert;
}

void KVQAttendeeListPolicy::joinWithOverlay() {
    // Taken before the request, so the overlay's minimum time includes the wait for the reply. A
    // reply after 0.3 s holds the overlay for 0.7 s more; one after 2.5 s gives a negative rest,
    // which is raised to 0.
    const Seconds deadline = Clock::uptime() + kMinimumOverlayTime;
    const QPointer<ProgressOverlay> overlay = showOverlay();
    joinAttendeeList([self = self(), overlay, deadline](bool success) {
        callAfter(std::max<Seconds>(deadline - Clock::uptime(), 0s), Owner::forever(), [self, overlay, success] {
            hide(overlay);
            if (!success)
                return;
            showJoinedAttendeeListAlert();
            if (auto *delegate = self->m_delegate.get())
                delegate->attendeeListPolicyDidJoinAttendeeList(*self);
        });
    });
}

// Needs an event: `presentRestrictedDialog()` has checked for one before an alert is built.
AlertPtr KVQAttendeeListPolicy::loginAlert() {
    const QString callbackUrl =
        formatText("%@attendees/?join_intent=true&eventOid=%@&fragment=%@", appUrlScheme().value_or(u"kv://"_s),
                   escaped(event()->oid), escaped(m_attendeeFragment));
    const QString eventOid = event()->oid.value_or(QString());
    return KVQLoginAlertView::loginAlertViewWithLogin([callbackUrl, eventOid] {
        // Recorded only when login is chosen, and before the sign-in starts, so its closing notice
        // finds the entry.
        pendingJoins().insert(eventOid);
        KVQUserHttpClient::authenticateToLanternFieldWithCallbackUrl(callbackUrl);
    });
}

AlertPtr KVQAttendeeListPolicy::inviteOnlyAlert() {
    if (isBlocked())
        return KVQBlockedUserAlertView::blockedUserAlert();
    return inviteOnlyAlertWithAuthCallbackUrl(formatText("%@", appUrlScheme().value_or(u"kv://"_s)));
}

bool KVQAttendeeListPolicy::isBlocked() const {
    return user() && user()->isBlockedFromEvent(Event::selectedEvent());
}

// Calls `completion` at once when a precondition fails, otherwise after the requests.
void KVQAttendeeListPolicy::joinAttendeeList(std::function<void(bool success)> completion) {
    if (!user() || !event()) {
        completion(false);
        return;
    }
    if (isBlocked()) {
        lf_enqueue(KVQBlockedUserAlertView::blockedUserAlert());
        completion(false);
        return;
    }
    const UserPtr joining = user();
    joining->httpClient()->associateUserToEvent(
        event()->oid, [joining, completion = std::move(completion)](bool associated, const MaybeError &) {
            if (!associated) {
                completion(false);
                return;
            }
            // Success means both requests worked: an association whose user info could not be
            // fetched is reported as false.
            joining->httpClient()->fetchAndPersistUserInfo(completion);
        });
}

// The user asked for this before signing in, so no prompt asks again; but the organiser's block still holds.
void KVQAttendeeListPolicy::finishIntentToJoin() {
    if (!user())
        return;
    if (isBlocked()) {
        lf_enqueue(KVQBlockedUserAlertView::blockedUserAlert());
        return;
    }
    const QPointer<ProgressOverlay> overlay = showOverlay();
    const UserPtr joining = user();
    // The callbacks hold the user and the overlay but not the policy, so they don't depend on its
    // lifetime.
    joining->httpClient()->associateUserToEvent(event()->oid, [joining, overlay](bool associated, const MaybeError &) {
        if (!associated) {
            hide(overlay);
            return;
        }
        joining->httpClient()->fetchAndPersistUserInfo([overlay](bool success) {
            hide(overlay);
            if (success)
                showJoinedAttendeeListAlert();
        });
    });
}

void KVQAttendeeListPolicy::showJoinedAttendeeListAlert() {
    KVQNotificationBarViewController::sharedInstance().showNotificationWithTitle(YouJoinedTheAttendeeList(), {}, {});
}

} // namespace qh

/*
 * Measures how long a signed-in attendee has been idle, and sends them through the log-in page
 * once the event's limit is exceeded. Interactions store a time stamp in the event settings, and
 * `isUserTimedOutForEvent` compares its age with the limit. `m_timedOutEventOid` freezes that
 * stamp from the moment a time-out is noticed until the log-in page has closed.
 * `reLogInIfNeededForEvent` starts the log-in and observes its end, which `handleLoginFinished`
 * turns into a fresh stamp or a logout.
 */
#include "events/services/LFLoginTimeoutHelper.h"

#include "foundation/KVQFeatureFlags.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/accounts/WebAuthFlow.h"

namespace qh {

namespace {

bool isSignedInTo(const Event::Ptr &event) {
    const UserPtr user = event ? event->user() : nullptr;
    return user && user->isAuthenticated();
}

bool timeoutAppliesTo(const Event::Ptr &event) {
    return KVQFeatureFlags::loginActivityTimeoutEnabled() && isSignedInTo(event);
}

/// Zero when no interaction is on record.
Seconds idleTime() {
    // The stamp holds whole seconds, while the clock is read in milliseconds. A stamp of 1000 read
    // at 1600500 ms gives 600.5 s, which already exceeds a limit of 600.
    const MaybeText stamp =
        KVQSettingsHelper::settingValueForName(kEventSettingsLastUserInteractionTimestamp, SettingsType::Event);
    if (!stamp)
        return 0s;
    return std::chrono::milliseconds(Clock::now().toMSecsSinceEpoch()) - Seconds(Value(*stamp).toInteger());
}

} // namespace

LFLoginTimeoutHelper &LFLoginTimeoutHelper::sharedInstance() {
    // Never deleted, so it stays usable while other statics are being destroyed at exit.
    static auto &helper = *new LFLoginTimeoutHelper;
    return helper;
}

void LFLoginTimeoutHelper::setLastUserInteractionTimeStampForEvent(EventRef event) {
    // Without the second test, touches made after the time-out would renew the stamp and lift it.
    // A null event stops at the first test, before `oid` is read.
    if (!isSignedInTo(event) || sharedInstance().m_timedOutEventOid == event->oid)
        return;
    KVQSettingsHelper::setValue(QString::number(Clock::now().toSecsSinceEpoch()),
                                kEventSettingsLastUserInteractionTimestamp, true, SettingsType::Event);
}

std::optional<Seconds> LFLoginTimeoutHelper::userTimeoutDurationForEvent(EventRef event) {
    // A missing, zero or negative limit switches the time-out off for the event.
    if (!event || event->loginTimeout.value_or(0) <= 0)
        return {};
    return Seconds(*event->loginTimeout);
}

bool LFLoginTimeoutHelper::isUserTimedOutForEvent(EventRef event) {
    const auto limit = userTimeoutDurationForEvent(event);
    return limit && timeoutAppliesTo(event) && idleTime() > *limit;
}

void LFLoginTimeoutHelper::eventDidOpen(EventRef event) {
    m_loginObservation.disconnect();
    m_timedOutEventOid = isUserTimedOutForEvent(event) ? event->oid : std::nullopt;
}

void LFLoginTimeoutHelper::obfuscateUIForEvent(EventRef event) {
    if (timeoutAppliesTo(event))
        port<LoginTimeoutScreens>().setCovered(true);
}

void LFLoginTimeoutHelper::unObfuscateUI() {
    port<LoginTimeoutScreens>().setCovered(false);
}

void LFLoginTimeoutHelper::reLogInIfNeededForEvent(EventRef event) {
    if (event)
        port<LoginTimeoutScreens>().loadCoverImage();
    if (!isUserTimedOutForEvent(event)) {
        m_timedOutEventOid.reset();
        return;
    }

    m_timedOutEventOid = event->oid;
    // Kept to tell later whether the same person came back. The user is not null here, since a
    // time-out requires a signed-in one.
    m_savedUserIdent = event->user()->ident();
    // Dropping an earlier observation first leaves one handler, however often this is called
    // before the log-in ends.
    m_loginObservation.disconnect();
    m_loginObservation = notifications().observe(kLFWebAuthControllerDidHideNotification, this,
                                                 [this](const Notice &notice) { handleLoginFinished(notice); });
    KVQUserHttpClient::reAuthenticateToLanternFieldAfterTimeout();
}

void LFLoginTimeoutHelper::handleLoginFinished(const Notice &notice) {
    m_loginObservation.disconnect();
    const UserPtr user = User::eventUser();
    if (!user) // The event was closed under the log-in page. Its next opening asks again.
        return;

    // Has to come before the new stamp, which is refused for as long as the event is marked as
    // timed out.
    m_timedOutEventOid.reset();
    const bool didLogIn = notice.userInfo[u"success"_s].toBool();
    if (didLogIn)
        setLastUserInteractionTimeStampForEvent(Event::selectedEvent());
    else
        user->logout();

    // The same person stays where they were; a failed log-in or a different user starts again from
    // the home screen.
    if (!didLogIn || user->ident() != m_savedUserIdent)
        port<LoginTimeoutScreens>().restartGuide();
}

} // namespace qh

#pragma once

#include "platform/Clock.h"
#include "platform/NotificationCenter.h"

namespace qh {

class Event;

inline const QString kEventSettingsLastUserInteractionTimestamp = u"lastUserInteractionTimestamp"_s;

/// Port: what the time-out does to the window. Main thread only.
struct LoginTimeoutScreens {
    virtual ~LoginTimeoutScreens() = default;
    /// Gives the cover the selected event's splash picture.
    virtual void loadCoverImage() {}
    virtual void setCovered(bool /*isCovered*/) {}
    /// Dismisses whatever is presented, and goes back to the guide's home screen.
    virtual void restartGuide() {}
};

/// Asks a signed-in attendee to log in again after more idle time than the event allows. Main thread only. An event is
/// the selected one, or null.
class LFLoginTimeoutHelper : public MainThreadObject {
public:
    using EventRef = const std::shared_ptr<Event> &;

    static LFLoginTimeoutHelper &sharedInstance();

    /// Does nothing from a time-out until its log-in has succeeded.
    static void setLastUserInteractionTimeStampForEvent(EventRef event);
    /// Nothing when the event sets no limit.
    static std::optional<Seconds> userTimeoutDurationForEvent(EventRef event);
    static bool isUserTimedOutForEvent(EventRef event);

    /// Notices a time-out before the guide appears, so that leaving during the splash does not undo it.
    void eventDidOpen(EventRef event);

    /// Hides the event's content while the app is in the background.
    void obfuscateUIForEvent(EventRef event);
    void unObfuscateUI();

    void reLogInIfNeededForEvent(EventRef event);

private:
    void handleLoginFinished(const Notice &notice);

    /// The event whose user has yet to log in again.
    MaybeText m_timedOutEventOid;
    MaybeText m_savedUserIdent;
    Connection m_loginObservation;
};

} // namespace qh

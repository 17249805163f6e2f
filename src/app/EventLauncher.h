#pragma once

#include "model/event/Event.h"
#include "platform/Dispatch.h"

namespace qh {

class KVQEventSplashController;

/// Takes the window from wherever it is into an event's guide, and out again. Main thread only; every job may be empty.
class EventLauncher : public MainThreadObject {
public:
    /// Prepares the event's databases, closes the open event, and shows the splash and then the guide. When the
    /// databases are unusable, `failed` runs before the user is told.
    void launchEvent(const Event::Ptr &event, Job completion = {}, Job failed = {});
    /// Until the guide is up, the launch has failed or the event has been left.
    bool isLaunching() const { return m_isLaunching; }
    void closeCurrentEvent(Job completion = {});
    /// Leaves the event, also while it is being opened.
    void closeEvent(Job guideClosed, Job contextCleared);
    void removeEventWithOid(const QString &oid);

private:
    void close(Job guideClosed, Job contextCleared);
    void showSplashAndSetUp(const Event::Ptr &event, bool wereAttendeesReset);
    void showEventSplashScreen();
    void didSetUp(int opening, const Event::Ptr &event, bool wereAttendeesReset);
    void dismissEventSplash(int opening, const Event::Ptr &event);
    void continueAfterSplashDismissedForEvent(int opening, const Event::Ptr &event);
    /// Whether no close or other opening has come since that one began.
    bool isStillOpening(int opening) const { return opening == m_opening; }

    std::shared_ptr<KVQEventSplashController> m_eventSplashController;
    bool m_isPreparing = false;
    bool m_isLaunching = false;
    /// Every opening and every close takes the next number, so that what comes late for an opening is known as such.
    int m_opening = 0;
};

} // namespace qh

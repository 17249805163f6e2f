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
    /// Until the guide is up or the launch has failed.
    bool isLaunching() const { return m_isLaunching; }
    void closeCurrentEvent(Job completion = {});
    void closeEvent(Job guideClosed, Job contextCleared);
    void removeEventWithOid(const QString &oid);

private:
    void showSplashAndSetUp(const Event::Ptr &event, bool wereAttendeesReset);
    void showEventSplashScreen();
    void didSetUp(const Event::Ptr &event, bool wereAttendeesReset);
    void dismissEventSplash(const Event::Ptr &event);
    void continueAfterSplashDismissedForEvent(const Event::Ptr &event);

    std::shared_ptr<KVQEventSplashController> m_eventSplashController;
    bool m_isPreparing = false;
    bool m_isLaunching = false;
};

} // namespace qh

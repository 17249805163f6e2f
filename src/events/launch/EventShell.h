#pragma once

#include "platform/Dispatch.h"
#include "platform/Text.h"

#include <memory>

namespace qh {

class Event;

/// Posted before any of the open event's services stops, and when all are gone.
inline const QString kLFEventWillCloseNotification = u"LFEventWillCloseNotification"_s;
inline const QString kLFEventDidCloseNotification = u"LFEventDidCloseNotification"_s;
/// Their user-info key, of the event's oid.
inline const QString kLFEventCloseOidKey = u"LFEventCloseOidKey"_s;

/// Port: the application, which switches between the directory and an event's guide. Main thread only. Every job may
/// be empty.
struct EventShell {
    virtual ~EventShell() = default;

    /// Closes the open event and opens this one. One that cannot be launched is ignored, and so is the completion.
    virtual void launchEvent(const std::shared_ptr<Event> &, Job completion = {}) { finish(completion); }
    /// From a launch until its guide is up, which then takes the place of every screen.
    virtual bool isLaunchingEvent() const { return false; }

    /// Pauses the downloads and closes the open event, if there is one.
    virtual void closeCurrentEvent(Job completion = {}) { finish(completion); }

    /// The close itself. `guideClosed` is the moment to show another screen.
    virtual void closeEvent(Job guideClosed, Job contextCleared = {}) {
        finish(guideClosed);
        finish(contextCleared);
    }

    /// Takes the event off the device, after closing it if it is open.
    virtual void removeEventWithOid(const QString & /*oid*/) {}

    virtual void launchEventDirectory() {}

    /// Leaves only the splash screen, since this version is no longer supported.
    virtual void lockdownApplication() {}

private:
    static void finish(const Job &job) {
        if (job)
            job();
    }
};

} // namespace qh

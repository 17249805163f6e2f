#pragma once

#include "platform/Dispatch.h"
#include "platform/Error.h"
#include "platform/Signal.h"
#include "platform/Text.h"
#include "platform/Timer.h"

#include <deque>

namespace qh {

class Event;

/// Posted by the event's splash screen each time it appears. An open waits for it.
inline const QString kEventSplashDidAppear = u"eventSplashDidAppear"_s;

/// Port: the theme engine. Main thread only.
struct EventTheme {
    virtual ~EventTheme() = default;
    /// Applies a package's theme, and saves it in the selected event's database; the error when it could not be saved.
    virtual MaybeError adoptThemeJson(const QString & /*json*/) { return std::nullopt; }
    /// Applies the theme that is saved there.
    virtual void reloadCurrentTheme() {}
    /// Asks the theme service for a newer one, and does not wait for it.
    virtual void fetchThemeJson() {}
};

/// Port: the chat between attendees. Main thread only.
struct EventMessaging {
    virtual ~EventMessaging() = default;
    virtual void beginSessionForEvent(const std::shared_ptr<Event> &) {}
};

/// Port: the messages that beacons trigger. Main thread only.
struct BeaconSearch {
    virtual ~BeaconSearch() = default;
    virtual bool canSearchForEvent(const std::shared_ptr<Event> &) { return false; }
    virtual void beginSearchingForEvent(const std::shared_ptr<Event> &) {}
};

/// Opens and closes events, strictly one after the other and in the order of asking. Nothing happens inside the call
/// that asks. Main thread only, but for `eventIsOpen`, `isCurrentlyClosingAnEvent` and `canLaunchEvent`.
class KVQEventLaunchManager : public MainThreadObject {
public:
    static KVQEventLaunchManager &sharedInstance();

    /// Whether the event has a database to open. False for null.
    static bool canLaunchEvent(const std::shared_ptr<Event> &event);

    /// Selects the event and sets its services up. `themePrepared` must lead to `kEventSplashDidAppear`; the completion
    /// follows that by `minSplashTime`.
    void setupEventContext(std::shared_ptr<Event> event, Job themePrepared, Job completion, Seconds minSplashTime);

    /// Closes whichever event is selected when its turn comes. Either job may be empty. Whatever `safeToClose` puts on
    /// the main queue still finds the event selected.
    void cleanupEventContext(Job safeToClose, Job contextCleared);

    /// Leaves a job for the end of the close that is under way, or of the next.
    void whenEventContextCleared(Job job) { m_afterNextClose.push_back(std::move(job)); }

    /// Whether an event is selected and not being closed.
    bool eventIsOpen() const;
    bool isCurrentlyClosingAnEvent() const { return m_isClosing; }
    /// The event that is opening, open or closing.
    const MaybeText &currentEventOid() const { return m_currentEventOid; }

private:
    void enqueue(Job turn);
    void startNextTurn();
    void endTurn();

    void open(const std::shared_ptr<Event> &event);
    void completeOpen(const Job &completion, Seconds delay);
    void clearContext();

    std::deque<Job> m_turns;
    bool m_isBusy = false;
    std::atomic<bool> m_isClosing = false;
    MaybeText m_currentEventOid;
    std::vector<Job> m_afterNextClose;
    Connection m_splashObservation;
    Timer m_beaconDelay;
};

} // namespace qh

#pragma once

#include "foundation/dates/GregorianCalendar.h"
#include "kit/scrolling/Delegate.h"
#include "platform/Owner.h"
#include "platform/Text.h"
#include "platform/Timer.h"

namespace qh {

struct KVQEventTesselResult;

enum class QuickTesselState { None, Countdown, LiveFeed, EventEnded, NoActivities };

struct KVQQuickTesselModelDelegate : Delegate {
    virtual void willTransitionToState(QuickTesselState) {}
    /// `day` is the number of days until the event starts.
    virtual void updateCountdownWithDateComponents(const DateComponents &) {}
    virtual void updateWithTitle(const QString & /*title*/, const QString & /*subText*/) {}
};

/// Follows where the open event stands: the days until it starts, the sessions or the announcement of the moment, and
/// its end. Main thread only.
class KVQQuickTesselModel : public MainThreadObject {
public:
    /// It starts at once.
    explicit KVQQuickTesselModel(KVQQuickTesselModelDelegate *delegate);

    /// Brings the delegate up to date, and keeps it so.
    void startQuickTessel();
    void stopQuickTessel() { m_timer.stop(); }

    QuickTesselState state() const { return m_state; }
    /// What a tap opens.
    const MaybeText &url() const { return m_url; }

private:
    void refresh();
    void transitionTo(QuickTesselState state, MaybeText url = {});
    bool showRecentAnnouncement();
    void showSessions(const QList<KVQEventTesselResult> &results);

    DelegateRef<KVQQuickTesselModelDelegate> m_delegate;
    QuickTesselState m_state = QuickTesselState::None;
    MaybeText m_url;
    Timer m_timer;
};

} // namespace qh

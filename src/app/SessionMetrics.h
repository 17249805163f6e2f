#pragma once

#include "model/event/Event.h"

namespace qh {

/// Opens and closes the analytics sessions of the app and of the open event.
struct SessionMetrics {
    static void beginAppSession(bool isFirstTime);
    static void endAppSession(bool isFirstTime);
    static void startTrackingMetricsForEvent(const Event &event);
    /// The user has left the event for the directory, or for another event.
    static void endEventSessionByLeaving();
    static void endEventSessionInBackground(bool isFirstTime);
};

} // namespace qh

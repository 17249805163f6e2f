#pragma once

#include "model/schedule/Activity.h"

namespace qh {

/// A session, and when it starts.
struct KVQEventTesselResult {
    enum class TimeRange { JustStarted, LaterToday, FromTomorrowOn };

    Activity::Ptr activity;
    TimeRange timeRange = TimeRange::JustStarted;
};

/// Finds the open event's sessions of the moment, among those that the user may see.
struct KVQEventTesselQueryHelper {
    /// The sessions of the first of the three queries that finds any.
    static QList<KVQEventTesselResult> resultItems();

    static Activity::List activitiesStartingLessThanFifteenMinutesAgo();
    /// These two answer all the sessions that share the earliest start.
    static Activity::List activitiesStartingSimulataneouslyFromNowToMidnight();
    static Activity::List activitiesStartingSimultaneouslyFromTomorrowOn();
};

} // namespace qh

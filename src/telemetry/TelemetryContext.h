#pragma once

#include "platform/Text.h"

namespace qh {

/// Port: the facts about the app, the open event and the user that telemetry reports. It is asked from any thread,
/// and for the event's oid also while the process is dying.
struct TelemetryContext {
    virtual ~TelemetryContext() = default;
    /// "production", "staging", "development" and so on.
    virtual MaybeText deployEnvironment() { return {}; }
    virtual MaybeText appOid() { return {}; }
    virtual MaybeText selectedEventOid() { return {}; }
    virtual bool isSelectedEventUserAuthenticated() { return false; }
    virtual MaybeText currentUserMetricsId() { return {}; }
};

} // namespace qh

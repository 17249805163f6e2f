#pragma once

#include "platform/Text.h"

namespace qh {

class Event;

/// Tells the next start which event was open.
struct KVQNavigationBreadcrumb {
    static QString breadcrumbFilePath();
    static void setBreadcrumbToEvent(const Event &event);
    /// Reading uses the breadcrumb up, so that an event which cannot start is not tried for ever.
    static MaybeText breadcrumbEventOid();
};

} // namespace qh

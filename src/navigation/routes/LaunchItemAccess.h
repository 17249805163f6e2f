#pragma once

#include "model/content/LaunchItem.h"

namespace qh {

/// Port: the rules on who may open an item of the event's guide. Main thread only.
struct LaunchItemAccess {
    virtual ~LaunchItemAccess() = default;
    /// Answers whether the item may open now. When it may not, the user is told how to get access.
    virtual bool checkAccess(const LaunchItem::Ptr &item) { return !item->isAuthRequired(); }
};

} // namespace qh

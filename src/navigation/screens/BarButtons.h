#pragma once

#include "kit/controllers/BarItems.h"

// The app's standard bar items.

namespace qh {

/// The back arrow. Escape triggers it too.
struct KVQBackBarButtonItem {
    /// Pops the navigator's stack.
    static BarButtonItemPtr backButton();
    static BarButtonItemPtr backButtonItemWithTarget(Owner owner, Job action);
};

/// Opens and closes the side menu.
BarButtonItemPtr directoryBackButton();

/// Port: the side menu's own button, which carries the count of all that is unread.
struct SideMenuButton {
    virtual ~SideMenuButton() = default;
    virtual BarButtonItemPtr sidebarBarButtonItem() { return directoryBackButton(); }
};

/// The left item of a root screen.
BarButtonItemPtr rootBarButtonItem();

BarButtonItemPtr doneButtonWithTarget(Owner owner, Job action);
/// Escape triggers it too.
BarButtonItemPtr cancelButtonWithTarget(Owner owner, Job action);
BarButtonItemPtr refreshButtonWithTarget(Owner owner, Job action);
BarButtonItemPtr searchButtonWithTarget(Owner owner, Job action);
BarButtonItemPtr addButtonWithTarget(Owner owner, Job action);
BarButtonItemPtr exportButtonWithTarget(Owner owner, Job action);
BarButtonItemPtr shareButtonWithTarget(Owner owner, Job action);

} // namespace qh

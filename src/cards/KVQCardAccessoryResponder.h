#pragma once

#include "foundation/IndexPath.h"

namespace qh {

class KVQCardTableViewController;
struct KVQCardAccessoryControl;

/// What a tap on the body of a card does: change the schedule, check in, rate, or show the place. Main thread only.
struct KVQCardAccessoryResponder {
    static void respondToPressedControl(KVQCardAccessoryControl &control, IndexPath indexPath,
                                        KVQCardTableViewController &controller);
};

} // namespace qh

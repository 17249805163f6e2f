#pragma once

namespace qh {

struct KVQAppearance {
    /// Sets the app's typeface and colours in place of the desktop's. Call it once, before anything is shown.
    static void setCustomAppearance();
};

} // namespace qh

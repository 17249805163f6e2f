#pragma once

#include "foundation/KVQFeatureFlags.h"

namespace qh::test {

/// Overrides a flag by its key, such as "Polling", for the rest of the test.
inline void setFeatureFlag(const QString &key, bool isOn) {
    KVQFeatureFlags &flags = KVQFeatureFlags::sharedInstance();
    if (flags.featureEnabled(key) != isOn)
        flags.toggleFeature(key);
}

} // namespace qh::test

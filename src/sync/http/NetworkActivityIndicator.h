#pragma once

#include <atomic>

namespace qh {

/// Counts the requests and background operations that are under way. Thread-safe.
class NetworkActivityIndicator {
public:
    static void incrementActivityCount() { ++count; }
    static void decrementActivityCount() { --count; }
    static bool isActive() { return count > 0; }

private:
    static inline std::atomic<int> count = 0;
};

} // namespace qh

#pragma once

#include <cstdint>
#include <cstdio>

namespace qh::bench {

/// How long the calling thread has so far been ready to run and had no processor, in nanoseconds: what the machine's
/// other work, and the process's other threads, cost it. Zero where the system does not count it.
inline std::int64_t processorWaitOfThisThread() {
    long long waiting = 0;
    // The time on a processor, then the time waiting for one, since the thread began.
    if (FILE *stat = std::fopen("/proc/thread-self/schedstat", "r")) {
        long long running = 0;
        if (std::fscanf(stat, "%lld %lld", &running, &waiting) != 2)
            waiting = 0;
        std::fclose(stat);
    }
    return waiting;
}

} // namespace qh::bench

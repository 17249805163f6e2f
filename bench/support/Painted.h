#pragma once

// How a program whose start is timed tells the benchmark that its first frame has been painted: it writes the moment,
// on the monotonic clock that the benchmark reads as well, and how long its main thread has so far waited for a
// processor, to the descriptor that it was given, and ends. The time that the system then takes to tear the process
// down, which grows with every thread still running in it and with every processor that other work holds, is no part
// of the start.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace qh::bench {

/// What a timed program says once it has painted, in nanoseconds.
struct Painted {
    std::int64_t moment = 0;
    /// The time that its main thread was ready to run and had no processor: what the machine's other work cost it.
    /// Zero where the system does not count it.
    std::int64_t waitForProcessor = 0;
};

/// Nanoseconds on the clock that both sides read.
inline std::int64_t monotonicNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// The descriptor given as a program's argument, if it is one.
inline std::optional<int> paintedDescriptor(const char *argument) {
    try {
        std::size_t end = 0;
        const int descriptor = std::stoi(argument, &end);
        if (argument[end] == '\0' && descriptor > STDERR_FILENO)
            return descriptor;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

/// Says so to the benchmark, from the main thread, and ends the program; it fails if the benchmark could not be told.
[[noreturn]] inline void endPainted(int descriptor) {
    Painted painted{.moment = monotonicNow()};
    // The time on a processor, then the time waiting for one, since the thread began.
    if (FILE *stat = std::fopen("/proc/thread-self/schedstat", "r")) {
        long long running = 0, waiting = 0;
        if (std::fscanf(stat, "%lld %lld", &running, &waiting) == 2)
            painted.waitForProcessor = waiting;
        std::fclose(stat);
    }
    const bool told = write(descriptor, &painted, sizeof painted) == sizeof painted;
    std::_Exit(told ? EXIT_SUCCESS : EXIT_FAILURE);
}

} // namespace qh::bench

#pragma once

// How a program whose start is timed tells the benchmark that its first frame has been painted: it writes the moment,
// on the monotonic clock that the benchmark reads as well, and how long its main thread has so far waited for a
// processor, to the descriptor that it was given, and ends. The time that the system then takes to tear the process
// down, which grows with every thread still running in it and with every processor that other work holds, is no part
// of the start.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "ProcessorWait.h"

namespace qh::bench {

/// What a timed program says once it has painted, in nanoseconds.
struct Painted {
    std::int64_t moment = 0;
    /// Its main thread's wait for a processor so far.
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
    const Painted painted{.moment = monotonicNow(), .waitForProcessor = processorWaitOfThisThread()};
    const bool told = write(descriptor, &painted, sizeof painted) == sizeof painted;
    std::_Exit(told ? EXIT_SUCCESS : EXIT_FAILURE);
}

} // namespace qh::bench

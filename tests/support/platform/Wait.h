#pragma once

#include "support/platform/Printers.h"

#include <chrono>
#include <functional>

namespace qh::test {

/// Turns the event loop until the condition holds. Answers false when it never does.
[[nodiscard]] bool waitUntil(const std::function<bool()> &condition,
                             std::chrono::milliseconds limit = std::chrono::seconds(30));

/// Runs what is queued on the main thread, and what that queues in turn.
void drainMainQueue();

/// Runs a blocking job on a worker while the main thread keeps serving it.
void runOnWorker(const std::function<void()> &job);

} // namespace qh::test

#pragma once

#include "support/platform/Printers.h"

#include <chrono>
#include <functional>

namespace qh::test {

/// Turns the event loop until the condition holds. Answers false when it never does.
[[nodiscard]] bool waitUntil(const std::function<bool()> &condition,
                             std::chrono::milliseconds limit = std::chrono::seconds(30));

/// Turns the event loop until the count reaches the goal, for as long as it rises: answers false only when it has
/// stood still for `stall`. The count is asked for now and then, as asking may cost the work being waited for.
[[nodiscard]] bool waitForCount(const std::function<qint64()> &count, qint64 goal,
                                std::chrono::milliseconds stall = std::chrono::seconds(30));

/// Runs what is queued on the main thread, and what that queues in turn.
void drainMainQueue();

/// Runs a blocking job on a worker while the main thread keeps serving it.
void runOnWorker(const std::function<void()> &job);

} // namespace qh::test

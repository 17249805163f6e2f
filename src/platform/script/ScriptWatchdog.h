#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace qh {

class ScriptEngine;

/// Interrupts scripts that run for too long. It counts real time on a thread of its own, since a runaway script
/// blocks the one that the clock's timers fire on.
class ScriptWatchdog {
public:
    static constexpr std::chrono::seconds kTimeLimit{1};

    explicit ScriptWatchdog(ScriptEngine &engine);
    ~ScriptWatchdog();

    /// Runs work that calls into the engine. Answers false when it had to be interrupted.
    bool run(const std::function<void()> &work);

private:
    void watch();

    ScriptEngine &m_engine;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    bool m_isFinished = false;
    std::thread m_thread;
};

} // namespace qh

#pragma once

#include "platform/Clock.h"
#include "platform/Owner.h"

#include <functional>
#include <memory>

namespace qh {

/// Calls back on the main thread, by the `Clock`. It stops when destroyed, so as a member it may capture `this`.
/// It may be started and stopped on any thread, also from its own callback.
class Timer {
public:
    Timer();
    ~Timer();
    Timer(const Timer &) = delete;
    Timer &operator=(const Timer &) = delete;

    /// Calls once after `delay`, in place of whatever was pending.
    void start(Seconds delay, std::function<void()> callback);
    /// Calls every `interval`, for the first time one interval from now.
    void startRepeating(Seconds interval, std::function<void()> callback);
    void stop();
    bool isActive() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// Calls once on the main thread after `delay`, unless `owner` is gone by then.
void callAfter(Seconds delay, const Owner &owner, std::function<void()> callback);

} // namespace qh

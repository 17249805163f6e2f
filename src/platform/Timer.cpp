/*
 * Each timer owns a state that it shares with the call it puts on the process-wide schedule, so a
 * call already under way may outlive the timer. Starting or stopping moves the state to a new
 * generation, and a call runs its callback only if the generation is still the one it was armed
 * with.
 */
#include "platform/Timer.h"

#include "platform/TimerSchedule.h"

#include <mutex>
#include <optional>

namespace qh {

using std::chrono::milliseconds;

struct Timer::State : std::enable_shared_from_this<State> {
    using Callback = std::shared_ptr<const std::function<void()>>;

    // Recursive because take() calls arm(), which calls disarm(), each taking the lock again.
    std::recursive_mutex mutex;
    std::optional<TimerSchedule::Ticket> ticket;
    /// Tells a call that was already taken off the schedule that it has been replaced since.
    std::uint64_t generation = 0;

    void arm(milliseconds delay, bool repeats, const Callback &callback) {
        const std::scoped_lock lock(mutex);
        disarm();
        // The ticket is assigned under the lock, so a call that fires at once waits in take()
        // until it is stored.
        ticket = TimerSchedule::shared().add(delay, [=, self = shared_from_this(), armed = generation] {
            if (self->take(armed, delay, repeats, callback))
                (*callback)();
        });
    }

    bool take(std::uint64_t armed, milliseconds delay, bool repeats, const Callback &callback) {
        const std::scoped_lock lock(mutex);
        if (armed != generation)
            return false;
        ticket.reset();
        // Rearming comes before the callback runs, so the callback can still stop or restart the
        // timer. The interval counts from this moment, not from the previous due time.
        if (repeats)
            arm(delay, true, callback);
        return true;
    }

    void disarm() {
        const std::scoped_lock lock(mutex);
        // A call that the schedule has already handed out is beyond the reach of remove(); the new
        // generation makes its take() return false.
        ++generation;
        if (const auto pending = std::exchange(ticket, std::nullopt))
            TimerSchedule::shared().remove(*pending);
    }
};

Timer::Timer() : m_state(std::make_shared<State>()) {}

Timer::~Timer() {
    stop();
}

void Timer::start(Seconds delay, std::function<void()> callback) {
    m_state->arm(std::chrono::round<milliseconds>(delay), false,
                 std::make_shared<std::function<void()>>(std::move(callback)));
}

void Timer::startRepeating(Seconds interval, std::function<void()> callback) {
    // An interval of 0.0004 s rounds to 0 ms and is raised to 1 ms.
    m_state->arm(std::max(std::chrono::round<milliseconds>(interval), 1ms), true,
                 std::make_shared<std::function<void()>>(std::move(callback)));
}

void Timer::stop() {
    // Dropping the callback may destroy the object that holds this timer.
    const auto state = m_state;
    state->disarm();
}

bool Timer::isActive() const {
    const std::scoped_lock lock(m_state->mutex);
    return m_state->ticket.has_value();
}

void callAfter(Seconds delay, const Owner &owner, std::function<void()> callback) {
    // The ticket is dropped, so the call stays scheduled until it is due even if the owner goes
    // first.
    TimerSchedule::shared().add(std::chrono::round<milliseconds>(delay), guarded(owner, std::move(callback)));
}

} // namespace qh

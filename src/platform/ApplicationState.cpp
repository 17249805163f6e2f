/*
 * Holds the process-wide application state and announces changes to it, posting nothing when the
 * state stays the same.
 */
#include "platform/ApplicationState.h"

#include "platform/NotificationCenter.h"

#include <atomic>

namespace qh {
namespace {

std::atomic<ApplicationState> currentState = ApplicationState::Active;

} // namespace

ApplicationState applicationState() {
    return currentState;
}

void setApplicationState(ApplicationState state) {
    if (state == currentState)
        return;

    // What is being left is announced while `applicationState` still gives the old state, what is
    // entered only after the store. Active to Background thus posts WillResignActive, then
    // DidEnterBackground.
    if (currentState == ApplicationState::Active)
        notifications().post(kApplicationWillResignActive);
    else if (currentState == ApplicationState::Background)
        notifications().post(kApplicationWillEnterForeground);

    currentState = state;

    if (state == ApplicationState::Active)
        notifications().post(kApplicationDidBecomeActive);
    else if (state == ApplicationState::Background)
        notifications().post(kApplicationDidEnterBackground);
}

} // namespace qh

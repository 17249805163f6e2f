#pragma once

#include "platform/Text.h"

namespace qh {

enum class ApplicationState { Active, Inactive, Background };

inline const QString kApplicationDidBecomeActive = u"ApplicationDidBecomeActive"_s;
inline const QString kApplicationWillResignActive = u"ApplicationWillResignActive"_s;
inline const QString kApplicationDidEnterBackground = u"ApplicationDidEnterBackground"_s;
inline const QString kApplicationWillEnterForeground = u"ApplicationWillEnterForeground"_s;
/// Posted by the application itself, last of all.
inline const QString kApplicationWillTerminate = u"ApplicationWillTerminate"_s;

/// Active until told otherwise. From any thread.
ApplicationState applicationState();
inline bool applicationIsActive() {
    return applicationState() == ApplicationState::Active;
}

/// Moves to `state`, by way of Inactive, posting the notification of each step. Main thread only.
void setApplicationState(ApplicationState state);

} // namespace qh

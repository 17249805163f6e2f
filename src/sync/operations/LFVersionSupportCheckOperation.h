#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

/// What the organiser says about this version of the app.
struct VersionVerdict {
    enum class Level { Supported = 0, Notice = 1, Unsupported = 2 };

    Level level = Level::Supported;
    /// Queues the alert that tells the user, and calls back when it is dismissed. Empty when there is no alert.
    std::function<void(std::function<void()> dismissed)> showAlert;
};

/// Port: the version checker, and the lock on the application. Main thread only.
struct VersionSupport {
    virtual ~VersionSupport() = default;
    /// Completes on any thread.
    virtual void loadVersionSupportInfo(std::function<void(const VersionVerdict &)> completion) { completion({}); }
    virtual bool checkIfNoticeAlertWasShown() { return false; }
    virtual void setNoticeAlertWasShown() {}
    virtual void lockdownApplication() {}
};

/// Warns once in a session of a version that is getting old, and locks one that is no longer supported.
class LFVersionSupportCheckOperation : public KVQBackgroundOperation {
public:
    LFVersionSupportCheckOperation();
    static BackgroundOperations operations();

private:
    void execute() override;
};

} // namespace qh

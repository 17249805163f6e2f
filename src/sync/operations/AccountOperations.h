#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

// The background operations that keep the accounts fresh. Each finishes at once when its user is missing.

namespace qh {

/// Asks what the token of the open event's user is worth.
class KVQTokenCheckOperation : public KVQBackgroundOperation {
public:
    KVQTokenCheckOperation();
    static BackgroundOperations operations();

private:
    void execute() override;
};

/// Fetches the profile of the open event's user.
class KVQUserInfoSyncOperation : public KVQBackgroundOperation {
public:
    KVQUserInfoSyncOperation();
    static BackgroundOperations operations();

private:
    void execute() override;
};

/// Fetches the profile of the application's user.
class LFAppUserInfoSyncOperation : public KVQBackgroundOperation {
public:
    LFAppUserInfoSyncOperation();
    static BackgroundOperations operations();

private:
    void execute() override;
};

} // namespace qh

#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

/// Fetches the open event's new announcements.
class KVQNotificationSyncOperation : public KVQBackgroundOperation {
public:
    KVQNotificationSyncOperation();
    static BackgroundOperations operations();

private:
    void execute() override;
};

} // namespace qh

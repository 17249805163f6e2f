#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

/// Asks the service for the open event's theme.
class KVQThemeSyncOperation : public KVQBackgroundOperation {
public:
    KVQThemeSyncOperation();

    static BackgroundOperations operations();

protected:
    void execute() override;
};

} // namespace qh

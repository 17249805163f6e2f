#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

class KVQContactSharingHelper;

/// Port: the open event's contact helper; null when none is open. It is asked from any thread.
struct ContactHelperSource {
    virtual ~ContactHelperSource() = default;
    virtual std::shared_ptr<KVQContactSharingHelper> contactHelper() { return nullptr; }
};

/// Refreshes both contact lists of the open event.
class KVQContactSyncOperation : public KVQBackgroundOperation {
public:
    KVQContactSyncOperation();
    static BackgroundOperations operations();

private:
    void execute() override;
};

} // namespace qh

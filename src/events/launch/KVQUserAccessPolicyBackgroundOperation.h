#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

/// Checks again whether the user may still see the selected event, or preview it when it is not published.
class KVQUserAccessPolicyBackgroundOperation : public KVQBackgroundOperation {
public:
    KVQUserAccessPolicyBackgroundOperation();
    static BackgroundOperations operations();

private:
    void execute() override;
};

} // namespace qh

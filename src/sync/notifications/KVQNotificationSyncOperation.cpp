/*
 * Runs one announcement sync as a background operation, handing its finisher to the sync helper as
 * the callback; the operation finishes whether or not the sync succeeded.
 */
#include "sync/notifications/KVQNotificationSyncOperation.h"

#include "sync/notifications/KVQNotificationSyncHelper.h"

namespace qh {

KVQNotificationSyncOperation::KVQNotificationSyncOperation()
    : KVQBackgroundOperation(u"Notification Sync Operation"_s) {}

BackgroundOperations KVQNotificationSyncOperation::operations() {
    return {std::make_shared<KVQNotificationSyncOperation>()};
}

void KVQNotificationSyncOperation::execute() {
    KVQNotificationSyncHelper::sharedInstance().syncNotifications([finish = finisher()](bool) { finish(); });
}

} // namespace qh

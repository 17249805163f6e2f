#include "sync/operations/KVQReminderSyncOperation.h"

#include "platform/Port.h"

namespace qh {

KVQReminderSyncOperation::KVQReminderSyncOperation() : KVQBackgroundOperation(u"Reminder Sync Operation"_s) {}

BackgroundOperations KVQReminderSyncOperation::following(const std::shared_ptr<KVQBackgroundOperation> &sync) {
    const auto reminders = std::make_shared<KVQReminderSyncOperation>();
    reminders->addDependency(sync);
    return {sync, reminders};
}

void KVQReminderSyncOperation::execute() {
    port<ReminderScheduler>().syncLocalNotificationsWithReminders([this, finish = finisher()](qsizetype count) {
        totalRecordsProcessed = count;
        finish();
    });
}

} // namespace qh

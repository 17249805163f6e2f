#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

/// Port: the open event's reminder manager. It is called on a worker.
struct ReminderScheduler {
    virtual ~ReminderScheduler() = default;
    /// Completes on any thread with the number of reminders. Without a manager it may drop the completion.
    virtual void syncLocalNotificationsWithReminders(std::function<void(qsizetype count)> completion) { completion(0); }
};

/// Brings the reminder alerts back in line with the stored reminders. It follows each down-sync, failed or not.
class KVQReminderSyncOperation : public KVQBackgroundOperation {
public:
    KVQReminderSyncOperation();
    /// The operations of a run: `sync`, and one of these after it.
    static BackgroundOperations following(const std::shared_ptr<KVQBackgroundOperation> &sync);

private:
    void execute() override;
};

} // namespace qh

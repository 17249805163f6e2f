#pragma once

#include "kit/overlays/ActionSheet.h"
#include "model/schedule/Reminder.h"

namespace qh {

/// Lets the user set, move or remove the reminder of a record of the selected event, and stores the choice.
class KVQReminderActionSheet : public ActionSheet {
public:
    /// Gets the stored reminder, or null when it was removed or could not be set. Cancelling calls nothing.
    using Success = std::function<void(const Reminder::Ptr &)>;
    /// What becomes of a choice whose time has passed.
    enum class PastChoices { Refused, Stored };

    KVQReminderActionSheet(const std::shared_ptr<KVQRemindable> &remindable, const Success &success,
                           PastChoices pastChoices = PastChoices::Refused);

private:
    KVQReminderActionSheet(const std::shared_ptr<KVQRemindable> &remindable, const Reminder::Ptr &stored,
                           const Success &success, PastChoices pastChoices);
};

} // namespace qh

/*
 * Builds an action sheet from the reminder that is stored for a record, and turns a tap into a
 * stored, changed or deleted reminder. The reminder is read once, before the sheet is built, so
 * the title, the remove button and the later update all work from the same one. Each path that
 * handles a choice ends by calling the success callback.
 */
#include "detail/reminders/KVQReminderActionSheet.h"

#include "database/DatabaseContexts.h"
#include "detail/reminders/KVQReminderHelper.h"
#include "events/services/KVQReminderManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/schedule/KVQRemindable.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Format.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

Reminder::Ptr storedReminder(const LFEntity &entity) {
    return currentEventDatabaseQueue().inDatabase(
        [&](KVQDatabase &db) { return Reminder::fetchReminderWithTableName(entity.dbTableName(), entity.oid, db); });
}

// No stored reminder counts as an interval of 0, which maps to kNoReminder. A null pointer may
// therefore be passed here.
int offsetOf(const Reminder::Ptr &reminder) {
    return KVQReminderHelper::reminderOffsetForTimeInterval(reminder ? reminder->offset() : 0);
}

QString titleFor(int offset) {
    if (offset == KVQReminderHelper::kNoReminder)
        return Strings::SetReminderTitle();
    return formatText(Strings::EditReminderOffsetTitleFormat(), KVQReminderHelper::descriptionForOffset(offset));
}

// The stored reminder may be null, when the record has none yet. The offset is an index into the
// choices and is turned into seconds here: 2 becomes -900.
Reminder::Ptr storeReminder(const Reminder::Ptr &stored, const KVQRemindable &remindable, int offset) {
    const KVQReminderManager manager;
    auto reminder =
        manager.createOrUpdateReminder(stored, remindable, KVQReminderHelper::timeIntervalForReminderOffset(offset));
    manager.persistReminderAndScheduleNotification(reminder, currentEventDatabaseQueue());
    return reminder;
}

} // namespace

KVQReminderActionSheet::KVQReminderActionSheet(const std::shared_ptr<KVQRemindable> &remindable, const Success &success,
                                               PastChoices pastChoices)
    : KVQReminderActionSheet(remindable, storedReminder(remindable->remindableEntity()), success, pastChoices) {}

KVQReminderActionSheet::KVQReminderActionSheet(const std::shared_ptr<KVQRemindable> &remindable,
                                               const Reminder::Ptr &stored, const Success &success,
                                               PastChoices pastChoices)
    : ActionSheet(titleFor(offsetOf(stored))) {
    if (offsetOf(stored) != KVQReminderHelper::kNoReminder) {
        // The handlers capture by value, because the constructor's arguments are references that
        // may be gone when the user taps.
        addDestructiveButton(Strings::ReminderNoReminderTitle(), [=] {
            KVQReminderManager().deleteReminder(stored, currentEventDatabaseQueue());
            success(nullptr);
        });
    }
    addCancelButton(Strings::ReminderCancelTitle());
    // Starts at 1, since offset 0 means no reminder and has its own button above.
    for (int offset = 1; offset < KVQReminderHelper::kOffsetCount; ++offset) {
        addButton(KVQReminderHelper::descriptionForOffset(offset), [=] {
            // Worked out at the tap, as time goes on while the sheet is open. The list holds the
            // choices still ahead, from offset 1 without gaps, so its size is the last valid
            // offset. With a start 20 minutes away it has 2 entries, and offset 3 has passed. A
            // record without a start gives an empty list, so each choice counts as passed.
            const bool hasPassed = offset > KVQReminderHelper::offsetStringsForRemindable(*remindable).size();
            if (hasPassed && pastChoices == PastChoices::Refused) {
                KVQPopup({}, Strings::ReminderCannotScheduleForCurrentOrPastActivity());
                return success(nullptr);
            }
            success(storeReminder(stored, *remindable, offset));
        });
    }
}

} // namespace qh

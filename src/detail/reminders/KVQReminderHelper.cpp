/*
 * Converts between a choice's index, its seconds from the start and its title, relying on
 * intervals that fall as the index grows.
 */
#include "detail/reminders/KVQReminderHelper.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "model/schedule/EventTime.h"
#include "model/schedule/KVQRemindable.h"
#include "platform/Clock.h"

namespace qh {

// Must keep the order and length of offsets(), as both are read with the same index.
QStringList KVQReminderHelper::offsetDescriptions() {
    using namespace QuillhavenStrings;
    return {ReminderNoReminderTitle(), ReminderFiveMinutesBeforeTitle(), ReminderFifteenMinutesBeforeTitle(),
            ReminderThirtyMinutesBeforeTitle(), ReminderOneHourBeforeTitle()};
}

// Walks on until a choice is no later than the interval: -600 passes 0 and -300 and stops at -900,
// offset 2. Anything below -3600 ends at the last choice.
int KVQReminderHelper::reminderOffsetForTimeInterval(double interval) {
    int offset = kNoReminder;
    while (offset < kOffsetCount - 1 && timeIntervalForReminderOffset(offset) > interval)
        ++offset;
    return offset;
}

QStringList KVQReminderHelper::offsetStringsForStartDateTime(const QDateTime &start) {
    // Negative while the start is ahead: 20 minutes before it, -1200 lies below -300 and -900 but
    // not -1800, which leaves two titles.
    const double sinceStart = timeBetween(instantOfEventTime(start), Clock::now()).count();
    QStringList titles;
    for (int offset = 1; offset < kOffsetCount && sinceStart < timeIntervalForReminderOffset(offset); ++offset)
        titles.append(descriptionForOffset(offset));
    return titles;
}

QStringList KVQReminderHelper::offsetStringsForRemindable(const KVQRemindable &remindable) {
    const auto start = remindable.remindableStart();
    return start ? offsetStringsForStartDateTime(*start) : QStringList();
}

} // namespace qh

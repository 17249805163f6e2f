/*
 * Builds the reminder's text from a record's start and name.
 */
#include "model/schedule/KVQRemindable.h"

#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Format.h"

namespace qh {

QString KVQRemindable::reminderText() const {
    // Built once and kept for later calls; 14:05 becomes 02:05 PM.
    static const DateFormatter formatter(u"hh:mm a");
    const std::optional<QDateTime> start = remindableStart();
    // A missing start leaves the time empty.
    return formatText(QuillhavenStrings::ReminderStartsAt(), start ? formatter.stringFromDate(*start) : QString(),
                      lf_coalesceString(displayableName()));
}

} // namespace qh

#pragma once

#include "platform/Value.h"

#include <QDateTime>

namespace qh {

class ScheduleItem;

/// One entry of the agenda: a scheduled session, a personal item or an appointment.
struct KVQMyScheduleItem {
    using List = QList<KVQMyScheduleItem>;

    /// From a row of `schedule_items`. A row without a location takes its session's.
    static KVQMyScheduleItem scheduleItemWithDictionary(const Value &row);
    static KVQMyScheduleItem withScheduleItem(const ScheduleItem &item);

    /// The entries of a query of the selected event, without the sessions that the user may not see.
    static List accessibleItems(const QString &sql, const Value::Object &parameters);
    /// All but the invitations that are pending or declined, the latest first.
    static List acceptedScheduleItems();

    MaybeText scheduleItemOid;
    /// Missing or empty unless it is a session.
    MaybeText activityOid;
    /// In event-local time.
    std::optional<QDateTime> startDatetime, endDatetime;
    MaybeText activityName;
    MaybeText locationString;
};

} // namespace qh

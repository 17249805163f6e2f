#pragma once

#include "database/sql/LFSQLColumnPredicate.h"

#include <QDate>

namespace qh {

class KVQScheduleListModel;

/// One entry of the day selector: a day of the event, or a bucket for all that starts before or after it.
struct KVQDayFilterViewModel {
    enum class Kind { BeforeBucket, EventDay, AfterBucket };

    Kind kind = Kind::EventDay;
    /// A bucket's date is the day next to the event.
    QDate date;

    bool isBucket() const { return kind != Kind::EventDay; }
    bool includesDate(QDate day) const;
    /// By the device's clock and zone.
    bool isToday() const;
    LFSQLColumnPredicate filterPredicateWithModel(const KVQScheduleListModel &model) const;

    QString dayWord() const;
    QString dayNumber() const;
    /// The name of a bucket, or the day in full.
    QString displayText() const;

    bool operator==(const KVQDayFilterViewModel &) const = default;
};

using DayFilters = QList<KVQDayFilterViewModel>;

/// The date that the device shows.
QDate deviceToday();

} // namespace qh

/*
 * Decides which dates belong to an entry of the day strip, in memory with includesDate and in the
 * database with filterPredicateWithModel. The two must agree, or isToday would point at an entry
 * whose list leaves that date out. The text methods hand the same date to the shared formatter in
 * different styles.
 */
#include "features/schedule/days/KVQDayFilterViewModel.h"

#include "features/schedule/list/KVQScheduleListModel.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Clock.h"

namespace qh {
namespace {

QString format(KVQDateStyle style, QDate day) {
    return KVQDateFormatterManager::stringFromFormatter(style, day.startOfDay(Qt::UTC));
}

} // namespace

QDate deviceToday() {
    return Clock::now().toTimeZone(Clock::deviceZone()).date();
}

// A bucket is open on its outer side. For an event from 10 to 12 June the before bucket has 9
// June, so it takes 1 June and 9 June but not 10 June.
bool KVQDayFilterViewModel::includesDate(QDate day) const {
    return day == date || (kind == Kind::BeforeBucket && day < date) || (kind == Kind::AfterBucket && day > date);
}

bool KVQDayFilterViewModel::isToday() const {
    return includesDate(deviceToday());
}

LFSQLColumnPredicate KVQDayFilterViewModel::filterPredicateWithModel(const KVQScheduleListModel &model) const {
    using Compare = LFSQLColumnComparisonPredicate;
    const LFSQLColumn start = *model.sqlGenerator.columnForAlias(kScheduleListItemStartDate);
    const QString day = format(KVQDateStyle::Database, date);
    const QString nextDay = format(KVQDateStyle::Database, date.addDays(1));
    // A bucket has one bound: before the event's first day, or from the day after its last.
    if (kind == Kind::BeforeBucket)
        return Compare::lessThan(start, nextDay, u"bucket_day"_s);
    if (kind == Kind::AfterBucket)
        return Compare::greaterThanOrEqualTo(start, day, u"bucket_day"_s);
    // The end is excluded, so a start at midnight belongs to the day it opens and not to two days.
    return LFSQLColumnCompoundPredicate::allOf({Compare::greaterThanOrEqualTo(start, day, u"start_date_1"_s),
                                                Compare::lessThan(start, nextDay, u"start_date_2"_s)});
}

QString KVQDayFilterViewModel::dayWord() const {
    return format(KVQDateStyle::Weekday, date);
}

QString KVQDayFilterViewModel::dayNumber() const {
    return format(KVQDateStyle::DayOfMonth, date);
}

QString KVQDayFilterViewModel::displayText() const {
    if (!isBucket())
        return format(KVQDateStyle::WeekdayMonthDay, date);
    return kind == Kind::BeforeBucket ? QuillhavenStrings::DayFilterDayViewBeforeTheEvent()
                                      : QuillhavenStrings::DayFilterDayViewAfterTheEvent();
}

} // namespace qh

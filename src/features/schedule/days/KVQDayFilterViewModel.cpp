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

bool KVQDayFilterViewModel::includesDate(QDate day) const {
    return day == date || (kind == Kind::BeforeBucket && day < date) || (kind == Kind::AfterBucket && day > date);
}

bool KVQDayFilterViewModel::isToday() const {
    return includesDate(deviceToday());
}

LFSQLColumnPredicate KVQDayFilterViewModel::filterPredicateWithModel(const KVQScheduleListModel &model) const {
    using Compare = LFSQLColumnComparisonPredicate;
    const LFSQLColumn start = *model.sqlGenerator.columnForAlias(kScheduleListItemStartDate);
    const auto from = Compare::greaterThanOrEqualTo(start, format(KVQDateStyle::Database, date), u"start_date_1"_s);
    const auto until = Compare::lessThan(start, format(KVQDateStyle::Database, date.addDays(1)), u"start_date_2"_s);
    if (isBucket())
        return kind == Kind::BeforeBucket ? until : from;
    return LFSQLColumnCompoundPredicate::allOf({from, until});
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

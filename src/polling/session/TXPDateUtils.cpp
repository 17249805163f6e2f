/*
 * Turns dates into the device zone before splitting or formatting them, and builds the value and
 * label rows for the wheels. The two number wheels share one row builder and differ only in the
 * label offset.
 */
#include "polling/session/TXPDateUtils.h"

#include "platform/Clock.h"

#include <QLocale>

namespace qh {

namespace {

// The end is excluded, and a length of zero or less gives no rows.
Value::Array rows(TXPDateUtils::Range range, qint64 labelOffset) {
    Value::Array made;
    for (qint64 value = range.location; value < range.location + range.length; ++value)
        made.append(Value::Object{{u"val"_s, value}, {u"string"_s, QString::asprintf("%02lld", value + labelOffset)}});
    return made;
}

// The calendar day may change here, so convert before taking date or time parts.
QDateTime local(const QDateTime &date) {
    return date.toTimeZone(Clock::deviceZone());
}

} // namespace

TXPDateUtils::Components TXPDateUtils::components(const QDateTime &date) {
    const QDateTime there = local(date);
    return {there.date().year(), there.date().month(), there.date().day(), there.time().hour(), there.time().minute()};
}

Value::Array TXPDateUtils::compsToArray(Range range) {
    return rows(range, 0);
}

// The range {0, 12} gives values 0 to 11 with labels "01" to "12".
Value::Array TXPDateUtils::compsToHours12hrFormat(Range range) {
    return rows(range, 1);
}

// QLocale counts months from 1, so the range for a whole year is {1, 12}.
Value::Array TXPDateUtils::monthRangeToArray(Range range, const QLocale &locale) {
    Value::Array made;
    for (qint64 month = range.location; month < range.location + range.length; ++month)
        made.append(
            Value::Object{{u"val"_s, month}, {u"string"_s, locale.monthName(int(month), QLocale::LongFormat).left(3)}});
    return made;
}

QString TXPDateUtils::sharedDateFormat(const QDateTime &date, const QLocale &locale) {
    return locale.toString(local(date).date(), QLocale::ShortFormat);
}

QString TXPDateUtils::sharedTimeFormat(const QDateTime &date, const QLocale &locale) {
    return locale.toString(local(date).time(), QLocale::ShortFormat);
}

QString TXPDateUtils::sharedTimeFormat24Hr(const QDateTime &date) {
    return local(date).toString(u"HH:mm"_s);
}

QString TXPDateUtils::sharedDateFormatFullYearEurope(const QDateTime &date) {
    return local(date).toString(u"dd/MM/yyyy"_s);
}

} // namespace qh

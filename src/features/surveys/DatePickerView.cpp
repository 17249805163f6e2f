/*
 * Turns a stored date or time into wheel positions and back, and formats stored text for display.
 * The constructor fixes the allowed range or the clock, creates the wheels and connects them to
 * read(). A turned wheel makes read() compute a new value from the row indexes, which setDate() or
 * setTime() stores before rebuild() lines the wheels up with it. Row indexes count from the first
 * value listed, so read() and rebuild() must agree on where each list starts. m_isRebuilding keeps
 * that loop from feeding itself.
 */
#include "features/surveys/DatePickerView.h"

#include "kit/Layout.h"
#include "kit/forms/Wheel.h"
#include "platform/Clock.h"

#include <QLocale>

namespace qh {

namespace {

// Pads to at least two digits and never cuts: 5 becomes "05" and 2016 stays "2016", so years can
// share it.
QString twoDigits(int number) {
    return QString::asprintf("%02d", number);
}

// Both ends are included; a start above the end gives an empty list.
QStringList numbers(int from, int to) {
    QStringList texts;
    for (int n = from; n <= to; ++n)
        texts << twoDigits(n);
    return texts;
}

enum class Part { Month, Day, Year };

/// The order of a date's wheels: month, day, year unless the choice says otherwise.
std::vector<Part> wheelOrder(const TXPChoice &choice) {
    // Positions matter relative to each other, not as indexes. With dayPosition 0 and
    // monthPosition 1 the order is day, month, year. A missing or non-numeric position falls back
    // to its default.
    const TXPRecordPtr options = choice.record().nested("dateChoiceOptions");
    const auto position = [&](const char *key, int fallback) {
        const TXPJson *value = options ? options->plain(key) : nullptr;
        return value && value->is_number() ? value->get<int>() : fallback;
    };
    std::vector<std::pair<int, Part>> order = {{position("monthPosition", 0), Part::Month},
                                               {position("dayPosition", 1), Part::Day},
                                               {position("yearPosition", 2), Part::Year}};
    // The sort is stable, so equal positions keep the month, day, year order: dayPosition 0 alone
    // ties with the month's default 0 and leaves the month first.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Part> parts;
    for (const auto &[place, part] : order)
        parts.push_back(part);
    return parts;
}

/// A twelve-hour clock unless the choice asks for twenty-four hours, by true or by a number other than 0.
bool uses24Hours(const TXPChoice &choice) {
    const TXPRecordPtr options = choice.record().nested("timeChoiceOptions");
    const TXPJson *is24 = options ? options->plain("time24Hours") : nullptr;
    if (!is24)
        return false;
    return is24->is_boolean() ? is24->get<bool>() : is24->is_number() && is24->get<double>() != 0;
}

/// The first and last days that a date without bounds of its own may take.
const QDate kDistantPast(1, 1, 1);
const QDate kDistantFuture(4001, 1, 1);

} // namespace

// Text that does not parse in the stored format is returned unchanged, so an unexpected value
// still shows. On a twenty-four-hour clock the stored form is already the display form.
QString DatePickerView::displayText(bool isDate, const TXPChoice &choice, const QString &stored) {
    if (!isDate) {
        const QTime time = QTime::fromString(stored, u"HH:mm"_s);
        if (!time.isValid() || uses24Hours(choice))
            return stored;
        return QLocale().toString(time, QLocale::ShortFormat);
    }
    const QDate day = QDate::fromString(stored, u"dd/MM/yyyy"_s);
    if (!day.isValid())
        return stored;
    // The parts in the order of the wheels, as "Mar-05-2016".
    QStringList format;
    for (const Part part : wheelOrder(choice))
        format << (part == Part::Month ? u"MMM"_s : part == Part::Day ? u"dd"_s : u"yyyy"_s);
    return QLocale().toString(day, format.join(u'-'));
}

DatePickerView::DatePickerView(bool isDate, const TXPChoice &choice) : m_isDate(isDate) {
    setBackgroundColor(Qt::white);
    setCornerRadius(10);
    setFocusPolicy(Qt::StrongFocus);
    const QTimeZone zone = Clock::deviceZone();
    if (isDate) {
        const auto minimum = choice.minimumDateAllowed(), maximum = choice.maximumDateAllowed();
        // Bounds are converted to the device's zone before their day is taken, since one instant
        // can fall on different days in different zones. The distant dates also cap bounds that
        // the choice does give.
        m_minimum = std::max(minimum ? minimum->toTimeZone(zone).date() : kDistantPast, kDistantPast);
        m_maximum = std::min(maximum ? maximum->toTimeZone(zone).date() : kDistantFuture, kDistantFuture);
        // A range that ends before it starts keeps its end.
        if (m_maximum < m_minimum)
            m_minimum = m_maximum;
        m_day = new Wheel(u"Day"_s);
        m_month = new Wheel(u"Month"_s);
        m_year = new Wheel(u"Year"_s);
        auto stack = row({}).spacing(4).margins(8, 4);
        for (const Part part : wheelOrder(choice)) {
            Wheel *wheel = part == Part::Month ? m_month : part == Part::Day ? m_day : m_year;
            stack.add(grow(wheel));
            wheel->turned.connect(this, [this](int) { read(); });
        }
        stack.into(this);
        // Needs both bounds, and has to be set before rebuild() derives the rows from m_date.
        m_date = sensibleDate();
    } else {
        m_is24Hours = uses24Hours(choice);
        m_hour = new Wheel(u"Hour"_s);
        m_minute = new Wheel(u"Minute"_s);
        auto stack = row({grow(m_hour), grow(m_minute)}).spacing(4).margins(8, 4);
        if (!m_is24Hours) {
            m_meridiem = new Wheel(u"AM or PM"_s);
            m_meridiem->setItems({u"AM"_s, u"PM"_s});
            stack.add(grow(m_meridiem));
            m_meridiem->turned.connect(this, [this](int) { read(); });
        }
        stack.into(this);
        // These rows stay the same for the life of the view, so rebuild() just moves their
        // indexes. On the twelve-hour clock row 0 reads "01" and row 11 reads "12", which is why
        // the hour conversions below shift by one.
        m_hour->setItems(m_is24Hours ? numbers(0, 23) : numbers(1, 12));
        m_minute->setItems(numbers(0, 59));
        m_hour->turned.connect(this, [this](int) { read(); });
        m_minute->turned.connect(this, [this](int) { read(); });
    }
    setFixedHeight(180);
    rebuild();
}

QDate DatePickerView::sensibleDate() const {
    const QDate today = Clock::now().toTimeZone(Clock::deviceZone()).date();
    if (today >= m_minimum && today <= m_maximum)
        return today;
    // The midpoint is taken in whole days: a range from 1 to 11 January starts at 6 January.
    return QDate::fromJulianDay((m_minimum.toJulianDay() + m_maximum.toJulianDay()) / 2);
}

// Missing and unreadable values are treated alike: a date starts at sensibleDate(), a time at the
// current one. A valid date outside the range is still clamped by setDate().
void DatePickerView::setStoredValue(const MaybeText &stored) {
    if (m_isDate) {
        const QDate day = stored ? QDate::fromString(*stored, u"dd/MM/yyyy"_s) : QDate();
        setDate(day.isValid() ? day : sensibleDate());
    } else {
        const QTime time = stored ? QTime::fromString(*stored, u"HH:mm"_s) : QTime();
        setTime(time.isValid() ? time : Clock::now().toTimeZone(Clock::deviceZone()).time());
    }
}

QString DatePickerView::storedText() const {
    return m_isDate ? m_date.toString(u"dd/MM/yyyy"_s) : m_time.toString(u"HH:mm"_s);
}

void DatePickerView::setDate(QDate date) {
    // std::clamp requires the minimum not to exceed the maximum, which the constructor ensures.
    m_date = std::clamp(date, m_minimum, m_maximum);
    rebuild();
}

void DatePickerView::setTime(QTime time) {
    // Seconds are dropped because neither the wheels nor the stored "HH:mm" can hold them.
    m_time = QTime(time.hour(), time.minute());
    rebuild();
}

void DatePickerView::rebuild() {
    // Between here and the end m_date may not match the half-filled wheels. The flag makes read()
    // ignore a turn reported in that time, which would otherwise overwrite the date.
    m_isRebuilding = true;
    if (m_isDate) {
        // Only the years, months and days that keep the date within the range.
        const int year = m_date.year(), month = m_date.month();
        m_year->setItems(numbers(m_minimum.year(), m_maximum.year()));
        m_year->setCurrentIndex(year - m_minimum.year());
        // Lists are cut short just at the ends of the range. With a minimum of 10 March 2020 and a
        // date of 15 March 2020, months start at March, so its row is 0, and days start at 10, so
        // the row is 5.
        const int firstMonth = year == m_minimum.year() ? m_minimum.month() : 1;
        const int lastMonth = year == m_maximum.year() ? m_maximum.month() : 12;
        QStringList months;
        for (int m = firstMonth; m <= lastMonth; ++m)
            months << QLocale().monthName(m, QLocale::LongFormat).left(3);
        m_month->setItems(months);
        m_month->setCurrentIndex(month - firstMonth);
        const bool isFirst = year == m_minimum.year() && month == m_minimum.month();
        const bool isLast = year == m_maximum.year() && month == m_maximum.month();
        const int firstDay = isFirst ? m_minimum.day() : 1;
        const int lastDay = isLast ? m_maximum.day() : QDate(year, month, 1).daysInMonth();
        m_day->setItems(numbers(firstDay, lastDay));
        m_day->setCurrentIndex(m_date.day() - firstDay);
    } else {
        const int hour = m_time.hour();
        // Maps the hour to rows that begin at 1: hour 0 gives row 11, "12"; hour 13 gives row 0,
        // "01".
        m_hour->setCurrentIndex(m_is24Hours ? hour : (hour + 11) % 12);
        if (m_meridiem)
            m_meridiem->setCurrentIndex(hour < 12 ? 0 : 1);
        m_minute->setCurrentIndex(m_time.minute());
    }
    m_isRebuilding = false;
}

void DatePickerView::read() {
    if (m_isRebuilding)
        return;
    // m_date must keep its old value until setDate(), because it tells which month and day row 0
    // stood for. If March was the first month listed for 2020, turning the year to 2021 still
    // reads row 0 as March.
    if (m_isDate) {
        // The wheels still list what the old year and month allowed; their rows give the values read.
        const int year = m_minimum.year() + m_year->currentIndex();
        const int oldFirstMonth = m_date.year() == m_minimum.year() ? m_minimum.month() : 1;
        const int month = oldFirstMonth + m_month->currentIndex();
        const int oldFirstDay =
            m_date.year() == m_minimum.year() && m_date.month() == m_minimum.month() ? m_minimum.day() : 1;
        // A day that the month lacks becomes its last, as 31 January moved to February becomes its last day;
        // a date outside the range then becomes the nearest end of it.
        const int day = std::min(oldFirstDay + m_day->currentIndex(), QDate(year, month, 1).daysInMonth());
        setDate(QDate(year, month, day));
    } else {
        int hour = m_hour->currentIndex();
        // Reverses the mapping in rebuild(): row 11 gives 0, or 12 with PM; row 0 gives 1, or 13
        // with PM.
        if (!m_is24Hours)
            hour = (hour + 1) % 12 + (m_meridiem && m_meridiem->currentIndex() == 1 ? 12 : 0);
        setTime(QTime(hour, m_minute->currentIndex()));
    }
}

} // namespace qh

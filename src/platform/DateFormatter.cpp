/*
 * Writes and reads dates by a parsed pattern, a list of field letters with widths and of literals
 * between them. Both directions go through `Reading`, the wall-clock fields: `stringFromDate`
 * shifts the instant by the zone's offset and splits it into fields, while `dateFromString` lets a
 * `DateReader` consume the text element by element and joins the fields into an instant. An offset
 * in the text wins over the formatter's zone. A date beyond the readable years gives an empty
 * string, and a text that does not match to its end gives nothing.
 */
#include "platform/DateFormatter.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>

namespace qh {
namespace {

namespace chrono = std::chrono;
using Milliseconds = chrono::sys_time<chrono::milliseconds>;

/// The instants that a reading names: those of the years -9999 to 9999, well within what the calendar's arithmetic
/// holds. Beyond them a count of milliseconds, which may come from anywhere, has no reading.
constexpr qint64 kEarliestReadable =
    chrono::sys_days(chrono::year(-9999) / 1 / 1).time_since_epoch().count() * qint64(86'400'000);
constexpr qint64 kLatestReadable =
    chrono::sys_days(chrono::year(10000) / 1 / 1).time_since_epoch().count() * qint64(86'400'000) - 1;

/// A wall-clock reading. Rows carry dates by the thousand, so it converts by plain arithmetic.
struct Reading {
    // The defaults stand for what a pattern does not name: "09:30" read by HH:mm is 09:30 on 1
    // January 1970.
    int year = 1970;
    int month = 1;
    int day = 1;
    int weekday = 4; // Monday is 1.
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    static Reading at(qint64 millisecondsSinceEpoch) {
        const Milliseconds instant{chrono::milliseconds(millisecondsSinceEpoch)};
        // Flooring, not truncating, keeps the time of day positive before 1970: -1 ms falls on 31
        // December 1969 at 23:59:59.999.
        const auto midnight = chrono::floor<chrono::days>(instant);
        const chrono::year_month_day date(midnight);
        const chrono::hh_mm_ss time(instant - midnight);
        return {int(date.year()),
                int(unsigned(date.month())),
                int(unsigned(date.day())),
                int(chrono::weekday(midnight).iso_encoding()),
                int(time.hours().count()),
                int(time.minutes().count()),
                int(time.seconds().count()),
                int(time.subseconds().count())};
    }

    chrono::year_month_day date() const { return chrono::year(year) / month / day; }
    // `ok` knows the lengths of months and leap years, so 30 February is refused.
    bool isValid() const { return date().ok() && hour < 24 && minute < 60 && second < 60; }

    qint64 millisecondsSinceEpoch() const {
        const qint64 days = chrono::sys_days(date()).time_since_epoch().count();
        return (((days * 24 + hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    }
};

QLocale::FormatType nameLength(int width) {
    if (width <= 3)
        return QLocale::ShortFormat;
    return width == 4 ? QLocale::LongFormat : QLocale::NarrowFormat;
}

bool isNumeric(const DatePatternElement &element) {
    return element.letter == 'M' ? element.width < 3
                                 : std::string_view("ydHhmsS").find(element.letter) != std::string_view::npos;
}

// Fills the buffer from its end, padding with zeros to `width` but not cutting: at width 2, 7
// gives 07 and 2024 gives 2024. The sign is dropped, which `appendOffset` relies on.
void appendNumber(QString &text, int number, int width) {
    std::array<QChar, 12> digits;
    auto first = digits.end();
    number = std::abs(number);
    do {
        *--first = QChar(u'0' + number % 10);
        number /= 10;
    } while ((number > 0 || digits.end() - first < width) && first != digits.begin());
    text.append(first, digits.end() - first);
}

void appendFraction(QString &text, int millisecond, int width) {
    const qsizetype start = text.size();
    // Three digits come first, since the value counts thousandths; the resize then cuts or pads on
    // the right. 45 ms gives 04 at width 2 and 04500 at width 5.
    appendNumber(text, millisecond, 3);
    text.resize(start + width, u'0');
}

void appendOffset(QString &text, int seconds, bool withColon) {
    text += seconds < 0 ? u'-' : u'+';
    // Hours and minutes both keep the sign of `seconds`, and `appendNumber` drops it: -12600 gives
    // -3 and -30, written as -0330.
    appendNumber(text, seconds / 3600, 2);
    if (withColon)
        text += u':';
    appendNumber(text, seconds / 60 % 60, 2);
}

/// Consumes a text element by element and gathers what it says.
class DateReader {
public:
    // Copies neither the text nor the locale, so both must outlive the reader.
    DateReader(QStringView text, const QLocale &locale) : m_rest(text), m_locale(locale) {}

    /// A number that `abuts` the next one ("yyyyMMdd") takes exactly its width in digits.
    bool read(const DatePatternElement &element, bool abuts) {
        // A number that no other number follows may have one or two digits whatever its width, so
        // "d MMM" reads both 5 and 15.
        const int digits = abuts ? element.width : 2;
        switch (element.letter) {
        case 0:
            return skip(element.literal, Qt::CaseSensitive);
        case 'y':
            return readYear(element.width, abuts);
        case 'M':
            return element.width < 3 ? readNumber(m_reading.month, digits) : readMonthName();
        case 'd':
            return readNumber(m_reading.day, digits);
        case 'E':
            return readWeekdayName();
        case 'a':
            return readDayPeriod();
        case 'H':
            return readNumber(m_reading.hour, digits);
        case 'h':
            return readClockHour(digits);
        case 'm':
            return readNumber(m_reading.minute, digits);
        case 's':
            return readNumber(m_reading.second, digits);
        case 'S':
            return readFraction();
        case 'Z':
        case 'z':
            return readZone();
        default:
            return false;
        }
    }

    std::optional<QDateTime> result(const std::optional<QTimeZone> &zone) const {
        Reading reading = m_reading;
        // Applied only here because the day period may come before the hour in the text. 12 pm was
        // read as hour 0 and becomes 12; an hour already past noon stays.
        if (m_afternoon && reading.hour < 12)
            reading.hour += 12;
        if (!m_rest.isEmpty() || !reading.isValid())
            return std::nullopt;
        // The offset is how far the wall clock is ahead of UTC, so it is subtracted: 12:00 +0200
        // is 10:00 UTC.
        const qint64 milliseconds = reading.millisecondsSinceEpoch() - m_offset.value_or(0) * 1000;
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
        return zone && !m_offset ? instantOfWallClock(date, *zone) : date;
    }

private:
    bool atDigit() const { return !m_rest.isEmpty() && m_rest.front() >= u'0' && m_rest.front() <= u'9'; }

    int takeDigit() {
        const int digit = m_rest.front().unicode() - u'0';
        m_rest = m_rest.sliced(1);
        return digit;
    }

    bool skip(QStringView word, Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive) {
        if (!m_rest.startsWith(word, sensitivity))
            return false;
        m_rest = m_rest.sliced(word.size());
        return true;
    }

    bool readNumber(int &number, int maximumDigits) {
        if (!atDigit())
            return false;
        number = 0;
        for (int count = 0; count < maximumDigits && atDigit(); ++count)
            number = number * 10 + takeDigit();
        return true;
    }

    bool readYear(int width, bool abuts) {
        const qsizetype before = m_rest.size();
        if (!readNumber(m_reading.year, abuts && width == 2 ? 2 : 4))
            return false;
        // The century is added only when exactly two digits were read: 24 becomes 2024 and 75
        // becomes 1975, but a full 1975 under a lone yy stays as it is.
        if (width == 2 && before - m_rest.size() == 2)
            m_reading.year += m_reading.year < 50 ? 2000 : 1900;
        return true;
    }

    bool readClockHour(int digits) {
        if (!readNumber(m_reading.hour, digits) || m_reading.hour > 12)
            return false;
        // 12 turns into 0, so that 12 am is midnight and `result` can add 12 for any afternoon
        // hour.
        m_reading.hour %= 12;
        return true;
    }

    bool readFraction() {
        if (!atDigit())
            return false;
        // The weight falls to 0 after three digits, so further digits are consumed without effect:
        // 5 gives 500 ms, 1239 gives 123 ms.
        for (int weight = 100; atDigit(); weight /= 10)
            m_reading.millisecond += takeDigit() * weight;
        return true;
    }

    bool readMonthName() {
        // Long names go first; otherwise "June" would match as "Jun" and leave an "e" behind. The
        // loop counter is the field itself, so a match leaves the right month in it.
        for (const auto length : {QLocale::LongFormat, QLocale::ShortFormat}) {
            for (m_reading.month = 1; m_reading.month <= 12; ++m_reading.month) {
                if (skip(m_locale.monthName(m_reading.month, length)))
                    return true;
            }
        }
        return false;
    }

    bool readWeekdayName() {
        for (const auto length : {QLocale::LongFormat, QLocale::ShortFormat}) {
            for (int weekday = 1; weekday <= 7; ++weekday) {
                if (skip(m_locale.dayName(weekday, length)))
                    return true;
            }
        }
        return false;
    }

    bool readDayPeriod() {
        m_afternoon = skip(m_locale.pmText());
        return m_afternoon || skip(m_locale.amText());
    }

    bool readZone() {
        struct NamedZone {
            QStringView name;
            int hours;
        };
        // The names are tried as prefixes in table order, so UTC must stand before UT, or a "C"
        // would be left over.
        static constexpr NamedZone kZones[] = {{u"GMT", 0},  {u"UTC", 0},  {u"UT", 0},   {u"Z", 0},
                                               {u"EST", -5}, {u"EDT", -4}, {u"CST", -6}, {u"CDT", -5},
                                               {u"MST", -7}, {u"MDT", -6}, {u"PST", -8}, {u"PDT", -7}};
        const auto named = std::ranges::find_if(kZones, [this](const NamedZone &zone) { return skip(zone.name); });
        if (named != std::end(kZones))
            m_offset = named->hours * 3600;
        // An offset may stand alone or follow a name, whose value it replaces: GMT+2 gives 7200.
        if (skip(u"+"))
            return readOffset(1);
        if (skip(u"-"))
            return readOffset(-1);
        return m_offset.has_value();
    }

    bool readOffset(int sign) {
        int hours = 0;
        int minutes = 0;
        // Takes 5, 05, 0530 and 05:30; after a colon the minutes are required.
        if (!readNumber(hours, 2) || ((skip(u":") || atDigit()) && !readNumber(minutes, 2)))
            return false;
        m_offset = sign * (hours * 60 + minutes) * 60;
        return hours < 24 && minutes < 60;
    }

    QStringView m_rest;
    const QLocale &m_locale;
    Reading m_reading;
    bool m_afternoon = false;
    std::optional<int> m_offset;
};

} // namespace

QDateTime instantOfWallClock(const QDateTime &reading, const QTimeZone &zone) {
    const int earlierOffset = zone.offsetFromUtc(reading.addDays(-1));
    const int laterOffset = zone.offsetFromUtc(reading.addDays(1));
    const QDateTime byEarlier = reading.toUTC().addSecs(-earlierOffset);
    // At a repeated hour the earlier offset holds, so the first of the two instants is taken.
    if (earlierOffset == laterOffset || zone.offsetFromUtc(byEarlier) == earlierOffset)
        return byEarlier;
    const QDateTime byLater = reading.toUTC().addSecs(-laterOffset);
    // A reading that the clocks skip fits neither offset and takes the earlier one. In New York,
    // 02:30 on the day of the spring change becomes 07:30 UTC, which is 03:30 there.
    return zone.offsetFromUtc(byLater) == laterOffset ? byLater : byEarlier;
}

QLocale DateFormatter::fixedLocale() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QLocale DateFormatter::currentLocale() {
    const QLocale locale;
    return locale.language() == QLocale::C ? fixedLocale() : locale;
}

DateFormatter::DateFormatter(QStringView pattern, const QLocale &locale)
    : DateFormatter(parseDatePattern(pattern), locale) {}

DateFormatter::DateFormatter(DatePattern pattern, const QLocale &locale)
    : m_pattern(std::move(pattern)), m_locale(locale) {}

DateFormatter DateFormatter::fromTemplate(QStringView fields, const QLocale &locale) {
    return {datePatternFromTemplate(fields, locale), locale};
}

DateFormatter DateFormatter::fromStyles(Style date, Style time, const QLocale &locale) {
    // Indexed by the value of `date`, so the entries must keep the order of `Style`. Short does
    // not use its entry, as its pattern comes from `shortDatePattern`.
    static constexpr QStringView kDateFields[] = {u"", u"", u"MMMdyyyy", u"MMMMdyyyy", u"EEEEMMMMdyyyy"};
    const DatePattern datePart =
        date == Style::Short ? shortDatePattern(locale) : datePatternFromTemplate(kDateFields[int(date)], locale);
    return {joinDateAndTime(datePart, datePatternFromTemplate(time == Style::None ? u"" : u"jmm", locale)), locale};
}

DateFormatter DateFormatter::inTimeZone(const QTimeZone &zone) const {
    DateFormatter copy = *this;
    // UTC and an invalid zone are both kept as no zone, which reading and writing treat as offset
    // 0.
    copy.m_zone = zone.isValid() && zone != QTimeZone::utc() ? std::optional(zone) : std::nullopt;
    return copy;
}

QString DateFormatter::stringFromDate(const QDateTime &date) const {
    if (!date.isValid())
        return {};
    // A zone's offset is less than a day, so the sum is taken only within the readable instants and never overflows.
    const qint64 instant = date.toMSecsSinceEpoch();
    if (instant < kEarliestReadable || instant > kLatestReadable)
        return {};
    const int offset = m_zone ? m_zone->offsetFromUtc(date) : 0;
    const qint64 wallClock = instant + qint64(offset) * 1000;
    if (wallClock < kEarliestReadable || wallClock > kLatestReadable)
        return {};
    const Reading reading = Reading::at(wallClock);
    QString text;
    text.reserve(32);
    for (const auto &[letter, width, literal] : m_pattern) {
        switch (letter) {
        case 'y':
            appendNumber(text, width == 2 ? reading.year % 100 : reading.year, width);
            break;
        case 'M':
            if (width < 3)
                appendNumber(text, reading.month, width);
            else
                text += m_locale.monthName(reading.month, nameLength(width));
            break;
        case 'd':
            appendNumber(text, reading.day, width);
            break;
        case 'E':
            text += m_locale.dayName(reading.weekday, nameLength(width));
            break;
        case 'a':
            text += reading.hour < 12 ? m_locale.amText() : m_locale.pmText();
            break;
        case 'H':
            appendNumber(text, reading.hour, width);
            break;
        case 'h':
            // Maps 0 to 12, 12 to 12 and 13 to 1.
            appendNumber(text, (reading.hour + 11) % 12 + 1, width);
            break;
        case 'm':
            appendNumber(text, reading.minute, width);
            break;
        case 's':
            appendNumber(text, reading.second, width);
            break;
        case 'S':
            appendFraction(text, reading.millisecond, width);
            break;
        case 'Z':
            appendOffset(text, offset, width == 5);
            break;
        case 'z':
            text += m_zone ? m_zone->abbreviation(date) : QStringLiteral("GMT");
            break;
        default:
            text += literal;
        }
    }
    return text;
}

std::optional<QDateTime> DateFormatter::dateFromString(QStringView text) const {
    // Without this, an empty pattern would read an empty text as 1 January 1970.
    if (m_pattern.empty())
        return std::nullopt;
    DateReader reader(text.trimmed(), m_locale);
    for (auto element = m_pattern.begin(); element != m_pattern.end(); ++element) {
        const auto next = element + 1;
        // In yyyyMMdd the year and the month abut and stop at their widths; the day is last and
        // does not. A literal in between, as in HH:mm, ends a number by itself.
        const bool abuts = element->letter != 0 && next != m_pattern.end() && next->letter != 0 && isNumeric(*next);
        if (!reader.read(*element, abuts))
            return std::nullopt;
    }
    return reader.result(m_zone);
}

} // namespace qh

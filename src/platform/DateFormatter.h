#pragma once

#include "platform/DatePattern.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <optional>

namespace qh {

/// The instant at which the zone's clocks show what `reading` shows in UTC. A reading that a clock change skips moves
/// forward with the clocks; one that occurs twice means the first time.
QDateTime instantOfWallClock(const QDateTime &reading, const QTimeZone &zone);

/// Writes and reads dates by a Unicode pattern ("yyyy-MM-dd HH:mm:ss.SSS", "EEE, MMM d, h:mm a"), whose letters differ
/// from Qt's. It works in UTC unless given a zone, and is immutable, so one formatter may serve every thread.
///
/// Letters: y year, M month, d day, E weekday, a day period, H and h hour, m minute, s second, S fraction,
/// Z zone offset, z zone name. Text in single quotes is literal.
class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    /// US English, for texts that machines read.
    static QLocale fixedLocale();
    /// The user's locale, for texts that people read.
    static QLocale currentLocale();

    /// A formatter that writes nothing and reads nothing.
    DateFormatter() = default;
    explicit DateFormatter(QStringView pattern, const QLocale &locale = fixedLocale());

    /// The locale's arrangement of the fields in a template such as "MMMd" or "EEEMMMdjjmm".
    static DateFormatter fromTemplate(QStringView fields, const QLocale &locale = currentLocale());
    /// Every time style but None shows hours and minutes.
    static DateFormatter fromStyles(Style date, Style time, const QLocale &locale = currentLocale());

    /// A copy that works in the zone.
    [[nodiscard]] DateFormatter inTimeZone(const QTimeZone &zone) const;

    QString stringFromDate(const QDateTime &date) const;
    /// The instant in UTC; nothing unless the whole text matches and names a real date.
    std::optional<QDateTime> dateFromString(QStringView text) const;

private:
    DateFormatter(DatePattern pattern, const QLocale &locale);

    DatePattern m_pattern;
    QLocale m_locale;
    std::optional<QTimeZone> m_zone; // Absent for UTC, which then costs no zone lookup.
};

} // namespace qh

#pragma once

#include <QLocale>
#include <QString>

#include <vector>

namespace qh {

/// One element of a date pattern: a run of one field letter, or literal text.
struct DatePatternElement {
    char letter = 0; ///< 0 for literal text.
    int width = 0;
    QString literal;
};

/// A Unicode date pattern such as "yyyy-MM-dd'T'HH:mm:ssZ", taken apart.
using DatePattern = std::vector<DatePatternElement>;

DatePattern parseDatePattern(QStringView pattern);

/// Arranges the fields a template names ("EEEMMMdjjmm"; "j" is the preferred hour) the way the locale writes them.
DatePattern datePatternFromTemplate(QStringView fields, const QLocale &locale);

/// The locale's all-numeric date, such as 5/1/16.
DatePattern shortDatePattern(const QLocale &locale);

/// The date followed by the time; either may be empty.
DatePattern joinDateAndTime(DatePattern date, const DatePattern &time);

} // namespace qh

#include "platform/DatePattern.h"

#include <algorithm>

namespace qh {
namespace {

bool isFieldLetter(QChar character) {
    return character.unicode() < 128 && character.isLetter();
}

void appendLiteral(DatePattern &pattern, QChar character) {
    if (pattern.empty() || pattern.back().letter != 0)
        pattern.emplace_back();
    pattern.back().literal += character;
}

/// Qt spells the weekday "ddd" and the day period "AP"; the rest of its locale formats is already Unicode.
DatePattern fromQtFormat(QString format) {
    format.replace(QLatin1String("ap"), QLatin1String("a"), Qt::CaseInsensitive);
    DatePattern pattern = parseDatePattern(format);
    const bool hasDayPeriod = std::ranges::any_of(pattern, [](const auto &element) { return element.letter == 'a'; });
    for (DatePatternElement &element : pattern) {
        if (element.letter == 'd' && element.width >= 3)
            element.letter = 'E';
        else if (element.letter == 'h' && !hasDayPeriod)
            element.letter = 'H';
    }
    return pattern;
}

/// What is left of a final separator is only what clings to its field, like the dot of a day or a unit ideograph.
void trimTrailingSeparator(DatePattern &pattern) {
    if (pattern.empty() || pattern.back().letter != 0)
        return;
    QString &literal = pattern.back().literal;
    const auto end = std::find_if(literal.cbegin(), literal.cend(), [](QChar c) { return c.isSpace() || c == u','; });
    literal.truncate(end - literal.cbegin());
}

/// Qt ships no template data, so the locale's full date is stripped of the fields that were not asked for.
DatePattern datePart(QStringView fields, const QLocale &locale) {
    DatePattern pattern;
    bool keepsLiteral = false;
    for (DatePatternElement element : fromQtFormat(locale.dateFormat(QLocale::LongFormat))) {
        if (element.letter != 0) {
            const int width = int(fields.count(QLatin1Char(element.letter)));
            const bool isNumberedMonth = element.letter == 'M' && element.width < 3;
            keepsLiteral = width > 0;
            if (!isNumberedMonth)
                element.width = width;
        }
        if (keepsLiteral)
            pattern.push_back(std::move(element));
    }
    if (!fields.contains(u'y') || !fields.contains(u'E'))
        trimTrailingSeparator(pattern);
    return pattern;
}

} // namespace

DatePattern parseDatePattern(QStringView text) {
    DatePattern pattern;
    bool quoted = false;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text[index];
        if (character == u'\'') {
            if (text.mid(index).startsWith(u"''"))
                appendLiteral(pattern, text[++index]);
            else
                quoted = !quoted;
        } else if (quoted || !isFieldLetter(character)) {
            appendLiteral(pattern, character);
        } else if (!pattern.empty() && pattern.back().letter == character.toLatin1()) {
            ++pattern.back().width;
        } else {
            pattern.push_back({character.toLatin1(), 1, {}});
        }
    }
    return pattern;
}

namespace {

/// The locale's time on the clock that the template asks for: "h" of 12 hours with the day period, "H" of 24.
DatePattern withHourCycle(DatePattern time, QChar hour, int width) {
    const bool isTwelveHour = hour == u'h';
    std::erase_if(time, [&](const DatePatternElement &element) { return !isTwelveHour && element.letter == 'a'; });
    for (DatePatternElement &element : time) {
        if (element.letter == 'h' || element.letter == 'H') {
            element.letter = hour.toLatin1();
            element.width = width;
        }
    }
    if (!time.empty() && time.back().letter == 0 && time.back().literal.trimmed().isEmpty())
        time.pop_back();
    if (isTwelveHour && std::ranges::none_of(time, [](const auto &element) { return element.letter == 'a'; })) {
        time.push_back({0, 0, QStringLiteral(" ")});
        time.push_back({'a', 1, {}});
    }
    return time;
}

} // namespace

DatePattern datePatternFromTemplate(QStringView fields, const QLocale &locale) {
    const auto hour = std::ranges::find_if(fields, [](QChar c) { return c == u'h' || c == u'H'; });
    DatePattern time = fields.contains(u'j') || hour != fields.end()
                           ? fromQtFormat(locale.timeFormat(QLocale::ShortFormat))
                           : DatePattern();
    if (hour != fields.end())
        time = withHourCycle(std::move(time), *hour, int(fields.count(*hour)));
    return joinDateAndTime(datePart(fields, locale), time);
}

DatePattern shortDatePattern(const QLocale &locale) {
    return fromQtFormat(locale.dateFormat(QLocale::ShortFormat));
}

DatePattern joinDateAndTime(DatePattern date, const DatePattern &time) {
    if (!date.empty() && !time.empty())
        date.push_back({0, 0, QStringLiteral(", ")});
    date.insert(date.end(), time.begin(), time.end());
    return date;
}

} // namespace qh

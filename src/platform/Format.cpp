#include "platform/Format.h"

#include <QRegularExpression>

namespace qh {
namespace {

enum Group { Position = 1, Flags, Width, Precision, Kind };

QString converted(const Value &value, const QRegularExpressionMatch &conversion) {
    const char kind = conversion.capturedView(Kind).front().toLatin1();
    const int precision = conversion.hasCaptured(Precision) ? conversion.capturedView(Precision).toInt() : 6;
    switch (kind) {
    case '@':
    case 's':
        return value.description();
    case 'f':
    case 'g':
        return QString::number(value.toReal(), kind, precision);
    case 'x':
        return QString::number(value.toInteger(), 16);
    case 'X':
        return QString::number(value.toInteger(), 16).toUpper();
    case 'p':
        return u"0x"_s + QString::number(quint64(value.toInteger()), 16);
    default:
        return QString::number(value.toInteger());
    }
}

QString padded(const QString &text, QStringView flags, int width) {
    if (flags.contains(u'-'))
        return text.leftJustified(width);
    if (!flags.contains(u'0'))
        return text.rightJustified(width);
    return text.startsWith(u'-') ? u'-' + text.mid(1).rightJustified(width - 1, u'0')
                                 : text.rightJustified(width, u'0');
}

} // namespace

QString fillPattern(const QString &pattern, std::span<const Value> arguments) {
    // Never destroyed: workers may still log while the process ends.
    static const auto &syntax =
        *new QRegularExpression(uR"(%%|%(?:([1-9])\$)?([-0]*)(\d{0,2})(?:\.(\d{0,2}))?[lhzq]{0,2}([@sdiufgxXp]))"_s);
    QString text;
    qsizetype copied = 0;
    size_t next = 0;
    for (const QRegularExpressionMatch &conversion : syntax.globalMatch(pattern)) {
        text += QStringView(pattern).sliced(copied, conversion.capturedStart() - copied);
        copied = conversion.capturedEnd();
        if (!conversion.hasCaptured(Kind)) {
            text += u'%';
            continue;
        }
        const size_t index = conversion.hasCaptured(Position) ? conversion.capturedView(Position).toUInt() - 1 : next++;
        if (index < arguments.size()) {
            text += padded(converted(arguments[index], conversion), conversion.capturedView(Flags),
                           conversion.capturedView(Width).toInt());
        } else {
            text += conversion.capturedView();
        }
    }
    text += QStringView(pattern).sliced(copied);
    return text;
}

} // namespace qh

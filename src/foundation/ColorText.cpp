#include "foundation/ColorText.h"

#include "platform/Value.h"

#include <algorithm>

namespace qh {

std::optional<QColor> colorWithRGBString(const MaybeText &text) {
    return text ? colorWithRGBAString(*text + u",1.0"_s) : std::nullopt;
}

std::optional<QColor> colorWithRGBAString(const MaybeText &text) {
    const QStringList parts = text.value_or(QString()).split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    const auto component = [&](int index) {
        return int(std::clamp<qint64>(Value(parts[index].trimmed()).toInteger(), 0, 255));
    };
    QColor color(component(0), component(1), component(2));
    color.setAlphaF(float(std::clamp(Value(parts[3].trimmed()).toReal(), 0.0, 1.0)));
    return color;
}

} // namespace qh

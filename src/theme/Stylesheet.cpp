/*
 * Parses hex colours, judges how dark a colour is and loads two fixed icons from the bundle.
 */
#include "theme/Stylesheet.h"

#include "theme/images/Images.h"

namespace qh {

std::optional<QColor> colorWithHexString(const MaybeText &text, qreal alpha) {
    // Qt would also accept colour names and longer hex forms, so the length and the leading sign
    // are checked first.
    if (!text || !text->startsWith(u'#') || (text->size() != 4 && text->size() != 7))
        return std::nullopt;
    const QColor color = QColor::fromString(*text);
    return color.isValid() ? std::optional(style::faded(color, alpha)) : std::nullopt;
}

bool isDarkColor(const QColor &color) {
    // Green weighs most: pure green gives 0.587 and counts as light, pure red gives 0.299 and
    // counts as dark.
    return 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF() < 0.5;
}

Image lf_noConnection() {
    return lf_bundleImageNamed(u"connecting/no_connection.png"_s);
}

Image lf_refreshIcon() {
    return lf_bundleImageNamed(u"detail-view/default/icons/refresh_icon.png"_s);
}

} // namespace qh

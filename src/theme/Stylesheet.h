#pragma once

#include "kit/Image.h"
#include "kit/Style.h"
#include "platform/Text.h"

/// The app's fixed look. What an event may change comes from the theme instead (theme/Theming.h).
namespace qh {

struct QuillhavenStylesheet {
    static constexpr qreal regularButtonCornerRadius() { return 5; }
};

constexpr QColor lf_darkGrayColor() {
    return {0x4a, 0x4a, 0x4a};
}
constexpr QColor lf_mediumDarkGrayColor() {
    return {0x6b, 0x6b, 0x6b};
}
constexpr QColor lf_mediumGrayColor() {
    return {0x95, 0x95, 0x95};
}
constexpr QColor lf_lightGrayColor() {
    return {0xf2, 0xf2, 0xf2};
}
constexpr QColor lf_superLightGrayColor() {
    return {0xf9, 0xf9, 0xf9};
}
constexpr QColor lf_avatarGrayColor() {
    return {0xd8, 0xd8, 0xd8};
}
constexpr QColor lf_notificationRedColor() {
    return style::kDestructive;
}
constexpr QColor lf_successGreenColor() {
    return {0x17, 0xbb, 0x74};
}
constexpr QColor lf_errorRedColor() {
    return {0xd0, 0x02, 0x1b};
}
constexpr QColor lf_lanternFieldBlueColor() {
    return {0x00, 0xad, 0xee};
}
constexpr QColor lf_hyperlinkBlueColor() {
    return {0x00, 0xae, 0xef};
}
/// The system's blue, which bar items keep where no theme reaches them.
constexpr QColor ios7BlueColor() {
    return {0, 122, 255};
}
constexpr QColor lf_disabledButtonTitleColor() {
    return {0xa5, 0xa5, 0xa5};
}
constexpr QColor lf_disabledButtonBackgroundColor() {
    return {0xe0, 0xe0, 0xe0};
}

/// The colour of "#rrggbb" or "#rgb"; nothing for any other text.
std::optional<QColor> colorWithHexString(const MaybeText &text, qreal alpha = 1);
/// Whether light text suits it as a background.
bool isDarkColor(const QColor &color);

inline QFont lf_stylesheetRegularFontOfSize(qreal size) {
    return style::font(size);
}
inline QFont lf_stylesheetLightFontOfSize(qreal size) {
    return style::font(size, QFont::Light);
}

inline QFont lf_heading1Font() {
    return lf_stylesheetLightFontOfSize(18);
}
inline QFont lf_heading2Font() {
    return lf_stylesheetRegularFontOfSize(16);
}
inline QFont lf_heading3Font() {
    return lf_stylesheetLightFontOfSize(14);
}
inline QFont lf_body1Font() {
    return lf_stylesheetRegularFontOfSize(14);
}
inline QFont lf_body2Font() {
    return lf_stylesheetRegularFontOfSize(12);
}
inline QFont lf_smallTextFont() {
    return lf_stylesheetRegularFontOfSize(10.5);
}
inline QFont lf_attendeeAvatarFont() {
    return lf_stylesheetRegularFontOfSize(28);
}

// The same fonts, named for their use.
inline QFont lf_sessionHeaderFont() {
    return lf_heading1Font();
}
inline QFont lf_headerFont() {
    return lf_heading2Font();
}
inline QFont lf_sectionHeaderFont() {
    return lf_heading3Font();
}
inline QFont lf_bodyTextFont() {
    return lf_body1Font();
}
inline QFont lf_subHeaderFont() {
    return lf_body2Font();
}

Image lf_noConnection();
Image lf_refreshIcon();

} // namespace qh

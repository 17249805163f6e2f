/*
 * Builds a button of a fixed size and dresses it in one of three styles. The constructor hands
 * applyTheme to followTheme, and applyTheme chooses the title's colour and the background. Primary
 * and Secondary go through setBackground, which prefers the theme's picture to a colour, while
 * Tertiary uses fixed colours.
 */
#include "views/KVQRectangleButton.h"

#include "theme/KVQThemeEngine.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"

namespace qh {

KVQRectangleButton::KVQRectangleButton(Style style, const QString &text, QSize size) : Button(text) {
    setFixedSize(size);
    setContentsMargins(4, 0, 4, 0);
    setFont(style::boldFont(size.height() < style::kTouchTarget ? 13 : 16));
    setCornerRadius(QuillhavenStylesheet::regularButtonCornerRadius());
    followTheme(this, [this, style] { applyTheme(style); });
}

void KVQRectangleButton::applyTheme(Style style) {
    switch (style) {
    case Style::Primary:
        setTitleColor(themeColor(themeKey::kPrimaryButtonText, Qt::white));
        setBackground(u"bt_primary"_s, themeAccentColor());
        break;
    case Style::Secondary:
        setTitleColor(themeColor(themeKey::kSecondaryButtonText, style::kText));
        setBackground(u"bt_secondary"_s, style::faded(themeColor(themeKey::kSecondaryButtonText, style::kText), 0.14));
        break;
    case Style::Tertiary:
        setTitleColor({119, 119, 119});
        setBackgroundColor(style::kFill);
        break;
    }
}

void KVQRectangleButton::setBackground(const QString &imageKey, const QColor &color) {
    const auto &engine = KVQThemeEngine::sharedInstance();
    // A key without a picture gives an empty Image, which the tests below take as the sign to fall
    // back.
    const auto picture = [&](const QString &key) {
        return engine.hasImageForKey(key) ? engine.themeableImageForKey(key) : Image();
    };
    const Image normal = picture(imageKey);
    const Image pressed = picture(imageKey + u"_highlight"_s);
    setBackgroundImage(normal);
    // For "bt_primary" the pressed picture is "bt_primary_highlight"; a theme without that one
    // keeps the normal picture while pressed.
    setBackgroundImage(pressed ? pressed : normal, ControlState::Highlighted);
    // The normal picture alone decides: with it both states get a clear colour, without it the
    // pressed state is the colour darkened a little.
    setBackgroundColor(normal ? style::kClear : color);
    setBackgroundColor(normal ? style::kClear : style::mixed(color, Qt::black, 0.15), ControlState::Highlighted);
}

} // namespace qh

/*
 * Builds one palette and hands it to QApplication with the font, for widgets that set none of
 * their own.
 */
#include "views/KVQAppearance.h"

#include "kit/Style.h"

#include <QApplication>
#include <QPalette>

namespace qh {

void KVQAppearance::setCustomAppearance() {
    // The arguments are the button and window colours; Qt derives the other roles, and the lines
    // below replace some of them.
    QPalette colors(style::kGroupedBackground, style::kBackground);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText})
        colors.setColor(role, style::kText);
    colors.setColor(QPalette::PlaceholderText, style::kPlaceholder);
    colors.setColor(QPalette::Highlight, style::faded(style::kTint, 0.25));
    colors.setColor(QPalette::Link, style::kTint);
    QApplication::setPalette(colors);
    QApplication::setFont(style::font());
}

} // namespace qh

#pragma once

#include "kit/Style.h"
#include "platform/Dispatch.h"
#include "theme/ThemeKeys.h"

/// \file
/// Dresses views in the event's colours and keeps them so when the theme changes.
///
///     setTextColorWithThemeKey(title, themeKey::kListItemTitleText);
///     followTheme(this, [this] { m_icon->setTintColor(themeColor(themeKey::kNavBarBackground)); });

namespace qh {

class Button;
class ImageView;
class Label;
class View;

/// The theme's colour, or its default, or else `fallback`.
QColor themeColor(const QString &key, const QColor &fallback = style::kClear);
/// The event's main colour where it is legible on white, for icons, links and outlines; a dark grey where it is not.
QColor themeAccentColor();

/// The theme's colour for an icon or a mark on white, or else the accent colour where that one would hardly show:
/// themes often give pale tints to the keys that also fill backgrounds.
QColor themeMarkColor(const QString &key, const QColor &fallback = style::kTint);
/// `color` for an icon or a mark on `background`, or else `standIn` where that one would hardly show there.
QColor legibleMarkColor(const QColor &color, const QColor &background, const QColor &standIn);

/// Runs `apply` now, and again after every change of the theme's colours or pictures.
void followTheme(const Owner &owner, const Job &apply);

// Each of these replaces the view's earlier key, so a reused cell may call it every time. An empty key changes nothing.
void setBackgroundColorWithThemeKey(View *view, const QString &key, const QColor &fallback = style::kClear);
void setTextColorWithThemeKey(Label *label, const QString &key, const QColor &fallback = style::kText);
void setTitleColorWithThemeKey(Button *button, const QString &key, const QColor &fallback = style::kTint);
void setTintColorWithThemeKey(ImageView *view, const QString &key, const QColor &fallback = style::kSecondaryText);

} // namespace qh

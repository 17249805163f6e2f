#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;
class QWidget;

/// The kit's neutral look. Screens take their brand colours from the theme instead.
namespace qh::style {

inline constexpr QColor kClear{0, 0, 0, 0};
inline constexpr QColor kText{0x1c, 0x1c, 0x1e};
inline constexpr QColor kSecondaryText{0x6e, 0x6e, 0x76};
inline constexpr QColor kPlaceholder{0xa0, 0xa0, 0xa8};
inline constexpr QColor kBackground{0xff, 0xff, 0xff};
inline constexpr QColor kGroupedBackground{0xf3, 0xf3, 0xf7};
inline constexpr QColor kSeparator{0x3c, 0x3c, 0x43, 0x26};
/// Behind search fields, tracks and other quiet controls; translucent, so it suits any light background.
inline constexpr QColor kFill{0x76, 0x76, 0x80, 0x1f};
/// Over or behind whatever is being pressed.
inline constexpr QColor kHighlight{0x00, 0x00, 0x00, 0x14};
inline constexpr QColor kTint{0x0a, 0x6f, 0xe0};
inline constexpr QColor kDestructive{0xe8, 0x38, 0x2f};
inline constexpr QColor kPositive{0x2f, 0xb4, 0x57};

inline constexpr int kMargin = 16;
inline constexpr int kTouchTarget = 44;
inline constexpr int kBodySize = 16;
/// The widest that a paragraph runs, some sixty characters of body text; wider lines are hard to follow.
inline constexpr int kReadableWidth = 420;

/// The application's typeface at a size in pixels; fractions are rounded.
QFont font(qreal pixelSize = kBodySize, QFont::Weight weight = QFont::Normal);
QFont mediumFont(qreal pixelSize);
QFont boldFont(qreal pixelSize);

/// The colour with its alpha multiplied by a factor.
QColor faded(QColor color, qreal factor);
/// The colour a fraction of the way from one to the other.
QColor mixed(const QColor &from, const QColor &to, qreal fraction);

/// How far apart two opaque colours are in lightness, from 1 (the same) to 21 (black on white).
qreal contrastRatio(const QColor &one, const QColor &other);

/// The thickness of one device pixel on the widget's screen.
qreal hairline(const QWidget *widget);
/// Draws a line one device pixel thick just inside an edge of the rectangle.
void drawHairline(QPainter &painter, const QRectF &rect, Qt::Edge edge, const QColor &color = kSeparator);
/// Marks the control that the keyboard is on.
void drawFocusRing(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QColor &color = kTint);
/// Whether the widget has the focus and got it from the keyboard, so that a ring is called for.
bool showsFocus(const QWidget *widget);

} // namespace qh::style

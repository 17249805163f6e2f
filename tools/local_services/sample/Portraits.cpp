/*
 * Draws a face from simple shapes, with the looks derived from one number, so the same number
 * gives the same portrait again. drawPortrait picks colours and styles by remainders, paints the
 * backdrop, scales the painter and then calls the helpers from back to front. The helpers work in
 * the 100-unit square and depend on that order, since later shapes cover parts of earlier ones.
 * They set the brush but not the painter's pen, so a pen left active would outline the ellipses
 * and rounded boxes.
 */
#include "sample/Drawing.h"

#include <QPainterPath>

// Portraits are drawn in a square of 100 units.
namespace qh::services {
namespace {

// These values have no alpha byte. That does no harm, because QColor ignores the alpha of a QRgb
// and makes the colour opaque.
constexpr QRgb kBackdrops[] = {0xdbe4ff, 0xffe3d3, 0xd3f4e8, 0xf0dfff, 0xfff0c2, 0xd5eefc, 0xffdde6};
constexpr QRgb kSkins[] = {0xf6d3b8, 0xc68a5e, 0xeebd98, 0x8d5a3b, 0xdfa87f};
constexpr QRgb kHairs[] = {0x2b2024, 0x6b4226, 0xd3a04f, 0x3d2b24, 0xa5482a, 0x1f1b24, 0xb9bcc6, 0x4a3226, 0x83562f};
constexpr QRgb kShirts[] = {0x3f3d9e, 0x0f766e, 0xd9573b, 0x26324a, 0xe0a020, 0x2f6fd0,
                            0xa63668, 0x4d7c45, 0x6d5bd0, 0x475569, 0xc2410c};
const QColor kInk = 0x2a2030;

// Count is not a style but the number of styles, used as the divisor when one is picked. It has to
// stay last.
enum class LongHair { Loose, Bob, Bun, Curls, Count };
enum class ShortHair { Swept, Cropped, Curls, Quiff, Count };

void fillEllipse(QPainter &painter, const QColor &colour, QPointF centre, double radiusX, double radiusY) {
    painter.setBrush(colour);
    painter.drawEllipse(centre, radiusX, radiusY);
}

// Sets overlapping discs along an arc around (50, 41). Zero degrees points right, and the sine is
// subtracted because y grows downwards. The ranges in use are multiples of 26 and centred on 90,
// so both sides match: 25 to 155 gives six discs, -53 to 233 gives twelve.
void drawCurls(QPainter &painter, const QColor &hair, double radius, double curl, int fromDegrees, int toDegrees) {
    for (int degrees = fromDegrees; degrees <= toDegrees; degrees += 26) {
        const double angle = qDegreesToRadians(double(degrees));
        fillEllipse(painter, hair, {50 + radius * std::cos(angle), 41 - radius * std::sin(angle)}, curl, curl);
    }
}

void drawHairBehind(QPainter &painter, LongHair style, const QColor &hair) {
    painter.setBrush(hair);
    if (style == LongHair::Loose) {
        painter.drawRoundedRect(QRectF(26, 17, 48, 74), 24, 26);
    } else if (style == LongHair::Bob) {
        painter.drawRoundedRect(QRectF(26, 17, 48, 50), 24, 26);
        // A second box with tighter corners squares off the lower end of the hair.
        painter.drawRoundedRect(QRectF(26, 42, 48, 27), 9, 9);
    } else if (style == LongHair::Bun) {
        fillEllipse(painter, hair, {50, 16}, 9, 8.5);
        fillEllipse(painter, hair, {50, 39}, 21, 20);
    } else {
        fillEllipse(painter, hair, {50, 44}, 24, 24);
        drawCurls(painter, hair, 21, 9.5, -53, 233);
    }
}

/// Hair over the forehead, parted at an x.
void drawFringe(QPainter &painter, const QColor &hair, double parting) {
    // Runs from the left temple over the crown to the right one, then back along the forehead
    // through the parting at height 30.
    QPainterPath path({30.5, 48});
    path.cubicTo(25, 12, 75, 12, 69.5, 48);
    path.quadTo(parting + 6, 39, parting, 30);
    path.quadTo(parting - 9, 40, 30.5, 48);
    painter.fillPath(path, hair);
}

void drawShortHair(QPainter &painter, ShortHair style, const QColor &hair) {
    QPainterPath path({31.5, 47});
    // A control point and not the peak: 9 puts the top of the hair at 18.5 and 13 puts it at 21.5,
    // both above the top of the head at 23.5.
    const double crown = style == ShortHair::Cropped ? 13 : 9;
    path.cubicTo(24, crown, 76, crown, 68.5, 47);
    path.quadTo(66, 41, 64.5, 33);
    // The control point bends the hairline down to 36 for swept hair and up to 31 for the others.
    path.quadTo(50, style == ShortHair::Swept ? 39 : 29, 35.5, 33);
    path.quadTo(34, 41, 31.5, 47);
    painter.fillPath(path, hair);
    if (style == ShortHair::Curls)
        drawCurls(painter, hair, 17, 6.5, 25, 155);
    else if (style == ShortHair::Quiff)
        fillEllipse(painter, hair, {53, 24}, 15, 8.5);
}

void drawBody(QPainter &painter, const QColor &skin, const QColor &shirt, bool wearsJacket) {
    // Starts and ends at 101, just past the lower edge, so that no strip of backdrop shows under
    // the body.
    QPainterPath shoulders({14, 101});
    shoulders.cubicTo(14, 80, 28, 75, 42, 73);
    shoulders.lineTo(58, 73);
    shoulders.cubicTo(72, 75, 86, 80, 86, 101);
    painter.fillPath(shoulders, shirt);
    if (wearsJacket) {
        // The light panel covers the middle of the shirt, and the shirt colour left on both sides
        // becomes the jacket.
        painter.setBrush(QColor(0xfafafa));
        painter.drawPolygon(QPolygonF({{39, 73.5}, {61, 73.5}, {54, 101}, {46, 101}}));
    }
    painter.setBrush(skin.darker(110));
    painter.drawRoundedRect(QRectF(42, 56, 16, 25), 8, 8);
}

void drawBeard(QPainter &painter, const QColor &hair, const QColor &skin) {
    QPainterPath beard({32, 46});
    beard.cubicTo(31, 77, 69, 77, 68, 46);
    beard.quadTo(65, 56, 58, 54);
    beard.quadTo(50, 51, 42, 54);
    beard.quadTo(35, 56, 32, 46);
    painter.fillPath(beard, hair);
    // Clears a patch of skin for the mouth, which drawFace adds later.
    fillEllipse(painter, skin, {50, 58.3}, 6, 3);
}

void drawFace(QPainter &painter, const QColor &skin, bool wearsGlasses) {
    for (const double x : {42.5, 57.5})
        fillEllipse(painter, kInk, {x, 45.5}, 1.6, 1.9);
    const auto stroke = [&](const QColor &colour, QPointF from, QPointF bend, QPointF to) {
        QPainterPath path(from);
        path.quadTo(bend, to);
        painter.strokePath(path, QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap));
    };
    stroke(skin.darker(122), {48.3, 51.3}, {50, 52.8}, {51.7, 51.3});
    stroke(blend(skin, 0x5c1a1a, 0.7), {45.5, 57}, {50, 60.8}, {54.5, 57});
    if (wearsGlasses) {
        // The bridge from 48 to 52 closes the gap between the lenses, whose inner edges are at
        // 47.9 and 52.1.
        QPainterPath frames({48, 45});
        frames.lineTo(52, 45);
        frames.addEllipse({42.3, 45.5}, 5.6, 5.2);
        frames.addEllipse({57.7, 45.5}, 5.6, 5.2);
        painter.strokePath(frames, QPen(kInk, 1.1));
    }
}

} // namespace

// Expects a number of zero or more and an area that starts at the painter's origin, because the
// painter is scaled but not moved. The scale is still set on return, so a caller that draws on has
// to save and restore the painter. For number 6 the style is 3, which gives a quiff and a beard,
// and the remainders add a jacket and glasses.
void drawPortrait(QPainter &painter, const QRectF &area, int number) {
    // The tables' lengths share no factor, so that combinations seldom repeat.
    const auto pick = [number](const auto &table) { return QColor(table[number % std::size(table)]); };
    const QColor skin = pick(kSkins), listedHair = pick(kHairs);
    // Strongly coloured hair is swapped for the first, dark tone on the darker skins. Number 1
    // picks 0xc68a5e with a lightness of 146 and 0x6b4226 with a saturation of about 121, so it
    // gets 0x2b2024.
    const QColor hair = skin.lightness() < 160 && listedHair.hslSaturation() > 100 ? QColor(kHairs[0]) : listedHair;
    const bool hasLongHair = number % 2 == 1;
    const int style = number / 2;

    // Has to come before the scaling, since the area is given in the caller's units.
    painter.fillRect(area, pick(kBackdrops));
    painter.scale(area.width() / 100, area.height() / 100);
    if (hasLongHair)
        drawHairBehind(painter, LongHair(style % int(LongHair::Count)), hair);
    drawBody(painter, skin, pick(kShirts), number % 3 == 0);
    for (const double x : {32.0, 68.0})
        fillEllipse(painter, skin.darker(105), {x, 48}, 3.2, 4.2);
    fillEllipse(painter, skin, {50, 45}, 18, 21.5);

    if (hasLongHair) {
        // Puts the parting at 44, 50 or 56.
        drawFringe(painter, hair, 44 + style % 3 * 6);
    } else {
        if (style % 3 == 0)
            drawBeard(painter, hair, skin);
        drawShortHair(painter, ShortHair(style % int(ShortHair::Count)), hair);
    }
    drawFace(painter, skin, number % 13 % 4 == 2);
}

} // namespace qh::services

/*
 * Draws company logos and track tiles from vector shapes. The helpers build a fixed list of
 * two-part marks on a square 20 units wide; drawLogo picks a company's colour, drawTile paints the
 * ground in it, and drawMark scales the mark to the space inside. drawTrackTile uses no mark but
 * stripes and a band with the track's code. Numbers from 1 choose the entries, so reordering a
 * list changes the pictures.
 */
#include "sample/Drawing.h"
#include "sample/Texts.h"

#include <QPainterPath>

namespace qh::services {
namespace {

/// A mark of two shapes in a square from -10 to 10.
struct Mark {
    // Filled last, so it covers the soft shape where the two overlap.
    QPainterPath strong;
    QPainterPath soft;
};

QPainterPath polygon(const QList<QPointF> &corners) {
    QPainterPath path;
    path.addPolygon(corners);
    path.closeSubpath();
    return path;
}

QPainterPath disc(double x, double y, double radius) {
    QPainterPath path;
    path.addEllipse({x, y}, radius, radius);
    return path;
}

QPainterPath box(double x, double y, double width, double height, double radius) {
    QPainterPath path;
    path.addRoundedRect(x, y, width, height, radius, radius);
    return path;
}

// The path starts at the centre, so arcTo first draws a line out to the arc, and closing returns
// to the centre. Degrees run anticlockwise from three o'clock: from 0 through 180 gives the upper
// half.
QPainterPath slice(double x, double y, double radius, double fromDegrees, double degrees) {
    QPainterPath path({x, y});
    path.arcTo(x - radius, y - radius, 2 * radius, 2 * radius, fromDegrees, degrees);
    path.closeSubpath();
    return path;
}

/// Where the shapes overlap there is a hole.
QPainterPath together(std::initializer_list<QPainterPath> shapes) {
    // A path fills by the odd-even rule unless told otherwise, so a disc of radius 4 inside one of
    // 7 leaves a ring.
    QPainterPath path;
    for (const QPainterPath &shape : shapes)
        path.addPath(shape);
    return path;
}

QPainterPath chevron(double x) {
    return polygon({{x, -8}, {x + 5.5, -8}, {x + 12, 0}, {x + 5.5, 8}, {x, 8}, {x + 6.5, 0}});
}

// A direction of 1 gives the right leaf and -1 its mirror image; both start and end at (0, 9),
// where the pair meets.
QPainterPath leaf(double direction) {
    QPainterPath path({0, 9});
    path.cubicTo(0, -3, 3 * direction, -8, 10 * direction, -8);
    path.cubicTo(11 * direction, 3, 7 * direction, 9, 0, 9);
    return path;
}

const std::vector<Mark> &marks() {
    static const std::vector<Mark> kMarks = {
        {polygon({{0, -10}, {8, -2}, {0, 10}}), polygon({{0, -10}, {-8, -2}, {0, 10}})},
        {together({disc(-3.5, 0, 7), disc(-3.5, 0, 4)}), disc(4, 0, 6.5)},
        {leaf(1), leaf(-1)},
        {together({box(-9, -9, 8, 8, 2), box(1, 1, 8, 8, 2)}), together({disc(5, -5, 4), disc(-5, 5, 4)})},
        {slice(0, 1, 10, 0, 180), together({box(-10, 3, 20, 2.4, 1.2), box(-6, 7.2, 12, 2.4, 1.2)})},
        {chevron(-1.5), chevron(-9.5)},
        {polygon({{-10, 8}, {-2, -8}, {6, 8}}), polygon({{-1, 8}, {5, -3}, {11, 8}})},
        {box(4.5, -9, 4.8, 18, 2.4), together({box(-2.4, -3.5, 4.8, 12.5, 2.4), box(-9.3, 1.5, 4.8, 7.5, 2.4)})},
        {disc(0, 0, 4.2), together({disc(0, 0, 10), disc(0, 0, 6.8)})},
        {polygon({{0, -10}, {9, -5}, {0, 0}, {-9, -5}}),
         polygon({{-9, -3}, {0, 2}, {9, -3}, {9, 5}, {0, 10}, {-9, 5}})},
        {together({slice(-0.6, -0.6, 9, 90, 90), slice(0.6, 0.6, 9, 270, 90)}),
         together({slice(0.6, -9.6, 9, 270, 90), slice(-0.6, 9.6, 9, 90, 90)})},
        {slice(-1, 1, 9, 90, 270), slice(1, -1, 9, 0, 90)},
        {box(-9, -9, 12.5, 12.5, 3), box(-3.5, -3.5, 12.5, 12.5, 3)},
    };
    return kMarks;
}

void drawTile(QPainter &painter, const QRectF &area, int mark, const QColor &colour) {
    QLinearGradient fill(area.topLeft(), area.bottomRight());
    fill.setStops({{0, blend(colour, Qt::white, 0.14)}, {1, colour.darker(118)}});
    painter.fillRect(area, fill);
    // A quarter of the width on each side leaves the mark half the tile. The height loses the same
    // amount, so the mark keeps its proportions only on a square tile.
    const double inset = area.width() * 0.25;
    drawMark(painter, area.adjusted(inset, inset, -inset, -inset), mark, Qt::white, blend(colour, Qt::white, 0.58));
}

} // namespace

void drawMark(QPainter &painter, const QRectF &area, int number, const QColor &strong, const QColor &soft) {
    // Numbers past the end start over: with 13 marks, company 14 gets mark 1 again. A 0 would wrap
    // to a huge index, so the star that EventProfile::mark means by 0 cannot come from here.
    const Mark &mark = marks()[size_t(number - 1) % marks().size()];
    painter.save();
    painter.translate(area.center());
    painter.scale(area.width() / 20, area.height() / 20);
    painter.fillPath(mark.soft, soft);
    painter.fillPath(mark.strong, strong);
    painter.restore();
}

void drawLogo(QPainter &painter, const QRectF &area, int company) {
    // Unlike the mark, the colour does not start over, so company must lie within companies().
    drawTile(painter, area, company, companies()[size_t(company - 1)].colour);
}

/// A track's code on its colour, so that it is never taken for a sponsor's logo.
void drawTrackTile(QPainter &painter, const QRectF &area, int track) {
    const TrackText &text = tracks()[size_t(track - 1)];
    const QColor colour(text.colour);
    painter.fillRect(area, colour);
    const double unit = area.width() / 16;
    painter.setBrush(blend(colour, Qt::white, 0.08));
    // Each stripe leans right by the full height, so the first starts that far to the left to
    // reach the upper left corner. A tile 160 wide and high gets stripes 10 wide, 30 apart, from
    // -160 on.
    for (double x = -area.height(); x < area.width(); x += 3 * unit) {
        painter.drawPolygon(QPolygonF({{x, area.bottom()},
                                       {x + unit, area.bottom()},
                                       {x + unit + area.height(), area.top()},
                                       {x + area.height(), area.top()}}));
    }
    const QRectF band(area.left(), area.center().y() - 3 * unit, area.width(), 6 * unit);
    painter.fillRect(band, colour.darker(125));
    drawLine(painter, band.adjusted(unit, 0, -unit, 0), Qt::AlignHCenter, text.code, {4 * unit, QFont::Bold});
}

} // namespace qh::services

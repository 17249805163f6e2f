/*
 * Paints harbour scenes, banners, a splash screen and an icon for an event through QPainter. A
 * harbour is layered from back to front: sky, houses, then water. The scene number doubles as the
 * seed, so the same number repeats the same random sequence and, by day, the same sky, wall order
 * and house height. Ellipses, polygons and rounded rectangles set only the brush and take their
 * outline from whatever pen the caller left in the painter. For that reason drawLine puts the
 * painter back as it found it, or its text pen would outline later shapes.
 */
#include "sample/Drawing.h"
#include "sample/Texts.h"

#include <QPainterPath>
#include <QRandomGenerator>

namespace qh::services {
namespace {

QColor translucent(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

void fillDownwards(QPainter &painter, const QRectF &area, const QColor &top, const QColor &bottom) {
    QLinearGradient fill(area.topLeft(), area.bottomLeft());
    fill.setStops({{0, top}, {1, bottom}});
    painter.fillRect(area, fill);
}

/// Curtains of light. They have no sharp detail, so they are worked out small and stretched.
QImage aurora(const Palette &palette, double phase) {
    QImage image(200, 140, QImage::Format_RGB32);
    const QRgb night = palette.night.rgb(), primary = palette.primary.rgb();
    const QRgb accent = palette.accent.rgb(), glow = palette.glow.rgb();
    // Brightness around the lower edge of a curtain. Rows count downwards, so a positive value
    // lies under the edge. Light is 1 at the edge and about 0.07 a tenth of the image below it,
    // but still about 0.55 a tenth above, which gives a crisp hem and a long upward fade.
    const auto curtain = [](double below) { return below > 0 ? std::exp(-below * below * 260) : std::exp(below * 6); };
    for (int column = 0; column < image.width(); ++column) {
        const double x = double(column) / image.width();
        const double near = 0.80 - 0.34 * x + 0.07 * std::sin(x * 7 + phase);
        const double far = 0.52 - 0.26 * x + 0.06 * std::sin(x * 5 + phase * 2 + 2);
        // Grows from left to right but stays below 1, so green stays under 0.9 and violet under
        // 0.7, and no mixed channel can leave 0 to 255.
        const double rays = (0.2 + 0.8 * x) * (0.9 + 0.06 * std::sin(x * 47) + 0.04 * std::sin(x * 83 + phase));
        for (int row = 0; row < image.height(); ++row) {
            const double y = double(row) / image.height();
            const double green = curtain(y - near) * rays * 0.9, violet = curtain(y - far) * rays * 0.7;
            const auto channel = [&](int (*of)(QRgb)) {
                const double sky = std::lerp(of(night), of(primary), y * 0.75);
                // The glow is mixed in last, so it lies over the accent where both curtains
                // overlap.
                return int(std::lerp(std::lerp(sky, of(accent), violet), of(glow), green));
            };
            image.setPixel(column, row, qRgb(channel(qRed), channel(qGreen), channel(qBlue)));
        }
    }
    return image;
}

void drawNightSky(QPainter &painter, const QRectF &area, const Palette &palette, int seed) {
    painter.drawImage(area, aurora(palette, seed));
    QRandomGenerator random(static_cast<quint32>(seed));
    // One star for every 1800 square units: an area of 360 by 200 gets 40.
    for (int star = 0; star < area.width() * area.height() / 1800; ++star) {
        const QPointF centre(random.bounded(area.width()), random.bounded(area.height() * 0.8));
        const double radius = 0.35 + random.bounded(0.5);
        painter.setBrush(translucent(Qt::white, 0.15 + random.bounded(0.45)));
        painter.drawEllipse(centre, radius, radius);
    }
}

/// A row of gabled houses that stands on the bottom of the area and reaches at most its top.
void drawHouses(QPainter &painter, const QRectF &area, const QList<QColor> &walls, const QColor &window, int seed) {
    QRandomGenerator random(static_cast<quint32>(seed));
    // The unit that keeps houses inside the area: five floors put the eaves at 5 * 1.4 + 0.6 = 7.6
    // units, and the roof adds less than 2.4. The height must be above zero, because house widths
    // are multiples of the unit and x would otherwise stand still.
    const double unit = area.height() / 10;
    // Starting one unit outside lets the left edge cut through the first house. The index is a
    // double only because it shares its declaration with x, hence the cast below.
    for (double x = area.left() - unit, index = 0; x < area.right(); ++index) {
        const int columns = random.bounded(2, 4), floors = random.bounded(3, 6);
        const double width = unit * (columns * 1.1 + 0.6), eaves = area.bottom() - unit * (floors * 1.4 + 0.6);
        painter.setBrush(walls[qsizetype(index) % walls.size()]);
        // The extra 0.5 tucks each wall under the next house, so no gap shows between them.
        painter.drawPolygon(QPolygonF({{x, area.bottom()},
                                       {x, eaves},
                                       {x + width / 2, eaves - unit * (1 + random.bounded(1.4))},
                                       {x + width + 0.5, eaves},
                                       {x + width + 0.5, area.bottom()}}));
        for (int pane = 0; pane < columns * floors; ++pane) {
            // Panes are numbered row by row: with three columns, pane 4 sits in column 1 of row 1.
            // The row relies on whole-number division before the factor 1.4.
            const QPointF corner(x + unit * (0.6 + pane % columns * 1.1), eaves + unit * (0.5 + pane / columns * 1.4));
            painter.fillRect(QRectF(corner, QSizeF(0.5, 0.75) * unit),
                             translucent(window, random.bounded(3) == 0 ? 0.95 : 0.25));
        }
        x += width;
    }
}

void drawWater(QPainter &painter, const QRectF &area, const QColor &colour, const QColor &glitter) {
    fillDownwards(painter, area, colour, colour.darker(135));
    // The seed is fixed, so every stretch of water draws on the same random sequence; its width
    // sets the number of ripples.
    QRandomGenerator random(7);
    for (int ripple = 0; ripple < area.width() / 9; ++ripple) {
        const QPointF start(random.bounded(area.width()), area.top() + 3 + random.bounded(area.height()));
        painter.setBrush(translucent(glitter, 0.08 + random.bounded(0.18)));
        painter.drawRoundedRect(QRectF(start, QSizeF(8 + random.bounded(26.0), 1.4)), 0.7, 0.7);
    }
}

void drawNightHarbour(QPainter &painter, const QRectF &area, const Palette &palette, double houseHeight, int seed) {
    const double shore = area.height() * 0.86;
    const QColor lamp = 0xffd98a;
    // The sky runs one unit past the shore and the water then covers that strip, so no background
    // shows through at the seam.
    drawNightSky(painter, {0, 0, area.width(), shore + 1}, palette, seed);
    drawHouses(painter, {0, shore - houseHeight, area.width(), houseHeight}, {palette.night, palette.night.darker(130)},
               lamp, seed);
    drawWater(painter, {0, shore, area.width(), area.height() - shore}, blend(palette.night, palette.primary, 0.3),
              palette.glow);
}

// The seed picks every variation and must not be negative, since it becomes an index. Seed 2 takes
// the third sky, starts the walls at the third colour, makes the houses 0.42 + 2 * 0.06 = 0.54 of
// the height and puts the sun at 0.25 + 0.24 = 0.49 of the width.
void drawDayHarbour(QPainter &painter, const QRectF &area, int seed) {
    constexpr std::pair<QRgb, QRgb> kSkies[] = {{0x7cc4f5, 0xe6f4fd}, {0x8b7fe0, 0xffd3b0}, {0xf79d84, 0xffe9b8}};
    const auto &[zenith, horizon] = kSkies[seed % std::size(kSkies)];
    const double shore = area.height() * 0.8;
    fillDownwards(painter, {0, 0, area.width(), shore}, zenith, horizon);
    painter.setBrush(translucent(Qt::white, 0.8));
    painter.drawEllipse(QPointF(area.width() * (0.25 + seed * 37 % 50 / 100.0), area.height() * 0.22), 20, 20);

    QList<QColor> walls = {0xe4572e, 0xf2b134, 0x2f6fb0, 0xe8a9a0, 0x1f7a72, 0xb23a48, 0xd98b4a};
    std::rotate(walls.begin(), walls.begin() + seed % walls.size(), walls.end());
    const double houseHeight = area.height() * (0.42 + seed % 4 * 0.06);
    drawHouses(painter, {0, shore - houseHeight, area.width(), houseHeight}, walls, Qt::white, seed);
    drawWater(painter, {0, shore, area.width(), area.height() - shore}, blend(0x2b6c9e, zenith, 0.2), Qt::white);
}

// A mark fills a square whose half side is 0.8 of the radius; mark 0 selects the four-pointed star
// instead.
void drawEmblem(QPainter &painter, QPointF centre, double radius, const EventProfile &event) {
    if (event.mark != 0) {
        const QPointF corner = QPointF(radius, radius) * 0.8;
        return drawMark(painter, {centre - corner, centre + corner}, event.mark, Qt::white, event.palette.glow);
    }
    const QPointF tips[] = {{radius, 0}, {0, radius}, {-radius, 0}, {0, -radius}};
    QPainterPath star(centre + tips[3]);
    // Goes clockwise from the top tip, with (i + 3) % 4 as the tip before. Control points close to
    // the centre bend the sides inwards: for radius 100 the first is at (11, -11). The last curve
    // ends where the path began.
    for (int i = 0; i < 4; ++i)
        star.quadTo(centre + (tips[i] + tips[(i + 3) % 4]) * 0.11, centre + tips[i]);
    painter.fillPath(star, Qt::white);
}

} // namespace

void drawLine(QPainter &painter, const QRectF &box, Qt::Alignment alignment, const std::string &text, TextStyle style) {
    const QString line = QString::fromStdString(text);
    QFont font("Inter");
    font.setWeight(style.weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    font.setPixelSize(qRound(style.size));
    // Only shrinks, never enlarges. Text of 23 pixels that is 300 wide in a box of 200 becomes 15,
    // as 15.33 is cut rather than rounded up.
    if (const double width = QFontMetricsF(font).horizontalAdvance(line); width > box.width())
        font.setPixelSize(int(font.pixelSize() * box.width() / width));
    painter.save();
    painter.setFont(font);
    painter.setPen(translucent(Qt::white, style.opacity));
    // Without clipping, a box of no height works too: drawSplash passes such boxes and the text is
    // centred on them.
    painter.drawText(box, int(alignment | Qt::AlignVCenter) | Qt::TextDontClip, line);
    painter.restore();
}

// A share of 0 gives the first colour and 1 the second. Alpha is not carried over, so the result
// is opaque.
QColor blend(const QColor &from, const QColor &to, double share) {
    const auto mix = [share](int first, int second) { return qRound(std::lerp(first, second, share)); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue())};
}

void drawScene(QPainter &painter, const QRectF &area, const EventProfile &event, int number) {
    // Scenes 1, 5, 9 and so on are set at night.
    if (number % 4 == 1)
        drawNightHarbour(painter, area, event.palette, area.height() * 0.36, number);
    else
        drawDayHarbour(painter, area, number);
}

// Number 1 shows the event itself and higher numbers show sponsors: 2 is the first company, with
// mark 1. The highest number that fits is companies().size() + 1.
void drawBanner(QPainter &painter, const QRectF &area, const EventProfile &event, int number) {
    const double middle = area.center().y();
    const QRectF emblem(22, middle - 20, 40, 40);
    std::string title = event.name(), subtitle = event.dateRange() + "  ·  " + event.city;
    if (number == 1) {
        drawNightSky(painter, area, event.palette, 1);
        drawEmblem(painter, emblem.center(), 22, event);
    } else {
        const CompanyText &sponsor = companies()[size_t(number - 2)];
        const QColor colour = sponsor.colour;
        QLinearGradient fill(area.topLeft(), area.topRight());
        fill.setStops({{0, colour.darker(190)}, {1, colour}});
        painter.fillRect(area, fill);
        // Starts 120 before the right edge but is 150 wide, so the last 30 fall outside the
        // banner. It goes first to stay behind the emblem and text.
        drawMark(painter, {area.right() - 120, middle - 70, 150, 150}, number - 1, translucent(Qt::white, 0.12),
                 translucent(Qt::white, 0.06));
        drawMark(painter, emblem, number - 1, Qt::white, blend(colour, Qt::white, 0.55));
        title = sponsor.name;
        subtitle = sponsor.slogan;
    }
    const double left = emblem.right() + 16, width = area.width() - left - 16;
    drawLine(painter, {left, middle - 23, width, 28}, Qt::AlignLeft, title, {23, QFont::Bold});
    drawLine(painter, {left, middle + 5, width, 18}, Qt::AlignLeft, subtitle, {12, QFont::Medium, 0.88});
}

void drawSplash(QPainter &painter, const QRectF &area, const EventProfile &event) {
    // The smaller limit sets the scale. At 400 by 800 the width wins, giving a unit of 4 and a top
    // of 216; on a wide screen the height wins, so the text block keeps its proportions.
    const double unit = std::min(area.width(), area.height() * 0.66) / 100, top = area.height() * 0.27;
    drawNightHarbour(painter, area, event.palette, area.height() * 0.12, 1);
    drawEmblem(painter, {area.center().x(), top - unit * 9}, unit * 10, event);
    const auto line = [&](double offset) { return QRectF(unit * 7, top + unit * offset, area.width() - unit * 14, 0); };
    drawLine(painter, line(12), Qt::AlignHCenter, event.brand, {unit * 11.5, QFont::Bold});
    drawLine(painter, line(23), Qt::AlignHCenter, event.tagline, {unit * 3.9, QFont::Normal, 0.88});
    drawLine(painter, line(31), Qt::AlignHCenter, event.dateRange() + "  ·  " + event.city,
             {unit * 3.7, QFont::DemiBold});
}

void drawIcon(QPainter &painter, const QRectF &area, const EventProfile &event) {
    painter.drawImage(area, aurora(event.palette, 1));
    drawEmblem(painter, area.center(), area.width() * 0.33, event);
}

} // namespace qh::services

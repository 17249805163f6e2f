/*
 * Keeps the content of a picture in a shared, constant Source, while size, colour and the template
 * flag belong to the single Image, so resizing or tinting a copy touches no pixels. A Source holds
 * a bitmap, an outline or a drawing. Painting sends outlines and uncoloured drawings straight to
 * the painter; bitmaps and coloured drawings go through render(), which keeps its last result in
 * the Source for the copies that share it. That result and the table of glyph outlines are guarded
 * by mutexes.
 */
#include "kit/Image.h"

#include "foundation/OutsideValues.h"
#include "platform/Log.h"
#include "platform/Text.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStandardPaths>

#include <mutex>

namespace qh {

namespace {

constexpr int kGlyphEm = 512;

/// Reads the glyph names from a font's "post" table, so that no list of code points need be kept in step.
QHash<QString, quint32> glyphIndexes(const QRawFont &font) {
    constexpr int kHeaderSize = 32;
    // Name numbers below this stand for names that the table does not store, so 258 is the first
    // stored name and 260 the third.
    constexpr int kStandardNames = 258;
    // QDataStream reads big-endian numbers by default, as font files store them. A font without
    // the table gives a count of 0 and so an empty hash.
    QDataStream table(font.fontTable("post"));
    table.skipRawData(kHeaderSize);
    quint16 count = 0;
    table >> count;
    QList<quint16> nameOfGlyph(count);
    for (quint16 &name : nameOfGlyph)
        table >> name;
    QStringList names;
    while (!table.atEnd()) {
        quint8 length = 0;
        table >> length;
        names << QString::fromLatin1(table.device()->read(length));
    }
    QHash<QString, quint32> indexes;
    // A number below 258 gives a negative index, for which value() returns a default string; those
    // glyphs share one key, which is removed below.
    for (quint16 glyph = 0; glyph < count; ++glyph)
        indexes.insert(names.value(nameOfGlyph[glyph] - kStandardNames), glyph);
    indexes.remove({});
    return indexes;
}

/// The icon font, at kGlyphEm. Read from its file where the system keeps one: loading it through the font database
/// holds the database's lock, which every text layout of the main thread takes, for as long as the load lasts.
QRawFont iconFont() {
    static const QByteArray data = [] {
        QFile file(
            QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   u"fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf"_s));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Made anew for each call and let go at its end: a font engine lives no longer than the thread that made it.
    if (const QRawFont font(data, kGlyphEm, QFont::PreferNoHinting); font.isValid())
        return font;
    QFont family(u"Material Design Icons"_s);
    family.setPixelSize(kGlyphEm);
    family.setHintingPreference(QFont::PreferNoHinting);
    return QRawFont::fromFont(family);
}

/// The outline within a square of kGlyphEm.
std::optional<QPainterPath> glyphOutline(const QString &name) {
    static std::mutex mutex;
    static QHash<QString, QPainterPath> outlines;
    // Held through the loading too, so a second thread waits for the outline instead of making its
    // own.
    const std::lock_guard lock(mutex);
    if (const auto known = outlines.constFind(name); known != outlines.cend())
        return *known;

    const QRawFont font = iconFont();
    static const auto indexes = glyphIndexes(font);
    if (!indexes.contains(name))
        return std::nullopt;
    // The path has its baseline at y = 0 and rises into negative y. Moving it down by 512 * 7 / 8
    // = 448 leaves 64 units below the baseline.
    QPainterPath outline = font.pathForGlyph(indexes[name]).translated(0, kGlyphEm * 7 / 8);
    // With the default odd-even rule, overlapping contours would cut holes in the icon.
    outline.setFillRule(Qt::WindingFill);
    return *outlines.insert(name, outline);
}

} // namespace

struct Image::Source {
    QImage bitmap;
    QPainterPath outline;
    Drawing drawing;
    QSizeF size;

    // The last scaled or tinted rendering, since a view paints its image alike again and again.
    mutable std::mutex mutex;
    mutable QImage rendering;
    mutable std::optional<QColor> renderingColor;

    void draw(QPainter &painter, const QRectF &rect, const QColor &outlineColor) const {
        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.translate(rect.topLeft());
        // Divides by the source's size, which is why drawn() refuses empty sizes. A glyph of 512
        // in a rectangle 24 wide is scaled by 24 / 512.
        painter.scale(rect.width() / size.width(), rect.height() / size.height());
        if (drawing) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            drawing(painter, QRectF({}, size));
        } else {
            painter.fillPath(outline, outlineColor);
        }
        painter.restore();
    }
};

Image::Image(const QImage &bitmap) {
    if (bitmap.isNull())
        return;
    auto source = std::make_shared<Source>();
    source->bitmap = bitmap;
    m_size = source->size = bitmap.deviceIndependentSize();
    m_source = std::move(source);
}

Image Image::glyph(const QString &name, qreal size) {
    const auto outline = glyphOutline(name);
    if (!outline) {
        logError("There is no icon named %@", name);
        return {};
    }
    auto source = std::make_shared<Source>();
    source->outline = *outline;
    // The source keeps the em square as its size; resized() changes only the copy's size, so
    // draw() still scales from 512.
    source->size = {kGlyphEm, kGlyphEm};
    Image image;
    image.m_source = std::move(source);
    return image.resized({size, size}).asTemplate();
}

Image Image::drawn(QSizeF size, Drawing drawing) {
    if (size.isEmpty() || !drawing)
        return {};
    auto source = std::make_shared<Source>();
    source->drawing = std::move(drawing);
    source->size = size;
    Image image;
    image.m_source = std::move(source);
    return image.resized(size);
}

Image Image::filled(const QColor &color, QSizeF size, qreal cornerRadius) {
    return drawn(size, [=](QPainter &painter, const QRectF &rect) {
        painter.setBrush(color);
        painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
    });
}

Image Image::fromData(const QByteArray &data, qreal scale) {
    QImage bitmap = outside::picture(data, {.turned = true});
    // A picture 200 pixels wide at scale 2 becomes an image 100 wide. A null bitmap turns into a
    // null image in the constructor.
    bitmap.setDevicePixelRatio(scale);
    return bitmap;
}

Image Image::fromFile(const QString &path, qreal scale) {
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? fromData(file.readAll(), scale) : Image();
}

bool Image::isBitmap() const {
    return m_source && !m_source->bitmap.isNull();
}

Image Image::tinted(const QColor &color) const {
    Image image = *this;
    image.m_color = color;
    image.m_isTemplate = false;
    return image;
}

Image Image::asTemplate() const {
    Image image = *this;
    image.m_color.reset();
    image.m_isTemplate = true;
    return image;
}

Image Image::resized(QSizeF size) const {
    Image image = *this;
    if (m_source)
        image.m_size = size;
    return image;
}

Image Image::fitted(QSizeF bounds) const {
    return resized(m_size.scaled(bounds, Qt::KeepAspectRatio));
}

void Image::paint(QPainter &painter, const QRectF &rect, const QColor &tint) const {
    if (!m_source || rect.isEmpty())
        return;
    const std::optional<QColor> color = m_isTemplate ? tint : m_color;
    // An outline takes its colour directly, but a drawing picks its own colours, which render()
    // has to replace afterwards.
    if (!isBitmap() && !(m_source->drawing && color)) {
        m_source->draw(painter, rect, color.value_or(Qt::black));
        return;
    }
    QSize pixels = painter.deviceTransform().mapRect(rect).size().toSize().expandedTo({1, 1});
    if (isBitmap())
        pixels = pixels.boundedTo(m_source->bitmap.size()); // The painter enlarges well, but shrinks coarsely.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, render(pixels, color));
    painter.restore();
}

void Image::paintCentered(QPainter &painter, const QRectF &rect, const QColor &tint) const {
    const QPointF corner = rect.center() - QPointF(m_size.width(), m_size.height()) / 2;
    // Rounding the corner keeps it on whole units: a width of 24 within 45 would start at 10.5 and
    // starts at 11.
    paint(painter, QRectF(corner.toPoint(), m_size), tint);
}

QImage Image::toImage(qreal scale) const {
    if (!m_source || m_size.isEmpty())
        return {};
    QImage image = render((m_size * scale).toSize().expandedTo({1, 1}), m_color);
    image.setDevicePixelRatio(scale);
    return image;
}

QImage Image::render(QSize pixels, const std::optional<QColor> &color) const {
    const Source &source = *m_source;
    // Held while the picture is drawn, so a Drawing must not paint an image of its own source: the
    // mutex is not recursive.
    const std::lock_guard lock(source.mutex);
    // Only the last rendering is kept. Before the first, its size is 0 by 0, which never matches,
    // as both callers ask for at least 1 by 1.
    if (source.rendering.size() == pixels && source.renderingColor == color)
        return source.rendering;

    QImage image;
    if (isBitmap()) {
        // Converted first: Qt's smooth scaling fails on some formats that it reads, such as palettes of 1 or 8 bits.
        image = source.bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                    .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(1);
    } else {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        source.draw(painter, image.rect(), Qt::black);
    }
    if (color) {
        QPainter painter(&image);
        // SourceIn keeps the alpha already there and replaces the colour: a pixel half covered by
        // black becomes half covered by an opaque tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), *color);
    }
    source.renderingColor = color;
    return source.rendering = image;
}

} // namespace qh

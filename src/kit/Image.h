#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace qh {

/// A picture that is cheap to copy: a bitmap, an icon glyph or a drawn shape. The last two are sharp at any scale.
/// A template image is only a silhouette, and takes the tint of whatever shows it.
class Image {
public:
    /// Draws into the rectangle from the origin to the image's own size; the painter is already scaled.
    using Drawing = std::function<void(QPainter &, const QRectF &)>;

    Image() = default;
    /// The size is the bitmap's, divided by its device pixel ratio.
    Image(const QImage &bitmap);

    /// A square template from the Material Design Icons font, by its name there ("magnify", "chevron-left").
    /// An unknown name is logged and gives the null image.
    static Image glyph(const QString &name, qreal size = 24);
    static Image drawn(QSizeF size, Drawing drawing);
    static Image filled(const QColor &color, QSizeF size = {1, 1}, qreal cornerRadius = 0);
    /// Null when the bytes are no picture.
    static Image fromData(const QByteArray &data, qreal scale = 1);
    static Image fromFile(const QString &path, qreal scale = 1);

    bool isNull() const { return !m_source; }
    explicit operator bool() const { return !isNull(); }
    /// Whether both are copies of one picture, shown alike.
    bool operator==(const Image &) const = default;
    QSizeF size() const { return m_size; }
    bool isTemplate() const { return m_isTemplate; }
    bool isBitmap() const;

    /// The silhouette in a fixed colour.
    [[nodiscard]] Image tinted(const QColor &color) const;
    [[nodiscard]] Image asTemplate() const;
    [[nodiscard]] Image resized(QSizeF size) const;
    /// The largest size within the bounds that keeps the proportions.
    [[nodiscard]] Image fitted(QSizeF bounds) const;

    /// Stretches the image over the rectangle. The tint applies to templates only.
    void paint(QPainter &painter, const QRectF &rect, const QColor &tint = Qt::black) const;
    /// Paints it at its own size in the middle of the rectangle.
    void paintCentered(QPainter &painter, const QRectF &rect, const QColor &tint = Qt::black) const;
    QImage toImage(qreal scale = 1) const;

private:
    struct Source;

    QImage render(QSize pixels, const std::optional<QColor> &color) const;

    std::shared_ptr<const Source> m_source;
    QSizeF m_size{0, 0};
    std::optional<QColor> m_color;
    bool m_isTemplate = false;
};

} // namespace qh

/*
 * Paints an image within the view's margins, by the content mode. With square corners drawImage()
 * paints straight onto the view; with rounded ones it paints an off-screen picture that then fills
 * pictureOutline(). The setters keep the new value and ask for a repaint.
 */
#include "kit/controls/ImageView.h"

#include <QPainter>
#include <QPainterPath>

namespace qh {

ImageView::ImageView(QWidget *parent) : View(parent) {}

ImageView::ImageView(const Image &image, ContentMode mode) : m_image(image), m_contentMode(mode) {}

void ImageView::setImage(const Image &image) {
    if (image == m_image)
        return;
    // The exchange returns the old image, so only a change of size asks for a new layout.
    if (std::exchange(m_image, image).size() != image.size())
        updateGeometry();
    update();
}

void ImageView::setContentMode(ContentMode mode) {
    m_contentMode = mode;
    update();
}

void ImageView::setTintColor(const QColor &color) {
    m_tintColor = color;
    update();
}

QSize ImageView::sizeHint() const {
    return m_image.size().toSize().grownBy(contentsMargins());
}

void ImageView::draw(QPainter &painter) {
    if (!m_image)
        return;
    if (cornerRadius() <= 0) {
        drawImage(painter);
        return;
    }
    // A clip path has jagged edges; a path filled with the picture has not.
    const qreal scale = std::max(1.0, painter.deviceTransform().m22());
    // At a scale of 2, a 40 by 40 view gets an 80 by 80 picture, which the brush halves again, so
    // no detail is lost.
    QImage picture(size() * scale, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter picturePainter(&picture);
        picturePainter.scale(scale, scale);
        drawImage(picturePainter);
    }
    QBrush brush(picture);
    brush.setTransform(QTransform::fromScale(1 / scale, 1 / scale));
    painter.fillPath(pictureOutline(), brush);
}

QPainterPath ImageView::pictureOutline() const {
    return outline();
}

void ImageView::drawImage(QPainter &painter) const {
    const QRectF area = contentsRect();
    // A filling or centred image can be larger than the area: 200 by 100 filling 100 by 100 stays
    // 200 wide, and the clip cuts the rest.
    painter.setClipRect(area);
    const auto paintScaled = [&](Qt::AspectRatioMode mode) {
        m_image.resized(m_image.size().scaled(area.size(), mode)).paintCentered(painter, area, m_tintColor);
    };
    switch (m_contentMode) {
    case ContentMode::AspectFit:
        paintScaled(Qt::KeepAspectRatio);
        break;
    case ContentMode::AspectFill:
        paintScaled(Qt::KeepAspectRatioByExpanding);
        break;
    case ContentMode::ScaleToFill:
        paintScaled(Qt::IgnoreAspectRatio);
        break;
    case ContentMode::Center:
        m_image.paintCentered(painter, area, m_tintColor);
        break;
    case ContentMode::Tile: {
        // A brush takes no tint, so a template is coloured first.
        const Image tile = m_image.isTemplate() ? m_image.tinted(m_tintColor) : m_image;
        painter.fillRect(area, QBrush(tile.toImage(devicePixelRatioF())));
        break;
    }
    }
}

} // namespace qh

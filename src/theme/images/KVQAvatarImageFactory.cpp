#include "theme/images/KVQAvatarImageFactory.h"

#include "theme/images/Images.h"

namespace qh {

Image KVQAvatarImageFactory::circularAvatarImageWithImage(const Image &image, QSizeF size) {
    if (!image)
        return {};
    const QSizeF bounds = size.isEmpty() ? image.size() : size;
    const qreal diameter = std::min(bounds.width(), bounds.height());
    const QSizeF square(diameter, diameter);
    const Image filling = image.resized(image.size().scaled(square, Qt::KeepAspectRatioByExpanding));
    const Image cropped = Image::drawn(
        square, [filling](QPainter &painter, const QRectF &rect) { filling.paintCentered(painter, rect); });
    return lf_imageWithMask(cropped, lf_circularImageWithSize(square, Qt::white));
}

Image KVQAvatarImageFactory::avatarImageWithInitials(const QString &initials, const QColor &backgroundColor,
                                                     const QColor &textColor, const QFont &font, qreal diameter) {
    return Image::drawn({diameter, diameter}, [=](QPainter &painter, const QRectF &rect) {
        painter.setBrush(backgroundColor);
        painter.drawEllipse(rect);
        painter.setPen(textColor);
        painter.setFont(font);
        painter.drawText(rect, Qt::AlignCenter, initials.toUpper());
    });
}

Image KVQAvatarImageFactory::circularAvatarImageWithURL(const MaybeText &url, const Image &placeholder, QSizeF size,
                                                        ImageCompletion completion) {
    if (size.isEmpty())
        size = placeholder.size();
    const Image roundPlaceholder = circularAvatarImageWithImage(placeholder, size);
    if (completion) {
        lf_imageWithURL(url, [=](const Image &image) {
            completion(image ? circularAvatarImageWithImage(image, size) : roundPlaceholder);
        });
    }
    return roundPlaceholder;
}

void KVQAvatarImageFactory::loadAvatar(ImageView *view, const MaybeText &url, QSizeF size, const Image &placeholder) {
    const Image standIn = circularAvatarImageWithImage(placeholder ? placeholder : lf_defaultAvatarImage(), size);
    circularAvatarImageWithURL(url, {}, standIn.size(), expectImage(view, standIn));
}

} // namespace qh

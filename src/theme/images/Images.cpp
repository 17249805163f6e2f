/*
 * Looks up picture files and makes new pictures out of given ones. A file lookup first confines
 * the path to its folder, then tries the variants for this device until one loads. Tinting and
 * masking need blend modes, so they go through `composed` and end as bitmaps, while plain shapes
 * stay drawings. Clipping by a path is masking with a picture of that path.
 */
#include "theme/images/Images.h"

#include "foundation/strings/ImagePaths.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Home.h"
#include "platform/SafePath.h"
#include "theme/ScreenShape.h"
#include "theme/images/ImageTable.h"

#include <QFileInfo>
#include <QPainterPath>

namespace qh {

namespace {

/// The files to try for a path, the best first.
QStringList variantsOf(const QString &path) {
    const auto platform = stringByAppendingPlatformToImagePath;
    const auto orientation = stringByAppendingOrientationToImagePath;
    const QString twice = stringByAppending2xToImagePath(path);
    const QString thrice = stringByAppending3xToImagePath(path);
    // A tablet of scale 1 does not try the 2x files at all.
    if (Device::isTablet() && Device::scale() == 1)
        return {platform(path), orientation(path), path};
    if (Device::isTablet())
        return {platform(twice), orientation(twice), orientation(path), twice, path};
    if (Device::scale() == 2 && !is16x9AspectRatioPhone())
        return {platform(twice), twice, path};
    // Reached by phones, except those of scale 2 whose screen is not 16:9. At scale 3 the two 3x
    // forms go in front, so the order is 3x, 3x for the platform, 4-inch, 2x, 2x for the platform,
    // and the plain path last.
    const QStringList tall{stringByAppending4InchHeightToImagePath(path), twice, platform(twice), path};
    return Device::scale() == 3 ? QStringList{thrice, platform(thrice)} + tall : tall;
}

qreal scaleOfFile(const QString &path) {
    // Looks at the file name alone, so a folder with "@2x" in its name does not change the scale.
    // The marker may stand anywhere in the name, which lets other suffixes follow it.
    const QString name = QFileInfo(path).fileName();
    return name.contains(u"@3x") ? 3 : name.contains(u"@2x") ? 2 : 1;
}

Image imageBelow(const QString &folder, const QString &path) {
    const MaybeText file = confinedPath(folder, path);
    // When confinedPath gives no file, nothing is read and the result is the null image.
    return file ? scaleIndependentImageWithContentsOfFile(*file) : Image();
}

/// Blending needs a canvas of its own, so the result is a bitmap.
Image composed(QSizeF size, const Image::Drawing &drawing) {
    // Draws at a scale of 2 at least, even where the screen has 1. The drawing has run by the time
    // this returns, so callers may capture by reference.
    return Image::drawn(size, drawing).toImage(std::max(2, Device::scale()));
}

QSizeF sizeOr(QSizeF size, QSizeF fallback) {
    // Each side falls back by itself: {0, 40} with a fallback of {100, 80} gives {100, 40}.
    return {size.width() > 0 ? size.width() : fallback.width(), size.height() > 0 ? size.height() : fallback.height()};
}

Image pathImage(const QPainterPath &path, QSizeF size, const QColor &color) {
    // The path and colour are captured by value, since the drawing can run after the caller's own
    // are gone.
    return Image::drawn(size, [=](QPainter &painter, const QRectF &) { painter.fillPath(path, color); });
}

} // namespace

Image lf_bundleImageNamed(const QString &name) {
    // An empty name is answered here, so it does not reach the table, which would log it as
    // unknown.
    return name.isEmpty() ? Image() : ImageTable::shared().image(name);
}

Image lf_defaultAvatarImage() {
    return lf_bundleImageNamed(u"detail-view/empty_avatar.png"_s);
}

Image KVQPlaceholderTessel() {
    return lf_bundleImageNamed(u"dashboard-view/cells/gr-default-icon.png"_s);
}

Image lf_mainBundleImageNamed(const QString &path) {
    return imageBelow(Bundle::path(), path);
}

Image lf_assetsImageNamed(const QString &path) {
    return imageBelow(Home::privateDocumentsFolder() + u"/assets"_s, path);
}

Image scaleIndependentImageWithContentsOfFile(const QString &path) {
    for (const QString &variant : variantsOf(path)) {
        // A variant that gives the null image is passed over, and the next is tried.
        if (const Image image = Image::fromFile(variant, scaleOfFile(variant)))
            return image;
    }
    return {};
}

Image lf_imageTintedWithColor(const Image &image, const std::optional<QColor> &color, QPainter::CompositionMode mode) {
    if (!color)
        return image;
    return composed(image.size(), [&](QPainter &painter, const QRectF &rect) {
        image.paint(painter, rect);
        painter.setCompositionMode(mode);
        painter.fillRect(rect, *color);
        // The colour tints the picture alone: where the picture is clear, it stays clear.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // DestinationIn multiplies the alpha on the canvas by that of the image. Where the fill
        // made a pixel opaque and the image has an alpha of 0.5, 0.5 remains; where the image has
        // 0, nothing does.
        image.paint(painter, rect);
    });
}

Image lf_imageWithGrayPortionTintedWithColor(const Image &image, const std::optional<QColor> &color) {
    if (!color)
        return image;
    if (image.isTemplate())
        return image.tinted(*color);
    return composed(image.size(), [&](QPainter &painter, const QRectF &rect) {
        image.paint(painter, rect);
        // Overlay goes by the brightness of what is already there: a channel at 0 stays 0, one at
        // 1 stays 1, and one at 0.5 becomes the colour's own value. The source is the tinted
        // silhouette and not a full rectangle, so clear parts take no colour.
        painter.setCompositionMode(QPainter::CompositionMode_Overlay);
        image.tinted(*color).paint(painter, rect);
    });
}

Image lf_imageClippedWithPath(const Image &image, const QPainterPath &path) {
    // An empty path means no clipping; as a mask it would remove the whole picture. The white is
    // arbitrary, since masking uses only the alpha.
    return path.isEmpty() ? image : lf_imageWithMask(image, pathImage(path, image.size(), Qt::white));
}

Image lf_imageWithMask(const Image &image, const Image &mask, QSizeF size) {
    size = sizeOr(size, image.size());
    if (!image || !mask)
        return image.resized(size);
    return composed(size, [&](QPainter &painter, const QRectF &rect) {
        // The mask must come first: SourceIn then keeps the image only as far as the canvas
        // already has alpha.
        mask.paintCentered(painter, rect);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The image is laid on as one bitmap, because under SourceIn a second drawing step would
        // be cut by the alpha the first one left. m22 is the painter's vertical scale, so the
        // bitmap has the resolution of the canvas.
        painter.drawImage(rect, image.resized(size).toImage(painter.deviceTransform().m22()));
    });
}

Image lf_resizeToSize(const Image &image, QSizeF bounds) {
    return image.resized(image.fitted(bounds).size().toSize());
}

Image lf_imageWithSize(QSizeF size, const std::optional<QColor> &fillColor) {
    return Image::filled(fillColor.value_or(Qt::white), size);
}

Image lf_imageWithSize(QSizeF size, const Image &mask, const std::optional<QColor> &fillColor) {
    if (!mask)
        return lf_imageWithSize(size, fillColor);
    // The tinted mask already is the finished shape, so no blending is needed and the result can
    // stay a drawing.
    return Image::drawn(sizeOr(size, mask.size()),
                        [shape = mask.tinted(fillColor.value_or(Qt::white))](QPainter &painter, const QRectF &rect) {
                            shape.paintCentered(painter, rect);
                        });
}

Image lf_circularImageWithSize(QSizeF size, const std::optional<QColor> &fillColor) {
    QPainterPath oval;
    // The ellipse fills the whole size, so only a square gives a circle: {80, 40} gives an oval.
    oval.addEllipse(QRectF({}, size));
    return pathImage(oval, size, fillColor.value_or(Qt::white));
}

Image lf_imageMaskWithPath(const QPainterPath &path) {
    return pathImage(path, path.boundingRect().size(), Qt::white);
}

} // namespace qh

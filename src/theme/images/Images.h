#pragma once

#include "kit/Image.h"
#include "platform/Text.h"

#include <QPainter>

/// \file
/// Finds the app's pictures and derives new ones. Whatever is not there is the null image.
/// For a silhouette in one colour, use `Image::tinted`.

namespace qh {

/// A picture of the image table (resources/images.txt). Most are templates, which take the tint of what shows them.
Image lf_bundleImageNamed(const QString &name);
Image lf_defaultAvatarImage();
/// Stands in for the icon of an event or a feed item.
Image KVQPlaceholderTessel();

/// A file that ships with the app.
Image lf_mainBundleImageNamed(const QString &path);
/// A file among the downloaded assets.
Image lf_assetsImageNamed(const QString &path);
/// The variant of a file that suits this device best: "map@2x.png" for "map.png", and the like.
Image scaleIndependentImageWithContentsOfFile(const QString &path);

/// The colour laid over the image, where the image is not clear. Without a colour, the image itself.
Image lf_imageTintedWithColor(const Image &image, const std::optional<QColor> &color, QPainter::CompositionMode mode);
/// Grey takes the colour; black and white stay. A template takes it all over. Without a colour, the image itself.
Image lf_imageWithGrayPortionTintedWithColor(const Image &image, const std::optional<QColor> &color);
Image lf_imageClippedWithPath(const Image &image, const QPainterPath &path);
/// The image stretched to `size` and cut to the mask, which lies in the middle. A side of 0 is the image's own.
Image lf_imageWithMask(const Image &image, const Image &mask, QSizeF size = {0, 0});
/// The largest whole size within the bounds that keeps the proportions.
Image lf_resizeToSize(const Image &image, QSizeF bounds);

/// A block of colour, white unless given.
Image lf_imageWithSize(QSizeF size, const std::optional<QColor> &fillColor);
/// The same, cut to the mask. A side of 0 is the mask's.
Image lf_imageWithSize(QSizeF size, const Image &mask, const std::optional<QColor> &fillColor);
Image lf_circularImageWithSize(QSizeF size, const std::optional<QColor> &fillColor);
/// The path in white, on a canvas as large as its bounds.
Image lf_imageMaskWithPath(const QPainterPath &path);

} // namespace qh

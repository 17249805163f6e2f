/*
 * Derives the names of image variants from a path, either by a suffix before the extension or by
 * filling in the size placeholder. The suffixes build on pathExtension and pathNoExtension, which
 * look for a dot in the last path segment only; screen scale, device kind and orientation come
 * from Device at each call.
 */
#include "foundation/strings/ImagePaths.h"

#include "platform/Device.h"

#include <QRegularExpression>

namespace qh {
namespace {

const QString kSizePlaceholder = u":size"_s;

QString withSuffix(const QString &path, const QString &suffix) {
    return pathNoExtension(path) + suffix + u'.' + pathExtension(path);
}

QString withScaleSuffix(const QString &path, const QString &suffix) {
    if (path.isEmpty() || path.startsWith(u'.'))
        return path;
    // withSuffix writes a dot in any case, so a path without an extension gets the bare suffix
    // instead.
    return pathExtension(path).isEmpty() ? path + suffix : withSuffix(path, suffix);
}

QString scaledVariant() {
    const int scale = Device::scale();
    // Any scale other than 2 or 3 falls back to "ios-1x".
    return u"ios-%1x"_s.arg(scale == 2 || scale == 3 ? scale : 1);
}

} // namespace

QString pathExtension(const QString &path) {
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A leading dot marks no extension, so ".png" has none.
    return dot > 0 ? name.sliced(dot + 1) : QString();
}

QString pathNoExtension(const QString &path) {
    const QString extension = pathExtension(path);
    return extension.isEmpty() ? path : path.chopped(extension.size() + 1);
}

MaybeText stringByAppendingPathComponents(const QString &path, const QStringList &components) {
    // Drops each slash that another follows, and a single closing one: "a/" with "/b/" joins to
    // "a///b/" and becomes "a/b". A lone "/" stays.
    static const QRegularExpression spareSlash(u"/(?=/)|(?<=[^/])/+$"_s);
    if (components.isEmpty())
        return std::nullopt;
    QStringList parts = QStringList(path) + components;
    parts.removeAll(QString());
    return parts.join(u'/').remove(spareSlash);
}

bool isImagePath(const QString &path) {
    static const QStringList extensions{u"jpg"_s, u"jpeg"_s, u"tiff"_s, u"png"_s, u"bmp"_s};
    return extensions.contains(pathExtension(path), Qt::CaseInsensitive);
}

QString stringByAppending2xToImagePath(const QString &path) {
    return withScaleSuffix(path, u"@2x"_s);
}

QString stringByAppending3xToImagePath(const QString &path) {
    return withScaleSuffix(path, u"@3x"_s);
}

QString stringByAppending4InchHeightToImagePath(const QString &path) {
    return withSuffix(path, u"-568h@2x"_s);
}

QString stringByAppendingPlatformToImagePath(const QString &path) {
    return withSuffix(path, Device::isTablet() ? u"~ipad"_s : u"~iphone"_s);
}

QString stringByAppendingOrientationToImagePath(const QString &path) {
    return withSuffix(path, Device::isLandscape() ? u"-landscape"_s : u"-portrait"_s);
}

QString stringWithScaledAssetPathString(QString path) {
    // At scale 3, "logo/:size/a.png" becomes "logo/ios-3x/a.png"; a path without the placeholder
    // comes back unchanged.
    return path.replace(kSizePlaceholder, scaledVariant());
}

QString stringWithScaledThumbnailAssetPathString(QString path) {
    return path.replace(kSizePlaceholder, u"thumb-"_s + scaledVariant());
}

QString stringWithOriginalAssetPathString(QString path) {
    return path.replace(kSizePlaceholder, u"original"_s);
}

std::optional<Url> urlWithScaledAssetUrlString(const MaybeText &url) {
    // An absent address is passed on as an empty text, leaving the outcome to Url::fromString.
    return Url::fromString(stringWithScaledAssetPathString(url.value_or(QString())));
}

} // namespace qh

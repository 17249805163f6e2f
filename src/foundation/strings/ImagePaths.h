#pragma once

#include "foundation/urls/Url.h"

/// The names of an image's variants for this device.
namespace qh {

/// What follows the last dot of the last component; a leading dot starts no extension.
QString pathExtension(const QString &path);
QString pathNoExtension(const QString &path);
/// Joins with single slashes. Nothing when there are no components.
MaybeText stringByAppendingPathComponents(const QString &path, const QStringList &components);
bool isImagePath(const QString &path);

/// "icon.png" becomes "icon@2x.png". A path that begins with a dot stays as it is.
QString stringByAppending2xToImagePath(const QString &path);
QString stringByAppending3xToImagePath(const QString &path);
// These three write the dot even when there is no extension.
QString stringByAppending4InchHeightToImagePath(const QString &path);
QString stringByAppendingPlatformToImagePath(const QString &path);
QString stringByAppendingOrientationToImagePath(const QString &path);

// The services' asset paths and URLs hold ":size" where the name of a variant belongs.
QString stringWithScaledAssetPathString(QString path);
QString stringWithScaledThumbnailAssetPathString(QString path);
QString stringWithOriginalAssetPathString(QString path);
std::optional<Url> urlWithScaledAssetUrlString(const MaybeText &url);

} // namespace qh

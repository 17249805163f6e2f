#pragma once

#include "kit/Image.h"
#include "platform/Text.h"

/// \file
/// Pictures that take a while: from the web, from an event's assets, or from its theme.

namespace qh {

class Asset;
class ImageView;

/// Takes the null image when there is none to be had. Wrap it in `guarded` to capture a view.
using ImageCompletion = std::function<void(const Image &)>;

/// Loads a file or web URL. It answers at once from memory or for a URL that is neither, and otherwise on a worker.
void lf_imageWithURL(const MaybeText &url, ImageCompletion completion);
/// These two answer on the main thread.
void lf_imageWithAsset(const std::shared_ptr<Asset> &asset, ImageCompletion completion);
void lf_thumbImageWithAsset(const std::shared_ptr<Asset> &asset, ImageCompletion completion);

// Each of these shows the placeholder until the picture has come, and for good when it never does. A picture that
// comes late is dropped: when the view was given another meanwhile, or when its cell was reused.

void loadImage(ImageView *view, const MaybeText &url, const Image &placeholder = {});
/// Also keeps the download on disk, so that it shows offline.
void setCachedImageWithURL(ImageView *view, const MaybeText &url, const Image &placeholder = {});
void loadAssetImage(ImageView *view, const std::shared_ptr<Asset> &asset, const Image &placeholder = {});
void loadAssetThumbnail(ImageView *view, const std::shared_ptr<Asset> &asset, const Image &placeholder = {});
/// An icon of the theme, in the colour of `tintKey` where it may be tinted. It follows changes of the theme.
void loadThemeImage(ImageView *view, const QString &imageKey, const QString &tintKey = {});

/// For any other source: shows the placeholder, and answers the callback that shows the picture under the same rules.
/// That may be called on any thread, and more than once.
ImageCompletion expectImage(ImageView *view, const Image &placeholder = {});

} // namespace qh

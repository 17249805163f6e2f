/*
 * Puts pictures that arrive later into views, unless the view has moved on by then. Each function
 * that takes a view builds an Expectation, which shows the placeholder at once and then serves as
 * the completion of a loader: the image cache for URLs, the asset client for assets, the theme
 * engine for icons. When the loader answers, the Expectation checks the view and its cell before
 * it sets the picture.
 */
#include "theme/images/ImageLoading.h"

#include "kit/controls/ImageView.h"
#include "kit/scrolling/Cell.h"
#include "model/content/Asset.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "theme/Attachment.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"
#include "theme/images/KVQImageCache.h"

namespace qh {

namespace {

// Starts at the view itself and climbs to the nearest Cell. The parents are read once, when the
// wait begins, so a view that is put into a cell later is not tied to that cell's reuse.
Owner useOfEnclosingCell(QWidget *widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (const auto *cell = dynamic_cast<Cell *>(widget))
            return cell->untilReuse();
    }
    return Owner::forever();
}

/// One wait of a view for its picture. Copies share it.
struct Expectation {
    Expectation(ImageView *view, const Image &placeholder)
        : owner(renewAttachment(view, u"expectedImage"_s)), view(view), cellUse(useOfEnclosingCell(view)),
          shown(std::make_shared<Image>(placeholder)) {
        view->setImage(placeholder);
    }

    void operator()(const Image &image) const {
        owner.run([self = *this, image] {
            // A null picture fails the first test, so a failed load leaves the placeholder. The
            // last test fails once other code has set a different image, and the late one is
            // dropped.
            if (image && self.cellUse.isAlive() && self.view->image() == *self.shown)
                self.view->setImage(*self.shown = image);
        });
    }

    Owner owner;
    ImageView *view;
    Owner cellUse;
    // Behind a pointer because copies of the Expectation travel inside callbacks. After a first
    // answer A, a second answer B must find A in the view, not the placeholder, whichever copy
    // receives it.
    std::shared_ptr<Image> shown;
};

// `fetch` is a pointer to a member of the client, so both kinds of asset share the handling of
// null and of errors.
void loadAsset(const Asset::Ptr &asset, const ImageCompletion &completion, auto fetch) {
    if (!completion)
        return;
    if (!asset) {
        // Answers before the function returns, on the caller's thread.
        completion({});
        return;
    }
    (KVQAssetHttpClient::sharedInstance().*fetch)(
        asset, [completion](const QImage &image, const auto &...) { completion(image); },
        [completion](const Error &, const QString &) { completion({}); });
}

} // namespace

void lf_imageWithURL(const MaybeText &url, ImageCompletion completion) {
    KVQImageCache::shared().load(url, KVQImageCache::Keeping::InMemory, std::move(completion));
}

void lf_imageWithAsset(const Asset::Ptr &asset, ImageCompletion completion) {
    loadAsset(asset, completion, &KVQAssetHttpClient::fetchImageAsset);
}

void lf_thumbImageWithAsset(const Asset::Ptr &asset, ImageCompletion completion) {
    loadAsset(asset, completion, &KVQAssetHttpClient::fetchThumbImageAsset);
}

ImageCompletion expectImage(ImageView *view, const Image &placeholder) {
    return Expectation(view, placeholder);
}

void loadImage(ImageView *view, const MaybeText &url, const Image &placeholder) {
    lf_imageWithURL(url, expectImage(view, placeholder));
}

void setCachedImageWithURL(ImageView *view, const MaybeText &url, const Image &placeholder) {
    KVQImageCache::shared().load(url, KVQImageCache::Keeping::OnDisk, expectImage(view, placeholder));
}

void loadAssetImage(ImageView *view, const Asset::Ptr &asset, const Image &placeholder) {
    lf_imageWithAsset(asset, expectImage(view, placeholder));
}

void loadAssetThumbnail(ImageView *view, const Asset::Ptr &asset, const Image &placeholder) {
    lf_thumbImageWithAsset(asset, expectImage(view, placeholder));
}

void loadThemeImage(ImageView *view, const QString &imageKey, const QString &tintKey) {
    // One Expectation serves each run of the block below. The icon of a new theme therefore finds
    // the previous icon in `shown` and may replace it, and the view is not blanked in between.
    const Expectation show(view, {});
    followTheme(show.owner, [=] {
        KVQThemeEngine::sharedInstance().themedImageWithImageKey(imageKey, tintKey,
                                                                 [show](const Image &image, bool) { show(image); });
    });
}

} // namespace qh

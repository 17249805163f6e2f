#pragma once

#include "platform/Text.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

namespace qh {

/// The photo of one post: downloaded once into the feed's cache folder, then read from there, also after a restart.
/// A reply that is not a success leaves nothing behind. Use it from the main thread.
class KVQSocialContentImager : public std::enable_shared_from_this<KVQSocialContentImager> {
public:
    using Completion = std::function<void(const QImage &)>;
    /// The folder is named after the post's object, the file after the photo's URL; a name that is no plain file name
    /// is replaced by its hash.
    static std::shared_ptr<KVQSocialContentImager>
    imagerWithImageURL(const QString &imageUrl, const QString &objectName, const QString &cacheFolder);
    /// The feed's: "Social Feed" in the caches folder.
    static QString defaultCacheFolder();

    /// Nothing when the URL names no file.
    MaybeText imageCachePath() const { return m_path; }
    /// Beside the photo: "p.jpg" has "p_preview.jpg", which holds PNG data whatever its extension.
    MaybeText previewImageCachePath() const { return m_previewPath; }
    bool canRenderImage() const;
    /// True when no download is needed for a preview.
    bool canRenderPreviewImage() const;
    /// Calls back on the main thread with the photo, or a null image when there is none. While a download runs, only
    /// the latest caller is answered.
    void imageWithCompletion(Completion completion);
    /// The photo fitted into `size` points at the device's scale, for the list. It is made from the full photo's file
    /// once, read at that size, and read from its own file from then on.
    void previewImageOfSize(QSize size, Completion completion);

private:
    KVQSocialContentImager(QString imageUrl, MaybeText path, MaybeText previewPath)
        : m_imageUrl(std::move(imageUrl)), m_path(std::move(path)), m_previewPath(std::move(previewPath)) {}
    /// Reads the file on a worker, fitted into `fitting` pixels when given.
    static void render(const MaybeText &path, std::optional<QSize> fitting, Completion completion);
    /// The photo, downloaded first when it must be.
    void load(std::optional<QSize> fitting, Completion completion);

    struct Pending {
        std::optional<QSize> fitting;
        Completion completion;
    };

    QString m_imageUrl;
    MaybeText m_path;
    MaybeText m_previewPath;
    Pending m_pending;
    bool m_isDownloading = false;
};

} // namespace qh

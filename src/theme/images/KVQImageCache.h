#pragma once

#include "theme/images/ImageLoading.h"

#include <QCache>

#include <mutex>

namespace qh {

class Url;

/// Loads pictures by URL, and keeps the latest of those from the web in memory. Thread-safe.
class KVQImageCache {
public:
    enum class Keeping { InMemory, OnDisk };

    static KVQImageCache &shared();

    /// See `lf_imageWithURL`.
    void load(const MaybeText &url, Keeping keeping, ImageCompletion completion);
    /// The null image unless it has been loaded lately.
    Image imageInMemory(const MaybeText &url);
    void clearMemory();

private:
    KVQImageCache();

    Image lf_imageForKey(const QString &key);
    void lf_setImage(const Image &image, const QString &key);
    void fetch(const Url &url, Keeping keeping, const ImageCompletion &completion);

    std::mutex m_mutex;
    QCache<QString, Image> m_images;
};

} // namespace qh

/*
 * Finds a picture by trying the cheapest source first. `load` answers unusable URLs and memory
 * hits on the spot, and hands the rest to a worker queue: files are simply decoded, web URLs go to
 * `fetch`, which tries the disk if asked to and then the network. A web picture enters memory just
 * before its completion is called; pictures from file URLs are not kept. One mutex guards the
 * memory cache, and it is not held while completions run.
 */
#include "theme/images/KVQImageCache.h"

#include "foundation/strings/Strings.h"
#include "foundation/urls/Url.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/OperationQueue.h"
#include "platform/http/HttpTransfer.h"

#include <QThread>

namespace qh {

namespace {

/// Some 64 MB of bitmaps.
constexpr qsizetype kMaxPixels = 16'000'000;

/// Reads and decodes.
OperationQueue &lf_imagingQueue() {
    // Allocated and not deleted, so work still running at exit does not meet a destroyed queue.
    static auto &queue = *new OperationQueue(QThread::idealThreadCount());
    return queue;
}

/// The host does not count, since the same pictures are served by several. The query does: it may name the picture.
QString memoryKey(const Url &url) {
    // The path "/a.png" with the query "w=50" gives "/a.png?w=50", and without a query "/a.png?".
    return url.path() + u'?' + url.query().value_or(QString());
}

QString diskPath(const Url &url) {
    // Unlike the memory key, this covers the whole URL, so the same picture from two hosts takes
    // two files.
    return Home::cachesFolder() + u"/Images/"_s + lf_MD5(url.absoluteString().toUtf8());
}

Image decodeDownload(const Url &url, const HttpResult &result) {
    if (result.error) {
        logError("%@ downloading from \"%@\", received error %@", __func__, url.absoluteString(), *result.error);
        return {};
    }
    // The body is decoded only after a successful status, so a picture sent along with an error
    // status is not taken for the one asked for.
    const Image image = result.response && result.response->isSuccess() ? Image::fromData(result.body) : Image();
    if (image) {
        logDebug("Loaded %@,%@ image from %@ (%@ bytes)", qRound(image.size().width()), qRound(image.size().height()),
                 url.path(), result.body.size());
    }
    return image;
}

} // namespace

KVQImageCache::KVQImageCache() : m_images(kMaxPixels) {}

KVQImageCache &KVQImageCache::shared() {
    static auto &cache = *new KVQImageCache;
    return cache;
}

void KVQImageCache::load(const MaybeText &text, Keeping keeping, ImageCompletion completion) {
    if (!completion)
        return;
    const auto url = Url::fromString(text);
    if (url && url->scheme() == u"file"_s) {
        lf_imagingQueue().addOperation([path = url->path(), completion] {
            const Image image = Image::fromFile(path);
            logDebug("Loaded %ld,%ld image from file (%@)", qRound(image.size().width()), qRound(image.size().height()),
                     path);
            completion(image);
        });
    } else if (!url || !url->lf_isWebUrl() || url->path().isEmpty()) {
        // An empty path has to stop here: the memory key leaves out the host, so without a query
        // such URLs would all share the key "?".
        completion({});
    } else if (const Image cached = lf_imageForKey(memoryKey(*url))) {
        // Runs on the caller's thread, before `load` returns.
        completion(cached);
    } else {
        // `fetch` may read the disk, so it starts on a worker. The captured `this` relies on the
        // shared cache living until the process ends.
        lf_imagingQueue().addOperation([this, url = *url, keeping, completion] { fetch(url, keeping, completion); });
    }
}

Image KVQImageCache::imageInMemory(const MaybeText &text) {
    const auto url = Url::fromString(text);
    return url ? lf_imageForKey(memoryKey(*url)) : Image();
}

void KVQImageCache::fetch(const Url &url, Keeping keeping, const ImageCompletion &completion) {
    const auto deliver = [this, url, completion](const Image &image) {
        // Stored before the completion runs, so that imageInMemory can already find the picture
        // from within it. A failure is not remembered, and the next load tries again.
        if (image)
            lf_setImage(image, memoryKey(url));
        completion(image);
    };
    // A file that is missing or cannot be decoded gives the null image and leads on to the
    // download, which then replaces it.
    if (const Image stored = keeping == Keeping::OnDisk ? Image::fromFile(diskPath(url)) : Image()) {
        deliver(stored);
        return;
    }
    const auto finish = [url, keeping, deliver](const HttpResult &result) {
        const Image image = decodeDownload(url, result);
        // Only a body that has proved to be a picture is written, byte for byte as it came. If
        // writing fails, the picture is still delivered.
        if (image && keeping == Keeping::OnDisk) {
            if (const MaybeError error = writeFileAtomically(diskPath(url), result.body))
                logWarn("Could not keep a picture: %@", *error);
        }
        deliver(image);
    };
    HttpTransfer::start({.url = url.absoluteString(), .headers = {{u"Accept"_s, u"image/*"_s}}},
                        {.completion = [finish](HttpResult result) {
                            // Decoding moves to the imaging queue, so the transfer's callback does
                            // not have to wait for it.
                            lf_imagingQueue().addOperation(std::bind_front(finish, std::move(result)));
                        }});
}

void KVQImageCache::clearMemory() {
    const std::scoped_lock lock(m_mutex);
    m_images.clear();
}

Image KVQImageCache::lf_imageForKey(const QString &key) {
    const std::scoped_lock lock(m_mutex);
    // The cache owns this object and may delete it on the next insert, so it is copied under the
    // lock. QCache::object also marks the entry as recently used, which makes even a lookup a
    // change.
    const Image *image = m_images.object(key);
    return image ? *image : Image();
}

void KVQImageCache::lf_setImage(const Image &image, const QString &key) {
    const std::scoped_lock lock(m_mutex);
    // QCache takes ownership of the new Image. The cost is the area: at 1000 by 1000 each, 16
    // pictures fit. One that costs more than the whole limit is deleted at once, yet its caller
    // still gets it, because `deliver` passes on its own.
    m_images.insert(key, new Image(image), qsizetype(image.size().width() * image.size().height()));
}

} // namespace qh

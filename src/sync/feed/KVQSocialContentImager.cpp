/*
 * A photo is looked for on disk and otherwise downloaded to its place in the cache folder, then
 * decoded on a background queue and handed over on the main one. A preview takes the same way but
 * is decoded small, and is kept in a file of its own for the next time. One imager runs at most
 * one download and remembers one waiting request. That state has no lock, so its methods belong on
 * the main thread.
 */
#include "sync/feed/KVQSocialContentImager.h"

#include "foundation/OutsideValues.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "sync/http/KVQBaseHttpClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace qh {
namespace {

/// All feed photos come through this one client, one at a time, so that scrolling opens no crowd of connections.
KVQBaseHttpClient &imagerClient() {
    // Made on first use and not deleted, so the client stays valid for requests that are still
    // running when the program ends.
    static KVQBaseHttpClient &client = []() -> KVQBaseHttpClient & {
        auto *made = new KVQBaseHttpClient(QString());
        made->responseSerializer = ResponseSerializer::data();
        made->operationQueue().setMaxConcurrentOperationCount(1);
        return *made;
    }();
    return client;
}

// A name that could lead out of its folder or make a further one, such as "a/b", is replaced by 40
// hex digits. The same name gives the same digits, so the file is found again.
QString safeName(const QString &name) {
    if (isPlainPathComponent(name) && !name.contains(u'\\'))
        return name;
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

// A URL without a file name, such as one that ends in a slash, leaves both paths unset, and
// loading then gives a null image. "cat.jpg" gets the preview "cat_preview.jpg": the suffix and
// its dot, 4 characters, are cut off and put back after the addition. "cat" gets "cat_preview".
std::shared_ptr<KVQSocialContentImager> KVQSocialContentImager::imagerWithImageURL(const QString &imageUrl,
                                                                                   const QString &objectName,
                                                                                   const QString &cacheFolder) {
    const QString fileName = QUrl(imageUrl).fileName();
    MaybeText path;
    MaybeText previewPath;
    if (!fileName.isEmpty()) {
        if (const MaybeText folder = childPath(cacheFolder, safeName(objectName.isEmpty() ? imageUrl : objectName))) {
            const QString name = safeName(fileName);
            const QFileInfo file(name);
            const QString suffix = file.suffix();
            path = childPath(*folder, name);
            previewPath = childPath(*folder, (suffix.isEmpty() ? name : name.chopped(suffix.size() + 1)) +
                                                 u"_preview"_s + (suffix.isEmpty() ? QString() : u'.' + suffix));
        }
    }
    return std::shared_ptr<KVQSocialContentImager>(new KVQSocialContentImager(imageUrl, path, previewPath));
}

QString KVQSocialContentImager::defaultCacheFolder() {
    return Home::cachesFolder() + u"/Social Feed"_s;
}

bool KVQSocialContentImager::canRenderImage() const {
    return m_path && QFileInfo::exists(*m_path);
}

// The full photo is enough, since a preview can be made from it without a download.
bool KVQSocialContentImager::canRenderPreviewImage() const {
    return (m_previewPath && QFileInfo::exists(*m_previewPath)) || canRenderImage();
}

void KVQSocialContentImager::render(const MaybeText &path, std::optional<QSize> fitting, Completion completion) {
    globalQueue().async([path = path.value_or(QString()), fitting, completion = std::move(completion)] {
        const QImage image = outside::pictureInFile(path, {.fitting = fitting});
        mainQueue().async([image, completion] { completion(image); });
    });
}

void KVQSocialContentImager::imageWithCompletion(Completion completion) {
    load(std::nullopt, std::move(completion));
}

void KVQSocialContentImager::load(std::optional<QSize> fitting, Completion completion) {
    if (!m_path) {
        mainQueue().async([completion] { completion({}); });
        return;
    }
    // A new request takes the place of the waiting one, whose completion is then not called.
    // During a download that is all that happens: the reply serves whatever waits when it comes.
    m_pending = {fitting, std::move(completion)};
    if (m_isDownloading)
        return;
    if (canRenderImage()) {
        Pending pending = std::exchange(m_pending, {});
        render(m_path, pending.fitting, std::move(pending.completion));
        return;
    }
    m_isDownloading = true;
    QDir().mkpath(QFileInfo(*m_path).absolutePath());
    KVQBaseHttpClient &client = imagerClient();
    // The photo comes in aside and takes its name once whole, so that no one reads half of it meanwhile.
    const QString download = *m_path + u".download"_s;
    auto operation = client.operationWithRequest(
        client.requestSerializer.request(u"GET"_s, m_imageUrl),
        [weak = weak_from_this(), download](const HttpReply &reply) {
            const auto imager = weak.lock();
            if (!imager) {
                QFile::remove(download);
                return;
            }
            // Reset before the completion runs, so that the completion may ask this imager for a
            // picture again.
            imager->m_isDownloading = false;
            const QString path = imager->m_path.value_or(QString());
            if (reply.error) {
                logInfo("Failed downloading %@", path);
                QFile::remove(download);
            } else {
                logDebug("Finished downloading %@ bytes for file %@", reply.bytesRead, path);
                // QFile::rename does not replace an existing file, so an old one has to go first.
                QFile::remove(path);
                if (!QFile::rename(download, path))
                    QFile::remove(download);
            }
            Pending pending = std::exchange(imager->m_pending, {});
            if (!pending.completion)
                return;
            if (reply.error || !imager->canRenderImage())
                pending.completion({});
            else
                render(imager->m_path, pending.fitting, std::move(pending.completion));
        });
    // Only a successful body reaches the file.
    operation->setOutputPath(download);
    client.enqueue(operation);
}

// A kept preview is used as it is, whatever size is asked for now. Otherwise the size is turned
// into pixels, 100 by 50 at scale 2 being 200 by 100. An invalid or empty size loads the photo
// unscaled, and that is not kept as a preview.
void KVQSocialContentImager::previewImageOfSize(QSize size, Completion completion) {
    if (m_previewPath && QFileInfo::exists(*m_previewPath)) {
        render(m_previewPath, std::nullopt, std::move(completion));
        return;
    }
    const QSize pixels = size * Device::scale();
    const bool fits = pixels.isValid() && !pixels.isEmpty();
    // Read at the preview's size, so that a large photo is never held whole for it.
    load(fits ? std::optional(pixels) : std::nullopt,
         [path = m_previewPath, fits, completion = std::move(completion)](const QImage &preview) {
             if (preview.isNull() || !fits)
                 return completion(preview);
             // Encoding and writing stay off the main thread. The picture is handed over even if
             // it could not be kept.
             globalQueue().async([path, preview, completion] {
                 if (path) {
                     // Written whole or not at all, so that a later read never finds half a picture.
                     QSaveFile file(*path);
                     if (!(file.open(QIODevice::WriteOnly) && preview.save(&file, "PNG") && file.commit()))
                         logInfo("Could not keep the preview %@", *path);
                 }
                 mainQueue().async([preview, completion] { completion(preview); });
             });
         });
}

} // namespace qh

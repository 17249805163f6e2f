#include "sync/feed/KVQSocialContentImager.h"

#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "sync/http/KVQBaseHttpClient.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace qh {
namespace {

QString safeName(const QString &name) {
    if (isPlainPathComponent(name) && !name.contains(u'\\'))
        return name;
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

std::shared_ptr<KVQSocialContentImager> KVQSocialContentImager::imagerWithImageURL(const QString &imageUrl,
                                                                                   const QString &objectName,
                                                                                   const QString &cacheFolder) {
    const QString fileName = QUrl(imageUrl).fileName();
    MaybeText path;
    if (!fileName.isEmpty()) {
        if (const MaybeText folder = childPath(cacheFolder, safeName(objectName.isEmpty() ? imageUrl : objectName)))
            path = childPath(*folder, safeName(fileName));
    }
    return std::shared_ptr<KVQSocialContentImager>(new KVQSocialContentImager(imageUrl, path));
}

QString KVQSocialContentImager::defaultCacheFolder() {
    return Home::cachesFolder() + u"/Social Feed"_s;
}

bool KVQSocialContentImager::canRenderImage() const {
    return m_path && QFileInfo::exists(*m_path);
}

void KVQSocialContentImager::render(Completion completion) const {
    globalQueue().async([path = m_path.value_or(QString()), completion = std::move(completion)] {
        const QImage image(path);
        mainQueue().async([image, completion] { completion(image); });
    });
}

void KVQSocialContentImager::imageWithCompletion(Completion completion) {
    if (!m_path) {
        mainQueue().async([completion] { completion({}); });
        return;
    }
    m_pending = std::move(completion);
    if (m_isDownloading)
        return;
    if (canRenderImage()) {
        render(std::exchange(m_pending, {}));
        return;
    }
    m_isDownloading = true;
    QDir().mkpath(QFileInfo(*m_path).absolutePath());
    static KVQBaseHttpClient client{QString()};
    client.responseSerializer = ResponseSerializer::data();
    auto operation =
        client.operationWithRequest(client.requestSerializer.request(u"GET"_s, m_imageUrl),
                                    [weak = weak_from_this(), url = m_imageUrl](const HttpReply &reply) {
                                        const auto imager = weak.lock();
                                        if (!imager)
                                            return;
                                        imager->m_isDownloading = false;
                                        if (reply.error) {
                                            logInfo("Failed downloading %@", url);
                                            QFile::remove(imager->m_path.value_or(QString()));
                                        } else {
                                            logDebug("Finished downloading %@ bytes for file %@", reply.bytesRead, url);
                                        }
                                        Completion pending = std::exchange(imager->m_pending, {});
                                        if (!pending)
                                            return;
                                        if (reply.error || !imager->canRenderImage())
                                            pending({});
                                        else
                                            imager->render(std::move(pending));
                                    });
    // Only a successful body reaches the file.
    operation->setOutputPath(*m_path);
    client.enqueue(operation);
}

} // namespace qh

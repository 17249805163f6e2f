/*
 * Drives each photo item through a chain of callbacks: the reply to a reservation starts the
 * upload, and the end of the upload starts the finalising request if that was already asked for.
 * What one step leaves for the next sits in the item's entry in `m_tesselItems`, keyed by oid, and
 * the item's attachment status decides which calls have an effect. The entry goes when the item is
 * finalised or has failed for good, and most callbacks look it up again because it may have gone
 * while they waited. Pictures are read, scaled and written on workers; the bookkeeping stays with
 * the client.
 */
#include "sync/photos/KVQTesselItemAttachmentHTTPClient.h"

#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/users/User.h"
#include "platform/Device.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "platform/http/Origin.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/http/LFWebServices.h"
#include "sync/photos/KVQGalleryHelper.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace qh {
namespace {

constexpr int kThumbnailSide = 50;
constexpr int kJpegQuality = 80;

// An empty result stands for a null image as well as for a failed encoding, so callers have one
// case to check.
std::optional<QByteArray> jpegData(const QImage &image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", kJpegQuality))
        return std::nullopt;
    return data;
}

QImage readImage(const QString &path) {
    return outside::pictureInFile(path, {.turned = true});
}

/// Its longer side at the upload's size.
std::optional<QByteArray> scaledPhoto(const QImage &image) {
    if (image.isNull())
        return std::nullopt;
    // The factor also enlarges: 6000 x 4000 is multiplied by 0.512 and becomes 3072 x 2048, while
    // 1024 x 768 is multiplied by 3 and becomes 3072 x 2304.
    const qreal factor =
        qreal(KVQTesselItemAttachmentHTTPClient::kUploadSide) / std::max(image.width(), image.height());
    // A very narrow picture could round to nothing: 10000 x 1 gives a height of 0.3072, which
    // rounds to 0 and is raised to 1. The size already holds the proportions, so the scaling may
    // ignore them.
    const QSize size = QSize(qRound(image.width() * factor), qRound(image.height() * factor)).expandedTo({1, 1});
    return jpegData(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

/// The middle of the picture, filling a square of that side.
std::optional<QByteArray> squareThumbnail(const QImage &image, int side) {
    if (image.isNull())
        return std::nullopt;
    return jpegData(outside::filledSquare(image, side));
}

// 300 and 304 are not in the list, so a reply with either is judged by its error alone, even if it
// has a Location.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/// Where a reservation's storage target takes the upload: its last path component on the target's own origin.
std::optional<QString> uploadUrlOfTarget(const QString &target) {
    const QUrl url(target);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https" && url.scheme() != u"http"))
        return std::nullopt;
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    // The path stays encoded, so that an escaped slash within the last component does not split
    // it. A path of /a/b/c gives /c, one that ends in a slash gives /, and the target's query is
    // dropped.
    const QString path = url.path(QUrl::FullyEncoded);
    return origin.resolved(QUrl(u"/"_s + path.mid(path.lastIndexOf(u'/') + 1))).toString(QUrl::FullyEncoded);
}

} // namespace

std::unique_ptr<KVQTesselItemAttachmentHTTPClient> KVQTesselItemAttachmentHTTPClient::make() {
    const MaybeText eventOid = Event::selectedEventOid();
    if (!lf_hasText(eventOid))
        return nullptr;
    return std::make_unique<KVQTesselItemAttachmentHTTPClient>(*eventOid);
}

KVQTesselItemAttachmentHTTPClient::KVQTesselItemAttachmentHTTPClient(const QString &eventOid)
    : m_hubClient(formatText("%@/client/v3/user/events/%@/", KVQWebServiceClientHelper::plinthworksUrl(), eventOid)) {
    // The photo hub's requests carry none of the standard headers that the app's other clients send, only their own
    // fields.
    m_hubClient.requestSerializer.headers = {};
}

// Null means that the item has no upload under way. The pointer leads into the hash, so it must
// not be used after an entry has been added or removed, as `didFailUploadOfTesselItem` does.
KVQTesselItemAttachmentHTTPClient::UploadOperation *
KVQTesselItemAttachmentHTTPClient::operationFor(const TesselItem &item) {
    const auto found = m_tesselItems.find(item.oid.value_or(QString()));
    return found == m_tesselItems.end() ? nullptr : &*found;
}

void KVQTesselItemAttachmentHTTPClient::queueUploadForTesselItem(const ItemPtr &item) {
    const QString oid = item->oid.value_or(QString());
    const AttachmentStatus status = item->attachmentStatusPrimitive();
    // Only this status creates an entry or sets its tries back. An item that failed for good has
    // lost its entry and is ignored below, while one that failed for now still has it and goes on
    // counting.
    if (status == AttachmentStatus::UploadNotStarted) {
        UploadOperation &operation = m_tesselItems[oid];
        operation.tesselItem = item;
        operation.tries = 1;
        ++operation.start;
    }
    UploadOperation *operation = operationFor(*item);
    if (!operation || status == AttachmentStatus::Uploading || status == AttachmentStatus::UploadFinished ||
        status == AttachmentStatus::Finalized)
        return;
    // The count starts at 1 and rises before each reservation, so with a maximum of 4 an item gets
    // three reservations, at 2, 3 and 4. The next call finds 4 and gives up. Failed reservations
    // and failed uploads draw on the same count.
    if (operation->tries >= kMaximumTries)
        return didFailUploadOfTesselItem(item);
    ++operation->tries;
    reservePlaceholderPhotoForTesselItem(item);
}

// Built anew from the item for both the reservation and the finalising request, so a caption
// changed between the two goes out with the second. A caption without text is sent as a single
// space.
Value::Object KVQTesselItemAttachmentHTTPClient::photoParameters(const TesselItem &item) const {
    const bool isSession = item.entityTableName == Activity::entityClass().dbTableName();
    return {{"caption", lf_hasText(item.message) ? *item.message : u" "_s},
            {"entity_type", isSession ? u"Activity"_s : QString()},
            {"entity_oid", item.entityRecordOid.value_or(QString())}};
}

void KVQTesselItemAttachmentHTTPClient::reservePlaceholderPhotoForTesselItem(const ItemPtr &item) {
    const MaybeText token = KVQUserToken();
    if (!KVQIsAuthenticatedUser() || !token)
        return didFailUploadOfTesselItem(item);
    const Value::Object parameters{{"photo", photoParameters(*item)}, {kUserAccessTokenKey, *token}};
    HttpRequest request =
        m_hubClient.requestSerializer.formRequest(u"POST"_s, m_hubClient.absoluteUrl(u"photos"_s), parameters);
    m_hubClient.enqueue(m_hubClient.operationWithRequest(
        std::move(request), guarded(this, [this, item](const HttpReply &reply) {
            // The item may have failed for good while the request was under way; its reply is then
            // dropped.
            UploadOperation *operation = operationFor(*item);
            if (!operation)
                return;
            if (reply.error) {
                // Must come before the retry. With the status still at UploadNotStarted,
                // `queueUploadForTesselItem` would take the retry for a fresh start and set the
                // count back to 1 each time, so it would never give up.
                item->setAttachmentStatusPrimitive(AttachmentStatus::Failed);
                logError("**** Unsuccessful at reserving a placeholder photo for tessel item: %@ ****", item->oid);
                logError("ERROR: %@", reply.error->description());
                // The start is captured by value: if the item is started afresh during the delay,
                // the entry's number has moved on, say from 1 to 2, and this older retry does
                // nothing.
                callAfter(kReservationRetryDelay, this, [this, item, start = operation->start] {
                    if (const UploadOperation *current = operationFor(*item); current && current->start == start)
                        queueUploadForTesselItem(item);
                });
                return;
            }
            // Without the photo's oid, the photo could never be finished.
            if (!reply.object.isObject() || !outside::id(reply.object["photo"]["oid"])) {
                logError("The reservation of a photo for tessel item %@ is no dictionary with a photo", item->oid);
                return didFailUploadOfTesselItem(item);
            }
            // Read again by the later steps: the upload takes the form from it, finalising the
            // photo's oid, and the thumbnail its server path. A further try replaces it with a new
            // reservation.
            operation->reservationResponse = reply.object;
            item->setAttachmentStatusPrimitive(AttachmentStatus::UploadReserved);
            logInfo("Successfully reserved a placeholder photo for tessel item: %@", item->oid);
            uploadAttachmentForTesselItem(item);
        })));
}

void KVQTesselItemAttachmentHTTPClient::uploadAttachmentForTesselItem(const ItemPtr &item) {
    const UploadOperation *operation = operationFor(*item);
    // Without an entry the form is an empty value, so no target comes out of it and the item fails
    // below.
    const Value form = operation ? operation->reservationResponse["_upload_form"] : Value();
    const std::optional<QString> target = uploadUrlOfTarget(form["target"].toText());
    const Value::Object params = form["params"].toObject();
    // The storage files the picture under the key that the reservation gave; without one, it would be filed under a
    // name that nobody reserved.
    const MaybeText key = outside::id(params.value(u"key"_s));
    if (!target || !key)
        return didFailUploadOfTesselItem(item);
    // Set before the work leaves for the worker, so that a call to `queueUploadForTesselItem` in
    // the meantime returns without a second reservation.
    item->setAttachmentStatusPrimitive(AttachmentStatus::Uploading);
    // The path and the thumbnail's side are taken here, so that the worker needs to read neither
    // the item nor the device.
    const QString path = item->attachmentPath.value_or(QString());
    const int thumbnailSide = kThumbnailSide * Device::scale();
    // Scaling a large picture takes a while, so it happens on a worker. The gallery's thumbnail is made from the same
    // reading, since the picture's file goes as soon as the photo is finalised, which may be before a later reading.
    globalQueue().async([this, item, target = *target, key = *key, params, path, thumbnailSide, owner = Owner(this)] {
        const QImage picture = readImage(path);
        std::optional<QByteArray> photo = scaledPhoto(picture);
        std::optional<QByteArray> thumbnail = squareThumbnail(picture, thumbnailSide);
        owner.run([=, this] {
            if (!photo) {
                logError("The photo of tessel item %@ cannot be read", item->oid);
                return didFailUploadOfTesselItem(item);
            }
            // An empty thumbnail does not stop the upload; `saveThumbnailForTesselItem` then just
            // writes none.
            if (UploadOperation *operation = operationFor(*item))
                operation->thumbnail = thumbnail;
            const FormFile file{u"file"_s, key, u"image/jpg"_s, *photo};
            HttpRequest request = m_uploadClient.requestSerializer.multipartRequest(target, params, {file});
            // Redirects are left to `sendUpload`, which decides for each one whether to follow it
            // and whether the token goes along.
            request.followsRedirects = false;
            // The storage is another party's: it learns nothing of the device.
            for (const QString &name : {kHTTPHeaderKeyUserAgent, kHTTPHeaderKeyUDID, kHTTPHeaderKeyLanternFieldRelease})
                request.headers.set(name, std::nullopt);
            const bool fromBackOffice = isSameOrigin(QUrl(target), QUrl(KVQWebServiceClientHelper::plinthworksUrl()));
            sendUpload(item, std::move(request), 0, fromBackOffice);
        });
    });
}

void KVQTesselItemAttachmentHTTPClient::sendUpload(const ItemPtr &item, HttpRequest request, int redirects,
                                                   bool onlyBackOffice) {
    // The request is moved into the operation, yet the reply handler needs its address and headers
    // to build the next one, hence the copy.
    const HttpRequest sent = request;
    m_uploadClient.enqueue(m_uploadClient.operationWithRequest(
        std::move(request), guarded(this, [=, this](const HttpReply &reply) {
            const MaybeText location = reply.response ? reply.response->headers.value(u"Location"_s) : std::nullopt;
            const int status = reply.statusCode();
            // The first request counts 0 and redirects are followed at counts 0 to 4, so one
            // upload makes six requests at most. A redirect beyond that, or one without a
            // Location, falls through to the check of the reply's error.
            if (isRedirect(status) && lf_hasText(location) && redirects < kRedirectLimit) {
                if (status == 307 || status == 308) {
                    // That would send the picture again, to wherever the storage says.
                    logError("The storage moved the photo of tessel item %@ elsewhere; it is not sent again",
                             item->oid);
                    return uploadDidFail(item);
                }
                // The Location may be relative, so it is resolved against the address that this
                // request went to.
                QUrl next = QUrl(sent.url).resolved(QUrl(*location));
                const QUrl backOffice(KVQWebServiceClientHelper::plinthworksUrl());
                // Once false, this stays false for the rest of the chain: if the back office sends
                // the request to another origin and that one sends it back, the last request still
                // goes without the token.
                const bool stillBackOffice = onlyBackOffice && isSameOrigin(next, backOffice);
                // The user's token goes along only where the back office itself sends the request on to itself.
                if (stillBackOffice && KVQUserToken()) {
                    next = QUrl(lf_stringByAddingQueryParameters(next.toString(QUrl::FullyEncoded),
                                                                 {{kUserAccessTokenKey, *KVQUserToken()}}));
                }
                // The copy keeps the other headers and the ban on automatic redirects. The body
                // goes, and with it the content type that described it, since the follow-up is a
                // plain GET.
                HttpRequest follow = sent;
                follow.url = next.toString(QUrl::FullyEncoded);
                follow.method = u"GET"_s;
                follow.body.clear();
                follow.headers.set(kHTTPHeaderKeyContentType, std::nullopt);
                return sendUpload(item, std::move(follow), redirects + 1, stillBackOffice);
            }
            if (reply.error) {
                logError("ERROR: %@ %@", reply.error->description(), QString::fromUtf8(reply.body.left(200)));
                uploadDidFail(item);
            } else {
                uploadDidSucceed(item);
            }
        })));
}

void KVQTesselItemAttachmentHTTPClient::uploadDidSucceed(const ItemPtr &item) {
    if (!operationFor(*item))
        return;
    logInfo("Successful photo upload to amazon");
    item->setAttachmentStatusPrimitive(AttachmentStatus::UploadFinished);
    // Comes before finalising, which removes the entry at once if the user is no longer signed in;
    // the thumbnail and its server path are read from that entry.
    saveThumbnailForTesselItem(item);
    // Something was removed only if finalising was asked for while the upload ran. Otherwise the
    // item rests at UploadFinished until `finalizeAttachmentForTesselItem` is called.
    if (m_tesselItemsToFinalize.removeAll(item) > 0)
        finalizeAttachmentForTesselItem(item);
}

void KVQTesselItemAttachmentHTTPClient::uploadDidFail(const ItemPtr &item) {
    if (!operationFor(*item))
        return;
    logError("**FAILED** uploading phototo amazon");
    // Needed for the retry, since `queueUploadForTesselItem` ignores an item that is still
    // Uploading. A place in `m_tesselItemsToFinalize` is kept, so a later try that succeeds still
    // finalises.
    item->setAttachmentStatusPrimitive(AttachmentStatus::Failed);
    // The picture stays: pressing Share again tries once more with it.
    queueUploadForTesselItem(item);
}

void KVQTesselItemAttachmentHTTPClient::finalizeAttachmentForTesselItem(const ItemPtr &item) {
    const MaybeText token = KVQUserToken();
    if (!KVQIsAuthenticatedUser() || !token)
        return didFailUploadOfTesselItem(item);
    const UploadOperation *operation = operationFor(*item);
    // Too early to finalise: the item is noted once, and `uploadDidSucceed` calls here again.
    if (item->attachmentStatusPrimitive() != AttachmentStatus::UploadFinished || !operation) {
        if (!m_tesselItemsToFinalize.contains(item))
            m_tesselItemsToFinalize.append(item);
        return;
    }
    // Set before the request goes out, so a second call meanwhile only puts the item on the
    // waiting list instead of sending another request. The success handler clears that place
    // again.
    item->setAttachmentStatusPrimitive(AttachmentStatus::Finalizing);
    item->attachmentOid = operation->reservationResponse["photo"]["oid"].asText();
    const Value::Object parameters{
        {"photo", photoParameters(*item)},
        {"share", Value::Object{{"socials", Value::Array(item->selectedSocialNetworks.begin(),
                                                         item->selectedSocialNetworks.end())},
                                {"link", item->shareUrl().value_or(QString())}}},
        {kUserAccessTokenKey, *token}};
    const QString path = formatText("photos/%@/upload", item->attachmentOid.value_or(QString()));
    HttpRequest request =
        m_hubClient.requestSerializer.formRequest(u"PUT"_s, m_hubClient.absoluteUrl(path), parameters);
    m_hubClient.enqueue(m_hubClient.operationWithRequest(
        std::move(request), guarded(this, [this, item](const HttpReply &reply) {
            if (reply.error) {
                logError("**** Unsuccessful at finalizing photo for tessel item: %@ ****\n ERROR: %@", item->oid,
                         reply.error->description());
                // Unlike a failed reservation or upload, this is not tried again here. The picture
                // file stays for a new start.
                return didFailUploadOfTesselItem(item);
            }
            didFinalizeUploadOfTesselItem(item);
            m_tesselItemsToFinalize.removeAll(item);
            logInfo("Successfully finalized photo for tessel item: %@", item->oid);
            removeAttachment(*item);
        })));
}

// The entry and the waiting place go before the listeners hear of it, so one that sets the status
// back and queues the item again gets a fresh entry. The argument must not refer to a pointer held
// in either container, since it is still used after the removal.
void KVQTesselItemAttachmentHTTPClient::didFailUploadOfTesselItem(const ItemPtr &item) {
    item->setAttachmentStatusPrimitive(AttachmentStatus::Failed);
    m_tesselItems.remove(item->oid.value_or(QString()));
    m_tesselItemsToFinalize.removeAll(item);
    didFailUpload.notify(item);
}

void KVQTesselItemAttachmentHTTPClient::didFinalizeUploadOfTesselItem(const ItemPtr &item) {
    item->setAttachmentStatusPrimitive(AttachmentStatus::Finalized);
    m_tesselItems.remove(item->oid.value_or(QString()));
    didFinalizeUpload.notify(item);
}

std::optional<QByteArray> KVQTesselItemAttachmentHTTPClient::scaledPhotoToUploadFromImagePath(const QString &path) {
    return scaledPhoto(readImage(path));
}

void KVQTesselItemAttachmentHTTPClient::saveThumbnailForTesselItem(const ItemPtr &item) {
    const UploadOperation *operation = operationFor(*item);
    const QString serverPath =
        operation ? operation->reservationResponse["photo"]["asset_thumb_path"].toText() : QString();
    // A path with text can only have come from an entry, so the pointer is not null when the
    // second test reads it.
    if (serverPath.isEmpty() || !operation->thumbnail)
        return;
    const QString destination = KVQGalleryHelper::localThumbnailPathFromServerPath(serverPath);
    // The bytes are copied into the job, because finalising may remove the entry before the worker
    // gets to it.
    globalQueue().async([destination, thumbnail = *operation->thumbnail] {
        if (!QDir().mkpath(QFileInfo(destination).path()))
            return;
        // QSaveFile puts the file in place only on commit, so a reader does not meet a
        // half-written thumbnail.
        QSaveFile file(destination);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(thumbnail);
            file.commit();
        }
    });
}

void KVQTesselItemAttachmentHTTPClient::removeAttachment(const TesselItem &item) {
    if (const MaybeText path = item.attachmentPath; lf_hasText(path))
        globalQueue().async([path = *path] { QFile::remove(path); });
}

} // namespace qh

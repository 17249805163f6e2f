#pragma once

#include "model/user_data/TesselItem.h"
#include "platform/Signal.h"
#include "sync/http/KVQBaseHttpClient.h"

#include <QHash>

namespace qh {

/// Carries the picture of a photo item to the event's photo hub in three steps: it reserves a photo, uploads the
/// scaled picture to the storage target that the reservation names, and finalises the photo with its caption and
/// networks. It moves the item's attachment status along, and keeps its state in memory only. Main thread only.
///
/// The picture stays on disk until the photo is finalised, so that a failed upload can be tried again; whoever gives
/// up on the item removes it with `removeAttachment`.
class KVQTesselItemAttachmentHTTPClient : public MainThreadObject {
public:
    using ItemPtr = std::shared_ptr<TesselItem>;

    static constexpr int kMaximumTries = 4;
    static constexpr Seconds kReservationRetryDelay = 5s;
    /// The longer side of the uploaded picture, in pixels.
    static constexpr int kUploadSide = 3072;
    static constexpr int kRedirectLimit = 5;

    /// Null without a selected event.
    static std::unique_ptr<KVQTesselItemAttachmentHTTPClient> make();
    explicit KVQTesselItemAttachmentHTTPClient(const QString &eventOid);

    /// Starts, or goes on with, the upload of an item whose status the caller set to "upload_not_started".
    void queueUploadForTesselItem(const ItemPtr &item);
    /// At once when the upload has finished, else as soon as it has.
    void finalizeAttachmentForTesselItem(const ItemPtr &item);

    Signal<ItemPtr> didFinalizeUpload;
    /// The item has failed for good; it is sent again only once its status is set back.
    Signal<ItemPtr> didFailUpload;

    /// The picture at that path, scaled so that its longer side is `kUploadSide`, as JPEG; nothing when it cannot be
    /// read.
    static std::optional<QByteArray> scaledPhotoToUploadFromImagePath(const QString &path);
    /// Deletes the item's picture file, on a worker.
    static void removeAttachment(const TesselItem &item);

private:
    struct UploadOperation {
        ItemPtr tesselItem;
        int tries = 0;
        Value reservationResponse;
        /// Grows with every fresh start, so that a retry of an earlier start does not run beside it.
        int start = 0;
        /// The gallery's thumbnail of the picture being uploaded, as JPEG.
        std::optional<QByteArray> thumbnail;
    };

    void reservePlaceholderPhotoForTesselItem(const ItemPtr &item);
    void uploadAttachmentForTesselItem(const ItemPtr &item);
    /// `onlyBackOffice`: every request of the chain so far went to the back office.
    void sendUpload(const ItemPtr &item, HttpRequest request, int redirects, bool onlyBackOffice);
    void uploadDidSucceed(const ItemPtr &item);
    void uploadDidFail(const ItemPtr &item);
    void saveThumbnailForTesselItem(const ItemPtr &item);
    void didFailUploadOfTesselItem(const ItemPtr &item);
    void didFinalizeUploadOfTesselItem(const ItemPtr &item);
    Value::Object photoParameters(const TesselItem &item) const;
    UploadOperation *operationFor(const TesselItem &item);

    KVQBaseHttpClient m_hubClient;
    KVQBaseHttpClient m_uploadClient{QString()};
    QHash<QString, UploadOperation> m_tesselItems;
    QList<ItemPtr> m_tesselItemsToFinalize;
};

} // namespace qh

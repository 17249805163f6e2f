#pragma once

#include "model/user_data/TesselItem.h"
#include "platform/Signal.h"

namespace qh {

class KVQTesselItemAttachmentHTTPClient;

/// Photos that the user has posted and whose upload has not ended yet. The event's database keeps each one, with its
/// caption and networks, until the hub has finalised it, so that a run that ends too early loses none: when the event
/// opens again, they go once more. Pictures that no share holds any longer are removed then. Main thread only.
class KVQPendingPhotoShares : public MainThreadObject {
public:
    /// Where the composer writes the pictures of an event's photos.
    static QString pictureFolder(const QString &eventOid);

    /// Keeps a photo whose Share was pressed. It is stored as the service's, so that the up-sync leaves it be: the
    /// photo goes by its own upload.
    static void keep(TesselItem &item);
    /// Stores a photo that the hub has finalised, as the hub has it.
    static void keepFinalized(TesselItem &item);
    /// Drops a photo that the user has given up on, with its picture.
    static void discard(TesselItem &item);

    KVQPendingPhotoShares();
    ~KVQPendingPhotoShares();

    /// For the selected event: sends its kept photos again and removes the pictures that none of them holds.
    void resume();

    Signal<TesselItem::Ptr> didFinalize;

private:
    std::unique_ptr<KVQTesselItemAttachmentHTTPClient> m_uploader;
};

} // namespace qh

#include "sync/photos/KVQPendingPhotoShares.h"

#include "database/DatabaseContexts.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Clock.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "sync/photos/KVQTesselItemAttachmentHTTPClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace qh {
namespace {

/// The kept photos of the selected event: those whose status is set and is not yet "finalized". Photos that came
/// from the service have no status.
TesselItem::List keptPhotos() {
    return TesselItem::findObjectsInDatabaseQueue(
        currentEventDatabaseQueue(),
        u"share_type = 'photo' AND attachment_status IS NOT NULL AND attachment_status != 'finalized'"_s, {});
}

/// Earlier runs wrote the composer's pictures straight into the temporary folder, where nothing holds them.
void removeLooseComposerPictures() {
    static const QRegularExpression name(u"^\\d{14}-[0-9a-z]+\\.jpg$"_s);
    QDir folder(Home::temporaryFolder());
    for (const QString &file : folder.entryList(QDir::Files)) {
        if (name.match(file).hasMatch())
            folder.remove(file);
    }
}

} // namespace

QString KVQPendingPhotoShares::pictureFolder(const QString &eventOid) {
    const QString shares = Home::temporaryFolder() + u"/photo-shares"_s;
    return childPath(shares, eventOid).value_or(shares);
}

void KVQPendingPhotoShares::keep(TesselItem &item) {
    if (item.attachmentStatusPrimitive() == AttachmentStatus::Unknown)
        item.setAttachmentStatusPrimitive(AttachmentStatus::UploadNotStarted);
    item.updatedBy = kUpdatedByServer;
    item.saveInDatabaseQueue(currentEventDatabaseQueue());
}

void KVQPendingPhotoShares::keepFinalized(TesselItem &item) {
    item.setAttachmentStatusPrimitive(AttachmentStatus::Finalized);
    item.updatedBy = kUpdatedByServer;
    item.lastSync = Clock::now();
    item.saveInDatabaseQueue(currentEventDatabaseQueue());
}

void KVQPendingPhotoShares::discard(TesselItem &item) {
    KVQTesselItemAttachmentHTTPClient::removeAttachment(item);
    item.deleteInDatabaseQueue(currentEventDatabaseQueue());
}

KVQPendingPhotoShares::KVQPendingPhotoShares() = default;
KVQPendingPhotoShares::~KVQPendingPhotoShares() = default;

void KVQPendingPhotoShares::resume() {
    const MaybeText eventOid = Event::selectedEventOid();
    if (!eventOid)
        return;
    removeLooseComposerPictures();
    const QDir folder(pictureFolder(*eventOid));
    QStringList held;
    TesselItem::List photos;
    for (const TesselItem::Ptr &photo : keptPhotos()) {
        const QString path = photo->attachmentPath.value_or(QString());
        if (QFileInfo(path).absolutePath() == folder.absolutePath() && QFile::exists(path)) {
            held.append(QFileInfo(path).fileName());
            photos.append(photo);
        } else {
            logError("The picture of the photo %@ is gone; the photo is dropped", photo->oid);
            photo->deleteInDatabaseQueue(currentEventDatabaseQueue());
        }
    }
    for (const QString &file : folder.entryList(QDir::Files)) {
        if (!held.contains(file))
            QFile::remove(folder.filePath(file));
    }
    if (photos.isEmpty() || !KVQIsAuthenticatedUser())
        return;
    if (!m_uploader) {
        m_uploader = KVQTesselItemAttachmentHTTPClient::make();
        if (!m_uploader)
            return;
        m_uploader->didFinalizeUpload.connect(this, [this](const TesselItem::Ptr &photo) {
            keepFinalized(*photo);
            logInfo("The photo %@ of an earlier run is posted", photo->oid);
            didFinalize.notify(photo);
        });
        // What fails stays kept for the next time.
        m_uploader->didFailUpload.connect(
            this, [](const TesselItem::Ptr &photo) { logError("The photo %@ could not be posted yet", photo->oid); });
    }
    for (const TesselItem::Ptr &photo : photos) {
        logInfo("Posting the photo %@ of an earlier run", photo->oid);
        photo->setAttachmentStatusPrimitive(AttachmentStatus::UploadNotStarted);
        m_uploader->queueUploadForTesselItem(photo);
        m_uploader->finalizeAttachmentForTesselItem(photo);
    }
}

} // namespace qh

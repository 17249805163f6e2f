#pragma once

#include "database/LFUserAggregateDataObject.h"

namespace qh {

inline const QString kTesselItemShareTypeCheckin = u"checkin"_s;
inline const QString kTesselItemShareTypeNote = u"note"_s;

/// The app's own activity feed.
inline const QString kTesselItemSocialNetworkKeyTessel = u"tessel"_s;
inline const QString kTesselItemSocialNetworkKeyTwitter = u"twitter"_s;
inline const QString kTesselItemSocialNetworkKeyLinkedIn = u"linkedin"_s;
inline const QString kTesselItemSocialNetworkKeyFacebook = u"facebook"_s;

inline const QString kSerializableUserAggregateItemCreatedAtKey = u"created_at"_s;

// Each is stored as the text at its position in the list of names that `TesselItem` has for it.
enum class ShareType { Unknown = -1, Entity, Checkin, Note, Photo, Text };
enum class AttachmentType { Unknown = -1, Photo, None, Other };
enum class AttachmentStatus {
    Unknown = -1,
    UploadNotStarted,
    UploadReserved,
    Uploading,
    Failed,
    UploadFinished,
    Finalizing,
    Finalized
};

/// Something that the user contributed: a share, a check-in, a note, a photo or a post. Saving one starts an up-sync.
class TesselItem : public Entity<TesselItem, LFUserAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    static const QStringList &shareTypes();
    static const QStringList &attachmentTypes();
    static const QStringList &attachmentStatuses();

    /// Without a database, it goes through the selected event's queue.
    static Ptr fetchTesselItemWithShareType(const QString &shareType, const QString &tableName, const MaybeText &oid);
    static Ptr fetchTesselItemWithShareType(const QString &shareType, const QString &tableName, const MaybeText &oid,
                                            KVQDatabase &db);
    /// The user's note on the record. A person has one note, kept under their attendee or their contact record,
    /// whichever page it was first written on. Without a queue, it goes through the selected event's.
    static Ptr fetchNoteForEntity(const LFEntity &entity, const KVQDatabaseQueue &eventQueue = {});

    /// The type is a share type or a tombstone's kind name.
    static MaybeText remoteCollectionNameForEntityType(const MaybeText &type);
    static MaybeText remotePathForEntityType(const MaybeText &type);
    static MaybeText remotePathForEntityType(const MaybeText &type, const MaybeText &entityOid);

    MaybeText entityTableName;
    MaybeText entityRecordOid;
    /// The text of a share or a note, or a photo's caption.
    MaybeText message;
    MaybeText shareType;
    QStringList selectedSocialNetworks;
    /// A photo's file before its upload, or its URL after an import.
    MaybeText attachmentPath;
    MaybeText attachmentType;
    MaybeText attachmentStatus;

    // Not stored.
    MaybeText entityRemoteElementName;
    MaybeText attachmentOid;

    ShareType shareTypePrimitive() const;
    void setShareTypePrimitive(ShareType type);
    AttachmentType attachmentTypePrimitive() const;
    void setAttachmentTypePrimitive(AttachmentType type);
    AttachmentStatus attachmentStatusPrimitive() const;
    void setAttachmentStatusPrimitive(AttachmentStatus status);

    /// The public link of the shared record. It reads settings and the event, so it is not for database jobs.
    MaybeText shareUrl() const;

    /// Null for a photo, which has an upload of its own. Like `shareUrl`, it is not for database jobs.
    Value lf_JSONObject() const override;
    void lf_updateWithJSONObject(const Value &json) override;
    MaybeText fakeShareClassName() const override;
    MaybeText upsyncInsertPath() const override { return remotePathForEntityType(shareType); }
    MaybeText upsyncUpdatePath() const override { return remotePathForEntityType(shareType, oid); }
    MaybeText upsyncDeletePath() const override { return upsyncUpdatePath(); }
    QString description() const override;

protected:
    void didSave() override;

private:
    void applyJsonOfType(const QString &type, const Value &json);
    QString remoteNameOfEntity() const;
};

} // namespace qh

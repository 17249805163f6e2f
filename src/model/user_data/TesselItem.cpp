/*
 * Holds the user's shares, check-ins, notes, photos and posts in one table, told apart by
 * `shareType`. That type decides the remote collection, the shape of the JSON sent and the kind
 * name used for tombstones; on import, the type found in the JSON sets it in turn. Records are
 * referred to by table name locally and by class name in the JSON, and the conversion happens on
 * the way in and out. A save starts the up-sync in the background.
 */
#include "model/user_data/TesselItem.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "foundation/Collections.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/schedule/Activity.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "platform/Port.h"

namespace qh {
namespace {

template <class Enum>
Enum positionOf(const MaybeText &name, const QStringList &names) {
    // The position in the list is the enum's value: "note" stands at 2, which is
    // `ShareType::Note`. A missing or unlisted name gives -1, which is `Unknown` in each of the
    // three enums. The comparison is case-sensitive.
    return Enum(names.indexOf(lf_coalesceString(name)));
}

} // namespace

const EntityClass &TesselItem::entityClass() {
    using namespace mapping;
    static const auto description = describe<TesselItem>(
        "tessel_items", {
                            plain("entityTableName", "entity_table_name", &TesselItem::entityTableName),
                            text("entityRecordOid", "entity_record_oid", &TesselItem::entityRecordOid),
                            text("message", "message", &TesselItem::message),
                            text("shareType", "share_type", &TesselItem::shareType),
                            textList("selectedSocialNetworks", "social_networks", &TesselItem::selectedSocialNetworks),
                            text("attachmentPath", "attachment_path", &TesselItem::attachmentPath),
                            text("attachmentType", "attachment_type", &TesselItem::attachmentType),
                            text("attachmentStatus", "attachment_status", &TesselItem::attachmentStatus),
                        });
    return description;
}

const QStringList &TesselItem::shareTypes() {
    // The order has to follow `ShareType`. Moving a name without its enumerator makes stored rows
    // read as another type, and renaming one turns the rows stored under the old text into
    // `Unknown`.
    static const QStringList names = {"entity", "checkin", "note", "photo", "text"};
    return names;
}

const QStringList &TesselItem::attachmentTypes() {
    // Kept in the order of `AttachmentType`, as positions are cast to it.
    static const QStringList names = {"photo", "none", "other"};
    return names;
}

const QStringList &TesselItem::attachmentStatuses() {
    // Kept in the order of `AttachmentStatus`: "failed" stands at 3, the value of
    // `AttachmentStatus::Failed`.
    static const QStringList names = {"upload_not_started", "upload_reserved", "uploading", "failed",
                                      "upload_finished",    "finalizing",      "finalized"};
    return names;
}

TesselItem::Ptr TesselItem::fetchTesselItemWithShareType(const QString &shareType, const QString &tableName,
                                                         const MaybeText &oid) {
    return currentEventDatabaseQueue().inDatabase(
        [&](KVQDatabase &db) { return fetchTesselItemWithShareType(shareType, tableName, oid, db); });
}

TesselItem::Ptr TesselItem::fetchTesselItemWithShareType(const QString &shareType, const QString &tableName,
                                                         const MaybeText &oid, KVQDatabase &db) {
    // All three values have to match, so a note and a check-in on the same session are found
    // separately.
    return findFirstInDatabase(db,
                               {{"shareType", shareType}, {"entityTableName", tableName}, {"entityRecordOid", oid}});
}

TesselItem::Ptr TesselItem::fetchNoteForEntity(const LFEntity &entity, const KVQDatabaseQueue &eventQueue) {
    // The places to look for the note, in order of preference. The record itself comes first, and
    // for anything but an attendee or a contact it stays the only one.
    QList<std::pair<QString, MaybeText>> records{{entity.dbTableName(), entity.oid}};
    if (const auto *attendee = dynamic_cast<const Attendee *>(&entity); attendee && lf_hasText(attendee->contactId)) {
        records.append({Contact::tableName(), attendee->contactId});
    } else if (dynamic_cast<const Contact *>(&entity) && lf_hasText(entity.oid)) {
        // A contact can have several attendee records, and each may carry the note. They are read
        // from the attendee queue here, before the event queue's job starts, so that neither queue
        // is used from inside the other's job.
        for (const Attendee::Ptr &same :
             Attendee::findObjectsInDatabaseQueue(currentAttendeeDatabaseQueue(), {{"contactId", entity.oid}}))
            records.append({Attendee::tableName(), same->oid});
    }
    return (eventQueue ? eventQueue : currentEventDatabaseQueue()).inDatabase([&](KVQDatabase &db) -> Ptr {
        // The first hit wins. For attendee `a1` with contact `c1`, a note on `a1` is returned
        // without looking at `c1`.
        for (const auto &[table, oid] : records) {
            if (Ptr note = fetchTesselItemWithShareType(kTesselItemShareTypeNote, table, oid, db))
                return note;
        }
        return nullptr;
    });
}

MaybeText TesselItem::remoteCollectionNameForEntityType(const MaybeText &type) {
    static const QMap<QString, MaybeText> collections = {
        {"note", "notes"}, {"checkin", "checkins"}, {"photo", "photos"}, {"entity", "shares"}, {"text", "shares"}};
    // Lowercasing lets a share type such as "note" and a tombstone's "Note" find the same entry.
    // Shares of a record and plain text posts both go to `shares`. A type that isn't listed gives
    // null.
    return collections.value(lf_coalesceString(type).toLower());
}

MaybeText TesselItem::remotePathForEntityType(const MaybeText &type) {
    return remotePathForCollection(remoteCollectionNameForEntityType(type));
}

MaybeText TesselItem::remotePathForEntityType(const MaybeText &type, const MaybeText &entityOid) {
    return remotePathForCollection(remoteCollectionNameForEntityType(type), entityOid);
}

ShareType TesselItem::shareTypePrimitive() const {
    return positionOf<ShareType>(shareType, shareTypes());
}

void TesselItem::setShareTypePrimitive(ShareType type) {
    shareType = lf_objectAtIndex(shareTypes(), int(type));
}

AttachmentType TesselItem::attachmentTypePrimitive() const {
    return positionOf<AttachmentType>(attachmentType, attachmentTypes());
}

void TesselItem::setAttachmentTypePrimitive(AttachmentType type) {
    attachmentType = lf_objectAtIndex(attachmentTypes(), int(type));
}

AttachmentStatus TesselItem::attachmentStatusPrimitive() const {
    return positionOf<AttachmentStatus>(attachmentStatus, attachmentStatuses());
}

void TesselItem::setAttachmentStatusPrimitive(AttachmentStatus status) {
    attachmentStatus = lf_objectAtIndex(attachmentStatuses(), int(status));
}

QString TesselItem::remoteNameOfEntity() const {
    // A name set beforehand spares the database lookup below.
    if (lf_hasText(entityRemoteElementName))
        return *entityRemoteElementName;
    // Loads the record through the event queue, which is why this must not run inside a database
    // job. A record that isn't found or isn't shareable gives an empty name.
    const auto shareable = std::dynamic_pointer_cast<KVQShareable>(KVQEntityMetadata::entityWithTableName(
        lf_coalesceString(entityTableName), entityRecordOid, currentEventDatabaseQueue()));
    return shareable ? shareable->remoteEntityName() : QString();
}

MaybeText TesselItem::shareUrl() const {
    const MaybeText base = KVQSettingsHelper::settingValueForName(u"baseShareUrl"_s);
    // Without the setting there is no link at all, so null is returned. An item without a record,
    // such as a text post, gets the base address alone.
    if (!base || !lf_hasText(entityRecordOid))
        return base;
    const QString remoteName = remoteNameOfEntity();
    // With the remote name `talks` and the oid `42`, the link is the base followed by `/talks/42`.
    // Without a remote name it falls back to the base.
    return remoteName.isEmpty() ? base : formatText("%@/%@/%@", base, remoteName, entityRecordOid);
}

Value TesselItem::lf_JSONObject() const {
    // Sends the record's class name, not its table name. `applyJsonOfType` turns it back into a
    // table on the way in.
    const auto withEntity = [this](Value::Object members) {
        const MaybeText type = KVQEntityMetadata::modelClassNameForTableName(lf_coalesceString(entityTableName));
        members.insert({{"entity_type", lf_coalesceString(type)}, {"entity_oid", lf_coalesceString(entityRecordOid)}});
        return members;
    };
    // The part that shares of a record and text posts have in common; only the former add the
    // record's type and oid.
    const auto share = [this] {
        return Value::Object{{"oid", lf_coalesceString(oid)},
                             {"socials", selectedSocialNetworks},
                             {"body", lf_coalesceString(message)},
                             {"link", lf_coalesceString(shareUrl())}};
    };
    // Each type goes out under a wrapper key of its own, and the members differ with it: a
    // check-in sends nothing but the session's oid.
    switch (shareTypePrimitive()) {
    case ShareType::Entity:
        return wrappedJson("share", withEntity(share()));
    case ShareType::Text:
        return wrappedJson("share", share());
    case ShareType::Checkin:
        return wrappedJson("checkin", {{"activity_oid", lf_coalesceString(entityRecordOid)}});
    case ShareType::Note:
        return wrappedJson("note", withEntity({{"oid", lf_coalesceString(oid)}, {"note", lf_coalesceString(message)}}));
    case ShareType::Photo:
    case ShareType::Unknown:
        break;
    }
    return {};
}

void TesselItem::lf_updateWithJSONObject(const Value &json) {
    // There are three shapes to tell apart. An object wrapped under a type key is read as that
    // type, whatever the item was before. A photo item also accepts an object under `photo` that
    // wasn't recognised that way. Anything else is taken as bare fields and read by the item's
    // present share type.
    if (const MaybeText type = lf_jsonDictionaryEntityType(json.toObject()))
        applyJsonOfType(*type, json[*type]);
    else if (shareTypePrimitive() == ShareType::Photo && json["photo"].isObject())
        applyJsonOfType(u"photo"_s, json["photo"]);
    else
        applyJsonOfType(lf_coalesceString(shareType), json);
}

void TesselItem::applyJsonOfType(const QString &type, const Value &json) {
    // Leaves the item as it was when the content isn't an object.
    if (!json.isObject())
        return;
    // A class name that is absent or has no table keeps the present table name, so a partial reply
    // doesn't cut the item off from its record.
    if (const MaybeText table = KVQEntityMetadata::tableNameForClassName(lf_coalesceString(json["entity_type"])))
        entityTableName = table;
    // These fields are applied before the type is looked at, so an item of a type not handled
    // below still takes its oid and dates.
    applyJsonFields(*this, json, {{"oid", "oid"}, {"created_at", "createdAt"}, {"updated_at", "updatedAt"}});

    constexpr JsonField entityOid{"entity_oid", "entityRecordOid"};
    if (type == kTesselItemShareTypeNote) {
        // Setting the type here lets a newly made item, which has none yet, be filled from JSON.
        setShareTypePrimitive(ShareType::Note);
        applyJsonFields(*this, json, {entityOid, {"note", "message"}});
    } else if (type == kTesselItemShareTypeCheckin) {
        setShareTypePrimitive(ShareType::Checkin);
        // A check-in gives its session as `activity_oid`, which implies the table. Coming after
        // the general lookup above, this overrides whatever `entity_type` gave.
        entityTableName = kSerializableActivityTableName;
        applyJsonFields(*this, json, {{"activity_oid", "entityRecordOid"}});
    } else if (type == u"photo") {
        setShareTypePrimitive(ShareType::Photo);
        // The same field that holds a local file before the upload takes the remote address here.
        applyJsonFields(*this, json, {entityOid, {"caption", "message"}, {"url", "attachmentPath"}});
    } else if (type == u"share") {
        setShareTypePrimitive(ShareType::Entity);
        applyJsonFields(*this, json, {entityOid, {"body", "message"}, {"socials", "selectedSocialNetworks"}});
    }
}

MaybeText TesselItem::fakeShareClassName() const {
    // Tombstones are matched by these names, and `DeletedItem` resolves "Note" and "Checkin" back
    // to this class. They must stay in step with the names it tests for.
    switch (shareTypePrimitive()) {
    case ShareType::Entity:
    case ShareType::Text:
        return u"Share"_s;
    case ShareType::Checkin:
        return u"Checkin"_s;
    case ShareType::Note:
        return u"Note"_s;
    case ShareType::Photo:
    case ShareType::Unknown:
        break;
    }
    return QString();
}

QString TesselItem::description() const {
    return formatText("Tessel Item for entityTableName: %@, oid: %@, attachmentPath: %@", entityTableName,
                      entityRecordOid, attachmentPath);
}

void TesselItem::didSave() {
    Entity::didSave();
    // The up-sync runs on the global queue, so the save doesn't wait for it. The job captures
    // nothing and so doesn't keep this item alive. It is started whoever made the change, for an
    // imported item as for one the user wrote.
    globalQueue().async([] { port<ProcessRunner>().runProcess(kKVQUpSyncOperation); });
}

} // namespace qh

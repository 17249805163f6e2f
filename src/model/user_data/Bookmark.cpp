/*
 * Adds, finds and removes the user's bookmarks and converts them to and from JSON. A record can be
 * reached under its base table's name or a view's, so new bookmarks store the base name and
 * lookups accept all of these names. The database methods work on the caller's connection. JSON
 * names the record's class instead of its table, and the metadata translates in both directions.
 */
#include "model/user_data/Bookmark.h"

#include "database/KVQEntityMetadata.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "platform/Format.h"

namespace qh {
namespace {

const QString kJsonName = u"bookmark"_s;

// The base name comes first and the views follow, whichever of them was passed in. The list is
// therefore never empty, which tableNamesClauseForTableName relies on.
QStringList tableAndViews(const QString &tableName) {
    return QStringList(KVQEntityMetadata::baseTableNameForTableName(tableName)) +
           KVQEntityMetadata::viewsForTableName(tableName);
}

} // namespace

const EntityClass &Bookmark::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Bookmark>("bookmarks",
                           {
                               text("entityTableName", "entity_table_name", &Bookmark::entityTableName),
                               text("entityRecordOid", "entity_record_oid", &Bookmark::entityRecordOid),
                           },
                           {.remoteCollectionName = kSerializableBookmarkTableName});
    return description;
}

Bookmark::Ptr Bookmark::bookmarkWithTableName(const QString &tableName, const QString &entityOid) {
    auto bookmark = std::make_shared<Bookmark>();
    // Storing the base name makes a bookmark set through a view the same as one set through the
    // table.
    bookmark->entityTableName = KVQEntityMetadata::baseTableNameForTableName(tableName);
    bookmark->entityRecordOid = entityOid;
    bookmark->updatedBy = kUpdatedByClient;
    return bookmark;
}

Bookmark::Ptr Bookmark::createBookmarkWithTableName(const QString &tableName, const QString &entityOid,
                                                    KVQDatabase &db) {
    Ptr bookmark = bookmarkWithTableName(tableName, entityOid);
    // A failed save gives null, so a returned bookmark has been stored.
    return bookmark->saveInDatabase(db) ? bookmark : nullptr;
}

Bookmark::Ptr Bookmark::fetchBookmarkWithTableName(const QString &tableName, const QString &entityOid,
                                                   KVQDatabase &db) {
    const QStringList tableNames = tableAndViews(tableName);
    // The query filters by oid alone, and the loop then checks the table, so a record of another
    // table with the same oid is passed over while a row stored under a view's name still matches.
    for (const Ptr &bookmark : findObjectsInDatabase(db, {{"entityRecordOid", entityOid}})) {
        if (tableNames.contains(lf_coalesceString(bookmark->entityTableName)))
            return bookmark;
    }
    return nullptr;
}

bool Bookmark::bookmarkExistsWithTableWithName(const QString &tableName, const QString &entityOid, KVQDatabase &db) {
    return fetchBookmarkWithTableName(tableName, entityOid, db) != nullptr;
}

bool Bookmark::addBookmarkWithTableName(const QString &tableName, const QString &entityOid, KVQDatabase &db) {
    // False means either that the bookmark was there already or that saving failed. The check runs
    // first to avoid a second row for the same record.
    return !bookmarkExistsWithTableWithName(tableName, entityOid, db) &&
           createBookmarkWithTableName(tableName, entityOid, db);
}

bool Bookmark::removeBookmarkWithTableName(const QString &tableName, const QString &entityOid, KVQDatabase &db) {
    const Ptr bookmark = fetchBookmarkWithTableName(tableName, entityOid, db);
    if (!bookmark)
        return false;
    // The deletion is noted for the up-sync while the bookmark still exists, since
    // deleteInDatabase is not asked to do so. The result reflects the removal of the row alone.
    bookmark->createDeletedItemForUpSyncInDatabase(db);
    return bookmark->deleteInDatabase(db);
}

// Builds the quoted names for an SQL list, without parentheses. A base table "pages" with views
// "v1" and "v2" gives 'pages', 'v1','v2'.
QString Bookmark::tableNamesClauseForTableName(const QString &tableName) {
    QStringList names = tableAndViews(tableName);
    // Doubles single quotes so that a name containing one stays within its SQL literal.
    names.replaceInStrings(u"'"_s, u"''"_s);
    // Without views there is nothing to join, and the general form would add an empty second name.
    if (names.size() == 1)
        return u'\'' + names.first() + u'\'';
    return formatText("'%@', '%@'", names.first(), names.mid(1).join(u"','"_s));
}

Value Bookmark::lf_JSONObject() const {
    // Sends the model class name, so the local table name does not appear in the JSON.
    const MaybeText type = KVQEntityMetadata::modelClassNameForTableName(lf_coalesceString(entityTableName));
    return wrappedJson(kJsonName,
                       {{"oid", oid}, {"entity_type", lf_coalesceString(type)}, {"entity_oid", entityRecordOid}});
}

void Bookmark::lf_updateWithJSONObject(const Value &json) {
    const Value fields = lf_jsonPropertyDictionaryForEntityType(json.toObject(), kJsonName);
    applyJsonFields(*this, fields, {{"oid", "oid"}, {"created_at", "createdAt"}, {"entity_oid", "entityRecordOid"}});
    // The type needs translating from class to table, so it is handled apart from the plain fields
    // above. An unknown class leaves the current table name in place.
    if (const MaybeText table = KVQEntityMetadata::tableNameForClassName(lf_coalesceString(fields["entity_type"])))
        entityTableName = table;
}

} // namespace qh

#pragma once

#include "database/LFUserAggregateDataObject.h"

namespace qh {

inline const QString kSerializableBookmarkTableName = u"bookmarks"_s;
inline const QString kSerializableBookmarkEntityRecordOidKey = u"entity_record_oid"_s;

/// Marks a record as one of the user's favourites. Wherever a table is named, one of its views does as well.
class Bookmark : public Entity<Bookmark, LFUserAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// A new, unsaved bookmark.
    static Ptr bookmarkWithTableName(const QString &tableName, const QString &entityOid);
    /// The same, saved; null when that fails.
    static Ptr createBookmarkWithTableName(const QString &tableName, const QString &entityOid, KVQDatabase &db);
    static Ptr fetchBookmarkWithTableName(const QString &tableName, const QString &entityOid, KVQDatabase &db);
    static bool bookmarkExistsWithTableWithName(const QString &tableName, const QString &entityOid, KVQDatabase &db);
    /// These answer whether anything changed.
    static bool addBookmarkWithTableName(const QString &tableName, const QString &entityOid, KVQDatabase &db);
    static bool removeBookmarkWithTableName(const QString &tableName, const QString &entityOid, KVQDatabase &db);

    /// The quoted names of the table and its views, for an SQL `IN (...)`.
    static QString tableNamesClauseForTableName(const QString &tableName);

    MaybeText entityTableName;
    MaybeText entityRecordOid;

    MaybeText fakeShareClassName() const override { return u"Bookmark"_s; }
    Value lf_JSONObject() const override;
    void lf_updateWithJSONObject(const Value &json) override;
};

} // namespace qh

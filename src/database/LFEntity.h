#pragma once

#include "database/LFDataObject.h"

namespace qh {

inline const QString kSerializableEntityItemOidKey = u"oid"_s;

/// Port: the user's bookmarks.
struct BookmarkKeeper {
    virtual ~BookmarkKeeper() = default;
    virtual void addBookmark(const QString & /*tableName*/, const QString & /*oid*/, KVQDatabase &) {}
    virtual void removeBookmark(const QString & /*tableName*/, const QString & /*oid*/, KVQDatabase &) {}
    virtual bool bookmarkExists(const QString & /*tableName*/, const QString & /*oid*/, KVQDatabase &) { return false; }
};

/// A record that is identified by an oid.
class LFEntity : public LFDataObject {
public:
    using BaseEntity = LFDataObject;
    static const EntityClass &entityClass();

    MaybeText oid;

    /// Whether the other has the same oid, and this one's class or a subclass of it.
    virtual bool isEqual(const LFEntity &other) const;
    QString description() const override;

    virtual void setBookmark(bool isBookmarked, KVQDatabase &db);
    virtual bool hasBookmarkInDatabase(KVQDatabase &db) const;
};

using EntityPtr = std::shared_ptr<LFEntity>;

} // namespace qh

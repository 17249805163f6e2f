#include "database/LFEntity.h"

#include "platform/Port.h"

namespace qh {

const EntityClass &LFEntity::entityClass() {
    static const auto description = describe<LFEntity>("", {mapping::plain("oid", "oid", &LFEntity::oid)},
                                                       {.dbUniqueFields = QStringList{kSerializableEntityItemOidKey}});
    return description;
}

bool LFEntity::isEqual(const LFEntity &other) const {
    return oid && oid == other.oid && other.objectClass().inherits(objectClass());
}

QString LFEntity::description() const {
    return u"<%1 %2>"_s.arg(objectClass().name(), oid.value_or(u"without oid"_s));
}

void LFEntity::setBookmark(bool isBookmarked, KVQDatabase &db) {
    if (!oid)
        return;
    if (isBookmarked)
        port<BookmarkKeeper>().addBookmark(objectClass().dbTableName(), *oid, db);
    else
        port<BookmarkKeeper>().removeBookmark(objectClass().dbTableName(), *oid, db);
}

bool LFEntity::hasBookmarkInDatabase(KVQDatabase &db) const {
    return oid && port<BookmarkKeeper>().bookmarkExists(objectClass().dbTableName(), *oid, db);
}

} // namespace qh

/*
 * Loads related records on the database handed in, so each loader can run inside the caller's job.
 * The source's oid is read by key, which works for any class that maps that property.
 */
#include "model/LFRelatedItemFactory.h"

#include "model/content/Asset.h"
#include "model/schedule/Activity.h"
#include "model/schedule/Presenter.h"

namespace qh {

namespace {

MaybeText oidOf(const LFDataObject &source) {
    return source.valueForKey(kSerializableEntityItemOidKey).asText();
}

} // namespace

RelatedItem LFRelatedMainAssetFactory::operator()(const LFDataObject &source, KVQDatabase &db) const {
    // The oid goes in unchecked because the asset query itself answers nothing for an absent or
    // empty one.
    return Asset::imageMainAssetForEntityTableName(source.dbTableName(), oidOf(source), db);
}

RelatedItem LFRelatedSubsessionsFactory::operator()(const LFDataObject &source, KVQDatabase &db) const {
    const MaybeText oid = oidOf(source);
    return oid ? Activity::subactivitiesWithParentOid(*oid, db) : RelatedItem();
}

RelatedItem LFRelatedPresentersFactory::operator()(const LFDataObject &source, KVQDatabase &db) const {
    const MaybeText oid = oidOf(source);
    return oid ? Presenter::presentersInDatabase(db, *oid, /*ordered=*/true) : RelatedItem();
}

} // namespace qh

#pragma once

#include "database/LFEntity.h"

// The loaders that an entity lists under `relatedItemInitializers`:
// `{"location", LFRelatedEntityFactory<Location>{"locationOid"}}`. A source without the oid they need loads nothing.

namespace qh {

/// The record whose oid the source holds in a property.
template <class Related>
struct LFRelatedEntityFactory {
    QString oidProperty;

    RelatedItem operator()(const LFDataObject &source, KVQDatabase &db) const {
        return Related::findInDatabase(db, source.valueForKey(oidProperty).asText());
    }
};

/// The sessions that belong to the source, as its class defines them.
template <class Source>
struct LFRelatedActivitiesFactory {
    RelatedItem operator()(const LFDataObject &source, KVQDatabase &db) const {
        const MaybeText &oid = static_cast<const Source &>(source).oid;
        return oid ? Source::activitiesRelatedToEntityWithOid(*oid, db) : RelatedItem();
    }
};

/// The source's main picture.
struct LFRelatedMainAssetFactory {
    RelatedItem operator()(const LFDataObject &source, KVQDatabase &db) const;
};

/// A session's sub-sessions.
struct LFRelatedSubsessionsFactory {
    RelatedItem operator()(const LFDataObject &source, KVQDatabase &db) const;
};

/// A session's presenters, in their order.
struct LFRelatedPresentersFactory {
    RelatedItem operator()(const LFDataObject &source, KVQDatabase &db) const;
};

} // namespace qh

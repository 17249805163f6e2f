/*
 * Declares the record that links one person to one session, with finders for both directions.
 */
#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"

namespace qh {

class Person;

// The mapping in entityClass() spells these names out again, so a change here has to be made there
// too.
inline const QString kSerializablePresenterTableName = u"presenters"_s;
inline const QString kSerializablePresenterPersonOidKey = u"person_oid"_s;
inline const QString kSerializablePresenterActivityOidKey = u"activity_oid"_s;

/// A person's role in a session.
class Presenter : public Entity<Presenter, LFSyncAggregateDataObject>, public KVQGalleryDataSourceProtocol {
public:
    static const EntityClass &entityClass();

    static List fetchInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &personOid);
    static List presentersInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &activityOid, bool ordered);
    static List presentersInDatabase(KVQDatabase &db, const QString &activityOid, bool ordered);

    // The finders filter on these two oids, and the relations load their records by them.
    MaybeText personOid;
    MaybeText activityOid;
    MaybeText role;
    // Used for sorting only when a finder is asked for an ordered list.
    std::optional<int> sortOrderKey;

    // What `loadRelatedItems` has loaded under these names.
    std::shared_ptr<Activity> activity() const;
    std::shared_ptr<Person> person() const;

    QString description() const override;
};

} // namespace qh

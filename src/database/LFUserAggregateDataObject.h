#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

inline const QString kKVQUpSyncOperation = u"upsync"_s;

/// Port: asks for one of the open event's background processes to run now. It is called from inside database jobs, so
/// it must not wait for the process.
struct ProcessRunner {
    virtual ~ProcessRunner() = default;
    virtual void runProcess(const QString & /*identifier*/) {}
};

/// Port: whether somebody is signed in.
struct SignInState {
    virtual ~SignInState() = default;
    virtual bool isAuthenticatedUser() { return false; }
};

/// A record that the user makes on the device and the server mirrors.
class LFUserAggregateDataObject : public SyncedEntity {
public:
    using BaseEntity = SyncedEntity;
    static const EntityClass &entityClass();

    std::optional<qint64> pk;

    /// The kind that a tombstone names.
    virtual MaybeText fakeShareClassName() const;
    /// Records the deletion for the server, if it ever had the row, as the class registered under "DeletedItem".
    /// Deleting the row is the caller's next step.
    void createDeletedItemForUpSyncInDatabase(KVQDatabase &db) const;
    void createDeletedItemForUpSyncInDatabaseQueue(const KVQDatabaseQueue &queue) const;

    /// Paths below the event's user-data endpoint; absent unless an event is open and somebody is signed in.
    virtual MaybeText upsyncInsertPath() const;
    virtual MaybeText upsyncUpdatePath() const;
    virtual MaybeText upsyncDeletePath() const;
    static MaybeText remotePathForCollection(const MaybeText &collection);
    static MaybeText remotePathForCollection(const MaybeText &collection, const MaybeText &entityOid);

    virtual Value lf_insertJSONObject() const;
    virtual Value lf_updateJSONObject() const;

protected:
    /// Also gives a new record its oid.
    void willSave() override;
};

} // namespace qh

#pragma once

#include "database/LFEntity.h"

namespace qh {

/// Who wrote a row last.
inline const QString kUpdatedByServer = u"S"_s;
inline const QString kUpdatedByClient = u"C"_s;

/// A record with the bookkeeping that keeps it in step with the server.
class SyncedEntity : public LFEntity {
public:
    using BaseEntity = LFEntity;
    static const EntityClass &entityClass();

    MaybeText updatedBy;
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> lastSync;

protected:
    /// Fills a missing `createdAt`, and moves `updatedAt` of a row changed on the device.
    void willSave() override;
};

/// A record whose master copy lives on the server.
class LFSyncAggregateDataObject : public SyncedEntity {
public:
    using BaseEntity = SyncedEntity;
    static const EntityClass &entityClass();

    /// Every mapped column.
    Value lf_JSONObject() const override;
    /// Takes a row of columns, bare or wrapped under the singular JSON name.
    void lf_updateWithJSONObject(const Value &json) override;
};

} // namespace qh

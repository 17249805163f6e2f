#pragma once

#include "database/LFDataObject.h"

#include <QSet>

namespace qh {

/// The base of an object store's records: `class Lead : public Entity<Lead, StoredObject>`.
class StoredObject : public LFDataObject {
public:
    using BaseEntity = LFDataObject;
    static const EntityClass &entityClass();

    /// Identifies the record, from its first save on.
    std::optional<qint64> pk;
};

/// A small SQLite file of the device's own records. It needs no schema: a class's table, and any column that a newer
/// build has added, are made from the class's description on first use. When the file is damaged, fetches find nothing
/// and saves fail. Thread-safe.
class ObjectStore {
public:
    enum class Protection { None, Encrypted };
    explicit ObjectStore(const QString &path, Protection protection = Protection::None);

    template <class T>
    typename T::List fetchItems(const Criteria &criteria = {}, const OrderBy &orderBy = {}) {
        return objectsAs<T>(fetchItems(T::entityClass(), criteria, orderBy));
    }
    /// Absent when the store cannot be read.
    template <class T>
    std::optional<qsizetype> countOfItems(const Criteria &criteria = {}) {
        return countOfItems(T::entityClass(), criteria);
    }
    MaybeError save(StoredObject &object);
    MaybeError remove(StoredObject &object);

    /// The store's queue, ready for the class: for its other finders, and for steps that must not be interleaved.
    KVQDatabaseQueue queueFor(const EntityClass &type);

private:
    DataObjects fetchItems(const EntityClass &type, const Criteria &criteria, const OrderBy &orderBy);
    std::optional<qsizetype> countOfItems(const EntityClass &type, const Criteria &criteria);
    MaybeError change(StoredObject &object, bool (LFDataObject::*operation)(KVQDatabase &, MaybeError *));

    KVQDatabaseQueue m_queue;
    /// Touched only in jobs of the queue.
    QSet<const EntityClass *> m_preparedClasses;
};

inline const QString kKVQCoreDataConfigurationLeadGathering = u"LeadGatheringStore"_s;
inline const QString kKVQCoreDataConfigurationURLOfflineRequestCache = u"URLOfflineRequestCache"_s;
inline const QString kKVQCoreDataConfigurationBadges = u"Badges"_s;

/// Opens each of the app's object stores once.
struct KVQCoreDataManager {
    /// Null for a name that is none of the three above.
    static ObjectStore *storeForConfiguration(const QString &name);
};

} // namespace qh

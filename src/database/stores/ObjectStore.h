#pragma once

#include "database/LFDataObject.h"
#include "platform/Signal.h"

#include <QSet>

#include <deque>
#include <mutex>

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
    /// All or none of them, in one transaction.
    MaybeError save(const QList<std::shared_ptr<StoredObject>> &objects);
    MaybeError remove(StoredObject &object);

    /// Names a saved record across restarts and threads, as the offline request cache keys the requests made for
    /// it; absent before its first save.
    MaybeText recordIdentifier(const StoredObject &object) const;
    /// The record of that name, or null when it is gone or of another class or store.
    template <class T>
    typename T::Ptr fetchItemWithIdentifier(const QString &identifier) {
        const std::optional<qint64> pk = pkOfIdentifier(T::entityClass(), identifier);
        return pk ? fetchItems<T>({{u"pk"_s, *pk}}).value(0) : nullptr;
    }

    /// After every change that was written, on the thread that made it, with the class of its records.
    Signal<const EntityClass *> changed;
    /// Counts the changes written since the store was opened. A reader that takes the count before it reads learns
    /// from `changedSince` which records to read again.
    quint64 changeCount() const;
    /// The records of the class saved or removed after that count, by pk; absent when the store no longer remembers
    /// that far back.
    std::optional<QSet<qint64>> changedSince(const EntityClass &type, quint64 count) const;

    /// The store's queue, ready for the class: for its other finders, and for steps that must not be interleaved.
    KVQDatabaseQueue queueFor(const EntityClass &type);

private:
    DataObjects fetchItems(const EntityClass &type, const Criteria &criteria, const OrderBy &orderBy);
    std::optional<qsizetype> countOfItems(const EntityClass &type, const Criteria &criteria);
    MaybeError change(StoredObject &object, bool (LFDataObject::*operation)(KVQDatabase &, MaybeError *));
    std::optional<qint64> pkOfIdentifier(const EntityClass &type, const QString &identifier) const;
    QString identifierPrefix(const EntityClass &type) const;

    /// Notes what was written, before anyone hears of it.
    void noteChanges(const EntityClass &type, const QList<std::optional<qint64>> &pks);

    KVQDatabaseQueue m_queue;
    /// Touched only in jobs of the queue.
    QSet<const EntityClass *> m_preparedClasses;
    /// The latest changes, oldest first, each with its count; under the mutex.
    struct Change {
        quint64 count;
        const EntityClass *type;
        qint64 pk;
    };
    mutable std::mutex m_changesMutex;
    std::deque<Change> m_changes;
    quint64 m_changeCount = 0;
    /// The count up to which changes are forgotten.
    quint64 m_forgottenCount = 0;
};

inline const QString kKVQCoreDataConfigurationLeadGathering = u"LeadGatheringStore"_s;
inline const QString kKVQCoreDataConfigurationURLOfflineRequestCache = u"URLOfflineRequestCache"_s;
inline const QString kKVQCoreDataConfigurationBadges = u"Badges"_s;

/// Logs that an object store refused a change that `operation` asked for; nothing without an error.
void KVQCoreDataErrorReporting(const MaybeText &operation, const MaybeError &error);

/// Opens each of the app's object stores once.
struct KVQCoreDataManager {
    /// Null for a name that is none of the three above.
    static ObjectStore *storeForConfiguration(const QString &name);
};

} // namespace qh

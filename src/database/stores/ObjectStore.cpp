/*
 * Keeps records in small SQLite files whose tables are built from the class descriptions. Fetches,
 * counts, saves and removals get their queue from `queueFor`, which first prepares the class's
 * table in a job of its own, and then do their work in a second job. A successful write is noted
 * in the change history before `changed` is signalled, so a listener that asks `changedSince`
 * already finds it. The manager at the end opens each named store once and shares it among the
 * callers.
 */
#include "database/stores/ObjectStore.h"

#include "database/files/DatabaseFile.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"

#include <QFileInfo>

namespace qh {
namespace {

/// Columns are declared without a type, so that every value comes back as it went in.
bool prepareTable(KVQDatabase &db, const EntityClass &type) {
    const QString &table = type.dbTableName();
    // Only the pk is made here; the loop below adds the other columns, so a new table and one that
    // lacks a column take the same path. AUTOINCREMENT keeps the pk of a deleted row from being
    // given out again, so a record identifier kept elsewhere cannot come to name another record.
    if (!db.executeUpdate(u"CREATE TABLE IF NOT EXISTS %1 (pk INTEGER PRIMARY KEY AUTOINCREMENT)"_s.arg(table)))
        return false;
    const QStringList columns = db.columnsOfTable(table);
    // Stops at the first column that cannot be added. Those already added stay and are skipped on
    // the next attempt.
    return std::ranges::all_of(type.propertyTransforms(), [&](const auto &transform) {
        return columns.contains(transform.fieldName()) ||
               db.executeUpdate(u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(table, transform.fieldName()));
    });
}

// The base name of each file is also part of its record identifiers, so renaming a file would both
// open an empty store and orphan the identifiers kept elsewhere.
std::unique_ptr<ObjectStore> openStore(const QString &name) {
    const QString folder = Home::documentsFolder();
    if (name == kKVQCoreDataConfigurationLeadGathering)
        return std::make_unique<ObjectStore>(folder + u"/LeadGenerationManager.sqlite"_s);
    if (name == kKVQCoreDataConfigurationBadges)
        return std::make_unique<ObjectStore>(folder + u"/EventUserProfile.binary"_s);
    // Waiting requests carry the user's access token.
    if (name == kKVQCoreDataConfigurationURLOfflineRequestCache)
        return std::make_unique<ObjectStore>(folder + u"/OfflineURLRequestCache.sqlite"_s,
                                             ObjectStore::Protection::Encrypted);
    return nullptr;
}

/// Makes the encrypted file aside and puts it in its place whole, so that a start that ends meanwhile leaves nothing
/// half made where the store belongs.
void makeEncrypted(const QString &path) {
    const QString aside = path + u".new"_s;
    // An earlier attempt may have left its file here.
    removeDatabaseFile(aside);
    // The move runs only once the new file has opened and has content. Its result is an error, so
    // a true last term means failure too.
    if (!KVQDatabase::encryptedDatabaseWithPath(aside, databasePassphrase()) || QFileInfo(aside).size() == 0 ||
        moveDatabaseFile(aside, path))
        logError("Could not make the encrypted store at %@", path);
}

bool holdsNothing(const KVQDatabaseQueue &queue) {
    return queue.inDatabase(
        [](KVQDatabase &db) { return db.valueForQuery(u"PRAGMA page_count"_s, {}).asInteger().value_or(0) == 0; });
}

} // namespace

const EntityClass &StoredObject::entityClass() {
    // Describes only the pk that all records share; the table name is empty because each record
    // class names its own.
    static const auto description =
        describe<StoredObject>("", {mapping::number("pk", "pk", &StoredObject::pk)}, {.dbPkFieldProperty = u"pk"_s});
    return description;
}

ObjectStore::ObjectStore(const QString &path, Protection protection) {
    const bool encrypted = protection == Protection::Encrypted;
    // The size is 0 for a missing file as well as for an empty one, so both are made anew, while a
    // file with content is left alone.
    if (encrypted && QFileInfo(path).size() == 0)
        makeEncrypted(path);
    m_queue = KVQDatabaseQueue::databaseQueueWithPath(path);
    // A start that ended while an encrypted store was first written left its first pages with the journal that undoes
    // them. Opened, the file then holds nothing and passes for a plain database, whose first write the database
    // library does not survive: the store is made again.
    if (encrypted && m_queue && holdsNothing(m_queue)) {
        logError("The store at %@ was left half made; it is made again", path);
        // Lets go of the queue before its file is removed and replaced.
        m_queue = {};
        removeDatabaseFile(path);
        makeEncrypted(path);
        m_queue = KVQDatabaseQueue::databaseQueueWithPath(path);
    }
    if (!m_queue)
        logError("Failed to open the object store at %@", path);
}

// The set of prepared classes has no lock and relies on the queue running one job at a time. A
// class enters it only after its table is complete, so a failed preparation is tried again on the
// next call. The queue is handed out even then, and the caller's own statement reports the
// failure.
KVQDatabaseQueue ObjectStore::queueFor(const EntityClass &type) {
    m_queue.inDatabase([&](KVQDatabase &db) {
        if (m_preparedClasses.contains(&type) || prepareTable(db, type))
            m_preparedClasses.insert(&type);
        else
            logError("The store has no room for %@: %@", type.name(), db.lastError());
    });
    return m_queue;
}

DataObjects ObjectStore::fetchItems(const EntityClass &type, const Criteria &criteria, const OrderBy &orderBy) {
    const MaybeText sql = type.queryStatementWithCriteria(criteria);
    // The pk comes last to settle ties: records that are equal in the requested order, or all of
    // them when none was requested, come by pk.
    const MaybeText order = type.orderByStatementWithParameters(orderBy + OrderBy{{u"pk"_s}});
    if (!sql || !order)
        return {};
    return queueFor(type).inDatabase(
        [&](KVQDatabase &db) { return type.objectsForQuery(db, *sql + u" order by "_s + *order, criteria); });
}

std::optional<qsizetype> ObjectStore::countOfItems(const EntityClass &type, const Criteria &criteria) {
    return queueFor(type).inDatabase([&](KVQDatabase &db) {
        // The count alone cannot tell a failure from an empty table, so the error is read in the
        // same job, before another statement can replace it.
        const qsizetype count = type.countOfObjects(db, criteria);
        return db.lastError() ? std::nullopt : std::optional(count);
    });
}

MaybeError ObjectStore::save(StoredObject &object) {
    return change(object, &LFDataObject::saveInDatabase);
}

MaybeError ObjectStore::save(const QList<std::shared_ptr<StoredObject>> &objects) {
    if (objects.isEmpty())
        return std::nullopt;
    // The first object's class stands for the whole list: its table is prepared and the changes
    // are noted under it. The list must therefore hold one class.
    const EntityClass &type = objects.front()->objectClass();
    // Starts as an error because an absent one means success to the caller: if the job never runs,
    // nothing else would fill it in.
    MaybeError error = fileError(EIO, type.name());
    const bool isDone = queueFor(type).inTransaction([&](KVQDatabase &db, bool &rollback) {
        rollback =
            !std::ranges::all_of(objects, [&](const auto &object) { return object->saveInDatabase(db, &error); });
    });
    if (!isDone)
        return error;
    // Collected after the transaction, since a new record has no pk until it is saved.
    QList<std::optional<qint64>> pks;
    for (const auto &object : objects)
        pks.append(object->pk);
    noteChanges(type, pks);
    changed.notify(&type);
    return std::nullopt;
}

MaybeError ObjectStore::remove(StoredObject &object) {
    return change(object, &LFDataObject::deleteInDatabase);
}

MaybeError ObjectStore::change(StoredObject &object, bool (LFDataObject::*operation)(KVQDatabase &, MaybeError *)) {
    MaybeError error = fileError(EIO, object.objectClass().name());
    // Kept for a removal that leaves the object without its pk. A first save has none here and
    // takes the new one below.
    const std::optional<qint64> before = object.pk;
    const bool isDone =
        queueFor(object.objectClass()).inDatabase([&](KVQDatabase &db) { return (object.*operation)(db, &error); });
    if (!isDone)
        return error;
    noteChanges(object.objectClass(), {object.pk ? object.pk : before});
    changed.notify(&object.objectClass());
    return std::nullopt;
}

// All records of one call share one count. A record without a pk cannot be named, so the whole
// history is dropped instead, and readers with an older count are told to read everything.
void ObjectStore::noteChanges(const EntityClass &type, const QList<std::optional<qint64>> &pks) {
    // Enough for the saves that come in a burst; a reader further behind reads everything again.
    constexpr size_t kRemembered = 1000;
    const std::scoped_lock lock(m_changesMutex);
    ++m_changeCount;
    for (const std::optional<qint64> &pk : pks) {
        if (!pk) {
            m_forgottenCount = m_changeCount;
            m_changes.clear();
            return;
        }
        m_changes.push_back({m_changeCount, &type, *pk});
    }
    // With 1000 changes counted 1 to 1000, the next one drops count 1 and sets the forgotten count
    // to 1: a reader at 0 then gets no answer, while a reader at 1 still gets the other 1000.
    for (; m_changes.size() > kRemembered; m_changes.pop_front())
        m_forgottenCount = m_changes.front().count;
}

quint64 ObjectStore::changeCount() const {
    const std::scoped_lock lock(m_changesMutex);
    return m_changeCount;
}

std::optional<QSet<qint64>> ObjectStore::changedSince(const EntityClass &type, quint64 count) const {
    const std::scoped_lock lock(m_changesMutex);
    // A count above the current one was not taken from this opening of the store, so it is treated
    // like a forgotten one. A reader that is up to date gets an empty set, not an absent one.
    if (count < m_forgottenCount || count > m_changeCount)
        return std::nullopt;
    QSet<qint64> pks;
    // Counts never fall along the deque, so the walk from the newest end can stop early: for a
    // reader at 3, it takes 5 and 4 and stops at 3.
    for (auto change = m_changes.rbegin(); change != m_changes.rend() && change->count > count; ++change) {
        if (change->type == &type)
            pks.insert(change->pk);
    }
    return pks;
}

QString ObjectStore::identifierPrefix(const EntityClass &type) const {
    // For the lead with pk 12, the identifier ends in "LeadGenerationManager/leads/p12".
    return u"x-objectstore://%1/%2/p"_s.arg(QFileInfo(m_queue.path()).completeBaseName(), type.dbTableName());
}

MaybeText ObjectStore::recordIdentifier(const StoredObject &object) const {
    if (!object.pk)
        return std::nullopt;
    return identifierPrefix(object.objectClass()) + QString::number(*object.pk);
}

std::optional<qint64> ObjectStore::pkOfIdentifier(const EntityClass &type, const QString &identifier) const {
    const QString prefix = identifierPrefix(type);
    if (!identifier.startsWith(prefix))
        return std::nullopt;
    bool isNumber = false;
    // The whole rest must be a number: "12" is accepted, "12a" and an empty rest are not.
    const qint64 pk = identifier.mid(prefix.size()).toLongLong(&isNumber);
    return isNumber ? std::optional(pk) : std::nullopt;
}

void KVQCoreDataErrorReporting(const MaybeText &operation, const MaybeError &error) {
    if (error)
        logError("%@ returned Core Data error: %@", operation.value_or(u"Unkown selector"_s), error->description());
}

ObjectStore *KVQCoreDataManager::storeForConfiguration(const QString &name) {
    static std::mutex mutex;
    // Never freed, so the pointers handed out stay valid until the process ends, even while static
    // objects are being destroyed.
    static auto &stores = *new std::map<QString, std::unique_ptr<ObjectStore>>;
    // Held while the store opens, so that two threads asking for one name cannot both open its
    // file.
    const std::scoped_lock lock(mutex);
    auto &store = stores[name];
    if (!store)
        store = openStore(name);
    return store.get();
}

} // namespace qh

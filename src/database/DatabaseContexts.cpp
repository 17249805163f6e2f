/*
 * Keeps one queue per database file, keyed by its path, so that callers on different threads share
 * it. The getters turn an event's oid into a path, and queueForPath finds or opens the queue under
 * the registry's lock. A queue dropped from the registry lives on with those who hold it, so a
 * request made meanwhile opens a second one on the same file.
 */
#include "database/DatabaseContexts.h"

#include "database/DatabasePaths.h"
#include "platform/Port.h"
#include "telemetry/KVQBugReporterManager.h"

namespace qh {
namespace {

using Manager = LFDataObjectManagedContextManager;

struct Registry {
    std::mutex mutex;
    QHash<QString, KVQDatabaseQueue> queuesByPath;
};

Registry &registry() {
    // Never destroyed, so code that still runs while the process exits can use it.
    static auto &instance = *new Registry;
    return instance;
}

LFDataObjectManagedContext eventContext(const MaybeText &path, const QString &failureTag) {
    // Having no path is not logged; only a file that fails to open is.
    if (!path)
        return {};
    const KVQDatabaseQueue queue = Manager::queueForPath(*path);
    if (!queue)
        KVQBugReporterManager::sharedInstance().logEventAsyncWithTag(failureTag);
    return {queue};
}

} // namespace

LFDataObjectManagedContext Manager::lfDataObjectManagedContextForApplication() {
    const KVQDatabaseQueue queue = queueForPath(DatabasePaths::applicationDatabase());
    if (!queue)
        KVQBugReporterManager::sharedInstance().logErrorObject(std::nullopt, u"unable_to_open_app_db"_s);
    return {queue};
}

LFDataObjectManagedContext Manager::lfDataObjectManagedContextForEvent(const MaybeText &eventOid) {
    return eventContext(DatabasePaths::eventDatabase(eventOid), u"unable_to_open_event_db"_s);
}

LFDataObjectManagedContext Manager::lfDataObjectAttendeesManagedContextForEvent(const MaybeText &eventOid) {
    return eventContext(DatabasePaths::attendeeDatabase(eventOid), u"unable_to_open_event_attendees_db"_s);
}

LFDataObjectManagedContext Manager::lfDataObjectGameManagedContextForEvent(const MaybeText &eventOid) {
    return eventContext(DatabasePaths::gameDatabase(eventOid), u"unable_to_open_event_game_db"_s);
}

void Manager::clearCachedContextForEvent(const MaybeText &eventOid) {
    // The mutex is not recursive, so nothing that runs under it may call queueForPath.
    const std::scoped_lock lock(registry().mutex);
    for (const MaybeText &path : {DatabasePaths::eventDatabase(eventOid), DatabasePaths::attendeeDatabase(eventOid),
                                  DatabasePaths::gameDatabase(eventOid)}) {
        if (path)
            registry().queuesByPath.remove(*path);
    }
}

void Manager::reset() {
    const std::scoped_lock lock(registry().mutex);
    registry().queuesByPath.clear();
}

KVQDatabaseQueue Manager::queueForPath(const QString &path) {
    const std::scoped_lock lock(registry().mutex);
    // The lock is held while opening, so two threads cannot each make a queue for one path. A
    // failed open leaves an empty entry, which counts as missing, so the next call tries again.
    KVQDatabaseQueue &queue = registry().queuesByPath[path];
    if (!queue)
        queue = KVQDatabaseQueue::databaseQueueWithPath(path);
    return queue;
}

// Unlike the subscript in queueForPath, value() adds no entry for an unknown path.
KVQDatabaseQueue Manager::existingQueueForPath(const QString &path) {
    const std::scoped_lock lock(registry().mutex);
    return registry().queuesByPath.value(path);
}

KVQDatabaseQueue applicationDatabaseQueue() {
    return Manager::lfDataObjectManagedContextForApplication().queue;
}

// The selection is read on each call, so a queue that the caller keeps stays with the event that
// was selected then.
KVQDatabaseQueue currentEventDatabaseQueue() {
    return Manager::lfDataObjectManagedContextForEvent(port<EventSelection>().selectedEventOid()).queue;
}

KVQDatabaseQueue currentAttendeeDatabaseQueue() {
    return Manager::lfDataObjectAttendeesManagedContextForEvent(port<EventSelection>().selectedEventOid()).queue;
}

} // namespace qh

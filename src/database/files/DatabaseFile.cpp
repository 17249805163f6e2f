/*
 * Finds the queue for a live database file, and moves or removes closed ones together with their
 * journals.
 */
#include "database/files/DatabaseFile.h"

#include "database/DatabaseContexts.h"
#include "platform/Files.h"

#include <QFile>

namespace qh {

KVQDatabaseQueue queueGuardingFile(const QString &path) {
    using Contexts = LFDataObjectManagedContextManager;
    return QFile::exists(path) ? Contexts::queueForPath(path) : Contexts::existingQueueForPath(path);
}

MaybeError removeDatabaseJournal(const QString &path) {
    return removePath(path + u"-journal"_s);
}

MaybeError moveDatabaseFile(const QString &source, const QString &destination) {
    // If this fails, neither database has been touched yet.
    if (auto error = removeDatabaseJournal(destination))
        return error;
    return movePath(source, destination);
}

MaybeError removeDatabaseFile(const QString &path) {
    // The database goes first, so a failure here leaves it with the journal it may need for
    // recovery.
    if (auto error = removePath(path))
        return error;
    return removeDatabaseJournal(path);
}

} // namespace qh

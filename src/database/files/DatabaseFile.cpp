#include "database/files/DatabaseFile.h"

#include "database/DatabaseContexts.h"
#include "platform/Files.h"

#include <QFile>

namespace qh {
namespace {

/// A journal left by a crash would be played back into whichever file has the name next.
MaybeError removeJournal(const QString &path) {
    return removePath(path + u"-journal"_s);
}

} // namespace

KVQDatabaseQueue queueGuardingFile(const QString &path) {
    using Contexts = LFDataObjectManagedContextManager;
    return QFile::exists(path) ? Contexts::queueForPath(path) : Contexts::existingQueueForPath(path);
}

MaybeError moveDatabaseFile(const QString &source, const QString &destination) {
    if (auto error = removeJournal(destination))
        return error;
    return movePath(source, destination);
}

MaybeError removeDatabaseFile(const QString &path) {
    if (auto error = removePath(path))
        return error;
    return removeJournal(path);
}

} // namespace qh

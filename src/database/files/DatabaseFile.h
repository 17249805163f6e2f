#pragma once

#include "database/KVQDatabaseQueue.h"

namespace qh {

/// The queue that guards a live file. Unlike asking for a context, this never creates the file.
KVQDatabaseQueue queueGuardingFile(const QString &path);

/// Removes what a crash may have left beside a closed database, which would otherwise be played back into whichever
/// file has its name next.
MaybeError removeDatabaseJournal(const QString &path);
/// Puts one closed database in the place of another, in one step, once the other's journal is gone.
MaybeError moveDatabaseFile(const QString &source, const QString &destination);
/// Removes a closed database together with its journal.
MaybeError removeDatabaseFile(const QString &path);

} // namespace qh

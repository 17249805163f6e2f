#pragma once

#include "database/KVQDatabase.h"

namespace qh {

/// One run of `KVQFileManager::migrateDatabaseFromPath`. The new file is checked, migrated and given the user's rows
/// aside; the live one changes only in the last step, by a rename.
class DatabaseReplacement {
public:
    DatabaseReplacement(QString source, QString directory, QString fileName, bool isAppDb);

    MaybeError run();

private:
    MaybeError unpack();
    MaybeError verify() const;
    MaybeError migrateSchema() const;
    /// Whether the migrated file holds every table of the event schema, each with all of its columns.
    MaybeError verifyEventTables() const;
    /// Needs the live file's queue from start to end, so that nothing is written between the copying of the user's
    /// rows and the swap.
    MaybeError swap(KVQDatabase &live) const;
    QString livePath() const;

    QString m_source;
    QString m_directory;
    QString m_fileName;
    bool m_isAppDb;
    QString m_newPath;
};

} // namespace qh

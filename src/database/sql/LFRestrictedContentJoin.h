#pragma once

#include "database/sql/LFSQLColumnPredicate.h"
#include "database/sql/LFSQLTable.h"

namespace qh {

/// Tells, for each record of a table, whether one of the user's groups may see it. Add both the join and its
/// predicate to a generator: it is the predicate that brings the join into a statement.
struct LFRestrictedContentJoin : LFSQLTable {
    explicit LFRestrictedContentJoin(const QString &entityTableName);

    /// Keeps the records that are unrestricted, or open to one of the user's groups.
    LFSQLColumnPredicate predicate() const;
};

} // namespace qh

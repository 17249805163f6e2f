#pragma once

#include "platform/Value.h"

namespace qh {

class KVQDatabase;

/// A list of values held in a temporary table of one connection, for as long as this object lives, so that a
/// statement can test membership however long the list is: a statement binds at most 999 parameters.
///
///     TemporaryValues kept(db, oids);
///     db.executeUpdate(u"DELETE FROM feed WHERE oid NOT IN (%1)"_s.arg(kept.selection()));
///
/// Use it inside one job of a database queue, with the connection handed in.
class TemporaryValues {
public:
    TemporaryValues(KVQDatabase &db, const Value::Array &values);
    TemporaryValues(KVQDatabase &db, const QStringList &values);
    TemporaryValues(const TemporaryValues &) = delete;
    TemporaryValues &operator=(const TemporaryValues &) = delete;
    ~TemporaryValues();

    /// Whether every value was written; a statement that uses a list that was not fails or finds too little.
    bool isValid() const { return m_valid; }
    /// "SELECT value FROM temp.…", to stand inside `IN (…)`.
    QString selection() const;
    /// The table's qualified name, for a join on its `value` column.
    const QString &table() const { return m_table; }

private:
    KVQDatabase &m_db;
    QString m_table;
    bool m_valid = false;
};

} // namespace qh

#pragma once

#include "database/KVQDatabaseQueue.h"

#include <sqlite3.h>

#include <memory>

namespace qh::bench {

/// An encrypted event database with 10,000 sessions, open both through a queue and through SQLite's own interface.
class SessionDatabase {
public:
    using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

    SessionDatabase();

    /// Every session with every column, as the service sends them. Revisions differ in name and date.
    static Value::Array rows(int revision);

    const KVQDatabaseQueue &queue() const { return m_queue; }
    /// On the bare connection.
    Statement prepare(const QString &sql) const;

private:
    KVQDatabaseQueue m_queue;
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> m_connection{nullptr, sqlite3_close};
};

} // namespace qh::bench

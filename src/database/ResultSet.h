#pragma once

#include "platform/Value.h"

#include <string_view>

struct sqlite3_stmt;

namespace qh {

class KVQDatabase;

/// A cursor over the rows of one statement. It closes after the last row, with its scope, or with its connection.
class ResultSet {
public:
    ResultSet(const ResultSet &) = delete;
    ResultSet &operator=(const ResultSet &) = delete;
    ~ResultSet() { close(); }

    /// Whether rows may follow: false when the statement could not be run, and once closed.
    explicit operator bool() const { return m_statement != nullptr; }
    /// Moves to the next row. A failure ends the rows and becomes the connection's last error.
    bool next();
    void close();

    int columnCount() const;
    QString columnName(int column) const;
    /// Ignores letter case; -1 when there is no such column, which the readers take as NULL.
    int columnIndex(const QString &name) const;

    bool isNull(int column) const;
    /// The column as it is stored: null, integer, real, text or bytes.
    Value value(int column) const;
    Value value(const QString &name) const { return value(columnIndex(name)); }
    /// The column as text; absent for NULL.
    MaybeText text(int column) const;
    MaybeText text(const QString &name) const { return text(columnIndex(name)); }
    /// The bytes of a column stored as text, valid until the next row; absent for every other kind.
    std::optional<std::string_view> storedText(int column) const;

    /// Every column as it is stored, NULL included.
    Value::Object row() const;
    /// The columns that are not NULL, as text.
    Value::Object textRow() const;

private:
    friend class KVQDatabase;
    ResultSet(KVQDatabase &database, QString sql, sqlite3_stmt *statement);
    const QStringList &columnNames() const;

    KVQDatabase &m_database;
    QString m_sql;
    sqlite3_stmt *m_statement;
    mutable QStringList m_columnNames;
};

} // namespace qh

/*
 * Steps through the rows of one SQLite statement and copies columns out as values or texts. A
 * cursor enters itself in its database's list of open ones, and `close` takes it out and hands the
 * statement back through `recycle`. The column readers work on the row that `next` last reached,
 * so `next` has to return true before they are used.
 */
#include "database/ResultSet.h"

#include "database/KVQDatabase.h"

#include <sqlite3.h>

namespace qh {

ResultSet::ResultSet(KVQDatabase &database, QString sql, sqlite3_stmt *statement)
    : m_database(database), m_sql(std::move(sql)), m_statement(statement) {
    // The list holds this object's address, so the object must not move while it is open. Without
    // a statement the cursor counts as closed from the start.
    if (m_statement)
        m_database.m_openResultSets.push_back(this);
}

bool ResultSet::next() {
    if (!m_statement)
        return false;
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    // Both the normal end and a failure arrive here; `check` gets the code before `close` gives
    // the statement up.
    m_database.check(result);
    close();
    return false;
}

void ResultSet::close() {
    if (!m_statement)
        return;
    std::erase(m_database.m_openResultSets, this);
    // The member is nulled as the statement is handed over, so a second `close`, such as the
    // destructor's, does nothing.
    m_database.recycle(m_sql, std::exchange(m_statement, nullptr));
}

int ResultSet::columnCount() const {
    return sqlite3_column_count(m_statement);
}

QString ResultSet::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

const QStringList &ResultSet::columnNames() const {
    // Starts after the names already cached, so they are fetched once per cursor rather than once
    // per row.
    for (int column = int(m_columnNames.size()); column < columnCount(); ++column)
        m_columnNames.append(columnName(column));
    return m_columnNames;
}

int ResultSet::columnIndex(const QString &name) const {
    const QStringList &names = columnNames();
    // The search runs backwards, so of two columns with the same name the later wins: for "id",
    // "name", "ID" the name "id" gives 2.
    int column = int(names.size()) - 1;
    while (column >= 0 && names[column].compare(name, Qt::CaseInsensitive) != 0)
        --column;
    return column;
}

Value ResultSet::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
    }
    default:
        return {};
    }
}

MaybeText ResultSet::text(int column) const {
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!utf8)
        return std::nullopt;
    // The length is asked for after the text, because sqlite3_column_text may first convert the
    // column, as from the integer 42 to "42".
    return QString::fromUtf8(utf8, sqlite3_column_bytes(m_statement, column));
}

std::optional<std::string_view> ResultSet::storedText(int column) const {
    // Reading through the value spares the statement's checks on each of the three calls.
    sqlite3_value *stored = sqlite3_column_value(m_statement, column);
    if (sqlite3_value_type(stored) != SQLITE_TEXT)
        return std::nullopt;
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_value_text(stored));
    return std::string_view(utf8, size_t(sqlite3_value_bytes(stored)));
}

bool ResultSet::isNull(int column) const {
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

Value::Object ResultSet::row() const {
    Value::Object row;
    const QStringList &names = columnNames();
    for (int column = 0; column < names.size(); ++column)
        row.insert(names[column], value(column));
    return row;
}

Value::Object ResultSet::textRow() const {
    Value::Object row;
    const QStringList &names = columnNames();
    for (int column = 0; column < names.size(); ++column) {
        if (MaybeText content = text(column))
            row.insert(names[column], std::move(*content));
    }
    return row;
}

} // namespace qh

/*
 * Wraps one SQLite connection and exchanges values and rows with it as JSON. run() takes a
 * statement from the cache, binds the values, collects the rows and resets the statement for its
 * next use; insert() and update() build their SQL from the keys of a row and go through it as
 * well. Scripts without values are executed directly. SQLite errors in all of these become
 * exceptions through fail().
 */
#include "storage/Database.h"

#include "DatabasePassphrase.h"

#include <QByteArray>
#include <QScopeGuard>

#include <sqlite3.h>

namespace qh::services {
namespace {

void bindValue(sqlite3_stmt *statement, int index, const Json &value) {
    if (value.is_null()) {
        sqlite3_bind_null(statement, index);
    } else if (value.is_boolean()) {
        sqlite3_bind_int(statement, index, value.get<bool>());
    } else if (value.is_number_integer()) {
        // Tested before is_number(), which is true for integers too and would turn large ones into
        // rounded doubles.
        sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
    } else if (value.is_number()) {
        sqlite3_bind_double(statement, index, value.get<double>());
    } else {
        // Arrays and objects are stored as their JSON text.
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is destroyed at the end of this
        // block, before the statement runs.
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

Json columnValue(sqlite3_stmt *statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
    case SQLITE_NULL:
        return nullptr;
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, index);
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, index);
    default:
        return reinterpret_cast<const char *>(sqlite3_column_text(statement, index));
    }
}

} // namespace

Database::Database(const std::filesystem::path &path) {
    if (sqlite3_open(path.c_str(), &m_handle) != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails, and the destructor doesn't run
        // after a constructor throws.
        sqlite3_close(m_handle);
        throw std::runtime_error("Cannot open " + path.string());
    }
    // Writes no longer wait for the disk, which is faster but can damage the file if the power
    // fails.
    runScript("PRAGMA synchronous = OFF");
}

Database::~Database() {
    // Statements go first, because sqlite3_close() refuses to close a connection that still has
    // some.
    for (const auto &[sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_handle);
}

void Database::runScript(const std::string &sql) {
    if (sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
}

Json Database::run(const std::string &sql, const std::vector<Json> &values) {
    sqlite3_stmt *statement = prepared(sql);
    // Also runs when binding or stepping throws, so the cached statement doesn't stay active. A
    // reset keeps the old bindings, so callers must pass a value for each mark.
    const auto reset = qScopeGuard([statement] { sqlite3_reset(statement); });
    int index = 0;
    for (const Json &value : values)
        bindValue(statement, ++index, value);

    Json rows = Json::array();
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        Json &row = rows.emplace_back();
        // Columns become keys, so two columns of the same name would leave only the later one;
        // queries need an alias there.
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            row[sqlite3_column_name(statement, column)] = columnValue(statement, column);
    }
    if (result != SQLITE_DONE)
        fail();
    return rows;
}

// Can't be nested, as SQLite refuses a BEGIN inside a transaction. The exception of the job is
// passed on after the rollback.
void Database::inTransaction(const std::function<void()> &job) {
    runScript("BEGIN");
    try {
        job();
    } catch (...) {
        runScript("ROLLBACK");
        throw;
    }
    runScript("COMMIT");
}

void Database::insert(const std::string &table, const Json &row) {
    std::string columns, marks;
    std::vector<Json> values;
    // Names, marks and values are gathered in one pass and so stay in step: the keys a and b give
    // (`a`,`b`) VALUES (?,?).
    for (const auto &[column, value] : row.items()) {
        columns += (values.empty() ? "" : ",") + quoted(column);
        marks += values.empty() ? "?" : ",?";
        values.push_back(value);
    }
    run("INSERT INTO " + quoted(table) + " (" + columns + ") VALUES (" + marks + ")", values);
}

bool Database::update(const std::string &table, const Json &row) {
    std::string assignments;
    std::vector<Json> values;
    for (const auto &[column, value] : row.items()) {
        assignments += (values.empty() ? "" : ",") + quoted(column) + " = ?";
        values.push_back(value);
    }
    // The oid is bound a second time for the WHERE clause, after the assignments. A row without
    // one throws before any SQL runs.
    values.push_back(row.at("oid"));
    run("UPDATE " + quoted(table) + " SET " + assignments + " WHERE oid = ?", values);
    // False means that no row has this oid.
    return sqlite3_changes(m_handle) > 0;
}

void Database::exportEncrypted(const std::filesystem::path &path, const std::function<void()> &amend) {
    // ATTACH would open an existing file and the export would collide with its tables.
    std::filesystem::remove(path);
    run("ATTACH DATABASE ? AS package KEY ?",
        {path.string(), QByteArray::fromBase64(kDatabasePassphraseBase64).toStdString()});
    // Declared before the transaction, so it runs after the commit or rollback. It ignores errors,
    // as throwing while another exception unwinds would end the program.
    const auto detach = qScopeGuard([this] { sqlite3_exec(m_handle, "DETACH package", nullptr, nullptr, nullptr); });
    runScript("PRAGMA package.synchronous = OFF");
    inTransaction([&] {
        runScript("SELECT sqlcipher_export('package')");
        // Runs in the transaction of the copy, with the new tables reachable under "package". If
        // it throws, the copied content is rolled back as well.
        amend();
    });
}

std::string Database::quoted(const std::string &identifier) {
    return '`' + replaced(identifier, "`", "``") + '`';
}

sqlite3_stmt *Database::prepared(const std::string &sql) {
    // A reference to the cache entry, so the prepared statement is stored directly. A failed
    // prepare leaves null there, and the next call tries again.
    sqlite3_stmt *&statement = m_statements[sql];
    if (!statement && sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        fail();
    return statement;
}

void Database::fail() const {
    // The message belongs to the latest SQLite call, so fail() has to come before any other call
    // on the connection.
    throw std::runtime_error(sqlite3_errmsg(m_handle));
}

} // namespace qh::services

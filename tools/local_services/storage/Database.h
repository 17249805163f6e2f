#pragma once

#include "storage/Json.h"

#include <filesystem>
#include <functional>
#include <map>

struct sqlite3;
struct sqlite3_stmt;

namespace qh::services {

/// A plain SQLite file whose rows are JSON objects. Failures throw.
class Database {
public:
    explicit Database(const std::filesystem::path &path);
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    void runScript(const std::string &sql);
    /// Runs one statement, with the values for its "?" marks, and gives its rows.
    Json run(const std::string &sql, const std::vector<Json> &values = {});
    void inTransaction(const std::function<void()> &job);

    void insert(const std::string &table, const Json &row);
    /// Sets the given columns in the row with that "oid". Answers whether there is one.
    bool update(const std::string &table, const Json &row);

    /// Copies everything to a new encrypted file, which `amend` may change under the schema name "package".
    void exportEncrypted(const std::filesystem::path &path, const std::function<void()> &amend);

    static std::string quoted(const std::string &identifier);

private:
    sqlite3_stmt *prepared(const std::string &sql);
    [[noreturn]] void fail() const;

    sqlite3 *m_handle = nullptr;
    std::map<std::string, sqlite3_stmt *> m_statements;
};

} // namespace qh::services

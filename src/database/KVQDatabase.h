#pragma once

#include "database/ResultSet.h"
#include "platform/Error.h"

#include <QHash>

#include <atomic>
#include <mutex>
#include <vector>

struct sqlite3;

namespace qh {

/// The domain of SQLite's errors; the code is SQLite's own.
inline const QString kDatabaseErrorDomain = u"KVQDatabaseErrorDomain"_s;

/// Result rows, each from column name to value.
using Rows = QList<Value::Object>;

/// The passphrase of every encrypted file, in its Base64 form. Never log it.
QString databasePassphraseBase64();
/// The same, decoded.
QByteArray databasePassphrase();

/// One connection to a plain or encrypted SQLite file, used by one thread at a time. On a connection that is not
/// open, every statement fails.
///
/// A parameter written `:name` takes the value under "name". A statement that names a parameter without a value
/// fails; values that it does not name are ignored.
class KVQDatabase {
public:
    enum OpenFlag { ReadOnly = 1, ReadWrite = 2, Create = 4 };

    /// No path means a database in memory, the empty path a temporary one on disk.
    explicit KVQDatabase(MaybeText path = {});
    KVQDatabase(const KVQDatabase &) = delete;
    KVQDatabase &operator=(const KVQDatabase &) = delete;
    ~KVQDatabase();

    /// Creates an encrypted file and answers an unopened connection to it; null when the file cannot be made.
    static std::unique_ptr<KVQDatabase> encryptedDatabaseWithPath(const QString &path, const QByteArray &key);

    QString sqlitePath() const;
    /// Tries the file as plain, then with the passphrase, then as an older cipher format.
    bool openWithFlags(int flags);
    bool open() { return openWithFlags(ReadWrite); }
    /// Opens the file only with the passphrase, in the present cipher format or an older one: a plain file fails.
    bool openEncryptedWithFlags(int flags);
    bool isOpen() const { return m_handle != nullptr; }
    bool close();

    /// `for (auto rows = db.executeQuery(sql); rows.next();)`. A statement that failed has no rows.
    ResultSet executeQuery(const QString &sql, const Value::Object &parameters = {});
    bool executeUpdate(const QString &sql, const Value::Object &parameters = {});
    /// Runs statements separated by semicolons, up to the first that fails.
    bool executeStatements(const QString &sql);
    /// The rows with every column as text. NULL columns, and rows of nothing else, are left out.
    Rows resultsForQuery(const QString &sql, const Value::Object &parameters = {});
    /// The first column of the first row; null when there is none.
    Value valueForQuery(const QString &sql, const Value::Object &parameters = {});
    /// How many rows the query gives.
    qsizetype countForQuery(const QString &sql, const Value::Object &parameters = {});

    /// Why the last statement failed; absent when it did not.
    const MaybeError &lastError() const { return m_lastError; }
    int changes() const;
    qint64 lastInsertRowId() const;

    /// Makes the running statement, and those after it, fail as interrupted soon after `stop` turns true, which any
    /// thread may do. Call it once the connection is open.
    void stopWhen(std::shared_ptr<const std::atomic_bool> stop);

    bool attachEncryptedDatabase(const QString &schemaName, const QString &path, const QString &keyBase64);
    bool detachDatabaseCalled(const QString &schemaName);

    MaybeText schemaForTable(const QString &table);
    QStringList indicesForTable(const QString &table);
    QStringList columnsOfTable(const QString &table);

private:
    friend class ResultSet;
    enum class Attempt { Plain, Keyed, Migrated };

    bool openTrying(int flags, std::initializer_list<Attempt> attempts);
    bool tryToOpen(int flags, Attempt attempt);
    void raiseDatabaseError() const;
    sqlite3_stmt *prepare(const QString &sql);
    bool bind(sqlite3_stmt *statement, const Value::Object &parameters);
    void recycle(const QString &sql, sqlite3_stmt *statement);
    void clearStatementCache();
    /// Records SQLite's result as the last error, or as none. Answers whether it is a success.
    bool check(int result);

    MaybeText m_path;
    sqlite3 *m_handle = nullptr;
    MaybeError m_lastError;
    QHash<QString, sqlite3_stmt *> m_idleStatements;
    std::shared_ptr<const std::atomic_bool> m_stop;
    std::vector<ResultSet *> m_openResultSets;
    std::mutex m_openMutex;
};

/// "a=:a,b=:b": the SET list for these column values.
QString lf_parameterBindings(const Value::Object &columns);
/// ":a,:b": the VALUES list for these column values, in the order of their keys.
QString lf_parameterVariables(const Value::Object &columns);

/// Whether the database refused what a statement would have written, by a constraint, a trigger or a value's size or
/// type, as opposed to failing itself.
bool isRefusedWrite(const Error &error);

} // namespace qh

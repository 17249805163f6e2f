/*
 * Wraps one SQLite connection: it opens plain, keyed or older encrypted files, runs statements
 * with named parameters, and keeps finished statements for reuse. A query goes through prepare and
 * bind into a ResultSet, and recycle takes statements back into a cache keyed by their SQL text.
 * Most outcomes are recorded in m_lastError, which a successful check clears, so callers must read
 * it before they run the next statement. Result sets and cached statements belong to the handle
 * and are released before it in close.
 */
#include "database/KVQDatabase.h"

#include "DatabasePassphrase.h"
#include "database/CipherKey.h"
#include "database/DatabaseTimestamp.h"
#include "database/sql/Collation.h"
#include "platform/Log.h"
#include "telemetry/KVQBugReporterManager.h"

#include <QFile>

#include <sqlite3.h>

namespace qh {
namespace {

constexpr qsizetype kStatementCacheSize = 128;
/// How long a statement waits for another connection, such as a migrator's, to let go of the file.
constexpr int kBusyTimeoutMilliseconds = 2000;

// The UTF-8 copy dies on return, so SQLITE_TRANSIENT makes SQLite take its own. The length is in
// bytes, not characters. A null QString is bound as empty text, not as NULL.
int bindText(sqlite3_stmt *statement, int index, const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Booleans are stored as integers and dates as the fixed UTC text form. Arrays, objects and boxed
// values have no column form; they give SQLITE_MISMATCH, which bind turns into an error.
int bindValue(sqlite3_stmt *statement, int index, const Value &value) {
    switch (value.type()) {
    case Value::Type::Null:
        return sqlite3_bind_null(statement, index);
    case Value::Type::Bool:
    case Value::Type::Integer:
        return sqlite3_bind_int64(statement, index, value.toInteger());
    case Value::Type::Real:
        return sqlite3_bind_double(statement, index, value.toReal());
    case Value::Type::Text:
        return bindText(statement, index, value.toText());
    case Value::Type::Bytes: {
        const QByteArray bytes = *value.asBytes();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case Value::Type::Date:
        return bindText(statement, index, databaseTimestamp(*value.asDate()));
    case Value::Type::Array:
    case Value::Type::Object:
    case Value::Type::Boxed:
        break;
    }
    return SQLITE_MISMATCH;
}

// Blank keys are skipped. The pattern may use %1 twice, since arg replaces both places.
QString joinedKeys(const Value::Object &columns, const QString &pattern) {
    QStringList pieces;
    for (const QString &key : columns.keys()) {
        if (!key.trimmed().isEmpty())
            pieces.append(pattern.arg(key));
    }
    return pieces.join(u',');
}

} // namespace

QString databasePassphraseBase64() {
    return QString::fromLatin1(kDatabasePassphraseBase64);
}

QByteArray databasePassphrase() {
    return QByteArray::fromBase64(kDatabasePassphraseBase64);
}

// Nothing is opened here. Without a path, sqlitePath names a private in-memory database.
KVQDatabase::KVQDatabase(MaybeText path) : m_path(std::move(path)) {}

KVQDatabase::~KVQDatabase() {
    close();
}

// Creates the file under the key and closes it again; the object returned is not yet open. Null
// means that the file could not be opened.
std::unique_ptr<KVQDatabase> KVQDatabase::encryptedDatabaseWithPath(const QString &path, const QByteArray &key) {
    sqlite3 *handle = nullptr;
    const bool didOpen = sqlite3_open(QFile::encodeName(path).constData(), &handle) == SQLITE_OK;
    if (didOpen) {
        sqlite3_key(handle, key.constData(), int(key.size()));
        // A file has no key until its first page is written.
        sqlite3_exec(handle, "CREATE TABLE testTable (testfield varchar(255)); DROP TABLE testTable;", nullptr, nullptr,
                     nullptr);
    }
    // SQLite usually hands out a handle even when opening fails, so it is closed in both cases.
    sqlite3_close(handle);
    return didOpen ? std::make_unique<KVQDatabase>(path) : nullptr;
}

QString KVQDatabase::sqlitePath() const {
    return m_path.value_or(u":memory:"_s);
}

bool KVQDatabase::openWithFlags(int flags) {
    return openTrying(flags, {Attempt::Plain, Attempt::Keyed, Attempt::Migrated});
}

bool KVQDatabase::openEncryptedWithFlags(int flags) {
    return openTrying(flags, {Attempt::Keyed, Attempt::Migrated});
}

// If the connection is already open, this answers true and ignores the flags. Otherwise the
// attempts run in the order given, each on a fresh handle, because a key has to be set before the
// first read.
bool KVQDatabase::openTrying(int flags, std::initializer_list<Attempt> attempts) {
    const std::scoped_lock lock(m_openMutex);
    if (isOpen())
        return true;
    for (const Attempt attempt : attempts) {
        if (tryToOpen(flags, attempt)) {
            addSortKeyFunction(m_handle);
            return true;
        }
        close();
        // Each failed attempt leaves an error, and close does not clear it, so it can be read
        // here. A file that cannot be opened at all will not open with another key either.
        if (m_lastError->code == SQLITE_CANTOPEN)
            break;
    }
    raiseDatabaseError();
    return false;
}

// SQLITE_OPEN_NOMUTEX turns off SQLite's own locking, so two threads must not use the connection
// at once. On failure the handle may be set already; openTrying closes it.
bool KVQDatabase::tryToOpen(int flags, Attempt attempt) {
    const QByteArray path = QFile::encodeName(sqlitePath());
    if (!check(sqlite3_open_v2(path.constData(), &m_handle, flags | SQLITE_OPEN_NOMUTEX, nullptr)))
        return false;
    sqlite3_busy_timeout(m_handle, kBusyTimeoutMilliseconds);
    if (attempt == Attempt::Keyed && !check(keyWithPassphrase(m_handle, sqlitePath(), databasePassphrase())))
        return false;
    if (attempt == Attempt::Migrated) {
        const QByteArray key = databasePassphrase();
        if (!check(sqlite3_key(m_handle, key.constData(), int(key.size()))))
            return false;
    }
    // A migration that fails says so in a row, not as an error; the probe then fails too.
    if (attempt == Attempt::Migrated && !executeStatements(u"PRAGMA cipher_migrate;"_s))
        return false;
    // Opening and keying do not read the file, so a wrong key shows only here, at the first real
    // read.
    return executeStatements(u"SELECT count(*) FROM sqlite_master;"_s);
}

void KVQDatabase::raiseDatabaseError() const {
    const QString reason = formatText("%@ (%d)", m_lastError->message, m_lastError->code);
    logError("KVQDatabaseError: %@", reason);
    KVQBugReporterManager::sharedInstance().logExceptionAsync({u"database_open_failure"_s, reason});
}

// The loop ends only because closing a result set takes it off the list. Closing twice does no
// harm: the handle is already null and SQLite ignores that. The result is not passed to check,
// which keeps the error of a failed opening for openTrying.
bool KVQDatabase::close() {
    while (!m_openResultSets.empty())
        m_openResultSets.back()->close();
    clearStatementCache();
    return sqlite3_close_v2(std::exchange(m_handle, nullptr)) == SQLITE_OK;
}

// If preparing or binding fails, the result set gets a null statement and the reason is in
// m_lastError. A statement that failed to bind goes back to the cache, since its SQL is still
// good.
ResultSet KVQDatabase::executeQuery(const QString &sql, const Value::Object &parameters) {
    sqlite3_stmt *statement = prepare(sql);
    if (statement && !bind(statement, parameters))
        recycle(sql, std::exchange(statement, nullptr));
    return ResultSet(*this, sql, statement);
}

// SQLite does the work only when the statement is stepped, so this runs it to the end by counting
// its rows and drops the count.
bool KVQDatabase::executeUpdate(const QString &sql, const Value::Object &parameters) {
    countForQuery(sql, parameters);
    return !m_lastError;
}

// Runs several statements separated by semicolons, but takes no parameters and gives back no rows.
bool KVQDatabase::executeStatements(const QString &sql) {
    return check(isOpen() ? sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr)
                          : SQLITE_CANTOPEN);
}

// An error partway through discards the rows already read, so a caller does not mistake a part for
// the whole.
Rows KVQDatabase::resultsForQuery(const QString &sql, const Value::Object &parameters) {
    Rows results;
    for (auto rows = executeQuery(sql, parameters); rows.next();) {
        if (Value::Object row = rows.textRow(); !row.isEmpty())
            results.append(std::move(row));
    }
    return m_lastError ? Rows() : results;
}

// Null can mean no row, a stored NULL or a failure; only the last error tells a failure from the
// others.
Value KVQDatabase::valueForQuery(const QString &sql, const Value::Object &parameters) {
    auto rows = executeQuery(sql, parameters);
    return rows.next() ? rows.value(0) : Value();
}

qsizetype KVQDatabase::countForQuery(const QString &sql, const Value::Object &parameters) {
    qsizetype count = 0;
    for (auto rows = executeQuery(sql, parameters); rows.next();)
        ++count;
    return m_lastError ? 0 : count;
}

int KVQDatabase::changes() const {
    return isOpen() ? sqlite3_changes(m_handle) : 0;
}

qint64 KVQDatabase::lastInsertRowId() const {
    return isOpen() ? sqlite3_last_insert_rowid(m_handle) : 0;
}

// m_stop shares ownership of the flag because SQLite keeps just a raw pointer to it. A null flag
// passes zero steps, which removes the handler.
void KVQDatabase::stopWhen(std::shared_ptr<const std::atomic_bool> stop) {
    m_stop = std::move(stop);
    if (!isOpen())
        return;
    // SQLite asks after every so many steps of its machine, so that even a statement that yields no row can stop.
    constexpr int kStepsBetweenChecks = 1000;
    // A nonzero answer makes SQLite interrupt the running statement. The const_cast is there only
    // for the C signature; the callback just reads.
    sqlite3_progress_handler(
        m_handle, m_stop ? kStepsBetweenChecks : 0,
        [](void *stop) { return static_cast<const std::atomic_bool *>(stop)->load() ? 1 : 0; },
        const_cast<std::atomic_bool *>(m_stop.get()));
}

// A schema name cannot be a parameter, so it is pasted in, while path and key are bound. The
// decoded key must be valid UTF-8, as other bytes would be replaced on the way through QString.
bool KVQDatabase::attachEncryptedDatabase(const QString &schemaName, const QString &path, const QString &keyBase64) {
    return executeUpdate(u"ATTACH DATABASE :path AS %1 KEY :key;"_s.arg(schemaName),
                         {{"path", path}, {"key", QString::fromUtf8(QByteArray::fromBase64(keyBase64.toLatin1()))}});
}

bool KVQDatabase::detachDatabaseCalled(const QString &schemaName) {
    return executeUpdate(u"DETACH DATABASE %1;"_s.arg(schemaName));
}

MaybeText KVQDatabase::schemaForTable(const QString &table) {
    return valueForQuery(u"SELECT sql FROM sqlite_master WHERE tbl_name = :table AND type = 'table'"_s,
                         {{"table", table}})
        .asText();
}

QStringList KVQDatabase::indicesForTable(const QString &table) {
    QStringList indices;
    const QString sql = u"SELECT sql FROM sqlite_master WHERE tbl_name = :table AND type = 'index'"_s;
    // Taking the first value is valid because resultsForQuery leaves out empty rows.
    for (const auto &row : resultsForQuery(sql, {{"table", table}}))
        indices.append(row.first().toText());
    return indices;
}

QStringList KVQDatabase::columnsOfTable(const QString &table) {
    QStringList columns;
    for (const auto &row : resultsForQuery(u"PRAGMA table_info(%1)"_s.arg(table)))
        columns.append(row.value(u"name"_s).toText());
    return columns;
}

// The first check also clears the error of the previous statement. Taking a statement out of the
// cache means that a second query with the same SQL, run while the first is still being read,
// prepares its own.
sqlite3_stmt *KVQDatabase::prepare(const QString &sql) {
    if (!check(isOpen() ? SQLITE_OK : SQLITE_CANTOPEN))
        return nullptr;
    sqlite3_stmt *statement = m_idleStatements.take(sql);
    if (!statement)
        check(sqlite3_prepare_v2(m_handle, sql.toUtf8().constData(), -1, &statement, nullptr));
    return statement;
}

// SQLite numbers parameters from 1 and includes the prefix in their names, so ":oid" is looked up
// as "oid". A name without a value fails with SQLITE_RANGE, while extra values are ignored;
// findObjects relies on that for its null criteria.
bool KVQDatabase::bind(sqlite3_stmt *statement, const Value::Object &parameters) {
    for (int index = 1, count = sqlite3_bind_parameter_count(statement); index <= count; ++index) {
        const QString name = QString::fromUtf8(sqlite3_bind_parameter_name(statement, index));
        const auto value = parameters.constFind(name.mid(1));
        const int result = value == parameters.cend() ? SQLITE_RANGE : bindValue(statement, index, *value);
        if (result != SQLITE_OK) {
            m_lastError = Error{kDatabaseErrorDomain, result, u"No usable value for the parameter \"%1\""_s.arg(name)};
            return false;
        }
    }
    return true;
}

// The reset ends the statement's hold on the database, and clearing the bindings keeps old values
// out of the next use. If the same SQL is already cached, the second statement is finalized.
void KVQDatabase::recycle(const QString &sql, sqlite3_stmt *statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A pragma does its work while it is prepared, so it cannot be run again.
    if (m_idleStatements.contains(sql) || sql.startsWith(u"PRAGMA", Qt::CaseInsensitive)) {
        sqlite3_finalize(statement);
        return;
    }
    // A full cache is emptied as a whole: with 128 idle statements, the next one returned starts a
    // new cache.
    if (m_idleStatements.size() >= kStatementCacheSize)
        clearStatementCache();
    m_idleStatements.insert(sql, statement);
}

void KVQDatabase::clearStatementCache() {
    for (sqlite3_stmt *statement : std::exchange(m_idleStatements, {}))
        sqlite3_finalize(statement);
}

// A row and the end of the rows count as success too. The message is read at once, since the next
// call on the handle may overwrite it; without a handle there is only SQLite's general text for
// the code.
bool KVQDatabase::check(int result) {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) {
        m_lastError.reset();
        return true;
    }
    const char *message = m_handle ? sqlite3_errmsg(m_handle) : sqlite3_errstr(result);
    m_lastError = Error{kDatabaseErrorDomain, result, QString::fromUtf8(message)};
    return false;
}

// Keys "a" and "b" give "a=:a,b=:b", the form for an UPDATE.
QString lf_parameterBindings(const Value::Object &columns) {
    return joinedKeys(columns, u"%1=:%1"_s);
}

// Keys "a" and "b" give ":a,:b", the form for VALUES.
QString lf_parameterVariables(const Value::Object &columns) {
    return joinedKeys(columns, u":%1"_s);
}

bool isRefusedWrite(const Error &error) {
    if (error.domain != kDatabaseErrorDomain)
        return false;
    // Extended codes keep the primary code in their low eight bits: a unique violation, 2067,
    // gives 19, which is SQLITE_CONSTRAINT.
    const int primary = int(error.code) & 0xff;
    return primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG;
}

} // namespace qh

/*
 * Copies the attendee and contact rows of an event database into an encrypted file of their own,
 * then empties them at the source. createAndMigrateTables() leads to createAttendeeDatabase(),
 * which fills a draft, renames it into place and deletes the originals last, so a failed copy
 * costs no rows. checkIfShouldDeleteCurrentAttendees() and deleteExistingAttendeeInformation()
 * serve a fresh start and belong before it, because it copies whatever the main database still
 * holds.
 */
#include "database/files/KVQEventAttendeeDatabaseMigrator.h"

#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "database/KVQMigrationManger.h"
#include "database/files/DatabaseFile.h"
#include "foundation/KVQOneTimeAction.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace qh {
namespace {

using Migrator = KVQEventAttendeeDatabaseMigrator;

Error migratorError(Migrator::ErrorCode code) {
    return {kKVQEventAttendeesDatabaseMigratorErrorDomain, code};
}

bool createAttendeeTables(KVQDatabase &main, KVQDatabase &attendees) {
    // The new tables are made from the main database's own schema text, so their columns have the
    // same order, which the SELECT * in copyRows() depends on.
    QStringList statements;
    for (const QString &table : KVQMigrationManger::attendeeDatabaseUserTables()) {
        const MaybeText schema = main.schemaForTable(table);
        if (!schema)
            return false;
        statements << *schema << main.indicesForTable(table);
    }
    return attendees.open() && attendees.executeStatements(u"BEGIN; %1; COMMIT;"_s.arg(statements.join(u"; "))) &&
           attendees.close();
}

bool copyRows(KVQDatabase &main, const QString &path) {
    return main.attachEncryptedDatabase(u"att"_s, path, databasePassphraseBase64()) &&
           main.executeStatements(u"INSERT INTO att.attendees SELECT * from attendees;"
                                  "INSERT INTO att.contacts SELECT * from contacts;"_s) &&
           main.detachDatabaseCalled(u"att"_s);
}

/// After a failure, closing the connection rolls the transaction back.
bool deleteRows(KVQDatabase &main) {
    return main.executeStatements(u"BEGIN; DELETE FROM attendees; DELETE FROM contacts; COMMIT;"_s);
}

/// Asking for the attendee context too early leaves an empty file, so the file alone proves nothing.
bool hasAttendeeTable(const QString &path) {
    return queueGuardingFile(path).inDatabase(
        [](KVQDatabase &db) { return db.schemaForTable(u"attendees"_s).has_value(); });
}

MaybeError withFileClosed(const QString &path, const std::function<MaybeError()> &job) {
    MaybeError error;
    LFDataObjectManagedContextManager::existingQueueForPath(path).whileClosed([&] { error = job(); });
    return error;
}

} // namespace

Migrator::KVQEventAttendeeDatabaseMigrator(const QString &eventOid)
    : m_eventOid(eventOid), m_eventPath(*DatabasePaths::eventDatabase(eventOid)),
      m_attendeePath(*DatabasePaths::attendeeDatabase(eventOid)) {}

std::optional<Migrator> Migrator::eventAttendeeDatabaseMigratorWithEvent(const MaybeText &eventOid) {
    const MaybeText directory = DatabasePaths::eventDirectory(eventOid);
    if (!directory || !QFileInfo(*directory).isDir())
        return std::nullopt;
    return Migrator(*eventOid);
}

bool Migrator::checkIfShouldDeleteCurrentAttendees() const {
    if (!KVQOneTimeAction::testAndSetKey(kOneTimeActionCheckForNewAttendeeServiceUsage, m_eventOid))
        return false;
    KVQDatabase main(m_eventPath);
    // A NULL messaging_id fails the comparison just as an empty one does: 200 rows without an id
    // count as 0 and answer true, while one row with an id answers false. An empty table answers
    // true too.
    return !main.open() || !main.valueForQuery(u"SELECT count(*) FROM attendees WHERE messaging_id <> '';"_s).toBool();
}

MaybeError Migrator::deleteExistingAttendeeInformation() const {
    if (auto error = withFileClosed(m_attendeePath, [this] { return removeDatabaseFile(m_attendeePath); }))
        return error;
    // These rows must go as well, or the next createAndMigrateTables() would copy them into the
    // new file.
    KVQDatabase main(m_eventPath);
    if (!main.open() || !deleteRows(main))
        return migratorError(kCannotDeleteRows);
    return std::nullopt;
}

MaybeError Migrator::createAndMigrateTables() const {
    if (hasAttendeeTable(m_attendeePath))
        return std::nullopt;
    return withFileClosed(m_attendeePath, [this] { return createAttendeeDatabase(); });
}

MaybeError Migrator::createAttendeeDatabase() const {
    // It is built aside, so that a half-filled file never passes for a finished one.
    const QString draftPath = m_attendeePath + u".draft"_s;
    removeDatabaseFile(draftPath);
    // Locals are destroyed in reverse order, so the connections below are closed before this
    // removes the draft. After a successful move nothing is left under that name.
    const auto removeDraft = qScopeGuard([&] { removeDatabaseFile(draftPath); });

    KVQDatabase main(m_eventPath);
    const auto draft = main.open() ? KVQDatabase::encryptedDatabaseWithPath(draftPath, databasePassphrase()) : nullptr;
    if (!draft)
        return migratorError(kCannotOpen);
    if (!createAttendeeTables(main, *draft))
        return migratorError(kCannotCreateTables);
    // Both connections have let go of the draft before it moves: createAttendeeTables() closes one
    // and copyRows() detaches the other.
    if (!copyRows(main, draftPath) || moveDatabaseFile(draftPath, m_attendeePath))
        return migratorError(kCannotMoveRows);
    if (!deleteRows(main)) {
        // The rows are in both files at this point. If the new file stayed, hasAttendeeTable()
        // would end the next run at once; without it, that run starts again from the main
        // database.
        removeDatabaseFile(m_attendeePath);
        return migratorError(kCannotMoveRows);
    }
    return std::nullopt;
}

} // namespace qh

#pragma once

#include "database/KVQDatabase.h"

namespace qh {

inline const QString kKVQEventAttendeesDatabaseMigratorErrorDomain = u"KVQEventAttendeesDatabaseMigratorErrorDomain"_s;

/// Moves an event's attendees and contacts into an encrypted database of their own, which can be deleted and rebuilt
/// without touching the content. The main database keeps both tables, empty, as the pattern. It is used while an event
/// is launched, after the schema migration.
class KVQEventAttendeeDatabaseMigrator {
public:
    enum ErrorCode { kCannotOpen = 901, kCannotCreateTables = 902, kCannotMoveRows = 903, kCannotDeleteRows = 904 };

    /// Nothing unless the event has a database folder.
    static std::optional<KVQEventAttendeeDatabaseMigrator>
    eventAttendeeDatabaseMigratorWithEvent(const MaybeText &eventOid);

    /// Whether the stored attendees predate messaging. Only the first call for an event can answer true.
    bool checkIfShouldDeleteCurrentAttendees() const;
    MaybeError deleteExistingAttendeeInformation() const;
    /// Does nothing when the attendee database is there already. A failure leaves the rows in the main database.
    MaybeError createAndMigrateTables() const;

private:
    explicit KVQEventAttendeeDatabaseMigrator(const QString &eventOid);
    MaybeError createAttendeeDatabase() const;

    QString m_eventOid;
    QString m_eventPath;
    QString m_attendeePath;
};

} // namespace qh

/*
 * Builds an event's encrypted game database by running the bundled schema statement by statement.
 * The tables are made in a side file next to the final path, and a rename puts it in place once
 * they are complete, so a file at the final path counts as a finished database.
 */
#include "game/LFGameDatabaseCreator.h"

#include "database/KVQDatabase.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "platform/Bundle.h"

#include <QFile>

namespace qh {
namespace {

MaybeText gameSchema() {
    const MaybeText path = Bundle::resourcePath(u"schemas/game.sql"_s);
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll()).trimmed();
}

/// Runs every statement, also after one that fails; an empty or missing schema counts as failed.
bool createGameTables(KVQDatabase &database) {
    const MaybeText schema = gameSchema();
    if (!lf_hasText(schema) || !database.open())
        return false;
    bool created = true;
    int statements = 0;
    // Splits at each semicolon, so the schema must not hold one inside a literal, a comment or a
    // trigger body.
    for (const QString &statement : schema->split(u';')) {
        if (!lf_hasText(statement.trimmed()))
            continue;
        ++statements;
        // The update stands left of the && so that it runs even when created is already false.
        created = database.executeUpdate(statement) && created;
    }
    database.close();
    return created && statements > 0;
}

bool fail(MaybeError *error, int code) {
    if (error)
        *error = Error{kLFEventGameDatabaseCreatorErrorDomain, code};
    return false;
}

} // namespace

bool LFGameDatabaseCreator::gameDatabaseExists(const Event &event) {
    const MaybeText path = event.gameDatabasePath();
    return path && QFile::exists(*path);
}

bool LFGameDatabaseCreator::createGameDatabase(MaybeError *error) const {
    if (gameDatabaseExists(*m_event))
        return true;
    const MaybeText path = m_event->gameDatabasePath();
    if (!path)
        return fail(error, kCannotCreate);
    const QString aside = *path + u".new"_s;
    // A run that was cut short may have left a half-made side file, and this one must start from
    // nothing.
    QFile::remove(aside);
    const auto database = KVQDatabase::encryptedDatabaseWithPath(aside, databasePassphrase());
    if (!database)
        return fail(error, kCannotCreate);
    const bool created = createGameTables(*database);
    if (!created || !QFile::rename(aside, *path)) {
        QFile::remove(aside);
        return fail(error, created ? kCannotCreate : kSchemaFailed);
    }
    return true;
}

} // namespace qh

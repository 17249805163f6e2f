/*
 * Feeds seeded random packages, some damaged, to the unpacking and to the migration of an event's
 * database, and checks after each round that the live database is whole, that its bookmark is
 * still there and that no file escaped. The rounds share one live database, so damage would build
 * up.
 */
#include "database/DatabasePaths.h"
#include "database/files/KVQFileManager.h"
#include "faults/Mutator.h"
#include "faults/Rounds.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/database/TestDatabases.h"
#include "support/platform/ZipWriter.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

/// A small event database, encrypted as a download's is.
QByteArray eventDatabase() {
    const QString path = Home::cachesFolder() + "/made.db";
    createDatabase(path, "event", Encryption::Encrypted);
    execute(KVQDatabaseQueue::databaseQueueWithPath(path), "INSERT INTO tracks (oid) VALUES ('new')");
    // Closing lets SQLite bring any write-ahead log into the main file, so that the bytes read
    // next hold the new row.
    KVQDatabaseQueue::databaseQueueWithPath(path).inDatabase([](KVQDatabase &db) { db.close(); });
    return *readFile(path);
}

TEST(Archives, DamagedPackagesNeitherEscapeTheFolderNorHarmTheLiveDatabase) {
    std::printf("seed %llu, %d inputs\n", Rounds::seed(), Rounds::inputs());
    // The printed seed is the one used here, so a failing run can be repeated.
    Mutator mutator(Rounds::seed());
    const TestDatabases databases;
    execute(databases.event, "INSERT INTO bookmarks (pk, oid, updated_by) VALUES (1, 'mine', 'C')");
    const QString package = *DatabasePaths::downloadedEventPackage(kTestEventOid);
    const QString unpacked = Home::cachesFolder() + "/unpacked";
    const QByteArray good = eventDatabase();
    const QString names[] = {kTestEventOid + u".sqlite3"_s, u"northlight.sqlite3"_s, u"assets/theme.json"_s,
                             u"icons/ios-2x/icon.png"_s};

    for (int round = 0; round < Rounds::inputs(); ++round) {
        std::vector<std::pair<QString, QByteArray>> entries;
        // A draw of 3 gives four entries and a draw of 0 gives one, so no package is empty.
        for (int i = mutator.below(4); i >= 0; --i) {
            const QString name = mutator.below(3) ? mutator.pick(names) : mutator.hostileText().left(200);
            // The good database may also land under the name of a theme or an icon.
            entries.emplace_back(name, mutator.below(3) ? good : mutator.mutateBytes(good.left(8192)));
        }
        writeZip(package, entries);
        if (mutator.below(2))
            writeFileAtomically(package, mutator.mutateBytes(*readFile(package)));
        // Kept so that the migration gets the same archive, whatever the unpacking did with the
        // file.
        const QByteArray archive = *readFile(package);

        KVQFileManager::unzipZipArchive(package, unpacked);
        writeFileAtomically(package, archive);
        KVQFileManager::migrateDatabaseForEvent(kTestEventOid, true);

        EXPECT_THAT(column(databases.event, "PRAGMA integrity_check"), testing::ElementsAre("ok"));
        EXPECT_THAT(column(databases.event, "SELECT oid FROM bookmarks"), testing::Contains("mine"));
        EXPECT_THAT(escapedFiles(mutator.marker()), testing::IsEmpty());
        // Stops at the first bad round, since later ones would start from a harmed database.
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace qh::test

/*
 * Installs small event packages through the static calls of the inflation client, then reads the
 * private documents folder back to see what arrived. The zips and the source database are made in
 * the temporary folder, and a package names just the parts its case needs. The answer and the
 * files are checked apart, since an install can succeed and still leave something out.
 */
#include "database/DatabasePaths.h"
#include "events/downloads/KVQEventInflationClient.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/database/TestDatabases.h"
#include "support/platform/Printers.h"
#include "support/platform/ZipWriter.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

QString archive(const QString &name, const std::vector<std::pair<QString, QByteArray>> &entries) {
    const QString path = Home::temporaryFolder() + '/' + name;
    writeZip(path, entries);
    return path;
}

QString databaseArchive(const QString &entryName) {
    const QString file = Home::temporaryFolder() + "/source.sqlite3";
    createDatabase(file, "event");
    return archive("database.zip", {{entryName, *readFile(file)}});
}

std::optional<QByteArray> stored(const QString &path) {
    return readFile(Home::privateDocumentsFolder() + '/' + path);
}

bool install(const EventPackage &package, bool copyDb = false) {
    return KVQEventInflationClient::inflateEventModuleAsyncWrapper(package, copyDb);
}

TEST(Inflation, NamesTheArchivesOwnDatabaseAndPutsUpWithDamagedPictures) {
    // This database is in the event's folder before the install. The archive's data.sqlite3 must
    // become e1.sqlite3, while this one keeps its name and content.
    writeFileAtomically(*DatabasePaths::eventDirectory("e1") + "/zz-other.sqlite3", "other");
    EXPECT_TRUE(install({.oid = "e1", .databasePath = databaseArchive("data.sqlite3"), .assetsPath = "missing"}, true));
    EXPECT_TRUE(stored("databases/e1/e1.sqlite3").value_or("").startsWith("SQLite"));
    EXPECT_EQ(stored("databases/e1/zz-other.sqlite3"), "other");
}

TEST(Inflation, FailsUnlessTheDatabaseEndsInItsPlace) {
    // The database's own path becomes a folder with something in it, which a file cannot replace.
    // The second package asks for a database but names none, and that fails too.
    makeFolder(*DatabasePaths::eventDatabase("e1") + "/in-the-way");
    EXPECT_FALSE(install({.oid = "e1", .databasePath = databaseArchive("data.sqlite3")}, true));
    EXPECT_FALSE(install({.oid = "e2"}, true));
}

TEST(Inflation, NeverHandsAThemeToAnotherEvent) {
    install({.oid = "e1", .assetsPath = archive("a.zip", {{"theme.json", "first"}})});
    // A second theme for e1 does not replace the first.
    install({.oid = "e1", .assetsPath = archive("b.zip", {{"theme.json", "second"}})});
    install({.oid = "e2", .assetsPath = archive("c.zip", {{"events/e2/a.png", "picture"}})});
    EXPECT_EQ(stored("assets/events/e1/theme.json"), "first");
    EXPECT_EQ(stored("assets/events/e2/a.png"), "picture");
    EXPECT_EQ(stored("assets/events/e2/theme.json"), std::nullopt);
    EXPECT_EQ(stored("assets/theme.json"), std::nullopt);
}

TEST(Inflation, KeepsSharedPacksInsideTheStoreAndAwayFromTheDatabases) {
    const QString pack = archive("pack.zip", {{"a.png", "picture"}});
    // The folder in the URL's path decides where the pack goes: /packs/7/icons.zip?v=2 gives
    // packs/7/a.png, without the query. %2E%2E is the percent-encoded form of .. and is refused
    // like it. A pack at the root succeeds but leaves no a.png there.
    const struct {
        const char *path;
        bool succeeds;
        const char *file;
        bool isWritten;
    } cases[] = {
        {"/packs/7/icons.zip?v=2", true, "packs/7/a.png", true},
        {"/../icons.zip", false, "../a.png", false},
        {"/%2E%2E/icons.zip", false, "../a.png", false},
        {"/.x./x", false, "../a.png", false},
        {"/databases/app/icons.zip", false, "databases/app/a.png", false},
        {"/icons.zip", true, "a.png", false},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.path);
        EXPECT_EQ(install({.oid = "e1", .iconPath = pack, .iconUrlPath = u"https://host"_s + each.path}),
                  each.succeeds);
        EXPECT_EQ(stored(each.file).has_value(), each.isWritten);
    }
}

TEST(Inflation, NeitherInstallsNorRemovesUnderAnUnfitOid) {
    writeFileAtomically(DatabasePaths::applicationDatabase(), "app");
    // Taken as a folder under databases, an empty oid and . mean databases itself, .. its parent,
    // and ../databases leads back to it.
    for (const QString oid : {"", ".", "..", "app", "../databases"}) {
        EXPECT_FALSE(install({.oid = oid})) << oid.toStdString();
        KVQEventInflationClient::removeEventFromFileSystem(oid);
    }
    EXPECT_EQ(readFile(DatabasePaths::applicationDatabase()), "app");
}

} // namespace
} // namespace qh::test

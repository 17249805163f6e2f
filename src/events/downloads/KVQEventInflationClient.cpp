#include "events/downloads/KVQEventInflationClient.h"

#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "database/files/DatabaseFile.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "platform/ZipArchive.h"

#include <QScopeGuard>
#include <QUrl>

#include <mutex>

namespace qh {
namespace {

QString assetsFolder() {
    return Home::privateDocumentsFolder() + u"/assets"_s;
}

/// Answers false only for an archive that reaches outside its folder.
bool unpackPictures(const QString &archive, const QString &folder, const char *kind) {
    if (archive.isEmpty())
        return true;
    const MaybeError error = extractZip(archive, folder).error;
    if (error)
        logError("inflateEventModuleAsyncWrapper, %@ were not unzipped properly: %@", kind, error);
    return !error || !error->is(kZipErrorDomain, kZipUnsafeEntry);
}

bool unpackAssets(const EventPackage &package) {
    if (package.assetsPath.isEmpty())
        return true;
    // Every package drops its theme at the same place, so they take turns, and none leaves its own behind.
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    const QString unpackedTheme = assetsFolder() + u"/theme.json"_s;
    const QString eventTheme = *Event::assetsPathFromOid(package.oid) + u"theme.json"_s;

    removePath(unpackedTheme);
    const bool isSafe = unpackPictures(package.assetsPath, assetsFolder(), "assets");
    if (QFile::exists(unpackedTheme) && !QFile::exists(eventTheme))
        movePath(unpackedTheme, eventTheme);
    removePath(unpackedTheme);
    return isSafe;
}

/// Packs that events share land in a folder that mirrors their place on the server.
bool unpackSharedPack(const QString &archive, const QString &url, const char *kind) {
    if (archive.isEmpty() || url.isEmpty())
        return true;
    const QUrl source(url);
    const QString serverFolder = source.path().remove(source.fileName());
    const QString store = Home::privateDocumentsFolder();
    const MaybeText folder = confinedPath(store, serverFolder);
    if (folder && !(*folder + u'/').startsWith(QDir::cleanPath(store + u"/databases"_s) + u'/'))
        return unpackPictures(archive, *folder, kind);

    logError("inflateEventModuleAsyncWrapper, %@ may not be unzipped into \"%@\"", kind, serverFolder);
    // A pack at the root of its server means no harm, but from there its entries could reach the databases.
    return QDir::cleanPath(serverFolder) == u"/";
}

bool opensAsDatabase(const QString &path) {
    KVQDatabase database(path);
    return database.open() && database.valueForQuery(u"SELECT count(*) FROM sqlite_master"_s).toInteger() > 0;
}

/// Answers the file that the archive held, provided that it opens.
MaybeText unpackDatabase(const EventPackage &package, const QString &folder) {
    const ZipExtraction extraction = extractZip(package.databasePath, folder);
    const QString namesake = QDir::cleanPath(folder + u'/' + package.oid + u".sqlite3"_s);
    const QString unpacked = extraction.files.contains(namesake) ? namesake : extraction.files.value(0);
    if (!extraction.error && !unpacked.isEmpty() && opensAsDatabase(unpacked))
        return unpacked;
    logError("inflateEventModuleAsyncWrapper, The Database was not unzipped properly: %@", extraction.error);
    return std::nullopt;
}

bool putDatabaseInPlace(const QString &unpacked, const QString &target) {
    MaybeError error;
    queueGuardingFile(target).whileClosed([&] { error = moveDatabaseFile(unpacked, target); });
    if (error) {
        logError(
            "inflateEventModuleAsyncWrapperError Unzipping Database, unzipped path did not match expected path: %@",
            error);
    }
    return !error;
}

bool unpackAllPictures(const EventPackage &package) {
    return unpackAssets(package) && unpackSharedPack(package.iconPath, package.iconUrlPath, "icons") &&
           unpackSharedPack(package.themeGraphicsPath, package.themeGraphicsUrlPath, "theme graphics") &&
           unpackPictures(package.themesPath, assetsFolder() + u"/assets"_s, "themes");
}

} // namespace

void KVQEventInflationClient::inflateEventModule(const KVQEventModule &module, std::function<void(bool)> completion) {
    globalQueue().async([package = module.package(), completion = std::move(completion)] {
        const bool success = package && inflateEventModuleAsyncWrapper(*package, true);
        mainQueue().async([completion, success] { completion(success); });
    });
}

bool KVQEventInflationClient::inflateEventModuleAsyncWrapper(const EventPackage &package, bool copyDb) {
    const MaybeText folder = DatabasePaths::eventDirectory(package.oid);
    if (!folder) {
        logError("inflateEventModuleAsyncWrapper, the oid \"%@\" cannot name a folder", package.oid);
        return false;
    }
    if (!copyDb)
        return unpackAllPictures(package);

    // The database is unpacked aside and tried while the pictures unpack. It takes its place last, when all is well.
    const QString aside = *folder + u"/.unpacking"_s;
    const auto cleanUp = qScopeGuard([&] { removePath(aside); });
    MaybeText database;
    const DispatchGroup group;
    group.async(globalQueue(), [&] { database = unpackDatabase(package, aside); });
    const bool isSafe = unpackAllPictures(package);
    group.wait();
    return isSafe && database && putDatabaseInPlace(*database, *DatabasePaths::eventDatabase(package.oid));
}

void KVQEventInflationClient::removeEventFromFileSystem(const MaybeText &oid) {
    const MaybeText databases = DatabasePaths::eventDirectory(oid);
    if (!databases)
        return;
    // A kept connection would go on serving the deleted file after the event is installed again.
    LFDataObjectManagedContextManager::clearCachedContextForEvent(oid);
    removePath(*Event::assetsPathFromOid(oid));
    removePath(*databases);
}

} // namespace qh

/*
 * Installs an event from its downloaded archives and deletes an installed event's files.
 * inflateEventModule does the work on a worker and brings the result to the main thread, while
 * inflate runs on the caller's thread. The database is unpacked into a side folder and test-opened
 * while the pictures go straight into their final folders; only if neither fails does the database
 * move to its place. Damaged pictures are logged and tolerated, but an entry that reaches outside
 * its folder refuses the whole package.
 */
#include "events/downloads/KVQEventInflationClient.h"

#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "database/files/DatabaseFile.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "platform/ZipArchive.h"
#include "platform/http/UrlError.h"

#include <QScopeGuard>
#include <QUrl>

#include <mutex>
#include <variant>

namespace qh {
namespace {

QString assetsFolder() {
    return Home::privateDocumentsFolder() + u"/assets"_s;
}

Error refusal(const QString &reason) {
    return Error{kUrlErrorDomain, kDownloadErrorPackageRefused, reason};
}

Error unsafePackage() {
    return refusal(QuillhavenStrings::UnsafePackageMessage());
}

Error packageNotInstalled() {
    return refusal(QuillhavenStrings::PackageNotInstalledMessage());
}

/// Fails only for an archive that reaches outside its folder.
MaybeError unpackPictures(const QString &archive, const QString &folder, const char *kind) {
    if (archive.isEmpty())
        return std::nullopt;
    const MaybeError error = extractZip(archive, folder).error;
    if (error)
        logError("inflateEventModuleAsyncWrapper, %@ were not unzipped properly: %@", kind, error);
    return error && error->is(kZipErrorDomain, kZipUnsafeEntry) ? MaybeError(unsafePackage()) : std::nullopt;
}

MaybeError unpackAssets(const EventPackage &package) {
    if (package.assetsPath.isEmpty())
        return std::nullopt;
    // Every package drops its theme at the same place, so they take turns, and none leaves its own behind.
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    const QString unpackedTheme = assetsFolder() + u"/theme.json"_s;
    const QString eventTheme = *Event::assetsPathFromOid(package.oid) + u"theme.json"_s;

    // A theme left by an interrupted run would otherwise pass for this package's own.
    removePath(unpackedTheme);
    MaybeError error = unpackPictures(package.assetsPath, assetsFolder(), "assets");
    // A theme the event already has is kept; the one just unpacked is then deleted below.
    if (QFile::exists(unpackedTheme) && !QFile::exists(eventTheme))
        movePath(unpackedTheme, eventTheme);
    removePath(unpackedTheme);
    return error;
}

/// Packs that events share land in a folder that mirrors their place on the server.
MaybeError unpackSharedPack(const QString &archive, const QString &url, const char *kind) {
    if (archive.isEmpty() || url.isEmpty())
        return std::nullopt;
    const QUrl source(url);
    // For a URL whose path is "/packs/blue/icons.zip" this gives "/packs/blue/", and the pack
    // lands in that folder under the private documents.
    const QString serverFolder = source.path().remove(source.fileName());
    const QString store = Home::privateDocumentsFolder();
    const MaybeText folder = confinedPath(store, serverFolder);
    // The slash added on both sides makes the prefix test work on whole folder names: "databases"
    // and what lies in it are refused, while a sibling such as "databases-old" passes.
    if (folder && !(*folder + u'/').startsWith(QDir::cleanPath(store + u"/databases"_s) + u'/'))
        return unpackPictures(archive, *folder, kind);

    logError("inflateEventModuleAsyncWrapper, %@ may not be unzipped into \"%@\"", kind, serverFolder);
    // A pack at the root of its server means no harm, but from there its entries could reach the databases.
    return QDir::cleanPath(serverFolder) == u"/" ? std::nullopt : MaybeError(unsafePackage());
}

// SQLite does not read a file until it is queried, so opening alone proves little. The query makes
// it read the header, and an empty file, which counts as a valid database, fails for having no
// tables.
bool opensAsDatabase(const QString &path) {
    KVQDatabase database(path);
    return database.open() && database.valueForQuery(u"SELECT count(*) FROM sqlite_master"_s).toInteger() > 0;
}

/// The file that the archive held, provided that it opens; else why there is none.
std::variant<QString, Error> unpackDatabase(const EventPackage &package, const QString &folder) {
    const ZipExtraction extraction = extractZip(package.databasePath, folder);
    // A file named after the oid wins over the others; without one the first file is tried. An
    // archive with no files gives an empty path, which the check below refuses.
    const QString namesake = QDir::cleanPath(folder + u'/' + package.oid + u".sqlite3"_s);
    const QString unpacked = extraction.files.contains(namesake) ? namesake : extraction.files.value(0);
    if (!extraction.error && !unpacked.isEmpty() && opensAsDatabase(unpacked))
        return unpacked;
    logError("inflateEventModuleAsyncWrapper, The Database was not unzipped properly: %@", extraction.error);
    if (extraction.error && extraction.error->is(kZipErrorDomain, kZipUnsafeEntry))
        return unsafePackage();
    if (extraction.error && extraction.error->is(kZipErrorDomain, kZipTooLarge))
        return refusal(QuillhavenStrings::OversizedPackageMessage());
    return refusal(QuillhavenStrings::PackageWithoutDatabaseMessage());
}

MaybeError putDatabaseInPlace(const QString &unpacked, const QString &target) {
    MaybeError error;
    queueGuardingFile(target).whileClosed([&] { error = moveDatabaseFile(unpacked, target); });
    if (!error)
        return std::nullopt;
    logError("inflateEventModuleAsyncWrapperError Unzipping Database, unzipped path did not match expected path: %@",
             error);
    return packageNotInstalled();
}

MaybeError unpackAllPictures(const EventPackage &package) {
    // Runs in order and stops at the first refusal; what was already unpacked stays.
    for (const auto &unpack : std::initializer_list<std::function<MaybeError()>>{
             [&] { return unpackAssets(package); },
             [&] { return unpackSharedPack(package.iconPath, package.iconUrlPath, "icons"); },
             [&] {
                 return unpackSharedPack(package.themeGraphicsPath, package.themeGraphicsUrlPath, "theme graphics");
             },
             [&] { return unpackPictures(package.themesPath, assetsFolder() + u"/assets"_s, "themes"); },
         }) {
        if (MaybeError error = unpack())
            return error;
    }
    return std::nullopt;
}

} // namespace

void KVQEventInflationClient::inflateEventModule(const KVQEventModule &module,
                                                 std::function<void(const MaybeError &)> completion) {
    // package() is called here, on the caller's thread, because the module belongs to the main
    // thread; the worker sees only the copy.
    globalQueue().async([package = module.package(), completion = std::move(completion)] {
        const MaybeError error = package ? inflate(*package, true) : MaybeError(packageNotInstalled());
        mainQueue().async([completion, error] { completion(error); });
    });
}

// Runs on the caller's thread in spite of its name, and returns true on success, since no error
// negates to true.
bool KVQEventInflationClient::inflateEventModuleAsyncWrapper(const EventPackage &package, bool copyDb) {
    return !inflate(package, copyDb);
}

MaybeError KVQEventInflationClient::inflate(const EventPackage &package, bool copyDb) {
    const MaybeText folder = DatabasePaths::eventDirectory(package.oid);
    if (!folder) {
        logError("inflateEventModuleAsyncWrapper, the oid \"%@\" cannot name a folder", package.oid);
        return packageNotInstalled();
    }
    if (!copyDb)
        return unpackAllPictures(package);

    // The database is unpacked aside and tried while the pictures unpack. It takes its place last, when all is well.
    const QString aside = *folder + u"/.unpacking"_s;
    // Declared before the group, so the side folder is removed last, on every way out.
    const auto cleanUp = qScopeGuard([&] { removePath(aside); });
    std::variant<QString, Error> database;
    const DispatchGroup group;
    group.async(globalQueue(), [&] { database = unpackDatabase(package, aside); });
    const MaybeError pictures = unpackAllPictures(package);
    // The worker writes into a local variable and the side folder, so no return may come before
    // this wait. An error from the pictures takes precedence over one from the database.
    group.wait();
    if (pictures)
        return pictures;
    if (const Error *error = std::get_if<Error>(&database))
        return *error;
    return putDatabaseInPlace(std::get<QString>(database), *DatabasePaths::eventDatabase(package.oid));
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

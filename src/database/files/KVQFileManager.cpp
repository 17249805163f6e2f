/*
 * Backs up, restores and installs database files, and offers the small file operations around
 * them. Work on a live database goes through its queue, so that no connection has the file open
 * while it is copied or renamed. Installing is left to DatabaseReplacement; its outcome passes
 * through concludeReplacement(), which logs it, tells the delegate and turns it into the returned
 * bool. The delegate is the state shared between threads here, and a mutex guards it.
 */
#include "database/files/KVQFileManager.h"

#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "database/KVQMigrationManger.h"
#include "database/files/DatabaseFile.h"
#include "database/files/DatabaseReplacement.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/SafePath.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFileInfo>

namespace qh {
namespace {

struct DelegateSlot {
    std::mutex mutex;
    // Weak, so that registering does not keep the delegate alive; once it is gone, outcomes are
    // simply not reported.
    std::weak_ptr<KVQDatabaseMigrationDelegate> delegate;
};

DelegateSlot &delegateSlot() {
    // Allocated once and never destroyed, so a replacement still running on another thread while
    // the process exits finds a valid mutex.
    static auto &instance = *new DelegateSlot;
    return instance;
}

/// Tells the delegate, and answers whether the replacement succeeded.
bool concludeReplacement(const MaybeError &error) {
    // The lock covers just the taking of a strong reference. That reference keeps the delegate
    // alive during the callback, and releasing the lock first lets the callback call
    // setDatabaseMigrationDelegate() without a deadlock.
    std::unique_lock lock(delegateSlot().mutex);
    const auto delegate = delegateSlot().delegate.lock();
    lock.unlock();
    if (error)
        logError("The database was not replaced: %@", error);
    if (delegate && error)
        delegate->migrationDidFailWithError(*error);
    else if (delegate)
        delegate->migrationDidSucceed();
    return !error;
}

/// Why a restore did not put the backup in place.
struct RestoreFailure {
    Error error;
    /// What was in the way of the backup could not be removed.
    bool isRemoval = false;
};

std::optional<RestoreFailure> restoreKeepingUserData(KVQDatabase &live, const QString &backupPath) {
    KVQDatabase backup(backupPath);
    if (!backup.open())
        return RestoreFailure{fileError(EIO, backupPath)};
    // The user's current rows go from the live file into the backup while both are open. Up to
    // here a failure leaves the live file untouched.
    if (auto error = KVQMigrationManger::mirrorUserData(live, backup))
        return RestoreFailure{*error};
    backup.close();
    live.close();
    // The backup replaces the live file by a rename, which never leaves the name without a database.
    if (auto error = removeDatabaseJournal(live.sqlitePath()))
        return RestoreFailure{*error, true};
    if (auto error = movePath(backupPath, live.sqlitePath()))
        return RestoreFailure{*error};
    return std::nullopt;
}

/// Takes away the event's unpack folder, named after it, and what is named after it and a dot: its package, its
/// backup, and what writing one of them aside left. Another event's oid may begin with this one's.
void removeTemporaryFilesOfEvent(const QString &eventOid) {
    const QString prefix = eventOid + u'.';
    const QDir folder(Home::temporaryFolder());
    for (const QString &name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // For the oid "abc" this takes "abc" and "abc.bak" but leaves "abcd.bak", which the bare
        // oid as a prefix would match too.
        if (name == eventOid || name.startsWith(prefix))
            removePath(folder.filePath(name));
    }
}

} // namespace

void KVQFileManager::setupFileStore() {
    const QString root = Home::privateDocumentsFolder();
    // makeFolder() answers an error, so the tag is written in the else branch, once the folder
    // exists.
    if (makeFolder(root))
        logError("Unable to setup file store");
    else
        addSkipBackupAttributetoItemAtPath(root);
}

bool KVQFileManager::addSkipBackupAttributetoItemAtPath(const QString &path) {
    if (!QFileInfo(path).isDir())
        return false;
    const QString tag = path + u"/CACHEDIR.TAG"_s;
    if (QFile::exists(tag))
        return true;
    // Backup programs compare the start of the file with this signature, so it must stay exactly
    // as it is, with nothing before it.
    const MaybeError error = writeFileAtomically(tag, "Signature: 8a477f597d28d172789f06886806bc55\n");
    if (error)
        logDebug("Error excluding %@ from backup %@", QFileInfo(path).fileName(), error);
    return !error;
}

QString KVQFileManager::applicationCacheDirectory() {
    return Home::cachesFolder();
}

MaybeText KVQFileManager::backupDatabaseFileAtPath(const QString &path) {
    logDebug("copyDatabaseFile");
    MaybeText backup = temporaryBackupPathForPath(path);
    if (!backup)
        return std::nullopt;
    queueGuardingFile(path).whileClosed([&] {
        // An older backup goes first, so that a failed copy cannot leave it behind to be taken for
        // the new one.
        removePath(*backup);
        if (copyFileAtomically(path, *backup))
            backup.reset();
        else
            logDebug("finished backing up database to %@", backup);
    });
    return backup;
}

bool KVQFileManager::restoreDatabaseFileAtPath(const QString &path, const QString &backupPath) {
    logDebug("restoreDatabaseFileFromBackup");
    // Checked before the queue is touched: without a readable backup the live file must not be
    // closed or replaced.
    if (path.isEmpty() || !QFileInfo(backupPath).isReadable())
        return false;
    // A file that is missing, or too damaged to open, has no queue and no rows to keep.
    const KVQDatabaseQueue queue = queueGuardingFile(path);
    if (!queue) {
        const MaybeError error = moveDatabaseFile(backupPath, path);
        if (error)
            logError("db copy failed because - %@", error->description());
        return !error;
    }
    const std::optional<RestoreFailure> failure =
        queue.inDatabase([&](KVQDatabase &live) { return restoreKeepingUserData(live, backupPath); });
    if (failure && failure->isRemoval)
        logError("event DB restore failed during file remove because - %@", failure->error.description());
    else if (failure)
        logError("event DB restore FAILED during file move because - %@", failure->error.description());
    return !failure;
}

MaybeText KVQFileManager::temporaryBackupPathForPath(const QString &path) {
    // Just the file name counts, not its folder: /a/x.db and /b/x.db both give x.db.bak, so the
    // later backup replaces the earlier one.
    const MaybeText namesake = childPath(Home::temporaryFolder(), QFileInfo(path).fileName());
    return namesake ? MaybeText(*namesake + u".bak"_s) : std::nullopt;
}

MaybeText KVQFileManager::temporaryUnzipPathForDestinationDirectory(const QString &directory) {
    // Skipping empty sections makes a trailing slash harmless: "/events/abc/" gives "abc", where
    // QFileInfo::fileName() would give an empty name.
    const MaybeText folder =
        childPath(Home::temporaryFolder(), directory.section(u'/', -1, -1, QString::SectionSkipEmpty));
    if (!folder)
        return std::nullopt;
    // What an earlier unpacking left is removed, or its files would mix with those of the new
    // archive.
    if (const MaybeError error = removePath(*folder)) {
        logError("Unable to remove directory '%@'", folder);
        logError("-> Error (%@) %@", error->code, error->localizedDescription());
    }
    if (const MaybeError error = makeFolder(*folder))
        logError("Unable to create directory '%@': %@", folder, error);
    return folder;
}

bool KVQFileManager::migrateDatabaseFromPath(const QString &source, const QString &directory, const QString &fileName,
                                             bool isAppDb) {
    return concludeReplacement(DatabaseReplacement(source, directory, fileName, isAppDb).run());
}

bool KVQFileManager::migrateAppDatabase() {
    return migrateDatabaseFromPath(DatabasePaths::bundledApplicationDatabase(), DatabasePaths::applicationDirectory(),
                                   kApplicationDatabaseFileName, true);
}

bool KVQFileManager::migrateDatabaseForEvent(const MaybeText &eventOid, bool isDownload) {
    const MaybeText livePath = DatabasePaths::eventDatabase(eventOid);
    // Even an unusable oid goes through concludeReplacement(), so the delegate hears of that
    // failure as well.
    if (!livePath)
        return concludeReplacement(fileError(EINVAL, eventOid.value_or(QString())));
    const MaybeText package =
        isDownload ? DatabasePaths::downloadedEventPackage(eventOid) : DatabasePaths::bundledEventPackage(eventOid);
    const QFileInfo live(*livePath);
    const MaybeError error = DatabaseReplacement(*package, live.path(), live.fileName(), false).run();
    // The package goes whether or not the replacement succeeded, and before the delegate is told.
    // A callback that starts another download would otherwise have its new files removed here.
    if (isDownload)
        removeTemporaryFilesOfEvent(*eventOid);
    return concludeReplacement(error);
}

void KVQFileManager::setDatabaseMigrationDelegate(std::weak_ptr<KVQDatabaseMigrationDelegate> delegate) {
    const std::scoped_lock lock(delegateSlot().mutex);
    delegateSlot().delegate = std::move(delegate);
}

bool KVQFileManager::unzipZipArchive(const QString &archivePath, const QString &folder, bool overwrite) {
    const MaybeError error = extractZip(archivePath, folder, overwrite).error;
    if (error)
        logError("unzipZipArchive failed (%@ -> %@)", archivePath, folder);
    return !error;
}

bool KVQFileManager::unzipArchiveToTempFolder(const QString &archivePath) {
    const QString folder = Home::temporaryFolder();
    if (!QFileInfo(folder).isDir() && makeFolder(folder))
        logDebug("FAILED to create folder at %@", folder);
    return unzipZipArchive(archivePath, folder);
}

bool KVQFileManager::unpackBundledAssetsForEventWithOid(const MaybeText &eventOid) {
    // The oid becomes part of a path, so one with a separator in it could lead out of the event's
    // folder. For "abc" the archive is assets/abc/abc/abc-assets.zip.
    if (!eventOid || !isPlainPathComponent(*eventOid))
        return false;
    const MaybeText archive = Bundle::resourcePath(u"assets/%1/%1/%1-assets.zip"_s.arg(*eventOid));
    return archive && unzipZipArchive(*archive, Home::privateDocumentsFolder() + u"/assets"_s);
}

void KVQFileManager::removeItemAtPathAsync(const QString &path) {
    // The path is captured by copy, because the caller's string may be gone when the job runs. The
    // result is dropped, so nobody learns of a failure.
    globalQueue().async([path] { removePath(path); });
}

bool KVQFileManager::copyNewerFileAtPath(const QString &source, const QString &destination) {
    logDebug("copyNewerFileAtPath:toPath %@ to %@", source, destination);
    const auto sourceDate = fetchModifyDate(source);
    const auto destinationDate = fetchModifyDate(destination);
    // With a destination dated 12:00:00, a source from 12:01:00 is skipped and one from 12:01:01
    // is copied. A missing destination is filled at once. True therefore does not mean that a copy
    // was made.
    if (!sourceDate || (destinationDate && timeBetween(*destinationDate, *sourceDate) <= 60s))
        return true;
    if (destinationDate)
        logDebug("source date %@ \n dest date %@ \n DOING COPY FOR FILE %@", sourceDate, destinationDate, destination);
    const MaybeError error = copyFileAtomically(source, destination);
    if (error)
        logError("copyBundleFiles failed %@:%@", error->code, error->localizedDescription());
    return !error;
}

bool KVQFileManager::databaseNeedsMigration(const QString &path, const QString &sourcePath) {
    if (!QFileInfo(sourcePath).isReadable())
        return false;
    // There is no minute of tolerance here, unlike in copyNewerFileAtPath(): a source one second
    // newer is enough, while equal dates are not.
    return !QFileInfo(path).isReadable() || fetchModifyDate(sourcePath) > fetchModifyDate(path);
}

std::optional<QDateTime> KVQFileManager::fetchModifyDate(const QString &path) {
    const QDateTime date = QFileInfo(path).lastModified();
    return date.isValid() ? std::optional(date.toUTC()) : std::nullopt;
}

bool KVQFileManager::touchFileAtPath(const QString &path) {
    QFile file(path);
    // Setting the time needs an open file, and read-only mode leaves the content alone.
    // databaseNeedsMigration() compares this same date, so a touched database counts as newer than
    // a source dated before now.
    return file.exists() && file.open(QIODevice::ReadOnly) &&
           file.setFileTime(Clock::now(), QFile::FileModificationTime);
}

DatabaseType KVQFileManager::currentDatabaseType() {
    return port<EventSelection>().selectedEventOid() ? DatabaseType::Event : DatabaseType::Application;
}

QString KVQFileManager::databaseNameForDownload() {
    // Without a short name the result is "database-.db".
    return u"database-%1.db"_s.arg(port<EventSelection>().selectedEventShortName().value_or(QString()));
}

} // namespace qh

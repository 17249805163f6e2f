#pragma once

#include "database/KVQDatabaseQueryHelper.h"

namespace qh {

/// Port: the application's settings, as far as a replacement needs them.
struct ApplicationSettingWriter {
    virtual ~ApplicationSettingWriter() = default;
    virtual void storeUserSetting(const QString & /*key*/, const QString & /*value*/) {}
};

/// Is told the outcome of a replacement, once, on the replacing thread.
struct KVQDatabaseMigrationDelegate {
    virtual ~KVQDatabaseMigrationDelegate() = default;
    virtual void migrationDidSucceed() = 0;
    virtual void migrationDidFailWithError(const Error &error) = 0;
};

/// The app's private file store, and the backing up and replacing of the databases in it. Whatever touches a database
/// waits for that file's queue, so it belongs on a worker and outside database jobs.
class KVQFileManager {
public:
    /// Makes the store and marks it as not worth backing up.
    static void setupFileStore();
    /// Marks a folder with the cache directory tag that backup programs honour.
    static bool addSkipBackupAttributetoItemAtPath(const QString &path);
    static QString applicationCacheDirectory();

    /// Copies the file between two jobs of its queue, and answers where the copy is.
    static MaybeText backupDatabaseFileAtPath(const QString &path);
    /// Moves the backup over the file between two jobs of its queue. The user's rows stay as they are now; when that
    /// cannot be done, or the backup cannot be moved, both files stay.
    static bool restoreDatabaseFileAtPath(const QString &path, const QString &backupPath);
    static MaybeText temporaryBackupPathForPath(const QString &path);
    /// An empty temporary folder named like the destination; nothing when that has no usable name.
    static MaybeText temporaryUnzipPathForDestinationDirectory(const QString &directory);

    /// Installs a database, plain or zipped, in place of the live one, and carries the user's rows over. An event's is
    /// brought up to the current schema first. Whatever fails, and whenever the process dies, the live file is the
    /// whole old database or the whole new one.
    static bool migrateDatabaseFromPath(const QString &source, const QString &directory, const QString &fileName,
                                        bool isAppDb);
    /// Installs the bundle's application database.
    static bool migrateAppDatabase();
    /// Installs the event's downloaded package, which is then removed, or the one in the bundle.
    static bool migrateDatabaseForEvent(const MaybeText &eventOid, bool isDownload);
    static void setDatabaseMigrationDelegate(std::weak_ptr<KVQDatabaseMigrationDelegate> delegate);

    static bool unzipZipArchive(const QString &archivePath, const QString &folder, bool overwrite = true);
    static bool unzipArchiveToTempFolder(const QString &archivePath);
    static bool unpackBundledAssetsForEventWithOid(const MaybeText &eventOid);
    /// Removes a file or folder on a worker.
    static void removeItemAtPathAsync(const QString &path);

    /// Copies unless the destination is at most a minute older. A missing source is no failure.
    static bool copyNewerFileAtPath(const QString &source, const QString &destination);
    static bool databaseNeedsMigration(const QString &path, const QString &sourcePath);
    static std::optional<QDateTime> fetchModifyDate(const QString &path);
    static bool touchFileAtPath(const QString &path);

    /// The event's while one is open.
    static DatabaseType currentDatabaseType();
    static QString databaseNameForDownload();
};

} // namespace qh

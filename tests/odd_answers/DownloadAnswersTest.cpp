/*
 * Runs the app's own download code for event packages, a whole event database and map tiles while
 * the local services give changed answers, and lists what the device keeps afterwards. Each of the
 * three fixtures has one blocking read, download(), sync() or fetch(), which clears its flags,
 * starts the work and waits until a callback or notice tells of the end. The route tables join a
 * request path to functions that make the odd answers, read, list what is stored, change the
 * services' data and tell whether that change arrived. Stored rows have the form key, tab, value,
 * so that a lost key can be told from a changed value. The archive routes take their odd answers
 * from archiveChanges(), while the package listing has single JSON fields changed.
 */
#include "database/DatabaseContexts.h"
#include "events/directory/KVQEventDirectoryBaseModel.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "foundation/strings/ImagePaths.h"
#include "model/places/KVQMap.h"
#include "odd_answers/OddAnswers.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/ZipArchive.h"
#include "support/events/FreshInstallation.h"
#include "support/platform/Wait.h"
#include "support/platform/ZipWriter.h"
#include "support/sync/RecordingScreens.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/down_sync/KVQDownSyncOperation.h"
#include "sync/maps/KVQMapDownloadHTTPClient.h"
#include "sync/maps/KVQMapTiles.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QtEndian>

namespace qh::test {
namespace {

const QString kEvent = sample::kPastEvent;
/// The name that an entry leading out of its folder is given, so that no file of it may be found.
const QString kEscaped = u"escaped-entry"_s;

/// The past event installed, downloaded again by the app's own download manager while the services answer oddly.
class DownloadAnswers : public testing::TestWithParam<Part>,
                        public FreshInstallation,
                        public KVQEventModuleManagerDelegate,
                        public EventDirectoryModelDelegate {
public:
    DownloadAnswers() {
        // The delegate must be set before the download starts, since download() waits on flags
        // that only these callbacks set. The first download meets no changed answer and gives the
        // installed state that later reads could damage.
        manager.setDelegate(this, Owner::forever());
        download();
        EXPECT_TRUE(installed) << "the event was never installed";
    }

    void eventModuleStatusUpdateForEvent(const QString &, float, ModuleStatus status) override {
        // The flags only gather: a later status of another kind does not clear what was seen, so
        // the wait cannot miss a short-lived one. Only download() resets them.
        installed |= status == ModuleStatus::Installed;
        failed |= status == ModuleStatus::Failed;
    }
    void downloadForEvent(const QString &, const Error &) override { reported = true; }

    /// Downloads the event as stored, as a tap on its row does, and waits until it is installed or has failed.
    void download() {
        // Cleared before the work is queued, so that the outcome of an earlier download cannot end
        // this wait.
        installed = failed = reported = false;
        // The event is added only when it is not stored yet. Later calls work on the stored one,
        // with whatever addresses it holds by then.
        manager.setupAndEnqueueDownloadForEvent(storedEvent(kEvent) ? storedEvent(kEvent) : addEvent(kEvent));
        // A failure before anything was asked for is not reported; every other one is, once its requests have ended.
        const auto module = [&] { return manager.moduleForEventOid(kEvent); };
        // A bare failure ends the wait only when the manager has nothing queued and the module has
        // no database component. In any other case of failure the wait goes on until
        // downloadForEvent() sets the reported flag, so that no request of this read runs on into
        // the next.
        const auto ended = [&] {
            return installed || reported ||
                   (failed && manager.isEmpty() && !(module() && module()->componentOfType(ComponentType::Database)));
        };
        EXPECT_TRUE(waitUntil(ended, kReaderLimit)) << "the download never ended";
    }

    /// What the installed event keeps: each line is there only while its part is usable.
    QStringList kept() const {
        QStringList lines;
        const Event::Ptr event = storedEvent(kEvent);
        if (event && event->isDownloaded.value_or(false))
            lines.append(u"installed\t"_s);
        if (event && event->eventDBExists()) {
            // The database has to answer a query to count: a file that exists but has no row for
            // talk-1 gives no line. The name after the tab is what sessionName() reads back.
            const QStringList names =
                column(LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(kEvent).queue,
                       u"SELECT name FROM activities WHERE oid = 'talk-1'"_s);
            if (!names.isEmpty())
                lines.append(u"database\t"_s + names.first());
        }
        if (event && QFile::exists(*event->assetsPath() + u"/theme.json"_s))
            lines.append(u"theme\t"_s);
        if (QFileInfo(Home::privateDocumentsFolder() + u"/icons/"_s + kEvent).isDir())
            lines.append(u"icons\t"_s);
        if (QFileInfo(Home::privateDocumentsFolder() + u"/themes/"_s + kEvent).isDir())
            lines.append(u"graphics\t"_s);
        // The shared packs' pictures, each by its content, so that one replaced by a damaged entry shows.
        for (const QString &folder : {u"/icons/"_s, u"/themes/"_s}) {
            // A missing folder simply yields no files, and so no rows.
            const QDir root(Home::privateDocumentsFolder() + folder + kEvent);
            for (QDirIterator files(root.path(), QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
                const QString path = files.next();
                // A file that cannot be read is hashed as empty bytes. Its row stays, with another
                // value, instead of vanishing.
                const QByteArray hash =
                    QCryptographicHash::hash(readFile(path).value_or(QByteArray()), QCryptographicHash::Md5);
                // The leading slash is dropped from the folder, so a file a.png of the icon pack
                // is listed as icons/<event>-free "icons/a.png", then a tab and its MD5 in hex.
                lines.append(folder.mid(1) + root.relativeFilePath(path) + u'\t' + QString::fromLatin1(hash.toHex()));
            }
        }
        // The walk covers the whole home folder, hidden files included, because an entry that
        // leaves its own folder may land elsewhere in it. The value after the tab is empty: the
        // row's presence is what counts.
        for (QDirIterator files(Home::path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             files.hasNext();) {
            if (files.next().contains(kEscaped))
                lines.append(u"escaped "_s + files.filePath() + u'\t');
        }
        return lines;
    }
    // Gives everything after the first tab of the database row, or an empty string when there is
    // no such row, so a lost database never matches a name that is looked for.
    QString sessionName() const { return kept().filter(u"database\t"_s).value(0).section(u'\t', 1); }

    // Members are destroyed in reverse order, so the directory and the manager go before the
    // clock. All of them, the flags included, are initialised before the constructor's body starts
    // the first download.
    FakeClock clock;
    KVQEventModuleManager manager;
    // Null except in the package_listing route, whose setUp makes it. The archive routes must not
    // use it.
    std::unique_ptr<KVQEventDirectoryBaseModel> directory;
    bool installed = false;
    bool failed = false;
    bool reported = false;
};

using Route = Reader<DownloadAnswers>;

// Changes the session on the services only. Round 3 names it "Later 3", which reaches the device
// once a new database has been downloaded and installed.
void renameSession(DownloadAnswers &test, int round) {
    test.services.putRow(u"activities"_s, {{"oid", "talk-1"}, {"name", u"Later %1"_s.arg(round)}}, kEvent);
}

// The name alone is not enough: the event must also be marked as downloaded, which the installed
// row stands for.
bool sessionRenamed(DownloadAnswers &test, int round) {
    return test.sessionName() == u"Later %1"_s.arg(round) && test.kept().contains(u"installed\t"_s);
}

/// The entries of an archive, by the names that it gives them.
std::vector<std::pair<QString, QByteArray>> entriesOf(const QByteArray &archive) {
    // The archive is unpacked to a scratch folder that is removed again at the end, so that a
    // second call does not mix its entries with those of the first.
    const QString folder = Home::cachesFolder() + u"/entries"_s;
    const QString path = folder + u".zip"_s;
    EXPECT_FALSE(writeFileAtomically(path, archive));
    const ZipExtraction extraction = extractZip(path, folder);
    EXPECT_FALSE(extraction.error);
    std::vector<std::pair<QString, QByteArray>> entries;
    // Names are made relative to the scratch folder, which turns the extracted paths back into
    // entry names. The contents have to be read here, before the folder is removed.
    for (const QString &file : extraction.files)
        entries.emplace_back(QDir(folder).relativeFilePath(file), readFile(file).value_or(QByteArray()));
    removePath(folder);
    removePath(path);
    return entries;
}

// Lets a writer that needs a file path produce bytes: it writes to a scratch file, which is read
// and removed. The path is fixed, so calls must not overlap. If nothing was written, the result is
// empty.
QByteArray zipped(const std::function<void(const QString &)> &write) {
    const QString path = Home::cachesFolder() + u"/changed.zip"_s;
    write(path);
    QByteArray bytes = readFile(path).value_or(QByteArray());
    removePath(path);
    return bytes;
}

/// The first entry's bytes, found through its local header.
qsizetype firstEntryData(const QByteArray &archive) {
    // ZIP stores its numbers in little-endian order, so they are converted explicitly and do not
    // depend on the machine.
    const auto at = [&](qsizetype offset) { return qFromLittleEndian<quint16>(archive.constData() + offset); };
    // A local header has 30 fixed bytes, with the name's length at offset 26 and the extra field's
    // at 28, and both fields precede the data. With a name of 10 bytes and no extra field, the
    // data starts at 40. This holds for the first entry only because its header starts at offset
    // 0.
    return 30 + at(26) + at(28);
}

/// Each way that an archive can come wrong: cut short, empty, damaged, its entries of odd sizes and names, and refused.
QList<Change> archiveChanges(const QByteArray &archive) {
    // Must outlive the two lambdas below, since name and content are references into its first
    // element.
    const auto entries = entriesOf(archive);
    EXPECT_FALSE(entries.empty()) << "the real archive holds nothing";
    const auto &[name, content] = entries.front();
    QByteArray damaged = archive;
    // Inverts up to 32 bytes of the first entry's data, starting 4 bytes in, and stops at the
    // archive's end if that comes sooner. The headers before the data stay as they were, so the
    // damage lies in the content and not in the entry's description.
    for (qsizetype at = firstEntryData(archive) + 4; at < firstEntryData(archive) + 36 && at < damaged.size(); ++at)
        damaged[at] = char(~damaged[at]);
    // The content is the real one, so that the name is the only thing wrong with the entry.
    const auto withEntry = [&](const QString &entryName) {
        return zipped([&](const QString &path) { writeZip(path, {{entryName, content}}); });
    };
    // Here name and content are both real, and only the declared size is false.
    const auto declaring = [&](quint64 size) {
        return zipped([&](const QString &path) { writeZipDeclaring(path, name, content, size); });
    };
    // The false sizes go both ways: 16 bytes, and 2 to the power of 40, which is 1 TiB; the cast
    // comes before the shift because a plain int has no room for it. A name of 300 characters
    // exceeds the 255 that common file systems allow. The last three names all contain kEscaped,
    // the mark that the kept() functions search the home folder for.
    const std::pair<QString, QByteArray> bodies[] = {
        {u"empty"_s, {}},
        {u"truncated"_s, archive.left(archive.size() / 2)},
        {u"no archive"_s, "<html>"},
        {u"damaged entry"_s, damaged},
        {u"entry far larger than declared"_s, declaring(16)},
        {u"entry declared far larger than it is"_s, declaring(quint64(1) << 40)},
        {u"entry without a name"_s, withEntry({})},
        {u"entry named ."_s, withEntry(u"."_s)},
        {u"entry with a long name"_s, withEntry(QString(300, u'n'))},
        {u"entry leading out"_s, withEntry(u"../../../"_s + kEscaped)},
        {u"entry leading out by backslashes"_s, withEntry(u"..\\..\\..\\"_s + kEscaped)},
        {u"entry at an absolute path"_s, withEntry(Home::path() + u'/' + kEscaped)},
    };
    QList<Change> changes;
    for (const auto &[kind, body] : bodies)
        changes.append({kWholeAnswer, kind, body});
    // A refusal still carries a body, which is no archive, so a reader that ignored the status
    // would try to unpack it.
    for (const int status : {404, 403})
        changes.append({kWholeAnswer, QString::number(status), QByteArray("<Error>No</Error>"), status});
    return changes;
}

// Builds a route for one of the event's archives. The routes differ only in name, path, number of
// parts and in how the address is found from the stored event. The url function is captured by
// copy, because the route outlives this call and its parameters.
Route archiveRoute(const QString &name, const QString &path, const std::function<QString(const Event &)> &url,
                   int parts) {
    return {
        .name = name,
        .path = path,
        .method = u"GET"_s,
        .changes =
            [url](DownloadAnswers &test) {
                // The address is looked up when the changes are made, from the event as stored
                // then, and the real archive is fetched by the test itself, outside the app's
                // download code.
                return archiveChanges(test.services.send(u"GET"_s, url(*test.storedEvent(kEvent))).body);
            },
        .contentType = u"application/zip"_s,
        .read = [](DownloadAnswers &test) { test.download(); },
        .stored = [](DownloadAnswers &test) { return test.kept(); },
        .change = renameSession,
        .arrived = sessionRenamed,
        .parts = parts,
    };
}

/// The changes of the listing's fields that say what to download, for the event downloaded, at this device's scale.
QList<Change> listingChanges(const Value &listing) {
    // The paths below name the first search result, which is why the next check requires that
    // result to be the event that is downloaded.
    const QString event = u"search_results[0].event."_s;
    EXPECT_EQ(listing["search_results"].toArray().value(0)["event"]["oid"], kEvent);
    const QStringList fields = {event + u"database_url"_s, event + u"database_size"_s, event + u"asset_packages"_s,
                                event + u"asset_packages."_s + stringWithScaledAssetPathString(u":size"_s)};
    QList<Change> changes;
    // Keeps the changes of the whole answer, of the listed fields and of whatever lies beneath the
    // last one. The dot added to the prefix keeps out a sibling whose name merely begins with the
    // same text.
    for (const Change &change : changesOf(listing)) {
        if (change.where == kWholeAnswer || fields.contains(change.where) ||
            change.where.startsWith(fields.last() + u'.'))
            changes.append(change);
    }
    return changes;
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        {
            .name = u"package_listing"_s,
            .path = u"/client/v3/apps/quillhaven/events"_s,
            .setUp = [](DownloadAnswers &test) { test.directory = KVQEventDirectoryBaseModel::make(test); },
            .changes =
                [](DownloadAnswers &test) {
                    return listingChanges(test.services.send(u"GET"_s, u"/client/v3/apps/quillhaven/events"_s).json);
                },
            .read =
                [](DownloadAnswers &test) {
                    // The listing has to be taken in before the download starts, since it updates
                    // the stored event from which download() works. Waiting for isLoading() to end
                    // keeps that order.
                    test.directory->loadData();
                    EXPECT_TRUE(waitUntil([&] { return !test.directory->isLoading(); }, kReaderLimit))
                        << "the listing never ended";
                    test.download();
                },
            // The database, downloaded anew whether the listing answers or not, may bring the renamed session before
            // the listing brings the name.
            .stored =
                [](DownloadAnswers &test) {
                    QStringList kept = test.kept();
                    // Only the value is blanked, so "database", tab, "Later 3" becomes "database",
                    // tab. A database that is lost altogether still shows, as its row is then
                    // missing.
                    for (QString &row : kept) {
                        if (row.startsWith(u"database\t"_s))
                            row = u"database\t"_s;
                    }
                    return kept;
                },
            .change =
                [](DownloadAnswers &test, int round) {
                    // The session travels in the database and the event's name in the listing, so
                    // both have to be changed for the arrival check to cover both answers.
                    renameSession(test, round);
                    test.services.changeEvent({{"name", u"Later %1"_s.arg(round)}}, kEvent);
                },
            .arrived =
                [](DownloadAnswers &test, int round) {
                    // The order matters: sessionRenamed() is true only when the event is stored,
                    // which makes it sound to dereference the event afterwards.
                    return sessionRenamed(test, round) && test.storedEvent(kEvent)->name == u"Later %1"_s.arg(round);
                },
            .parts = 8,
        },
        archiveRoute(
            u"package_database"_s, u"/databases/"_s,
            [](const Event &event) { return event.databaseUrl.value_or(QString()); }, 3),
        archiveRoute(
            u"package_assets"_s, u"-assets.zip"_s,
            [](const Event &event) { return PackageSource(std::make_shared<Event>(event)).urls().value(0); }, 2),
        archiveRoute(
            u"icon_pack"_s, u"/icons.zip"_s,
            [](const Event &event) { return PackageSource(std::make_shared<Event>(event)).urls().value(3); }, 2),
        archiveRoute(
            u"theme_graphics"_s, u"/graphics.zip"_s,
            [](const Event &event) { return PackageSource(std::make_shared<Event>(event)).urls().value(4); }, 2),
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(DownloadAnswers, routes);

/// The open sample event, whose sync is told to take a whole new database, while the services answer oddly.
class DatabaseAnswers : public testing::TestWithParam<Part>, public SampleEvent {
public:
    DatabaseAnswers() : SampleEvent({.sessions = 12}) {
        installPort<AlertPresenter, RecordingAlertPresenter>();
        // The observer is bound to the main thread, so the plain bool needs no lock. It is in
        // place before processing starts, so that no notice of a download's end is missed.
        notifications().observe(
            kKVQNotificationDownloadProgressUpdate, Owner(lifetime).onMainThread(), [this](const Notice &notice) {
                const auto state = DatabaseDownloadState(notice.userInfo[kDownloadStateKey].toInteger());
                ended |= state == DatabaseDownloadState::Finished || state == DatabaseDownloadState::Failed;
            });
        // Registered under the same identifier that sync() runs, and before processing starts.
        eventManager->addManualBackgroundProcessClass(KVQDownSyncOperation::operations, kKVQDownSyncOperation);
        eventManager->startProcessing();
        // This row is there to show what happens to bookmarks when the whole database is replaced:
        // the route lists it among what is stored and requires it after each change.
        insert(u"bookmarks"_s, {{"oid", "b1"}, {"entity_record_oid", "talk-3"}, {"updated_by", "C"}});
    }

    /// Runs the sync, which downloads the database that the services now demand, and waits until it has ended.
    void sync() {
        // Cleared before the process runs, or the end of an earlier download would satisfy the
        // first wait at once.
        ended = false;
        eventManager->runBackgroundProcessWithIdentifier(kKVQDownSyncOperation);
        EXPECT_TRUE(waitUntil([&] { return ended; }, kReaderLimit)) << "the database never came";
        // The end of the download is not the end of the sync. Only when the event manager is
        // running again does the method return, so that what is read next comes after the
        // replacement.
        EXPECT_TRUE(waitUntil([&] { return eventManager->isRunning(); }, kReaderLimit)) << "the sync never went on";
    }

    FakeClock clock;
    bool ended = false;
    // Declared last and so destroyed first, before the flag that the observer writes to.
    Lifetime lifetime;
};

// The round is not used. The parameter is there so that the function can serve directly as the
// route's prompt.
void demandDatabase(DatabaseAnswers &test, int) {
    test.services.demandFullDatabase();
}

const std::vector<Reader<DatabaseAnswers>> &databaseRoutes() {
    static const std::vector<Reader<DatabaseAnswers>> all = {
        {
            .name = u"full_database"_s,
            .path = u"/databases/"_s,
            .method = u"GET"_s,
            .setUp = [](DatabaseAnswers &test) { demandDatabase(test, 0); },
            .changes =
                [](DatabaseAnswers &test) {
                    // The archive's address is taken from the first database request that the
                    // services recorded, so one must have been made before the changes are built.
                    return archiveChanges(
                        test.services.send(u"GET"_s, test.services.requests(u"/databases/"_s).value(0).path).body);
                },
            .contentType = u"application/zip"_s,
            .read = [](DatabaseAnswers &test) { test.sync(); },
            .stored =
                [](DatabaseAnswers &test) {
                    // In SQL, joining text to NULL gives NULL, so ifnull keeps the row of a
                    // session without a name. The character 9 is the tab between key and value, as
                    // in "session talk-1", tab, name. Sorting by the whole text makes two lists
                    // comparable.
                    return test.column(u"SELECT 'session ' || oid || char(9) || ifnull(name, '') FROM activities "
                                       "UNION ALL SELECT 'bookmark ' || entity_record_oid || char(9) FROM bookmarks "
                                       "ORDER BY 1"_s);
                },
            .change =
                [](DatabaseAnswers &test, int round) {
                    // The row is changed before the database is demanded, so that the one then
                    // downloaded can hold the new name.
                    test.services.putRow(u"activities"_s, {{"oid", "talk-1"}, {"name", u"Later %1"_s.arg(round)}});
                    demandDatabase(test, round);
                },
            .arrived =
                [](DatabaseAnswers &test, int round) {
                    // Both halves are needed: the new name shows that the new database is in use,
                    // the bookmark that it was carried over. The comparison is with a list of one,
                    // so a doubled bookmark fails as well as a lost one.
                    return test.column(u"SELECT name FROM activities WHERE oid = 'talk-1'"_s) ==
                               QStringList{u"Later %1"_s.arg(round)} &&
                           test.column(u"SELECT entity_record_oid FROM bookmarks"_s) == QStringList{u"talk-3"_s};
                },
            .prompt = demandDatabase,
            .parts = 2,
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(DatabaseAnswers, databaseRoutes);

/// The map operation hands its transfers to the fixture's downloader.
struct FixtureMapTiles final : MapTileDownloader {
    bool downloadTilesForMap(const KVQMap::Ptr &map, const QString &url) override {
        return client->downloadTilesForMap(map, url);
    }
    // The one client serves both ways in: the map operation reaches it through this port, and
    // fetch() asks it directly whether tiles are needed.
    std::shared_ptr<KVQMapDownloadHTTPClient> client = std::make_shared<KVQMapDownloadHTTPClient>();
};

/// The open sample event's ground floor plan, whose tiles are fetched again each time its image is newer.
class MapTileAnswers : public testing::TestWithParam<Part>, public SampleEvent {
public:
    MapTileAnswers() : SampleEvent({.sessions = 12}) {
        eventManager->addManualBackgroundProcessClass(KVQMapDownloadOperation::operations, kKVQMapDownloadOperation);
        eventManager->startProcessing();
        notifications().observe(kKVQFileDownloadStateChanged, Owner(lifetime), [this](const Notice &notice) {
            // Assigned, not gathered: a notice of a start sets the flag back to false, and a
            // notice of any other state ends the wait, failure included.
            ended = notice.userInfo[kKVQFileDownloadProgressFlag].toInteger() != int(FileDownloadState::Started);
        });
    }

    // Read from the database at each call, so that a date just written by newImage() is seen.
    KVQMap::Ptr map() const { return KVQMap::findInDatabaseQueue(database, u"map-ground"_s); }

    /// Fetches the tiles when the map needs them, and waits until they are installed or have failed.
    void fetch() {
        // Cleared before the check, because the notice may come before the wait begins. When the
        // map needs no tiles there is nothing to wait for, and the method returns at once.
        ended = false;
        if (tiles.client->checkIfMapNeedsToFetchTiles(map()))
            EXPECT_TRUE(waitUntil([&] { return ended.load(); }, kReaderLimit)) << "the tiles never came";
    }

    /// The server's image is as new as the round says.
    void newImage(int minutes) const {
        // Only the map's row is changed, not the archive. A date newer than that of the installed
        // tiles is what makes the next fetch() ask for them.
        execute(database, u"UPDATE maps SET image_updated_at = '%1' WHERE oid = 'map-ground'"_s.arg(
                              imageDate(minutes).toString(u"yyyy-MM-dd HH:mm:ss"_s)));
    }
    static QDateTime imageDate(int minutes) {
        // Fixed to UTC, so that the result does not depend on the machine's time zone. For 3
        // minutes it is 00:03 on 1 January 2030.
        return QDateTime(QDate(2030, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(minutes * 60);
    }

    /// The tiles installed, a file a line with its content, and the image date that they are of.
    QStringList kept() const {
        QStringList lines;
        const std::optional<QDateTime> date = map()->cachedImageLastUpdatedAtSetting();
        // This row is present even when no date is stored, with an empty value, so a lost date
        // shows as a changed value.
        lines.append(u"image date\t"_s + (date ? date->toString(Qt::ISODate) : QString()));
        const QDir root(*tileFolderOfMap(*map()));
        for (QDirIterator files(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             files.hasNext();) {
            const QString path = files.next();
            const QByteArray hash =
                QCryptographicHash::hash(readFile(path).value_or(QByteArray()), QCryptographicHash::Md5);
            lines.append(root.relativeFilePath(path) + u'\t' + QString::fromLatin1(hash.toHex()));
        }
        for (QDirIterator files(Home::path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             files.hasNext();) {
            if (files.next().contains(kEscaped))
                lines.append(u"escaped "_s + files.filePath() + u'\t');
        }
        // Directory iteration promises no order, so the rows are sorted to make two lists
        // comparable.
        lines.sort();
        return lines;
    }

    FakeClock clock;
    FixtureMapTiles &tiles = installPort<MapTileDownloader, FixtureMapTiles>();
    // Atomic, because this observer is not bound to the main thread as that of DatabaseAnswers is,
    // while fetch() polls the flag.
    std::atomic<bool> ended = false;
    Lifetime lifetime;
};

// The prompt uses even minutes and the change odd ones, so the image date keeps rising. In round 3
// the prompt sets minute 6 and the change minute 7, and the prompt of round 4 sets minute 8. Were
// a date to repeat, the tiles would not count as outdated and nothing would be fetched.
const std::vector<Reader<MapTileAnswers>> &mapRoutes() {
    static const std::vector<Reader<MapTileAnswers>> all = {
        {
            .name = u"map_tiles"_s,
            .path = u"/tiles.zip"_s,
            .method = u"GET"_s,
            .changes =
                [](MapTileAnswers &test) {
                    return archiveChanges(test.services.send(u"GET"_s, test.map()->tilePackageUrl.value()).body);
                },
            .contentType = u"application/zip"_s,
            .read = [](MapTileAnswers &test) { test.fetch(); },
            .stored = [](MapTileAnswers &test) { return test.kept(); },
            .change = [](MapTileAnswers &test, int round) { test.newImage(2 * round + 1); },
            .arrived =
                [](MapTileAnswers &test, int round) {
                    // The date must be exactly that of this round's change, not of its prompt, and
                    // the tiles' folder must exist, since a recorded date alone does not show that
                    // tiles were unpacked.
                    return test.map()->cachedImageLastUpdatedAtSetting() == MapTileAnswers::imageDate(2 * round + 1) &&
                           QFileInfo(*tileFolderOfMap(*test.map()) + u"/tiles100"_s).isDir();
                },
            .prompt = [](MapTileAnswers &test, int round) { test.newImage(2 * round); },
            .parts = 2,
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(MapTileAnswers, mapRoutes);

} // namespace
} // namespace qh::test

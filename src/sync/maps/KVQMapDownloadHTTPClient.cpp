/*
 * Decides whether a map of the open event needs its tile archive, streams the archive into a
 * temporary file of that map and swaps the unpacked tiles in. A check resumes a paused entry
 * itself or hands the map to the background manager; downloadTilesForMap starts a fresh transfer.
 * The callbacks of a transfer hop to the main queue, where transferEnded turns the outcome into a
 * pause, a restart, a failure or an install on m_queue. The table, the transfers and the requests
 * share m_mutex, which is not recursive, so methods that lock, store or post are called with it
 * released.
 */
#include "sync/maps/KVQMapDownloadHTTPClient.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/ApplicationState.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/SafePath.h"
#include "platform/ZipArchive.h"
#include "platform/http/UrlError.h"
#include "sync/maps/KVQMapTiles.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <QDir>
#include <QFileInfo>

namespace qh {
namespace {

// The oid and etag are fields of a map's entry; the four byte counts are fields of the progress
// record inside it. These texts are written to the event's settings, so a renamed key would no
// longer find what an earlier run stored there.
const QString kOidKey = u"oid"_s;
const QString kEtagKey = u"etag"_s;
const QString kCurrentRequestBytesWritten = u"currentRequestBytesWritten"_s;
const QString kCurrentRequestExpectedBytes = u"currentRequestExpectedBytes"_s;
const QString kTotalBytesWritten = u"totalBytesWritten"_s;
const QString kTotalBytesExpected = u"totalBytesExpected"_s;
constexpr int kRangeNotSatisfiable = 416;
const QString kRangeFormat = u"bytes=%lld-%lld"_s;
/// A cached copy this many seconds older than the server's image still counts as current.
constexpr double kImageDateTolerance = -1;

MapDownloadEntryState stateOf(const Value::Object &entry) {
    return MapDownloadEntryState(entry.value(kMapDownloadStateFlagKey).toInteger());
}

// The state is kept as a plain number because the table is stored as JSON; the values of the
// enumerators are therefore part of the stored form.
void setState(Value::Object &entry, MapDownloadEntryState state) {
    entry[kMapDownloadStateFlagKey] = int(state);
}

/// How many entries the folder holds; 0 when it cannot be listed.
qsizetype entryCount(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

// Qt gives 0 for a file that does not exist, which startTransfer takes as nothing to continue.
qint64 fileSize(const QString &path) {
    return QFileInfo(path).size();
}

// A failed removal is logged and not reported to the caller, which carries on either way.
void removeLogged(const QString &path) {
    if (const MaybeError error = removePath(path))
        logWarn("Could not remove %@: %@", path, *error);
}

/// The device has the tiles of the map's present image.
bool tilesAreCurrent(const KVQMap &map) {
    // Tiles not yet installed have no image date to read, and their lack of one is no fault.
    const MaybeText folder = tileFolderOfMap(map);
    // The folder is looked at before the date, since the date is a setting of its own and may
    // outlast the tiles it was written for.
    if (!folder || !QFileInfo(*folder).isDir() || entryCount(*folder) < 3)
        return false;
    const std::optional<QDateTime> cached = map.cachedImageLastUpdatedAtSetting();
    // In seconds, with their fractions: an image 1.5 s newer is newer.
    const double interval = cached && map.imageUpdatedAt ? double(map.imageUpdatedAt->msecsTo(*cached)) / 1000 : 0;
    // The interval is negative when the cached copy is older. A copy 0.8 s older gives -0.8 and is
    // current, one 1.5 s older gives -1.5 and is not. When the map names no image date the
    // interval is 0, so any recorded date will do.
    return cached && interval >= kImageDateTolerance;
}

} // namespace

KVQMapDownloadHTTPClient::KVQMapDownloadHTTPClient() : m_eventOid(Event::selectedEventOid()) {
    // In a constructor weak_from_this() is still empty, so these observers hold a bare `this`.
    // m_lifetime bounds them, which is why the destructor resets it before anything else.
    notifications().observe(kApplicationWillResignActive, m_lifetime, [this](const Notice &) { willResignActive(); });
    notifications().observe(kApplicationWillTerminate, m_lifetime, [this](const Notice &) { willTerminate(); });
    notifications().observe(kApplicationDidBecomeActive, m_lifetime, [this](const Notice &) { didBecomeActive(); });
}

KVQMapDownloadHTTPClient::~KVQMapDownloadHTTPClient() {
    m_lifetime.reset();
    // Whoever waits for these transfers hears that they stopped; their partial archives stay on disk, to be continued.
    recordPauses();
    // No owner is left by now, so the callbacks of these transfers fail to lock their weak pointer
    // and transferEnded does not run for them. The pause has to be posted from here.
    for (const auto &[oid, transfer] : m_transfers) {
        transfer.handle.cancel();
        post(oid, int(FileDownloadState::Paused));
    }
}

// Gives a folder of its own to each map, so that removing it after an install leaves the partial
// archives of other maps alone. For the oid "m7" it is "map_tile_tmp_m7", with the archive
// "tiles-m7.zip" inside; an oid that is no plain path component gives no path.
MaybeText KVQMapDownloadHTTPClient::temporaryFolderForMap(const QString &mapOid) {
    return isPlainPathComponent(mapOid) ? childPath(Home::temporaryFolder(), u"map_tile_tmp_"_s + mapOid)
                                        : std::nullopt;
}

MaybeText KVQMapDownloadHTTPClient::archivePathForMap(const QString &mapOid) {
    const MaybeText folder = temporaryFolderForMap(mapOid);
    return folder ? childPath(*folder, u"%1-%2.zip"_s.arg(u"tiles"_s, mapOid)) : std::nullopt;
}

void KVQMapDownloadHTTPClient::setDelegate(std::weak_ptr<KVQMapDownloadHttpClientDelegate> delegate) {
    const std::scoped_lock lock(m_mutex);
    m_delegate = std::move(delegate);
}

// Call it without m_mutex held: windingDown listens to these posts and takes that lock. The sender
// is passed along so that an observer can listen to this downloader alone.
void KVQMapDownloadHTTPClient::post(const QString &mapOid, int flag) {
    notifications().post(kKVQFileDownloadStateChanged,
                         {{kKVQFileDownloadProgressFlag, flag}, {kKVQFileDownloadIdentifierKey, mapOid}}, this);
}

bool KVQMapDownloadHTTPClient::checkIfMapNeedsToFetchTiles(const KVQMap::Ptr &map) {
    // The stored table is read once, before the first decision, so that a pause from an earlier
    // run is seen below. Loading takes m_mutex itself and so comes before any lock here.
    std::call_once(m_loading, [this] { loadDownloadInfoTableFromDatabase(); });
    if (!map || !lf_hasText(map->oid) || !lf_hasText(map->tilePackageUrl) || checkIfTilesAreBeingFetchedForMap(map))
        return false;
    const QString oid = *map->oid;

    MapDownloadEntryState state;
    {
        const std::scoped_lock lock(m_mutex);
        // An entry that is already there keeps its state; only a map unknown so far is marked as
        // checked. That is how a stored pause gets through to the resume below.
        auto [entry, isNew] = m_downloadInfoTable.try_emplace(oid);
        if (isNew)
            setState(entry->second, MapDownloadEntryState::Checked);
        state = stateOf(entry->second);
    }
    // A pause is taken up before the tiles are looked at, and without the background manager,
    // since the partial archive is already on disk.
    if (state == MapDownloadEntryState::Paused) {
        resumeDownloadForMap(map);
        return true;
    }

    if (tilesAreCurrent(*map)) {
        const std::scoped_lock lock(m_mutex);
        // With current tiles there is nothing to track, and the entry made above goes again.
        m_downloadInfoTable.erase(oid);
        return false;
    }
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager()) {
        {
            const std::scoped_lock lock(m_mutex);
            // Noted before the operation is handed over, so that a second check in the meantime
            // finds the map as being fetched and does not ask twice. downloadTilesForMap takes the
            // note away.
            m_requested.insert(oid);
        }
        manager->runBackgroundProcessWithIdentifier(
            kKVQMapDownloadOperation, {{kMapToDownloadKey, map}, {kTilePackageUrlKey, *map->tilePackageUrl}});
    }
    return true;
}

bool KVQMapDownloadHTTPClient::checkIfTilesAreBeingFetchedForMap(const KVQMap::Ptr &map) const {
    if (!map || !lf_hasText(map->oid))
        return false;
    const std::scoped_lock lock(m_mutex);
    // A request is matched by the map's oid, a running transfer by its address. Two maps that name
    // the same package therefore both count as being fetched while either one is transferred.
    if (m_requested.contains(*map->oid) ||
        std::ranges::any_of(m_transfers, [&](const auto &pair) { return pair.second.url == map->tilePackageUrl; }))
        return true;
    const auto entry = m_downloadInfoTable.find(*map->oid);
    // An entry without a state, or with 0, counts as under way, and so does a resumed one, which
    // covers the time between the resume and the listing of its transfer. Checked and paused
    // entries do not count by themselves.
    return entry != m_downloadInfoTable.end() &&
           (!entry->second.contains(kMapDownloadStateFlagKey) || entry->second[kMapDownloadStateFlagKey] == 0 ||
            stateOf(entry->second) == MapDownloadEntryState::Resumed);
}

void KVQMapDownloadHTTPClient::checkIfAnyMapsNeedToFetchTiles() {
    for (const KVQMap::Ptr &map : KVQMap::allObjectsInDatabaseQueue(currentEventDatabaseQueue())) {
        // Only maps of the image type are considered, whatever the case of the type's letters; a
        // map without a type is passed over.
        if (map->mapType && map->mapType->compare(kMapTypeImage, Qt::CaseInsensitive) == 0)
            checkIfMapNeedsToFetchTiles(map);
    }
}

bool KVQMapDownloadHTTPClient::downloadTilesForMap(const KVQMap::Ptr &map, const QString &url) {
    // The operation may have waited behind another for the same map, which has brought the tiles meanwhile.
    if (map && map->oid) {
        const std::scoped_lock lock(m_mutex);
        // The request is answered now, whatever follows. Were the note left behind on an early
        // return, later checks would take the map as being fetched and never ask again.
        m_requested.remove(*map->oid);
        if (m_transfers.contains(*map->oid))
            return false;
    }
    if (map && tilesAreCurrent(*map))
        return false;
    return startTransfer(map, url, false);
}

void KVQMapDownloadHTTPClient::resumeDownloadForMap(const KVQMap::Ptr &map) {
    {
        const std::scoped_lock lock(m_mutex);
        // The state changes before the transfer starts, so that a check from another thread does
        // not resume the same map again. The caller has made sure of the oid and the address,
        // which are read here without a test.
        setState(m_downloadInfoTable[*map->oid], MapDownloadEntryState::Resumed);
    }
    startTransfer(map, *map->tilePackageUrl, true);
}

bool KVQMapDownloadHTTPClient::startTransfer(const KVQMap::Ptr &map, const QString &url, bool isResume) {
    if (!map || !map->oid)
        return false;
    const QString oid = *map->oid;
    {
        const std::scoped_lock lock(m_mutex);
        m_requested.remove(oid);
    }
    logInfo("starting tile set download for map %@", oid);
    const MaybeText temporaryFolder = temporaryFolderForMap(oid);
    const MaybeText archive = archivePathForMap(oid);
    // Server data names these folders, and they are deleted later: refuse anything but a plain name.
    if (!temporaryFolder || !archive || !tileFolderOfMap(*map)) {
        logWarn("Refusing the tiles of map %@, whose name is not a plain folder name", oid);
        post(oid, int(FileDownloadState::Failed));
        return false;
    }
    if (const MaybeError error = makeFolder(*temporaryFolder))
        logWarn("Could not make %@: %@", *temporaryFolder, *error);

    HttpRequest request{.url = url};
    // A resume whose partial archive is gone or empty becomes a fresh transfer, with its state set
    // back to checked below.
    const bool continues = isResume && fileSize(*archive) > 0;
    {
        const std::scoped_lock lock(m_mutex);
        Value::Object &entry = m_downloadInfoTable[oid];
        if (continues) {
            request = continuationOf(request, *archive, entry.value(kEtagKey).asText());
            // From what the device holds to the whole archive's length, once that is known; a server reads an end at
            // the length as the rest of the file.
            const qint64 expected =
                entry.value(kMapDownloadProgressInfoKey).toObject().value(kTotalBytesExpected).toInteger();
            // With 400 bytes on disk and a known length of 1000 the header is "bytes=400-1000".
            // Without a recorded length, or with one no greater than the file, the request stays
            // as continuationOf made it.
            if (expected > fileSize(*archive))
                request.headers.set(u"Range"_s, formatText(kRangeFormat, fileSize(*archive), expected));
        } else {
            // A fresh transfer owes nothing to what an earlier one counted.
            setState(entry, MapDownloadEntryState::Checked);
            entry.remove(kMapDownloadProgressInfoKey);
            entry.remove(kEtagKey);
        }
    }
    // The leftover goes before the size is taken below, so that a fresh transfer starts counting
    // from 0.
    if (!continues)
        removeLogged(*archive);
    post(oid, int(FileDownloadState::Started));

    // Taken before the transfer writes anything: the progress callback subtracts it to tell this
    // request's bytes from those already held.
    const qint64 startSize = fileSize(*archive);
    // The callbacks hold the downloader weakly, so a running transfer does not keep it alive, and
    // one that outlives it ends without effect.
    const std::weak_ptr weak = weak_from_this();
    HttpTransfer::Options options{.outputPath = *archive};
    // The archive may be continued only while the server serves the same file.
    options.head = [weak, oid](const HttpResponse &response) {
        mainQueue().async([=] {
            if (const auto self = weak.lock(); self && response.isSuccess())
                self->rememberEtag(oid, response.headers.value(u"ETag"_s));
        });
    };
    options.progress = [weak, oid, startSize](qint64 read, std::optional<qint64> expected) {
        mainQueue().async([=] {
            if (const auto self = weak.lock())
                self->progressCallBackForMap(oid, startSize, read, expected);
        });
    };
    options.completion = [weak, map](HttpResult result) {
        mainQueue().async([weak, map, result = std::move(result)]() mutable {
            if (const auto self = weak.lock())
                self->transferEnded(map, std::move(result));
        });
    };
    // The lock spans both the start and the insertion. A transfer that ends at once is handled on
    // the main queue, where transferEnded waits for this lock; otherwise it could erase the entry
    // before it was inserted, and the ended transfer would stay listed.
    const std::scoped_lock lock(m_mutex);
    m_transfers.insert_or_assign(oid, Transfer{url, HttpTransfer::start(request, std::move(options))});
    return true;
}

void KVQMapDownloadHTTPClient::progressCallBackForMap(const QString &mapOid, qint64 startSize, qint64 totalBytesWritten,
                                                      std::optional<qint64> expected) {
    std::shared_ptr<KVQMapDownloadHttpClientDelegate> delegate;
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_downloadInfoTable.find(mapOid);
        // A late callback can arrive after a failure or an install has erased the entry; it must
        // not bring the entry back.
        if (found == m_downloadInfoTable.end())
            return;
        Value::Object &entry = found->second;
        entry[kOidKey] = mapOid;
        Value::Object record = entry.value(kMapDownloadProgressInfoKey).toObject();
        // The counts of the transfer cover what the archive held before it began.
        record[kTotalBytesWritten] = startSize;
        record[kCurrentRequestBytesWritten] = totalBytesWritten - startSize;
        if (expected) {
            record[kCurrentRequestExpectedBytes] = *expected - startSize;
            record[kTotalBytesExpected] = *expected;
        }
        entry[kMapDownloadProgressInfoKey] = record;
        delegate = m_delegate.lock();
    }
    // Without a length there is nothing to divide by.
    if (delegate && expected && *expected > 0) {
        const float progress = std::clamp(float(totalBytesWritten) / float(*expected), 0.0f, 1.0f);
        // Called with the lock released, so that the delegate may call back into the downloader.
        // The strong pointer taken under the lock keeps it alive for the call.
        delegate->clientDidUpdateDownloadProgress(*this, progress, mapOid);
    }
}

void KVQMapDownloadHTTPClient::transferEnded(const KVQMap::Ptr &map, HttpResult result) {
    const QString oid = *map->oid;
    {
        const std::scoped_lock lock(m_mutex);
        // The transfer leaves the list before any outcome is posted, because windingDown stops
        // listening once it finds the list empty.
        m_transfers.erase(oid);
    }
    // Cancellation arrives as an error too, so it is sorted out first; as a failure it would cost
    // the partial archive that a resume needs.
    if (result.error && result.error->is(kUrlErrorDomain, kUrlErrorCancelled))
        return downloadDidCancelForMap(map, result.response);
    if (result.response && result.response->statusCode == kRangeNotSatisfiable) {
        // The archive on the server is no longer the one whose start we hold.
        if (const MaybeText archive = archivePathForMap(oid))
            removeLogged(*archive);
        // The new transfer is no resume, so it sends no range and clears the recorded counts and
        // etag.
        startTransfer(map, *map->tilePackageUrl, false);
        return;
    }
    if (result.error || !result.response || !result.response->isSuccess())
        return failTransfer(map, result.error ? result.error->description()
                                              : u"status %1"_s.arg(result.response ? result.response->statusCode : 0));
    // Unpacking and moving the tiles goes to the serial queue, which keeps the main thread free
    // and lets one install finish before the next begins.
    m_queue.async([weak = weak_from_this(), map] {
        if (const auto self = weak.lock())
            self->installTiles(map);
    });
}

void KVQMapDownloadHTTPClient::failTransfer(const KVQMap::Ptr &map, const QString &why) {
    const QString oid = *map->oid;
    {
        const std::scoped_lock lock(m_mutex);
        // Without an entry the next check treats the map as new and asks for the whole archive.
        // That fits the removal of the partial file below.
        m_downloadInfoTable.erase(oid);
    }
    persistDownloadInfo();
    // The tiles installed before stay: an offline visitor still has a floor plan.
    if (const MaybeText archive = archivePathForMap(oid))
        removeLogged(*archive);
    logWarn("Tiles for map %@ did not successfully get downloaded.", oid);
    logDebug("The tiles of map %@ failed with %@", oid, why);
    post(oid, int(FileDownloadState::Failed));
}

void KVQMapDownloadHTTPClient::installTiles(const KVQMap::Ptr &map) {
    const QString oid = *map->oid;
    // Both paths are read without a test because startTransfer refuses an oid that gives none.
    const QString temporaryFolder = *temporaryFolderForMap(oid);
    const QString archive = *archivePathForMap(oid);
    const MaybeText tileFolder = tileFolderOfMap(*map);
    // Every way out of the install goes through here, so that the temporary folder and the entry
    // go in each case. The outcome is posted last, when the files, the stored table and the image
    // date are settled.
    const auto finish = [&](bool installed) {
        removeLogged(temporaryFolder);
        {
            const std::scoped_lock lock(m_mutex);
            m_downloadInfoTable.erase(oid);
        }
        persistDownloadInfo();
        if (installed) {
            logInfo("Tiles for map %@ successfully downloaded!", oid);
            // The date is what tilesAreCurrent compares later, and it is written only after a
            // successful install, so a failed one is tried again. A map without an image date gets
            // the present time; an image date more than a second later than that then calls for
            // new tiles.
            map->setCachedImageLastUpdatedAtSetting(map->imageUpdatedAt.value_or(QDateTime::currentDateTimeUtc()));
        } else {
            logWarn("Tiles for map %@ failed!", oid);
        }
        post(oid, int(installed ? FileDownloadState::Finished : FileDownloadState::Failed));
    };
    if (!tileFolder)
        return finish(false);

    // The new tiles are unpacked beside the old ones, which stay until the new ones are in place.
    const QString incoming = *tileFolder + u".incoming"_s;
    const QString previous = *tileFolder + u".previous"_s;
    // An install that was cut short may have left a half-filled folder under this name, and its
    // files must not mix with the new ones.
    removeLogged(incoming);
    const ZipExtraction extraction = extractZip(archive, incoming, false);
    removeLogged(archive);
    // An archive that unpacks without error but holds no "tiles100" folder is turned down as well,
    // while the installed tiles are still untouched.
    if (extraction.error || !QFileInfo(incoming + u"/tiles100"_s).isDir()) {
        if (extraction.error)
            logError("unzipZipArchive failed (%@ -> %@): %@", archive, incoming, extraction.error);
        logWarn("Failed to unzip map tiles for map oid: %@", oid);
        removeLogged(incoming);
        return finish(false);
    }
    // Clears the name for the move below. This waits until the new tiles are unpacked, so a bad
    // archive removes nothing here.
    removeLogged(previous);
    const bool hadTiles = QFileInfo::exists(*tileFolder);
    // The old tiles are moved aside and then the new ones in. If the first move fails, the second
    // is not tried and the old tiles stay where they are.
    MaybeError error = hadTiles ? movePath(*tileFolder, previous) : std::nullopt;
    if (!error)
        error = movePath(incoming, *tileFolder);
    if (error) {
        logWarn("Could not install the tiles of map %@: %@", oid, *error);
        // The old tiles go back only if they had been moved away and nothing took their place;
        // after a failed first move they are still in the folder.
        if (hadTiles && !QFileInfo::exists(*tileFolder))
            movePath(previous, *tileFolder);
        removeLogged(incoming);
        return finish(false);
    }
    removeLogged(previous);
    finish(true);
}

void KVQMapDownloadHTTPClient::downloadDidCancelForMap(const KVQMap::Ptr &map,
                                                       const std::optional<HttpResponse> &response) {
    const QString oid = *map->oid;
    const MaybeText archive = archivePathForMap(oid);
    {
        const std::scoped_lock lock(m_mutex);
        const auto found = m_downloadInfoTable.find(oid);
        // A transfer whose entry is gone has nothing to resume, so no pause is posted or stored.
        if (found == m_downloadInfoTable.end())
            return;
        Value::Object &entry = found->second;
        Value::Object record = entry.value(kMapDownloadProgressInfoKey).toObject();
        // The size on disk is recorded rather than the last progress count, because a resume
        // continues from the file.
        record[kTotalBytesWritten] = archive ? fileSize(*archive) : 0;
        // A zero here also keeps the entry in the stored table: persistDownloadInfo leaves out a
        // record whose request count is above zero and equals the expected one.
        record[kCurrentRequestBytesWritten] = 0;
        entry[kMapDownloadProgressInfoKey] = record;
        entry[kOidKey] = oid;
        // The partial archive may be continued only while the server still serves the same file.
        if (response && response->isSuccess())
            entry[kEtagKey] = response->headers.value(u"ETag"_s);
        setState(entry, MapDownloadEntryState::Paused);
    }
    post(oid, int(FileDownloadState::Paused));
    persistDownloadInfo();
}

// The tag arrives with the head of the response, before the body ends, so it is on record even
// when the app closes in mid-transfer and no cancellation is answered. An entry erased meanwhile
// is not made anew.
void KVQMapDownloadHTTPClient::rememberEtag(const QString &mapOid, const MaybeText &etag) {
    const std::scoped_lock lock(m_mutex);
    if (const auto found = m_downloadInfoTable.find(mapOid); found != m_downloadInfoTable.end())
        found->second[kEtagKey] = etag;
}

void KVQMapDownloadHTTPClient::recordPauses() {
    // The settings are those of the event selected now. After a switch, storing the table would
    // write this event's maps into the settings of the other.
    if (Event::selectedEventOid() != m_eventOid)
        return;
    bool isPaused = false;
    {
        const std::scoped_lock lock(m_mutex);
        for (const auto &[oid, transfer] : m_transfers) {
            const auto found = m_downloadInfoTable.find(oid);
            const MaybeText archive = archivePathForMap(oid);
            // An entry that has gone, or an oid without a path, leaves nothing to continue, and
            // the other transfers are still recorded.
            if (found == m_downloadInfoTable.end() || !archive)
                continue;
            Value::Object &entry = found->second;
            Value::Object record = entry.value(kMapDownloadProgressInfoKey).toObject();
            record[kTotalBytesWritten] = fileSize(*archive);
            record[kCurrentRequestBytesWritten] = 0;
            entry[kMapDownloadProgressInfoKey] = record;
            entry[kOidKey] = oid;
            setState(entry, MapDownloadEntryState::Paused);
            isPaused = true;
        }
    }
    // Stored after the lock is released, since persistDownloadInfo takes it again, and only when
    // some entry has changed.
    if (isPaused)
        persistDownloadInfo();
}

// Cancels each transfer from this address but leaves it in the list; transferEnded removes it when
// the cancellation is answered, so the loop is not disturbed.
void KVQMapDownloadHTTPClient::cancelDownload(const QString &url) {
    const std::scoped_lock lock(m_mutex);
    for (const auto &[oid, transfer] : m_transfers) {
        if (transfer.url == url)
            transfer.handle.cancel();
    }
}

void KVQMapDownloadHTTPClient::pauseDownloads() {
    const std::scoped_lock lock(m_mutex);
    for (const auto &[oid, transfer] : m_transfers)
        transfer.handle.cancel();
}

void KVQMapDownloadHTTPClient::persistDownloadInfo() {
    Value::Array entries;
    {
        // The entries are copied under the lock and written to the settings after it, so the other
        // threads do not wait for the database.
        const std::scoped_lock lock(m_mutex);
        for (const auto &[oid, entry] : m_downloadInfoTable) {
            const Value record = entry.value(kMapDownloadProgressInfoKey);
            // An entry with 600 of 600 bytes for its request is complete and left out; one with 0
            // or 300 of 600, or with no progress record at all, is kept.
            const bool isComplete = record.isObject() && record[kCurrentRequestBytesWritten].toInteger() > 0 &&
                                    record[kCurrentRequestBytesWritten] == record[kCurrentRequestExpectedBytes];
            if (!isComplete)
                entries.append(entry);
        }
    }
    KVQSettingsHelper::setValue(stringWithJsonObject(entries), kMapsDownloadInfoSetting, true, SettingsType::Event);
}

void KVQMapDownloadHTTPClient::loadDownloadInfoTableFromDatabase() {
    const MaybeText stored = KVQSettingsHelper::settingValueForName(kMapsDownloadInfoSetting, SettingsType::Event);
    if (!lf_hasText(stored))
        return;
    const std::scoped_lock lock(m_mutex);
    for (const Value &element : objectFromJSONString(*stored).toArray()) {
        Value::Object entry = element.toObject();
        const MaybeText oid = entry.value(kOidKey).asText();
        // Entries are stored as a plain list, so the oid inside is the only link back to the map.
        // It is written with the first progress, a cancellation or a recorded pause; an entry that
        // had none of these is dropped here.
        if (!lf_hasText(oid))
            continue;
        // A transfer that was running when the app ended is paused now: its partial archive waits for a resume.
        if (stateOf(entry) == MapDownloadEntryState::Resumed)
            setState(entry, MapDownloadEntryState::Paused);
        m_downloadInfoTable.insert_or_assign(*oid, entry);
    }
}

void KVQMapDownloadHTTPClient::willResignActive() {
    m_shouldAllowFetching = false;
    {
        const std::scoped_lock lock(m_mutex);
        // The transfers wind down as the app is left, and each says how it ended, until none is left.
        if (!m_transfers.empty() && !m_windingDown.isConnected())
            m_windingDown = notifications().observeFrom(this, kKVQFileDownloadStateChanged, m_lifetime,
                                                        [this](const Notice &notice) { windingDown(notice); });
    }
    pauseDownloads();
}

void KVQMapDownloadHTTPClient::windingDown(const Notice &notice) {
    switch (FileDownloadState(notice.userInfo[kKVQFileDownloadProgressFlag].toInteger())) {
    case FileDownloadState::Finished:
        logInfo("Map Download Finished During Backgrounding");
        break;
    case FileDownloadState::Failed:
        logInfo("Map Download Failed During Backgrounding");
        break;
    case FileDownloadState::Paused:
        logInfo("Map Download Paused During Backgrounding");
        break;
    default:
        // Other states, such as a start, end no transfer and leave the observer in place.
        return;
    }
    const std::scoped_lock lock(m_mutex);
    // Another transfer may still be ending, so the observer goes only with the last one.
    if (m_transfers.empty())
        m_windingDown.disconnect();
}

void KVQMapDownloadHTTPClient::willTerminate() {
    m_shouldAllowFetching = false;
    // The cancellations are answered on a later turn of the event loop, which does not come at the end.
    recordPauses();
    pauseDownloads();
}

void KVQMapDownloadHTTPClient::didBecomeActive() {
    // The check reads the database and may start transfers, so it runs on the serial queue. There
    // it also comes after any install queued earlier, whose tiles and image date it can then see.
    // Paused maps are resumed by this check.
    m_queue.async([weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->m_shouldAllowFetching = true;
            self->checkIfAnyMapsNeedToFetchTiles();
        }
    });
}

void KVQMapDownloadHTTPClient::handleThemeSyncFinished() {
    // While the app is inactive the check is skipped; didBecomeActive makes it on the return.
    if (m_shouldAllowFetching)
        checkIfAnyMapsNeedToFetchTiles();
}

} // namespace qh

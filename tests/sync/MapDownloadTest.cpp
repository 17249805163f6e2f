/*
 * Drives the map downloader from the check for newer tiles to their unpacking on disk, against a
 * test server that can stall, cut off or spoil the archive. The state notices posted on the way
 * are collected by the fixture, and outcome() takes them out one ending at a time, so a test calls
 * it once for a transfer it has started, or a later call answers with the old ending. restart()
 * stands for a new start of the app: what the new downloader knows must then come from the
 * device's files and database.
 */
#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "model/places/KVQMap.h"
#include "platform/ApplicationState.h"
#include "platform/Files.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/model/TestEvent.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/maps/KVQMapDownloadHTTPClient.h"
#include "sync/maps/KVQMapTiles.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// What the downloader last told of a transfer.
struct Progress final : KVQMapDownloadHttpClientDelegate {
    void clientDidUpdateDownloadProgress(KVQMapDownloadHTTPClient &, float progress, const QString &) override {
        latest = progress;
    }
    float latest = 0;
};

/// The map operation hands its transfers to whichever downloader the test has made last.
struct TestMapTiles final : MapTileDownloader {
    // The weak pointer keeps no downloader alive: once the fixture has dropped its own, a transfer
    // asked for here is refused with false instead of reaching a dead object.
    bool downloadTilesForMap(const KVQMap::Ptr &map, const QString &url) override {
        const auto client = downloader.lock();
        return client && client->downloadTilesForMap(map, url);
    }
    void cancelDownload(const QString &url) override {
        if (const auto client = downloader.lock())
            client->cancelDownload(url);
    }
    std::weak_ptr<KVQMapDownloadHTTPClient> downloader;
};

struct MapDownload : testing::Test, SampleEvent {
    // The observer stands before restart() so that states told by the first downloader are caught
    // too. Requests made during this setup are cleared last, so counts in the tests begin at zero.
    MapDownload() {
        eventManager->addManualBackgroundProcessClass(KVQMapDownloadOperation::operations, kKVQMapDownloadOperation);
        eventManager->startProcessing();
        notifications().observe(kKVQFileDownloadStateChanged, m_lifetime, [this](const Notice &notice) {
            const std::scoped_lock lock(m_mutex);
            m_states.append(int(notice.userInfo[kKVQFileDownloadProgressFlag].toInteger()));
        });
        restart();
        services.clearRequests();
    }

    /// A new downloader, as when the app starts again.
    void restart() {
        // The new downloader is built before the assignment releases the old one, so for a moment
        // both exist; the port points at the new one afterwards.
        client = std::make_shared<KVQMapDownloadHTTPClient>();
        tiles.downloader = client;
    }

    /// Waits for the next state that ends a transfer, and answers it.
    int outcome() {
        std::optional<int> ended;
        EXPECT_TRUE(waitUntil([&] {
            const std::scoped_lock lock(m_mutex);
            // m_seen outlives the call, and the step past an ending still happens, so an ending is
            // answered once. With Started, Finished, Started, Paused recorded, the first call
            // answers Finished and leaves m_seen at 2, the second answers Paused.
            for (; m_seen < m_states.size() && !ended; ++m_seen) {
                if (m_states[m_seen] != int(FileDownloadState::Started))
                    ended = m_states[m_seen];
            }
            return ended.has_value();
        }));
        return ended.value_or(-1);
    }

    // Tests change the row by SQL between calls, so the map is looked up anew instead of being
    // kept.
    KVQMap::Ptr map() const { return KVQMap::findInDatabaseQueue(database, u"map-ground"_s); }
    QString tile(const QString &name) const { return *tileFolderOfMap(*map()) + u'/' + name; }
    qsizetype archiveRequests() const { return services.requests(u"ground-floor/tiles.zip"_s).size(); }
    /// The server's image is newer than the one the device has.
    void changeImage() const {
        execute(database, u"UPDATE maps SET image_updated_at = '2030-01-01 00:00:00' WHERE oid = 'map-ground'"_s);
    }

    TestMapTiles &tiles = installPort<MapTileDownloader, TestMapTiles>();
    std::shared_ptr<KVQMapDownloadHTTPClient> client;

private:
    std::mutex m_mutex;
    QList<int> m_states;
    qsizetype m_seen = 0;
    // Declared last and so destroyed first: the observer tied to it uses the mutex and the list
    // above.
    Lifetime m_lifetime;
};

TEST_F(MapDownload, InstallsTheArchiveOnceAndThenAnswersThatTheTilesAreCurrent) {
    {
        // A map that has no tiles yet lacks their image date as it should, and nothing says otherwise.
        const LogRecorder log;
        EXPECT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
        EXPECT_EQ(outcome(), int(FileDownloadState::Finished));
        EXPECT_FALSE(log.contains(u"Map Setting not found"_s)) << log.text().toStdString();
    }
    // One tile of each scale, the folder's number being 100 times two to the power of z: -2 gives
    // 25, -1 gives 50, 0 gives 100.
    for (const QString name : {"tiles25/z-2x0y0.png", "tiles50/z-1x4y3.png", "tiles100/z0x9y6.png"})
        EXPECT_FALSE(QImage(tile(name)).isNull()) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(*KVQMapDownloadHTTPClient::temporaryFolderForMap(u"map-ground"_s)));

    restart();
    // The new downloader has seen no transfer, so this answer rests on what the first one left on
    // the device; the count below shows that the archive was not requested again.
    EXPECT_FALSE(client->checkIfMapNeedsToFetchTiles(map()));
    EXPECT_FALSE(client->checkIfTilesAreBeingFetchedForMap(map()));
    EXPECT_EQ(archiveRequests(), 1);
}

// The device keeps the image date of its tiles to the millisecond, as dates are kept, and fetches an image that is
// more than a second newer.
TEST_F(MapDownload, AnImageMoreThanASecondNewerIsFetchedAgain) {
    execute(database, u"UPDATE maps SET image_updated_at = '2026-01-12 09:30:00.250' WHERE oid = 'map-ground'"_s);
    ASSERT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
    ASSERT_EQ(outcome(), int(FileDownloadState::Finished));
    // The columns are joined into one text, which a null value or updated_by would make null as a
    // whole; the closing 1 says that updated_at is set. One element in the list also means a
    // single row.
    EXPECT_EQ(column(u"SELECT value || ' ' || updated_by || ' ' || (updated_at IS NOT NULL) FROM map_settings "
                     "WHERE map_oid = 'map-ground' AND name = 'map.imageLastUpdatedAt'"_s),
              QStringList{"2026-01-12 09:30:00.250 C 1"});

    // Against the stored 09:30:00.250 these are 0.9, 1.0 and 1.5 seconds newer, so exactly one
    // second is not enough. Milliseconds matter: a stored date cut to 09:30:00 would have the
    // first case fetched, at 1.15 seconds.
    const struct {
        const char *imageDate;
        bool isFetched;
    } cases[] = {
        {"2026-01-12 09:30:01.150", false},
        {"2026-01-12 09:30:01.250", false},
        {"2026-01-12 09:30:01.750", true},
    };
    for (const auto &[imageDate, isFetched] : cases) {
        execute(database, u"UPDATE maps SET image_updated_at = '%1' WHERE oid = 'map-ground'"_s.arg(
                              QLatin1StringView(imageDate)));
        restart();
        EXPECT_EQ(client->checkIfMapNeedsToFetchTiles(map()), isFetched) << imageDate;
    }
    // Only the last case starts a transfer, and no later restart() cuts it off, so its ending can
    // be awaited here.
    EXPECT_EQ(outcome(), int(FileDownloadState::Finished));
}

TEST_F(MapDownload, AfterAPauseAndARestartFetchesOnlyTheRest) {
    const qsizetype length = services.send(u"GET"_s, map()->tilePackageUrl.value()).body.size();
    // With an archive of 1000 bytes the server would stop after 300, and the second request would
    // ask for bytes=300-1000.
    const int cut = int(length * 0.3);
    services.stall({.path = u"ground-floor/tiles.zip"_s}, cut);
    services.clearRequests();
    ASSERT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
    const QString archive = *KVQMapDownloadHTTPClient::archivePathForMap(u"map-ground"_s);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(archive).size() == cut; }));
    EXPECT_TRUE(client->checkIfTilesAreBeingFetchedForMap(map()));
    // A map whose transfer is running is not fetched a second time, though its tiles are still
    // missing.
    EXPECT_FALSE(client->checkIfMapNeedsToFetchTiles(map()));

    client->pauseDownloads();
    EXPECT_EQ(outcome(), int(FileDownloadState::Paused));
    services.clearFaults();
    restart();
    EXPECT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
    EXPECT_EQ(outcome(), int(FileDownloadState::Finished));

    const auto requests = services.requests(u"ground-floor/tiles.zip"_s);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[0].headers.contains(u"range"_s));
    // From what the device holds to the archive's whole length.
    EXPECT_EQ(requests[1].headers[u"range"_s].toText(), u"bytes=%1-%2"_s.arg(cut).arg(length));
    // 206 answers a request for a part; 200 would mean that the whole archive was sent again. Byte
    // positions count from zero, so a range that ends at the length reaches to the end.
    EXPECT_EQ(requests[1].status, 206);
    EXPECT_FALSE(QImage(tile(u"tiles100/z0x0y0.png"_s)).isNull());
}

TEST_F(MapDownload, AFailedUpdateKeepsTheTilesThatWork) {
    ASSERT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
    ASSERT_EQ(outcome(), int(FileDownloadState::Finished));
    const std::optional<QByteArray> before = readFile(tile(u"tiles100/z0x0y0.png"_s));
    const std::optional<QDateTime> cached = map()->cachedImageLastUpdatedAtSetting();

    // The newer image makes the checks in the loop start a transfer. As a failure leaves the
    // stored date alone, the map still needs its tiles in the next round, without a restart().
    changeImage();
    // An archive that begins with the signature of a zip but cannot be unpacked, an error status,
    // and a connection that breaks off.
    const std::function<void()> faults[] = {
        [&] { services.answer({.path = u"tiles.zip"_s}, "PK\x03\x04 not really an archive"); },
        [&] { services.fail({.path = u"tiles.zip"_s}, 503); },
        [&] { services.cutOff({.path = u"tiles.zip"_s}); },
    };
    for (const auto &fault : faults) {
        fault();
        ASSERT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
        EXPECT_EQ(outcome(), int(FileDownloadState::Failed));
        EXPECT_EQ(readFile(tile(u"tiles100/z0x0y0.png"_s)), before);
        EXPECT_EQ(map()->cachedImageLastUpdatedAtSetting(), cached);
        EXPECT_FALSE(client->checkIfTilesAreBeingFetchedForMap(map()));
        services.clearFaults();
    }
    // No half-unpacked or set-aside folder may stay beside the one in use.
    const QStringList folders =
        QDir(downloadedAssetsFolder() + u"/map_tiles/"_s + oid).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(folders, QStringList{u"ground-floor"_s});
}

// The app ends, or the event with its downloader closes, in the middle of a transfer: the partial archive and its
// pause are kept, and the next start fetches only the rest.
TEST_F(MapDownload, ADownloadCutShortByTheEndOfTheAppIsContinuedAtTheNextStart) {
    const QString archive = *KVQMapDownloadHTTPClient::archivePathForMap(u"map-ground"_s);
    const qsizetype length = services.send(u"GET"_s, map()->tilePackageUrl.value()).body.size();
    const std::function<void()> endings[] = {
        [&] { notifications().post(kApplicationWillTerminate); },
        [&] { client.reset(); },
    };
    for (const auto &end : endings) {
        // A partial archive left over would be continued, and the first request would not begin at
        // zero.
        removePath(archive);
        services.stall({.path = u"ground-floor/tiles.zip"_s}, 5000);
        services.clearRequests();
        restart();
        const auto progress = std::make_shared<Progress>();
        client->setDelegate(progress);
        ASSERT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
        ASSERT_TRUE(waitUntil([&] { return progress->latest > 0; }));
        end();
        // A new downloader, before the event loop has had another turn.
        restart();
        EXPECT_FALSE(QFileInfo::exists(*tileFolderOfMap(*map())));
        EXPECT_EQ(outcome(), int(FileDownloadState::Paused));

        services.clearFaults();
        ASSERT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
        EXPECT_EQ(outcome(), int(FileDownloadState::Finished));
        const auto requests = services.requests(u"ground-floor/tiles.zip"_s);
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests.last().headers[u"range"_s].toText(), u"bytes=5000-%1"_s.arg(length));
        // If-Range ties the rest to the archive the first part came from: had that changed, the
        // server would send the whole and not a part that does not fit.
        EXPECT_TRUE(lf_hasText(requests.last().headers[u"if-range"_s].asText()));
        EXPECT_EQ(requests.last().status, 206);
        EXPECT_FALSE(QImage(tile(u"tiles100/z0x0y0.png"_s)).isNull());
        // Tiles and image date both go, so that the next ending starts from a map without tiles,
        // as the first did.
        removePath(*tileFolderOfMap(*map()));
        execute(database, u"DELETE FROM map_settings WHERE name = 'map.imageLastUpdatedAt'"_s);
    }
}

// A transfer that winds down as the app is left says how it ended; once back, transfers end without that word.
TEST_F(MapDownload, ATransferCutShortByLeavingTheAppSaysSo) {
    services.stall({.path = u"ground-floor/tiles.zip"_s}, 5000);
    const auto progress = std::make_shared<Progress>();
    client->setDelegate(progress);
    ASSERT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
    ASSERT_TRUE(waitUntil([&] { return progress->latest > 0; }));
    const LogRecorder log;
    notifications().post(kApplicationWillResignActive);
    EXPECT_EQ(outcome(), int(FileDownloadState::Paused));
    EXPECT_TRUE(waitUntil([&] { return log.contains(u"Map Download Paused During Backgrounding"_s); }))
        << log.text().toStdString();

    services.clearFaults();
    // No new check is made: coming back is enough for the paused transfer to go on to its end. The
    // stall is lifted first so that it can.
    notifications().post(kApplicationDidBecomeActive);
    EXPECT_EQ(outcome(), int(FileDownloadState::Finished));
    EXPECT_FALSE(log.contains(u"Map Download Finished During Backgrounding"_s)) << log.text().toStdString();
}

// Two events on the device may both have a plan whose archive lies in a folder of the same name on their servers:
// each keeps its own tiles, and the second, which has none yet, is not taken for one whose image date went missing.
TEST_F(MapDownload, EachEventKeepsItsOwnTilesOfAFolderOfTheSameName) {
    ASSERT_TRUE(client->checkIfMapNeedsToFetchTiles(map()));
    ASSERT_EQ(outcome(), int(FileDownloadState::Finished));
    const QString firstTiles = *tileFolderOfMap(*map());
    const MaybeText url = map()->tilePackageUrl;

    const TestEvent other({{"oid", "other-event"}});
    other.insert("maps", {{"oid", "map-ground"},
                          {"map_type", "IMAGE"},
                          {"tile_package_url", Value(url)},
                          {"image_updated_at", "2026-01-12 09:30:00"}});
    const auto twin = KVQMap::findInDatabaseQueue(other.database, u"map-ground"_s);
    ASSERT_TRUE(twin);
    EXPECT_NE(tileFolderOfMap(*twin), firstTiles);
    restart();
    {
        const LogRecorder log;
        EXPECT_TRUE(client->checkIfMapNeedsToFetchTiles(twin));
        EXPECT_EQ(outcome(), int(FileDownloadState::Finished));
        EXPECT_FALSE(log.contains(u"Map Setting not found"_s)) << log.text().toStdString();
    }
    EXPECT_TRUE(QFileInfo(firstTiles + u"/tiles100"_s).isDir());
}

TEST_F(MapDownload, NamesTileFoldersOnlyAfterPlainComponents) {
    insert(
        "maps",
        {{"oid", "map-twin"}, {"map_type", "IMAGE"}, {"tile_package_url", "https://maps.example/ground-floor/t.zip"}});
    // The folder is the last directory in the address, as abc is. Where there is none, or where
    // decoding turns it into .. or a/b, the map's oid takes its place, and an oid that is no plain
    // name either leaves the map without a folder.
    const struct {
        const char *oid;
        const char *url;
        MaybeText folder;
    } cases[] = {
        {"hall", "https://maps.example/plans/abc/tiles.zip", u"abc"_s},
        {"hall", "https://maps.example/tiles.zip", u"hall"_s},
        {"hall", "https://maps.example/%2E%2E/tiles.zip", u"hall"_s},
        {"hall", "https://maps.example/a%2Fb/tiles.zip", u"hall"_s},
        // Another map keeps its tiles in that folder.
        {"hall", "https://maps.example/ground-floor/tiles.zip", u"hall"_s},
        {"..", "https://maps.example/tiles.zip", std::nullopt},
    };
    // Below the folder of the event.
    const QString events = u"map_tiles/"_s + oid + u'/';
    // The oid of the cases hides the event's inside the loop, which is why the path above is put
    // together outside it.
    for (const auto &[oid, url, folder] : cases) {
        const auto candidate = KVQMap::newObjectWithDictionary({{"oid", oid}, {"tilePackageUrl", url}});
        EXPECT_EQ(relativeTileFolder(*candidate), folder ? MaybeText(events + *folder) : std::nullopt) << url;
    }
    const auto hall = KVQMap::newObjectWithDictionary({{"oid", "hall"}, {"tilePackageUrl", "https://h/abc/t.zip"}});
    EXPECT_EQ(relativeTileFilenameForZ(*hall, -1, 0, 2), events + u"abc/tiles50/z-1x0y2.png"_s);
    EXPECT_EQ(relativeTileFilenameForZ(*hall, 0, 12, 3), events + u"abc/tiles100/z0x12y3.png"_s);

    // The address has no directory to name the folder after, and the oid would lead out of the
    // event's folder. The refusal is also told as a state, so whoever waits for an ending gets
    // one.
    const auto unsafe = KVQMap::newObjectWithDictionary({{"oid", "../assets"}, {"tilePackageUrl", "https://h/t.zip"}});
    EXPECT_FALSE(client->downloadTilesForMap(unsafe, *unsafe->tilePackageUrl));
    EXPECT_EQ(outcome(), int(FileDownloadState::Failed));
}

} // namespace
} // namespace qh::test

/*
 * Follows event downloads through their whole course: asking for the sizes, checking the free
 * room, fetching four archives, unpacking and installing. The fixture is the manager's delegate
 * and collects statuses and errors, on which the helpers wait. Pauses, restarts, lost networks and
 * refused packages are placed at chosen points of that course by holding back or replacing the
 * local server's replies. The tests then check what is asked for again, what is left on disk and
 * which event goes next.
 */
#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "events/directory/KVQEventDetailsWrapper.h"
#include "events/downloads/KVQEventInflationClient.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "events/launch/EventShell.h"
#include "foundation/Json.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/ApplicationState.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "support/events/FreshInstallation.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/platform/ZipWriter.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <QDirIterator>

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::ElementsAre;
using enum ModuleStatus;

// Limited to GET, so that the HEAD requests for the sizes still get through when this match is
// stalled or cut off.
const LocalServices::Match kDatabaseGet{.path = "/databases/", .method = "GET"};

// The same file is used for each archive, so the bytes are read back at once, before the next call
// replaces them.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>> &entries) {
    const QString path = Home::cachesFolder() + "/made.zip";
    writeZip(path, entries);
    return *readFile(path);
}

class Downloads : public testing::Test, public FreshInstallation, public KVQEventModuleManagerDelegate {
protected:
    Downloads() { startManager(); }

    void startManager() {
        // Called a second time, this stands for a restart of the app. The new manager is built
        // before the assignment destroys the old one, so it can know earlier downloads only from
        // what was already saved.
        manager = std::make_unique<KVQEventModuleManager>();
        manager->setDelegate(this, Owner::forever());
    }

    void eventModuleStatusUpdateForEvent(const QString &oid, float, ModuleStatus status) override {
        // Progress reports repeat a status many times; only a change is kept, so tests can compare
        // the plain sequence of steps.
        if (!statuses[oid].endsWith(status))
            statuses[oid].append(status);
        if (status == Installed)
            wasEmptyOnInstall.append(manager->isEmpty());
    }
    void downloadForEvent(const QString &, const Error &error) override {
        errors.append(error.code);
        messages.append(error.localizedDescription());
    }

    KVQEventModule::Ptr module(const QString &oid = sample::kEvent) const { return manager->moduleForEventOid(oid); }
    bool installs(const QString &oid = sample::kEvent) {
        // An error ends the wait early and makes the result false. Errors stay in the list until
        // nextError() takes them, so one that was expected has to be taken before this is called.
        return waitUntil([&] { return statuses[oid].endsWith(Installed) || !errors.isEmpty(); }) && errors.isEmpty();
    }
    int nextError() {
        // Zero means that no error came in time.
        return waitUntil([&] { return !errors.isEmpty(); }) ? errors.takeFirst() : 0;
    }
    static QString sessionsIn(const QString &oid) {
        // Gives "1" when the event's database has at least one activity and "0" when the table is
        // empty, which shows that the installed file is a working database.
        return column(LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(oid).queue,
                      "SELECT count(*) > 0 FROM activities")
            .value(0);
    }
    static bool hasTemporaryFiles() {
        return QDirIterator(Home::temporaryFolder(), QDir::Files, QDirIterator::Subdirectories).hasNext();
    }

    /// Leaves the sample event's download standing with 1000 bytes of its database.
    void downloadUntilStalled() {
        services.stall(kDatabaseGet, 1000);
        manager->setupAndEnqueueDownloadForEvent(addEvent());
        ASSERT_TRUE(waitUntil([&] {
            const auto *database = module()->componentOfType(ComponentType::Database);
            const auto complete =
                std::ranges::count(module()->components, ComponentStatus::Complete, &KVQEventModuleComponent::status);
            // Three complete components and exactly 1000 bytes of the fourth mean that the
            // database is the one file still open.
            return database && database->bytesWritten == 1000 && complete == 3;
        }));
        // Requests counted after this helper are those made since the stall.
        services.clearRequests();
    }

    QMap<QString, QList<ModuleStatus>> statuses;
    QList<int> errors;
    QStringList messages;
    QList<bool> wasEmptyOnInstall;
    std::unique_ptr<KVQEventModuleManager> manager;
};

TEST_F(Downloads, InstallsAnEventAndCleansUp) {
    auto &telemetry = TelemetryRecorder::start();
    const NoticeRecorder notices{kKVQDownloadEnqueued, kKVQDownloadFinished};
    manager->setupAndEnqueueDownloadForEvent(addEvent());
    ASSERT_TRUE(installs());

    QStringList methods;
    for (const auto &request : services.requests(".zip"))
        methods.append(request.method);
    // The sizes of the four archives are asked for before the first of them is fetched, so that
    // the room can be checked against their sum.
    EXPECT_EQ(methods.join(' '), "HEAD HEAD HEAD HEAD GET GET GET GET");
    EXPECT_THAT(statuses[sample::kEvent], ElementsAre(Queued, Downloading, Unpacking, Installed));
    EXPECT_THAT(notices.names(), ElementsAre(kKVQDownloadEnqueued, kKVQDownloadFinished));
    EXPECT_EQ(telemetry.lastMetric("event_downloaded")["event_oid"], sample::kEvent);

    EXPECT_EQ(storedEvent(sample::kEvent)->isDownloaded, true);
    EXPECT_EQ(sessionsIn(sample::kEvent), "1");
    for (const char *path : {"/assets/events/northlight/theme.json", "/icons/northlight/ios-2x", "/themes/northlight"})
        EXPECT_TRUE(QFileInfo::exists(Home::privateDocumentsFolder() + path)) << path;
    EXPECT_FALSE(hasTemporaryFiles());
    EXPECT_EQ(module(), nullptr);
    EXPECT_EQ(KVQSettingsHelper::settingValueForName("downloadInfo"), "[]");
}

TEST_F(Downloads, TakesEventsInTurnAndIsEmptyOnlyAfterTheLast) {
    downloadUntilStalled();
    // The last event is enqueued twice and must still be installed once.
    for (const QString &oid : {sample::kPastEvent, sample::kFutureEvent, sample::kFutureEvent})
        manager->setupAndEnqueueDownloadForEvent(addEvent(oid));
    manager->removeEventModule(module(sample::kPastEvent));
    EXPECT_EQ(module(sample::kFutureEvent)->status, Queued);
    // Taken out of the queue, it does not come back as a paused download at the next start.
    const QString stored = *KVQSettingsHelper::settingValueForName("downloadInfo");
    EXPECT_FALSE(stored.contains(sample::kPastEvent)) << stored.toStdString();

    services.release();
    ASSERT_TRUE(installs(sample::kFutureEvent));
    // Two entries mean two installs: at the first another event was still waiting, and at the
    // second the queue had run out.
    EXPECT_THAT(wasEmptyOnInstall, ElementsAre(false, true));
    EXPECT_THAT(services.requestLines(sample::kPastEvent), testing::IsEmpty());
}

TEST_F(Downloads, ContinuesAPausedFileAfterAnotherEventHasPassed) {
    downloadUntilStalled();
    manager->setupAndEnqueueDownloadForEvent(addEvent(sample::kPastEvent));
    // Pausing the first event frees the manager for the second, which installs while the first
    // keeps its partial file.
    manager->pauseEventModule(module());
    ASSERT_TRUE(installs(sample::kPastEvent));
    EXPECT_EQ(module()->status, Paused);

    services.clearFaults();
    services.clearRequests();
    manager->resumeEventModule(module());
    ASSERT_TRUE(installs());
    const auto requests = services.requests(".zip");
    // One request is enough: the three finished archives are not fetched again, and the fourth
    // continues at byte 1000. The server's 206 confirms that it sent the rest and not the whole
    // file.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].headers["range"], "bytes=1000-");
    EXPECT_TRUE(requests[0].headers.contains("if-range"));
    EXPECT_EQ(requests[0].status, 206);
    EXPECT_EQ(sessionsIn(sample::kEvent), "1");
    EXPECT_TRUE(QFileInfo::exists(Home::privateDocumentsFolder() + "/icons/northlight"));
}

TEST_F(Downloads, StartsAFileAgainWhenItChangedDuringThePause) {
    downloadUntilStalled();
    manager->pauseEventModule(module());
    // The new row changes the database archive on the server, so the condition sent with the range
    // no longer holds.
    services.putRow("activities", {{"oid", "talk-1"}, {"name", "Renamed"}});
    manager->resumeEventModule(module());
    ASSERT_TRUE(installs());
    // A 200 brings the whole file. The 1000 bytes from before the pause must be dropped, or the
    // result would not open as a database.
    EXPECT_EQ(services.requests("/databases/").last().status, 200);
    EXPECT_EQ(sessionsIn(sample::kEvent), "1");
}

TEST_F(Downloads, APauseDuringValidationHolds) {
    manager->setupAndEnqueueDownloadForEvent(addEvent());
    manager->setupAndEnqueueDownloadForEvent(addEvent(sample::kPastEvent));
    // The pause comes right after the start, before any archive is fetched; the other event can
    // still go ahead.
    manager->pauseEventModule(module());
    ASSERT_TRUE(installs(sample::kPastEvent));
    EXPECT_EQ(module()->status, Paused);

    manager->resumeEventModule(module());
    EXPECT_TRUE(installs());
}

TEST_F(Downloads, AResumeAfterAPauseDuringValidationAsksForTheSizesAgainAndChecksTheRoom) {
    manager->setupAndEnqueueDownloadForEvent(addEvent());
    manager->pauseEventModule(module());
    services.clearRequests();
    manager->freeStorage = [] { return qint64(1000); };
    manager->resumeEventModule(module());
    EXPECT_EQ(nextError(), kDownloadErrorNotEnoughSpace);
    // Size requests are allowed here, but no database may be fetched before the room has been
    // found too small.
    EXPECT_FALSE(services.requestLines("/databases/").join(u'\n').contains(u"GET "_s)) << "nothing before the check";

    // When the free room cannot be told, the download goes ahead.
    manager->freeStorage = [] { return std::optional<qint64>(); };
    manager->resumeEventModule(module());
    EXPECT_TRUE(installs());
}

TEST_F(Downloads, ComesBackPausedAfterARestart) {
    downloadUntilStalled();
    // Going to the background saves the state of the download, which the next lines read back from
    // the settings.
    setApplicationState(ApplicationState::Background);
    EXPECT_FALSE(manager->isEmpty());
    const Value stored = objectFromJSONString(*KVQSettingsHelper::settingValueForName("downloadInfo")).toArray()[0];
    EXPECT_EQ(stored["rangeInfo"]["databaseRange"]["bytesStart"], "1000");
    EXPECT_EQ(stored["rangeInfo"]["assetsRange"]["skipComponent"], true);

    startManager();
    // Pausing and resuming everything must not start a download that came back from an earlier
    // run; it waits for its own resume.
    manager->pauseAllDownloads();
    manager->resumeDownloads();
    ASSERT_NE(module(), nullptr);
    EXPECT_EQ(module()->status, Paused);
    // A paused download does not count: the manager is empty although the module is still there.
    EXPECT_TRUE(manager->isEmpty());

    manager->resumeEventModule(module());
    ASSERT_TRUE(installs());
    EXPECT_EQ(sessionsIn(sample::kEvent), "1");
}

TEST_F(Downloads, ABatchThatEndedDuringAPauseGoesOnToUnpacking) {
    downloadUntilStalled();
    // As when the pause comes just behind the last byte.
    module()->isPaused = true;
    // The rest of the file arrives while the flag is set, so the batch ends with nothing left to
    // fetch but must not go on to unpacking yet.
    services.release();
    ASSERT_TRUE(waitUntil([&] { return manager->isEmpty(); }));
    manager->pauseAllDownloads();
    manager->resumeDownloads();

    manager->resumeEventModule(module());
    ASSERT_TRUE(installs());
    // Since the files were already complete, resuming unpacks them without a single request for an
    // archive.
    EXPECT_THAT(services.requestLines(".zip"), testing::IsEmpty());
    EXPECT_THAT(wasEmptyOnInstall, ElementsAre(true));
}

TEST_F(Downloads, NeedsANetworkADatabaseAndRoomForAllArchives) {
    Reachability::setAirplaneMode(true);
    manager->setupAndEnqueueDownloadForEvent(addEvent());
    EXPECT_EQ(nextError(), kUrlErrorNotConnectedToInternet);
    // Refused for want of a network, the event leaves no module behind.
    EXPECT_EQ(module(), nullptr);
    Reachability::setAirplaneMode(false);

    // A network that fails before the sizes are known is what the user hears of; the console says which size.
    const Event::Ptr event = addEvent();
    services.stop();
    {
        const LogRecorder log;
        manager->setupAndEnqueueDownloadForEvent(event);
        EXPECT_EQ(nextError(), kUrlErrorCannotConnectToHost);
        EXPECT_TRUE(log.contains("fetchSizesInBytes KVQBaseHttpClient::operationWithRequest returned error: "))
            << log.text().toStdString();
    }
    services.start();

    manager->setupAndEnqueueDownloadForEvent(addEvent(sample::kPastEvent, {{"database_url", nullptr}}));
    EXPECT_EQ(nextError(), kUrlErrorUnknown);

    // The archives' true sizes are added up, leaving out packages without an address. One byte
    // less than the sum is refused below and exactly the sum is enough.
    qint64 total = 0;
    for (const QString &url : PackageSource(addEvent()).urls())
        total += url.isEmpty() ? 0 : services.send("GET", url).body.size();
    manager->freeStorage = [&] { return total - 1; };
    manager->setupAndEnqueueDownloadForEvent(addEvent());
    EXPECT_EQ(nextError(), kDownloadErrorNotEnoughSpace);

    manager->freeStorage = [&] { return total; };
    manager->setupAndEnqueueDownloadForEvent(addEvent());
    EXPECT_TRUE(installs());
}

TEST_F(Downloads, ADownloadThatTheNetworkBrokeOffGoesOnOnceTheNetworkIsBack) {
    // The database's reply is held back whole, so that the break cannot pass for its end.
    services.stall(kDatabaseGet);
    manager->setupAndEnqueueDownloadForEvent(addEvent());
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::count(module()->components, ComponentStatus::Complete, &KVQEventModuleComponent::status) ==
                   3 &&
               !services.requests(kDatabaseGet.path).isEmpty();
    }));
    Reachability::setAirplaneMode(true);
    services.stop();
    // Which network error comes first is left open here; taking it also clears the list, which
    // installs() needs later.
    ASSERT_NE(nextError(), 0);
    ASSERT_EQ(module()->status, Failed);
    services.start();
    // Nothing goes on while the device stays offline.
    manager->resumeEventModule(module());
    EXPECT_EQ(nextError(), kUrlErrorNotConnectedToInternet);

    Reachability::setAirplaneMode(false);
    // Nobody resumes the download here: the return of the network alone sets it going again.
    EXPECT_TRUE(installs());
}

TEST_F(Downloads, ADownloadThatFailedForAnotherReasonOrWasPausedWaitsForTheUser) {
    manager->setupAndEnqueueDownloadForEvent(addEvent(sample::kPastEvent, {{"database_url", nullptr}}));
    ASSERT_EQ(nextError(), kUrlErrorUnknown);
    downloadUntilStalled();
    manager->pauseEventModule(module());
    ASSERT_EQ(module()->status, Paused);
    services.clearFaults();

    Reachability::setAirplaneMode(true);
    Reachability::setAirplaneMode(false);
    // Lets anything set off by the network's return run first, so that a wrong restart would show
    // in the statuses below.
    drainMainQueue();
    EXPECT_EQ(module(sample::kPastEvent)->status, Failed);
    EXPECT_EQ(module()->status, Paused);
}

TEST_F(Downloads, AnEventThatCannotStartMakesWayForTheNextWithoutAWord) {
    // As the name of a folder, ".." would lead to the one above, so this event has to fail before
    // anything is stored under it.
    manager->setupAndEnqueueDownloadForEvent(addEvent(sample::kPastEvent, {{"oid", ".."}}));
    manager->setupAndEnqueueDownloadForEvent(addEvent());
    EXPECT_TRUE(installs()) << "and no error";
    EXPECT_EQ(module("..")->status, Failed);
    EXPECT_EQ(statuses[".."].value(statuses[".."].size() - 1), Failed);
}

TEST_F(Downloads, ABadPackageIsReportedLeavesNothingAndCanBeTriedAgain) {
    const auto expectFailure = [&](const char *name, int code, const Value::Object &changes = {},
                                   const QString &reason = {}) {
        SCOPED_TRACE(name);
        manager->setupAndEnqueueDownloadForEvent(addEvent(sample::kEvent, changes));
        ASSERT_EQ(nextError(), code);
        // The message is taken along with its error, so the next package is compared with its own
        // text.
        EXPECT_TRUE(messages.takeFirst().contains(reason));
        EXPECT_EQ(module()->status, Failed);
        EXPECT_NE(storedEvent(sample::kEvent)->isDownloaded, true);
        EXPECT_FALSE(QFile::exists(*DatabasePaths::eventDatabase(sample::kEvent)));
        // The entries named "out" in the archives below aim outside the event's folders; this is
        // one place where such a file would land.
        EXPECT_FALSE(QFile::exists(Home::privateDocumentsFolder() + "/out"));
        EXPECT_FALSE(hasTemporaryFiles());
    };

    LoopbackServer rogue;
    const Value::Object rogueDatabase{{"database_url", rogue.url("/a.zip")}};
    const Value::Object rogueAssets{
        {"asset_packages", Value::Object{{"ios-2x", Value::Object{{"url", rogue.url("/a.zip")}}}}}};
    const QString unsafe = "outside the event's own folders", noDatabase = "no event database",
                  oversized = "more than this device can take";
    // The loop makes 50001 files of one byte each, so it is their number and not their size that
    // gets the archive refused.
    std::vector<std::pair<QString, QByteArray>> tinyFiles;
    for (int i = 0; i <= 50000; ++i)
        tinyFiles.emplace_back(QString::number(i), "x");
    const std::tuple<const char *, Value::Object, QByteArray, QString> packages[] = {
        {"no archive", rogueDatabase, "<html>", noDatabase},
        {"no database", rogueDatabase, zipOf({{"a.sqlite3", "text"}}), noDatabase},
        {"escaping database", rogueDatabase, zipOf({{"../../../out", "x"}}), unsafe},
        {"escaping asset", rogueAssets, zipOf({{"../out", "x"}}), unsafe},
        {"absolute asset", rogueAssets, zipOf({{Home::privateDocumentsFolder() + "/out", "x"}}), unsafe},
        {"backslashed asset", rogueAssets, zipOf({{"..\\out", "x"}}), unsafe},
        {"database of tiny files", rogueDatabase, zipOf(tinyFiles), oversized},
    };
    for (const auto &[name, changes, body, reason] : packages) {
        rogue.answerWith({.body = body});
        expectFailure(name, kDownloadErrorPackageRefused, changes, reason);
    }

    services.cutOff(kDatabaseGet);
    expectFailure("cut off", kUrlErrorNetworkConnectionLost);
    // The database stands still after 10 bytes while the assets fail, so the error has to end the
    // whole download without waiting for the stalled file.
    services.stall(kDatabaseGet, 10);
    services.fail({.path = "-assets.zip", .method = "GET"});
    expectFailure("refused while another stalls", kUrlErrorBadServerResponse);

    // The last two failures used the sample event's own addresses, so a plain resume can succeed
    // once the faults are gone.
    services.clearFaults();
    manager->resumeEventModule(module());
    EXPECT_TRUE(installs());
}

TEST_F(Downloads, RemovesAnOpenEventOnlyOnceItHasClosed) {
    struct Shell : EventShell {
        // The completion is kept instead of run, which lets the test look at the time between the
        // request to close and the end of closing.
        void closeCurrentEvent(Job completion) override { didClose = completion; }
        Job didClose;
    };
    auto &shell = installPort<EventShell, Shell>();
    const Event::Ptr event = addEvent();
    manager->setupAndEnqueueDownloadForEvent(event);
    ASSERT_TRUE(installs());
    EXPECT_EQ(sessionsIn(sample::kEvent), "1");
    Event::setSelectedEvent(event);

    const NoticeRecorder removals{kKVQDidRemoveEvent};
    notifications().post(kKVQShouldRemoveEvent, {{"eventWrapper", std::make_shared<KVQEventDetailsWrapper>(event)}});
    // The event is still open, so its database must stay until the shell has reported back.
    EXPECT_TRUE(event->eventDBExists());

    // The selection is cleared before the completion runs, in the order of an event that has
    // really closed.
    Event::setSelectedEvent(nullptr);
    shell.didClose();
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(storedEvent(sample::kEvent), nullptr);
    EXPECT_FALSE(QFileInfo::exists(*event->databaseDirectory()));
    EXPECT_FALSE(QFileInfo::exists(*event->assetsPath()));
    // The queue for the database has to be gone as well, or a connection would remain to a file
    // that no longer exists.
    EXPECT_FALSE(LFDataObjectManagedContextManager::existingQueueForPath(*event->databasePath()));
    EXPECT_TRUE(QFileInfo::exists(Home::privateDocumentsFolder() + "/icons/northlight"));
}

} // namespace
} // namespace qh::test

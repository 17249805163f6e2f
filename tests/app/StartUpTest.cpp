/*
 * Checks what happens when the app starts: how the shipped database and bundled events reach the
 * home, which environment is taken, and where pushes, links and command lines lead. Most tests run
 * the start-up actions, change a setting or the bundle, run them again and read the settings to
 * see what the later run did. Work finishes on other threads or in later turns of the main queue,
 * so results are polled with waitUntil. The command-line tests need no fixture. The
 * single-instance tests mostly keep the first app on a thread of its own, because the second start
 * waits for its answer.
 */
#include "app/CommandLine.h"
#include "app/KVQStartupConcurrencyHelper.h"
#include "app/Quillhaven.h"
#include "app/SingleInstance.h"
#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "events/launch/EventShell.h"
#include "events/launch/KVQNavigationBreadcrumb.h"
#include "events/services/KVQReminderManager.h"
#include "foundation/KVQOneTimeAction.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "nearby/beacons/KVQBeaconTriggersManager.h"
#include "platform/ApplicationState.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/LocalNotifications.h"
#include "platform/Port.h"
#include "platform/bluetooth/Radios.h"
#include "support/app/AppTest.h"
#include "support/platform/Recorders.h"
#include "sync/http/ServiceSettings.h"
#include "telemetry/LFCrashReporter.h"

#include <QTemporaryDir>
#include <QThread>

namespace qh::test {

class StartUp : public AppTest {
protected:
    // Runs the actions and waits for their success callback. The counter rises only if the
    // callback comes on the main thread; one on a worker adds 0 and the wait fails. A failed
    // ASSERT returns from this helper alone, so the calling test still goes on to its own checks.
    static void runStartupActions() {
        int calls = 0;
        KVQStartupConcurrencyHelper::doStartupActionsWithSuccess([&] { calls += isMainThread(); });
        ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    }

    // Reads from the app's settings, not an event's. A missing row comes back as nullopt, which
    // the tests use to show that a row was dropped or consumed.
    static MaybeText setting(const char *name) {
        return KVQSettingsHelper::settingValueForName(name, SettingsType::App);
    }
};

// Three starts: the first installs the shipped database, the second has a new version and replaces
// it, the third has the same version and must leave it alone. The two rows differ in setValue's
// third argument: the one stored with true outlives the replacement, the one stored with false
// does not.
TEST_F(StartUp, ANewBuildReplacesTheDatabaseOnceAndKeepsTheUsersRows) {
    runStartupActions();
    EXPECT_EQ(setting("appOid"), "quillhaven");
    // The key ends in the bundle's version, so the "2.0" set further down has a key of its own and
    // is not covered by this one.
    EXPECT_FALSE(KVQOneTimeAction::testKey("migrateAppDatabaseVersion" + *Bundle::infoText("CFBundleVersion"), false));
    const auto storeRows = [] {
        KVQSettingsHelper::setValue("mine", "userRow", true, SettingsType::App);
        KVQSettingsHelper::setValue("stale", "shippedRow", false, SettingsType::App);
    };

    storeRows();
    Bundle::setInfoValue("CFBundleVersion", "2.0");
    runStartupActions();
    EXPECT_EQ(setting("userRow"), "mine");
    EXPECT_EQ(setting("shippedRow"), std::nullopt);

    // The replacement dropped shippedRow, so both rows are stored again. A second replacement
    // would drop it once more; finding it afterwards shows that an unchanged version replaces
    // nothing.
    storeRows();
    runStartupActions();
    EXPECT_EQ(setting("shippedRow"), "stale");
}

// Opening a database that is not there yet would leave an empty file where the shipped one
// belongs. The appOid row exists only if the copy was still made after the early opening.
TEST_F(StartUp, OpeningTheDatabasesAheadLeavesAFirstStartItsShippedDatabase) {
    KVQStartupConcurrencyHelper::openDatabasesAhead();
    runStartupActions();
    EXPECT_EQ(setting("appOid"), "quillhaven");

    // The next start finds the file, and opens it before anyone asks.
    LFDataObjectManagedContextManager::reset();
    KVQStartupConcurrencyHelper::openDatabasesAhead();
    // Asks for the queue instead of reading a setting, since the reading would open the database
    // itself and could not show that it was opened ahead.
    EXPECT_TRUE(waitUntil([] {
        return bool(LFDataObjectManagedContextManager::existingQueueForPath(DatabasePaths::applicationDatabase()));
    }));
}

TEST_F(StartUp, AFolderForTheDatabaseThatCannotBeMadeIsSaidSoAndTheNextStartCopiesIt) {
    const QString folder = QFileInfo(DatabasePaths::applicationDatabase()).path();
    // A plain file at the folder's path makes creating the directory fail.
    ASSERT_EQ(writeFileAtomically(folder, "in the way"), std::nullopt);
    {
        // The recorder lives only in this block, so its text is that of the failing start and not
        // of the one that follows.
        const LogRecorder log;
        runStartupActions();
        EXPECT_TRUE(log.contains("Failed to create directory for app db (")) << log.text().toStdString();
        EXPECT_FALSE(log.contains("Failed to copy app db")) << "no copy is tried";
    }
    // The next start is a process of its own: nothing of this one may still be reading the settings, which would make
    // the database's file, empty, before the next start copies it.
    drainMainQueue();
    ASSERT_TRUE(waitForWorkers(std::chrono::seconds(30)));
    // With the file out of the way and the database contexts reset, the same actions must now make
    // the folder and copy the database.
    ASSERT_EQ(removePath(folder), std::nullopt);
    LFDataObjectManagedContextManager::reset();
    runStartupActions();
    EXPECT_EQ(setting("appOid"), "quillhaven");
}

TEST_F(StartUp, ABuildWithoutItsDatabaseStopsWithAReport) {
    // A fork would inherit the locks of the workers that the fixture runs, so the test starts again in a process of
    // its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const QTemporaryDir emptyBundle;
    // EXPECT_DEATH runs this only in the child process, so the test's own process keeps its bundle
    // path. The crash reporter is installed before the start because the expected "CRASH:" line is
    // matched against what the child writes to its error stream.
    const auto startBroken = [&] {
        Bundle::setPath(emptyBundle.path());
        LFCrashReporter::sharedInstance().install();
        runStartupActions();
    };
    EXPECT_DEATH(startBroken(), "CRASH: NSInternalInconsistencyException: ---FATAL---:No APP database present at");
}

// Each round stores a list, starts, and expects the setting to be gone, so a list that cannot be
// read is not tried again at every start. The second list puts a null and an entry with a null
// event before a good one, which must still be stored as a downloaded event.
TEST_F(StartUp, BundledEventsAreAppliedOnceEvenWhenMalformed) {
    runStartupActions();
    for (const char *json :
         {"{not json", R"([null, {"event": null}, {"event": {"oid": "shipped", "name": "Shipped"}}])"}) {
        KVQSettingsHelper::setValue(json, "bundledEvents", false, SettingsType::App);
        runStartupActions();
        EXPECT_EQ(setting("bundledEvents"), std::nullopt);
    }
    EXPECT_EQ(Event::findInDatabaseQueue(applicationDatabaseQueue(), "shipped")->isDownloaded, true);
}

TEST_F(StartUp, ScreenShotsAreTakenWithoutBluetoothOrBeacons) {
    // Counts how often a radio is asked for, and hands out one that does nothing, so the test
    // never touches a real adapter.
    struct CountingRadios : BluetoothRadios {
        std::unique_ptr<BluetoothRadio> makeRadio() override {
            ++made;
            return BluetoothRadio::none();
        }
        int made = 0;
    };
    const auto &radios = installPort<BluetoothRadios, CountingRadios>();
    // Has to be set before the start, as the launch itself must already leave out Bluetooth and
    // beacons.
    ServiceSettings::setScreenShotMode(true);
    start();
    ASSERT_TRUE(waitUntil([&] { return app.appStatus() == KVQAppDelegate::Status::Ready; }));
    // Whatever the launch queued for the main thread has run once this has.
    bool hasTakenTurn = false;
    mainQueue().async([&] { hasTakenTurn = true; });
    ASSERT_TRUE(waitUntil([&] { return hasTakenTurn; }));
    // Without a manager the last check would have nothing to ask; that one exists shows that the
    // beacons were set up and are merely not searching.
    ASSERT_NE(KVQBeaconTriggersManager::sharedInstance(), nullptr) << "beacons would search outside screenshots";
    EXPECT_EQ(radios.made, 0);
    EXPECT_FALSE(KVQBeaconTriggersManager::sharedInstance()->isSearching());
}

TEST_F(StartUp, GoingToTheBackgroundRemembersTheOpenEventAndComingBackRestartsItsWorkEvenWhenLocked) {
    startInSampleEvent();
    const auto &work = Quillhaven::sharedInstance().eventBackgroundManager();
    // The locked round comes second because nothing here unlocks the app again. Each round ends in
    // the active state, so the next begins with the work running.
    for (const bool isLocked : {false, true}) {
        SCOPED_TRACE(isLocked ? "locked" : "ready");
        if (isLocked)
            app.lockdownApplication();
        setApplicationState(ApplicationState::Background);
        EXPECT_EQ(KVQNavigationBreadcrumb::breadcrumbEventOid(), sample::kEvent);
        EXPECT_FALSE(work->isRunning());
        setApplicationState(ApplicationState::Active);
        EXPECT_TRUE(work->isRunning());
    }
}

// The push names both an event and a route. As the event is not installed, the directory is shown
// and the route must not wait for a later event.
TEST_F(StartUp, APushForAnEventThatIsNotInstalledLeadsToTheDirectoryAndLeavesNoRoute) {
    launch({.remoteNotification =
                Value::Object{{"aps", Value::Object{{"alert", "Hello"}}},
                              {"lf", Value::Object{{"event_oid", sample::kEvent}, {"kv", "kv://sponsors"}}}}});
    EXPECT_TRUE(sees("directory_event_cell"));
    EXPECT_EQ(KVQNavigator::sharedInstance().urlToOpenAfterEventLaunch(), std::nullopt);
}

// A route for an event that cannot be opened is dropped: kept, it would open in whichever event opens next, as if it
// were that event's.
TEST_F(StartUp, ANotificationsRouteToAnEventThatIsNotInstalledIsNotKeptForAnotherEvent) {
    start();
    // Here the notification reaches an app that is already running, while in the test above the
    // push is what launches it.
    localNotifications().received.notify(LocalNotification{
        .userInfo = {{kNotificationEventOidKey, "not-installed"}, {kNotificationBeaconUrlKey, "kv://sponsors"}}});
    EXPECT_TRUE(sees("directory_event_cell"));
    EXPECT_EQ(KVQNavigator::sharedInstance().urlToOpenAfterEventLaunch(), std::nullopt);
}

TEST_F(StartUp, TakesRoutesFromOtherProgramsOnlyInASchemeOfItsOwn) {
    launch();
    for (const char *refused : {"https://kv.example/notes", "kvnotes", "notes?kv://x", ""})
        EXPECT_FALSE(app.openURL(refused)) << refused;
    EXPECT_TRUE(app.openURL("kvquillhaven://notes"));
}

TEST_F(StartUp, ConfiguresOnceAndKeepsTheFirstEnvironment) {
    runStartupActions();
    const MaybeText first = ServiceSettings::environment().name;
    KVQSettingsHelper::setValue("staging", "deployEnvironment", false, SettingsType::App);
    // Were the stored setting read again, the name would now be "staging".
    Quillhaven::sharedInstance().configure();
    EXPECT_EQ(ServiceSettings::environment().name, first);
}

// A custom environment is taken only with its domain and two ports that can be used; otherwise it is development.
TEST_F(StartUp, ACustomEnvironmentNeedsItsDomainAndTwoUsablePorts) {
    runStartupActions();
    struct Case {
        const char *name, *domain, *hubPort, *plinthworksPort;
        DeployEnvironment expected;
    };
    // Ports 443 and 8443 are taken, while 0 and 65535 are refused, and one refused port is enough
    // to turn the whole environment into development with none of the custom values kept.
    const Case cases[] = {
        {"dev", "", "", "", {u"development"_s}},
        {"staging", "", "", "", {u"staging"_s}},
        {"custom", "", "443", "8443", {u"development"_s}},
        {"custom", "conference.example", "443", "8443", {u"custom"_s, u"conference.example"_s, 443, 8443}},
        {"custom", "conference.example", "0", "8443", {u"development"_s}},
        {"custom", "conference.example", "443", "65535", {u"development"_s}},
    };
    for (const Case &test : cases) {
        // All four settings are written for each case, so that no case inherits a domain or port
        // from the one before.
        KVQSettingsHelper::setValue(test.name, "deployEnvironment", false, SettingsType::App);
        KVQSettingsHelper::setValue(test.domain, "deployEnvironmentTopLevelDomain", false, SettingsType::App);
        KVQSettingsHelper::setValue(test.hubPort, "deployEnvironmentHubPort", false, SettingsType::App);
        KVQSettingsHelper::setValue(test.plinthworksPort, "deployEnvironmentPlinthworksPort", false, SettingsType::App);
        // Reads the settings afresh, unlike the configured environment, which stays as it was
        // first set; so one test can go through all the cases.
        const DeployEnvironment environment = Quillhaven::storedEnvironment();
        const std::string label =
            u"%1 %2 %3 %4"_s.arg(test.name, test.domain, test.hubPort, test.plinthworksPort).toStdString();
        EXPECT_EQ(environment.name, test.expected.name) << label;
        EXPECT_EQ(environment.topLevelDomain, test.expected.topLevelDomain) << label;
        EXPECT_EQ(environment.hubPort, test.expected.hubPort) << label;
        EXPECT_EQ(environment.plinthworksPort, test.expected.plinthworksPort) << label;
    }
}

TEST_F(StartUp, AnEventsPushesGoToWhoeverSignedInToItNotToTheAppsAccount) {
    // Installed, and nobody has signed in to it.
    runStartupActions();
    // Stored after a first start, because writing a setting before the shipped database is copied
    // would create the file in its place. The start below turns this list into an installed event.
    KVQSettingsHelper::setValue(R"([{"event": {"oid": "northlight", "name": "Northlight 2026"}}])", "bundledEvents",
                                false, SettingsType::App);
    const LogRecorder log;
    // Counts log lines, so the phrase must match the logged text letter for letter, its spelling
    // included.
    const auto subscriptions = [&] { return log.text().count("Notification registration succesful"); };
    start();
    // The first subscription has to be over before signing in; otherwise the second could not be
    // told from it.
    ASSERT_TRUE(waitUntil([&] { return subscriptions() == 1; }));
    signIn(sample::kAdmin);
    ASSERT_TRUE(waitUntil([] { return User::applicationUser()->isAuthenticated(); }));
    // The directory subscribes again each time it is shown.
    Quillhaven::sharedInstance().launchEventDirectory();
    ASSERT_TRUE(waitUntil([&] { return subscriptions() == 2; }));
    const Value::Object subscribed = services.subscriptions();
    // Two subscriptions were logged, yet the service holds one entry, and its ident is still empty
    // although the app's account is signed in.
    ASSERT_EQ(subscribed.size(), 1);
    EXPECT_EQ(subscribed.first()["ident"].toText(), QString()) << "the app's account is no event's user";
}

TEST(CommandLine, TakesWhatItKnowsAndExplainsTheRest) {
    const auto line = CommandLine::parse({"quillhaven", "--device", "tablet", "screenShotMode", "kv://eventGuide"});
    EXPECT_EQ(line.error, std::nullopt);
    EXPECT_EQ(line.device.screenClass, ScreenClass::Tablet);
    EXPECT_TRUE(line.isScreenShotMode);
    EXPECT_EQ(line.launchOptions.url, "kv://eventGuide");
    // In turn: a device that is not known, an option without its value, an unknown option, a push
    // file that does not exist, and a link in a foreign scheme.
    for (const QStringList &bad : QList<QStringList>{
             {"--device", "watch"}, {"--home"}, {"--colour"}, {"--push", "missing.json"}, {"https://example.com"}})
        EXPECT_TRUE(CommandLine::parse(QStringList{"quillhaven"} + bad).error) << bad.first().toStdString();
}

TEST(CommandLine, TakesAPushThatNamesAnEventAndRefusesOneThatOpensNothing) {
    const QTemporaryDir folder;
    // The option takes a path, so each payload is written to a file first; the same file is
    // overwritten every time.
    const auto parsePush = [&](const QByteArray &payload) {
        const QString path = folder.filePath(u"push.json"_s);
        EXPECT_EQ(writeFileAtomically(path, payload), std::nullopt);
        return CommandLine::parse({"quillhaven", "--push", path});
    };
    const auto line =
        parsePush(R"({"aps": {"alert": "Doors open"}, "lf": {"event_oid": "northlight", "kv": "kv://map"}})");
    EXPECT_EQ(line.error, std::nullopt);
    EXPECT_EQ(line.launchOptions.remoteNotification["lf"]["kv"], "kv://map");
    // The first has its event outside "lf", the second has no "lf", and the third gives the event
    // as the number 7 instead of text. Each error must name event_oid, so that the user learns
    // what is missing.
    for (const QByteArray &unusable :
         {R"({"message": "Doors open", "kvUrl": "kv://map", "eventOid": "northlight"})"_ba,
          R"({"aps": {"alert": "Doors open"}})"_ba, R"({"aps": {"alert": "Doors open"}, "lf": {"event_oid": 7}})"_ba}) {
        const MaybeText error = parsePush(unusable).error;
        ASSERT_TRUE(error) << unusable.toStdString();
        EXPECT_TRUE(error->contains(u"event_oid"_s)) << error->toStdString();
    }
}

/// The app that has the home, listening on a thread of its own as another process would.
class RunningApp {
public:
    // The instance is created, claimed and set listening on its own thread, whose event loop then
    // serves it. The blocking call returns only after that, so a test can hand over as soon as the
    // constructor is done. Failures are EXPECTs because ASSERT cannot return from a constructor.
    RunningApp() {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_instance.emplace();
                EXPECT_TRUE(m_instance->claim());
                m_instance->listen();
                m_instance->received.connect(Owner::forever(), [this](const LaunchOptions &request) {
                    const std::scoped_lock lock(m_mutex);
                    m_received = request;
                });
            },
            Qt::BlockingQueuedConnection);
    }
    // The instance must be destroyed on the thread it lives on, and before quit(): once the event
    // loop has ended, nothing would run the blocking call and it would wait forever.
    ~RunningApp() {
        QMetaObject::invokeMethod(
            &m_context, [this] { m_instance.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    // Returns a copy made under the lock, as the listening thread may store another request at any
    // time.
    std::optional<LaunchOptions> received() const {
        const std::scoped_lock lock(m_mutex);
        return m_received;
    }

private:
    QThread m_thread;
    // Has no role but to carry calls onto m_thread, where it is moved before the first of them.
    QObject m_context;
    std::optional<SingleInstance> m_instance;
    mutable std::mutex m_mutex;
    std::optional<LaunchOptions> m_received;
};

TEST(SingleInstance, ASecondStartHandsItsRouteToTheFirst) {
    SingleInstance second;
    const RunningApp first;
    // The second object was built first but claims last; the claim, not the construction, decides
    // who has the home.
    ASSERT_FALSE(second.claim());
    ASSERT_TRUE(second.handOver({.url = "kv://sponsors"}));
    EXPECT_TRUE(waitUntil([&] { return first.received() && first.received()->url == "kv://sponsors"; }));
}

// A push carries its whole payload, which can be large: the running app takes it whole, and a second start whose
// push the running app did not take says so.
TEST(SingleInstance, ASecondStartHandsALargePushWholeOrSaysThatItCouldNot) {
    // 300 * 1024 is 307,200 letters, far more than one read or write is likely to carry, so the
    // payload has to be put together from parts.
    const Value push = Value::Object{{u"event_oid"_s, sample::kEvent}, {u"body"_s, QString(300 * 1024, u'p')}};
    SingleInstance second;
    {
        const RunningApp first;
        EXPECT_TRUE(second.handOver({.remoteNotification = push}));
        EXPECT_TRUE(waitUntil([&] { return first.received() && first.received()->remoteNotification == push; }));
    }
    // A running app that takes the connection but never reads it, here for being busy on this same thread.
    SingleInstance busy;
    // This claim can succeed only because the app in the block above has been destroyed and has
    // given up the home.
    ASSERT_TRUE(busy.claim());
    busy.listen();
    EXPECT_FALSE(second.handOver({.remoteNotification = push}));
}

} // namespace qh::test

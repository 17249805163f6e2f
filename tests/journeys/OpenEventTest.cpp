/*
 * Opens, leaves and reopens the sample event and checks what carries over between openings:
 * collapsed menu sections, stored attendees and late answers from the services. Further tests
 * follow the launcher, routes, diagnostics menu, version lock and screenshot mode from the same
 * start. The tests steer the app through the scripted services, the process-wide bundle path and
 * the event shell's port, and what an opening reads has to be changed before that opening begins.
 * Work that ends in its own time is awaited with waitUntil, and settle gives unwanted effects time
 * to show.
 */
#include "support/app/AppTest.h"

#include "app/Quillhaven.h"
#include "database/DatabasePaths.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "database/KVQMigrationManger.h"
#include "database/files/KVQEventDatabaseMigrator.h"
#include "events/launch/EventShell.h"
#include "features/home/launcher/KVQLauncherView.h"
#include "features/side_menu/SidebarViews.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/Label.h"
#include "model/event/KVQSettingsHelper.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/ScreenShots.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Port.h"
#include "support/platform/Recorders.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"
#include "sync/http/ServiceSettings.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <QDirIterator>
#include <QTest>

namespace qh::test {

using OpenEvent = AppTest;

TEST_F(OpenEvent, ACollapsedSectionSumsItsBadgesAndStaysCollapsed) {
    startInSampleEvent();
    openSideMenu();
    // Looked up anew at each call, because the menu that is opened after the relaunch has views of
    // its own.
    const auto header = [&] { return findAll<KVQSidebarTableSectionView>().last(); };
    ASSERT_TRUE(sees("Updates"));
    tap(header());
    ASSERT_TRUE(waitUntil([&] { return header()->findChild<Label *>("sidebar_badge")->text() == "4"; }));
    EXPECT_EQ(KVQSettingsHelper::settingValueForName("eventGuideSideNavSectionOpenStatus"),
              "kSideNavSettingsCollapsed");

    // The controller from before the relaunch. Waiting for a different one keeps the last check
    // from reading the old menu, which shows the same badge.
    const auto firstMenu = KVQNavigator::sharedInstance().navController();
    port<EventShell>().launchEvent(Event::selectedEvent());
    ASSERT_TRUE(waitUntil([&] { return KVQNavigator::sharedInstance().navController() != firstMenu; }));
    waitForGuide();
    openSideMenu();
    EXPECT_EQ(header()->findChild<Label *>("sidebar_badge")->text(), "4");
}

namespace {

/// Makes the app's bundle a copy that a test may add migration scripts to, and puts the shipped one back at the end.
class BundleCopy {
public:
    BundleCopy() {
        for (QDirIterator files(m_shipped, QDir::Files, QDirIterator::Subdirectories); files.hasNext();) {
            // The part of the path after the shipped folder keeps its leading slash, so with a
            // bundle at /app/bundle the file /app/bundle/db/a.sql is copied to the new folder plus
            // /db/a.sql.
            const QString file = files.next();
            copyFileAtomically(file, m_copy + file.mid(m_shipped.size()));
        }
        // The path changes only after the copying, so the app is never pointed at a half-filled
        // bundle.
        Bundle::setPath(m_copy);
    }
    ~BundleCopy() { Bundle::setPath(m_shipped); }
    // A copy would put the shipped path back when it is destroyed, while the first object is still
    // in use.
    BundleCopy(const BundleCopy &) = delete;
    BundleCopy &operator=(const BundleCopy &) = delete;

    /// A script that changes the attendees' table, which makes the next opening discard the stored attendees.
    static void addScriptThatChangesTheAttendees() {
        // Call this while a BundleCopy exists, or the script would be written among the shipped
        // ones. Its first statement sets a column to itself, so it touches the attendees' table
        // without altering a value. The second records version 0001, by which a test can tell that
        // the script ran.
        writeFileAtomically(
            KVQEventDatabaseMigrator::migrationScriptsPath() + u"/0001.sql"_s,
            "UPDATE attendees SET messaging_id = messaging_id; UPDATE schema_migrations SET version = '0001';");
    }

private:
    // Read before the constructor calls setPath, so it still names the shipped bundle when the
    // destructor needs it.
    const QString m_shipped = Bundle::path();
    const QString m_copy = Home::path() + u"/bundle"_s;
};

// Counts the stored attendees, in the database type of their own rather than the event's; 0 means
// that they were discarded or have not come yet.
qsizetype numberOfAttendees() {
    return KVQDatabaseQueryHelper::resultsForQuery(u"SELECT oid FROM attendees"_s, DatabaseType::Attendees).size();
}

} // namespace

// The script is in place before the only opening, so that opening runs it. The first assertion
// proves that it did; without it, the second could pass on an ordinary opening.
TEST_F(OpenEvent, AScriptThatChangesTheAttendeesStillSpendsTheCheckForTheirService) {
    const BundleCopy bundle;
    BundleCopy::addScriptThatChangesTheAttendees();
    startInSampleEvent();
    ASSERT_FALSE(KVQMigrationManger::isCurrentEventDatabaseBehindVersion("0001")) << "the script ran";
    EXPECT_FALSE(
        KVQOneTimeAction::testKey(kOneTimeActionCheckForNewAttendeeServiceUsage, false, *Event::selectedEventOid()));
}

// Three openings in a row: the first fills the attendees' table, the second discards it and then
// fails, and the third has to fill it again. The new script is added only after the first
// download, since the second opening is the one that must run it.
TEST_F(OpenEvent, AnOpeningCutShortAfterTheAttendeesWereDiscardedLeavesTheNextOneToDownloadThemAllAgain) {
    const BundleCopy bundle;
    startInSampleEvent();
    signIn();
    const QString event = *Event::selectedEventOid();
    const QString name = services.eventRecord().value("name").toText();
    // The address for the next sync is stored once the download has got through, so the count
    // below is not taken too early.
    ASSERT_TRUE(waitUntil([] {
        return KVQSettingsHelper::settingValueForName(kNextAttendeeSyncUrlSetting).has_value();
    })) << "the directory was downloaded";
    ASSERT_GT(numberOfAttendees(), 0);

    // An update discards the attendees at the next opening, which then fails: the game's database cannot be made.
    BundleCopy::addScriptThatChangesTheAttendees();
    port<EventShell>().closeEvent([] { port<EventShell>().launchEventDirectory(); });
    ASSERT_TRUE(sees(name));
    ASSERT_TRUE(doesNotSee("Loading..."));
    const QString game = *DatabasePaths::gameDatabase(event);
    ASSERT_TRUE(QFile::remove(game));
    // With the game's database gone, the opening has to make it again, and a folder at the .new
    // path beside it stands in the way. The inner folder keeps the obstacle from being empty, so a
    // plain remove cannot clear it.
    const QString obstacle = game + u".new"_s;
    ASSERT_TRUE(QDir().mkpath(obstacle + u"/in the way"_s));
    tap(name);
    EXPECT_TRUE(promptTexts().contains(QuillhavenStrings::CannotOpenError()));
    answer("OK");

    // The next one opens the event, and its directory comes down whole again.
    ASSERT_TRUE(QDir(obstacle).removeRecursively());
    ASSERT_TRUE(doesNotSee("Loading..."));
    tap(name);
    waitForGuide();
    // As its timer would.
    Quillhaven::sharedInstance().eventBackgroundManager()->runBackgroundProcessWithIdentifier(kKVQAttendeeListSync);
    EXPECT_TRUE(waitUntil([] { return numberOfAttendees() > 0; })) << "the directory came down again";
}

TEST_F(OpenEvent, TheDiagnosticToolsNeedALongPressOfTheGear) {
    startInSampleEvent();
    openSideMenu();
    // With the clock held, the length of the press is exactly what advance adds, and the test need
    // not wait for it.
    holdClock();
    // A press of 4 seconds must not offer the tools and one of 6 must, so the limit lies between
    // them. Cancel closes the first prompt, which leaves the gear free for the second press.
    for (const auto &[held, isOffered] : {std::pair{4s, false}, {6s, true}}) {
        QWidget *gear = find("sidebar_settings_button");
        // The mouse events go to the window itself, so the middle of the gear is given in window
        // coordinates.
        const QPoint point = gear->mapTo(&window(), gear->rect().center());
        QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, point);
        Clock::advance(held);
        QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, point);
        EXPECT_EQ(promptTexts().contains("Diagnostic Tools"), isOffered);
        answer(isOffered ? "Diagnostic Tools" : "Cancel");
    }
    EXPECT_TRUE(sees("App Info")) << "the diagnostics menu";
}

TEST_F(OpenEvent, ListsOpenFromTheLauncherAndRoutesWithoutAScreenReportFailure) {
    startInSampleEvent();
    for (const auto &[item, content] : {std::pair{"Speakers", "Naomi Abara"},
                                        {"Tracks", "Engineering"},
                                        {"Exhibitors", "Arrowroot"},
                                        {"Sponsors", "Kitewire"},
                                        {"Good to Know", "Getting Here"},
                                        {"Search", "Cancel"}}) {
        ASSERT_TRUE(sees(item));
        const QWidget *launcher = findAll<KVQLauncherView>().first();
        const QList<QWidget *> namesakes = findAll(item);
        // Other views may carry the same text as the launcher's item, so the one that lies inside
        // the launcher is tapped.
        tap(*std::ranges::find_if(namesakes, [&](QWidget *view) { return launcher->isAncestorOf(view); }));
        ASSERT_TRUE(sees(content));
        saveScreenshot(item);
        // Back to the guide's root, where the next round expects to find the launcher.
        ASSERT_TRUE(open("kv://eventGuide?root=true"));
    }
    EXPECT_FALSE(open("kv://nonsense"));
}

TEST_F(OpenEvent, EveryLaunchItemOfTheSampleLeadsToAScreen) {
    startInSampleEvent();
    signIn(sample::kPatron);
    // Some items launch surveys, which open once they have come down.
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));
    const Value::Array items = services.query("SELECT url FROM launch_items WHERE url LIKE 'kv:%'");
    // Without this floor, an empty query would let the loop pass with no route tried.
    ASSERT_GE(items.size(), 10);
    for (const Value &item : items) {
        // A route that fails is reported with its address, and the loop goes on to the others.
        EXPECT_TRUE(open(item["url"].toText())) << item["url"].toText().toStdString();
        ASSERT_TRUE(open("kv://eventGuide?root=true"));
    }
}

TEST_F(OpenEvent, AnUnsupportedVersionLocksTheApp) {
    services.setVersionSupport({{"status", "unsupported"}, {"title", "Too old"}, {"message", "Please update."}});
    launch();
    // The whole list is compared, so one more button, such as a way to carry on without updating,
    // would fail the test.
    EXPECT_EQ(promptTexts(), (QStringList{"Too old", "Please update.", "Update"}));
    answer("Update");
    EXPECT_TRUE(waitUntil([&] { return app.appStatus() == KVQAppDelegate::Status::Locked; }));
}

TEST_F(OpenEvent, AScreenShotIsWrittenOnlyUnderAPlainName) {
    ServiceSettings::setScreenShotMode(true);
    start();
    const QString route = "kv://privateEventPasswordDialog?privateEventOid=" + sample::kPrivateEvent + "&screenShot=";
    // Decoded, the name is ../escaped, which would put the picture one folder above the
    // screenshots. This route is opened first, so by the time dialog.png exists a wrong file has
    // had its chance to appear.
    ASSERT_TRUE(open(route + "..%2Fescaped"));
    ASSERT_TRUE(open(route + "dialog"));
    ASSERT_TRUE(waitUntil([] { return QFile::exists(KVQScreenShotHelper::createScreenShotFolder() + "/dialog.png"); }));
    EXPECT_FALSE(QFile::exists(Home::documentsFolder() + "/escaped.png"));
}

TEST_F(OpenEvent, ScreenShotModePicturesTheDirectoryThatIsAlreadyShown) {
    ServiceSettings::setScreenShotMode(true);
    start();
    // Written only after start, when the directory is already on screen, so the listed route leads
    // to the screen that is showing. An empty result means that the file was written.
    ASSERT_EQ(
        writeFileAtomically(Home::documentsFolder() + "/ScreenShotURLs.txt", "kv://eventDirectory?screenShot=all"),
        std::nullopt);
    EXPECT_TRUE(waitUntil([] { return QFile::exists(KVQScreenShotHelper::createScreenShotFolder() + "/all.png"); }));
}

using OpeningAnEvent = DeviceJourney;

// Holds back the game's settings, leaves the event during its opening, and lets the answer come
// late. The first round has no event open at that moment, the second has the same event open
// again; in neither may the answer rebuild the guide or change which event is selected.
TEST_P(OpeningAnEvent, GameSettingsThatComeAfterTheEventWasLeftChangeNothing) {
    start();
    const QString name = services.eventRecord().value("name").toText();
    const QString settings = u"/games/northlight/settings"_s;
    // Returns only when no event is selected and the directory has finished loading, so that the
    // next tap lands on the event's row.
    const auto leave = [&] {
        port<EventShell>().closeEvent([] { port<EventShell>().launchEventDirectory(); });
        ASSERT_TRUE(waitUntil([] { return !Event::selectedEvent(); }));
        ASSERT_TRUE(sees(name));
        ASSERT_TRUE(doesNotSee("Loading..."));
    };
    for (const bool opensAgainFirst : {false, true}) {
        SCOPED_TRACE(opensAgainFirst ? "the answer comes once the event is open again"
                                     : "the answer comes while no event is open");
        // A recorder for each round, so that the message logged in the first cannot satisfy the
        // wait in the second.
        const LogRecorder log;
        // Earlier openings have asked for the settings too, so the wait below looks for one
        // request more than this number.
        const qsizetype asked = services.requests(settings).size();
        services.stall({.path = settings});
        tap(name);
        ASSERT_NO_FATAL_FAILURE(
            waitWhileOpening([&] { return services.requests(settings).size() > asked; }, "the game's settings"));
        leave();
        EXPECT_FALSE(port<EventShell>().isLaunchingEvent()) << "a route would wait for an opening that has ended";
        if (opensAgainFirst)
            openSampleEvent();
        // Taken after the event may have been reopened and before the release, so that a change
        // can only come from the late answer.
        const auto stack = KVQNavigator::sharedInstance().navController();
        services.release();
        // The message shows that the late answer was handled. Only then does it mean something
        // that the guide stayed the same.
        ASSERT_TRUE(waitUntil([&] { return log.contains("Event Game Settings not synced correctly."); }));
        settle();
        EXPECT_EQ(KVQNavigator::sharedInstance().navController().get(), stack.get()) << "the guide was built again";
        EXPECT_EQ(Event::selectedEvent() != nullptr, opensAgainFirst);
        if (!opensAgainFirst)
            openSampleEvent();
        openSideMenu();
        EXPECT_TRUE(sees("My Schedule"));
        leave();
    }
}

INSTANTIATE_TEST_SUITE_P(On, OpeningAnEvent, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test

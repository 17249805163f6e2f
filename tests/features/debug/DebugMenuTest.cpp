#include "features/debug/KVQDebugAdditionCells.h"
#include "features/debug/KVQDebugAdminCells.h"
#include "features/debug/KVQDebugDatabaseQueryViewController.h"
#include "features/debug/KVQDebugMenuCollectionViewController.h"
#include "features/debug/KVQViewFeatureFlagsController.h"
#include "kit/controls/Button.h"
#include "kit/controls/SearchBar.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/controls/Switch.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/ApplicationState.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/MailDrafts.h"
#include "platform/Port.h"
#include "support/foundation/FeatureFlags.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/Recorders.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/down_sync/KVQDownSyncHelper.h"
#include "sync/http/ServiceSettings.h"
#include "telemetry/LFCrashReporter.h"

#include <QFile>

namespace qh::test {
namespace {

struct RecordingMailProgram final : MailProgram {
    bool canSendMail() override { return true; }
    MaybeError openDraft(const MailDraft &draft) override {
        drafts.append(draft);
        return {};
    }
    QList<MailDraft> drafts;
};

class DebugMenu : public ScreenTest {
protected:
    /// The menu as the route shows it, in its own stack.
    void openMenu() { showInStack(std::make_shared<KVQDebugMenuCollectionViewController>()); }

    void signInAsAdmin() const { test.signInToApplication({{"admin_attributes", Value::Object{{"admin", true}}}}); }

    TestEvent test;
};

TEST(DebugMenuSections, FollowTheUserAndTheDeployEnvironment) {
    const struct {
        bool isAdmin;
        const char *environment;
        QList<qsizetype> counts;
        bool hasFlags;
    } cases[] = {
        {false, "production", {2, 0, 0}, false}, {false, "qa", {2, 0, 0}, false},
        {true, "production", {2, 3, 0}, false},  {true, "qa", {2, 4, 8}, true},
        {false, "development", {2, 4, 8}, true}, {true, "development", {2, 4, 8}, true},
        {true, "custom", {2, 4, 0}, true},
    };
    for (const auto &[isAdmin, environment, counts, hasFlags] : cases) {
        SCOPED_TRACE(std::string(environment) + (isAdmin ? " admin" : ""));
        const auto sections = KVQDebugMenuCollectionViewController::sectionsFor(isAdmin, environment);
        EXPECT_EQ((QList<qsizetype>{sections[0].size(), sections[1].size(), sections[2].size()}), counts);
        EXPECT_EQ(sections[1].contains(kKVQDebugFeatureFlagsCellIdentifier), hasFlags);
    }
}

TEST_F(DebugMenu, ShowsEachTimeWhatTheUserAndTheEnvironmentAllow) {
    openMenu();
    EXPECT_TRUE(sees("App Info"));
    EXPECT_TRUE(sees(kKVQDebugVersionCellIdentifier));
    EXPECT_TRUE(sees(kKVQEmailCrashReportCellIdentifier));
    EXPECT_TRUE(doesNotSee("Admin Tools"));

    signInAsAdmin();
    ServiceSettings::setEnvironment({u"qa"_s});
    const auto menu = std::make_shared<KVQDebugMenuCollectionViewController>();
    showInStack(menu);
    EXPECT_TRUE(sees("Admin Tools"));
    saveScreenshot("debug-menu");
    CollectionView &tools = *menu->collectionView();
    ASSERT_EQ(tools.numberOfSections(), 3);
    EXPECT_EQ(tools.numberOfItems(1), 4);
    EXPECT_EQ(menu->debugCellIdentifiers(), KVQDebugMenuCollectionViewController::sectionsFor(true, "qa")[2]);
    tools.scrollToItem({2, 7});
    EXPECT_TRUE(sees(KVQDebugGameCollectionViewCell::kKVQDebugGameCellIdentifier));
    saveScreenshot("debug-menu-additions");

    ServiceSettings::setEnvironment({u"production"_s});
    tools.reloadData();
    EXPECT_TRUE(waitUntil([&] { return tools.numberOfSections() == 2 && tools.numberOfItems(1) == 3; }))
        << "an admin in production, without the flag editor";
    EXPECT_FALSE(menu->adminToolsCellIdentifiers().contains(kKVQDebugFeatureFlagsCellIdentifier));
    EXPECT_EQ(menu->appInfoCellIdentifiers().size(), 2);
}

TEST_F(DebugMenu, MailsTheCrashReportAsPlainTextAndSaysWhenThereIsNone) {
    auto &mail = installPort<MailProgram, RecordingMailProgram>();
    Bundle::setInfoValue(u"LF Support Mailbox"_s, u"help@northlight.example"_s);
    openMenu();
    auto *button = find<Button>("crashReportButton");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->title(), "No report available");

    const QByteArray report = "Fri Jan 2 2026 10:00 UTC\n\nSomebody hit the crash button.\n";
    ASSERT_FALSE(writeFileAtomically(LFCrashReporter::crashReportPath(), report));
    openMenu();
    ASSERT_TRUE(sees("Send report"));
    tap("crashReportButton");
    ASSERT_EQ(mail.drafts.size(), 1);
    EXPECT_EQ(mail.drafts[0].recipient, "help@northlight.example") << "not an admin";
    EXPECT_EQ(mail.drafts[0].subject, "Crash report from Quillhaven");
    EXPECT_EQ(mail.drafts[0].message,
              "Crash report from: " + *test.event->name + "\nApp: Quillhaven\n\nPlease see attached crash report.");
    ASSERT_TRUE(mail.drafts[0].attachment);
    EXPECT_EQ(mail.drafts[0].attachment->data, report);
    EXPECT_EQ(mail.drafts[0].attachment->fileName, "CrashReport.txt");
    EXPECT_TRUE(mail.drafts[0].toMimeMessage().contains("Content-Type: text/plain"));

    signInAsAdmin();
    tap("crashReportButton");
    ASSERT_EQ(mail.drafts.size(), 2);
    EXPECT_EQ(mail.drafts[1].recipient, User::applicationUser()->email());

    // Gone since the menu opened: nothing is sent, and the button says so.
    QFile::remove(LFCrashReporter::crashReportPath());
    tap("crashReportButton");
    EXPECT_EQ(mail.drafts.size(), 2);
    EXPECT_TRUE(sees("No report available"));
}

TEST_F(DebugMenu, TheLoggingCellSetsTheLevelFromOffToVerboseAndFlipsComponents) {
    KVQDebugLoggingCell cell;
    const auto linesAt = [&](int segment) {
        const LogRecorder log;
        cell.logLevelValueChanged(segment);
        QStringList lines;
        for (const char *line : {"Error Log", "Warn Log", "Info Log", "Debug Log", "Verbose Log", "BT:Bluetooth Log",
                                 "Webview Log", "METRICS:Metrics Log"}) {
            if (log.contains(line))
                lines.append(line);
        }
        return lines;
    };
    EXPECT_EQ(linesAt(0), QStringList({"BT:Bluetooth Log"})) << "off; Bluetooth is on from the start";
    EXPECT_EQ(linesAt(2), QStringList({"Error Log", "Warn Log", "BT:Bluetooth Log"}));
    cell.loggingToggled(LogComponent::Bluetooth);
    cell.loggingToggled(LogComponent::Metrics);
    EXPECT_EQ(linesAt(5),
              QStringList({"Error Log", "Warn Log", "Info Log", "Debug Log", "Verbose Log", "METRICS:Metrics Log"}));
    EXPECT_EQ(KVQDebugLoggingCell::logLevelForIndex(6), LogLevel::Off);
}

TEST_F(DebugMenu, TheLoggingCellStartsAtErrorsAndLeavesASwitchWhereItIsPut) {
    EXPECT_EQ(logLevel(), LogLevel::Error) << "a new process logs errors only";
    showView(new KVQDebugLoggingCell);
    EXPECT_EQ(find<SegmentedControl>("logLevelSegmentedControl")->selectedIndex(), 1);

    // Switched off elsewhere after the cell showed it on: a tap flips the flag back on, and the switch goes off.
    setLogged(LogComponent::Bluetooth, false);
    tap("BluetoothLoggingSwitch");
    EXPECT_TRUE(isLogged(LogComponent::Bluetooth));
    EXPECT_FALSE(find<Switch>("BluetoothLoggingSwitch")->isOn());
}

TEST_F(DebugMenu, BigSyncWithoutADatabaseToFetchSaysSoAndStaysUsable) {
    KVQSyncHelper::persistSyncEventSetting(kLastDownSyncSetting, dateAt("2016-05-01 10:00"));
    showView(new KVQDebugBigSyncCollectionViewCell);
    setFeatureFlag("Diagnostic Tool", false);
    tap("forceBigSyncButton");
    EXPECT_FALSE(KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting)) << "the next down-sync asks for all";

    setFeatureFlag("Diagnostic Tool", true);
    tap("forceBigSyncButton");
    EXPECT_TRUE(seesTextContaining("Oops. Try Again. com.lanternfield.quillhaven: 1"));
    EXPECT_TRUE(find<Button>("forceBigSyncButton")->isEnabled());
}

TEST_F(DebugMenu, BigSyncWaitsForItsDownloadToEnd) {
    setFeatureFlag("Diagnostic Tool", true);
    test.event->databaseUrl = u"http://127.0.0.1:1/northlight.zip"_s;
    showView(new KVQDebugBigSyncCollectionViewCell);
    tap("forceBigSyncButton");
    EXPECT_TRUE(seesTextContaining("Oops. Try Again."));
    EXPECT_TRUE(waitUntil([&] { return find<Button>("forceBigSyncButton")->isEnabled(); }));

    notifications().post(kKVQNotificationDownloadProgressUpdate,
                         {{kDownloadStateKey, int(DatabaseDownloadState::Finished)}});
    EXPECT_TRUE(sees("Download successful"));
}

TEST_F(DebugMenu, TheFlagEditorListsTheFlagsInOrderAndFlipsOneForGood) {
    const auto editor = std::make_shared<KVQViewFeatureFlagsController>();
    showInStack(editor);
    QStringList sorted = editor->featureKeys();
    std::ranges::sort(sorted, [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(editor->featureKeys(), sorted);
    ASSERT_TRUE(editor->featureKeys().contains("Game"));

    const bool wasOn = KVQFeatureFlags::gameEnabled();
    tap("Game");
    EXPECT_EQ(KVQFeatureFlags::gameEnabled(), !wasOn);
    KVQFeatureFlags::sharedInstance().refreshOverriddenFeaturesPlist();
    EXPECT_EQ(KVQFeatureFlags::gameEnabled(), !wasOn) << "as read again from the device's overrides";
}

class DatabaseQuery : public DebugMenu {
protected:
    DatabaseQuery() {
        test.insert("activities", {"oid", "name"}, {{"a1", "Keynote"}, {"a2", "Closing"}, {"a3", "Lunch"}});
        showInStack(screen);
    }

    void query(const QString &sql) {
        type("querySearchBar", sql);
        press(Qt::Key_Return);
    }

    /// Waits for the query to end.
    QStringList results() {
        EXPECT_TRUE(waitUntil([&] { return !screen->results().isEmpty(); }));
        return screen->results();
    }

    const std::shared_ptr<KVQDebugDatabaseQueryViewController> screen =
        std::make_shared<KVQDebugDatabaseQueryViewController>();
};

TEST_F(DatabaseQuery, ShowsRowsAndChangesNothing) {
    query("SELECT name FROM activities ORDER BY oid LIMIT 2");
    EXPECT_EQ(results(), QStringList({"name : Keynote\n", "name : Closing\n"}));
    EXPECT_TRUE(sees("name : Keynote"));
    saveScreenshot("debug-query");

    // Every column has its line, also one that holds nothing.
    query("SELECT oid, NULL AS room FROM activities WHERE oid = 'a1'");
    EXPECT_EQ(results(), QStringList("oid : a1\nroom : (null)\n"));

    query("DELETE FROM activities");
    EXPECT_THAT(results().value(0).toStdString(), testing::HasSubstr("readonly"));
    EXPECT_EQ(test.column("SELECT count(*) FROM activities"), QStringList("3"));

    query("SELECT name FROM activities WHERE 0");
    EXPECT_EQ(results(), QStringList("No results for query"));
}

TEST_F(DatabaseQuery, MasksTheTokensOfTheAppDatabase) {
    test.signInToApplication();
    Event::setSelectedEvent(nullptr);
    query("SELECT attribute_value FROM app_settings WHERE attribute_name = 'tokenInfo'");
    const QString row = results().value(0);
    EXPECT_TRUE(row.contains("access_token")) << row.toStdString();
    EXPECT_FALSE(row.contains(kTestAccessToken)) << row.toStdString();
}

TEST_F(DatabaseQuery, AQueryThatNeverEndsRunsAsideAndStopsOnCancelOrLeaving) {
    const QString endless = "WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM r) SELECT * FROM r";
    query(endless);
    EXPECT_TRUE(sees("querySpinner")) << "the screen goes on while it runs";
    tap("Cancel");
    EXPECT_TRUE(doesNotSee("querySpinner"));
    EXPECT_EQ(screen->searchBar()->text(), endless) << "the text stays";
    EXPECT_TRUE(screen->results().isEmpty());
    EXPECT_TRUE(waitForWorkers(std::chrono::seconds(30))) << "the query was stopped";

    query("SELECT 1 AS one");
    EXPECT_EQ(results(), QStringList("one : 1\n"));
    type("querySearchBar", "SELECT 2 AS two");
    tap("Cancel");
    EXPECT_EQ(screen->searchBar()->text(), "SELECT 2 AS two") << "also a text not yet run";
    EXPECT_TRUE(screen->results().isEmpty());

    query(endless);
    EXPECT_TRUE(sees("querySpinner"));
    notifications().post(kApplicationWillTerminate);
    EXPECT_TRUE(waitForWorkers(std::chrono::seconds(30))) << "the app's end stopped it";

    query(endless);
    EXPECT_TRUE(sees("querySpinner"));
    showInStack(std::make_shared<ViewController>());
    EXPECT_TRUE(waitForWorkers(std::chrono::seconds(30))) << "leaving stopped it";
}

} // namespace
} // namespace qh::test

/*
 * Drives the real application for the tests: constructing the fixture readies the services, the
 * device zone and a timer that pushes the clock on, after which `launch` starts the app and the
 * helpers tap widgets and wait for what should follow. Waits whose length depends on the machine
 * watch for progress instead of trusting one fixed limit. A story of several processes travels
 * through environment variables: `startStep` runs this executable again for the current test
 * alone, and the fixture's constructor in the new process reads them. `DeviceJourney` adds the
 * paths that differ between phone and tablet.
 */
#include "support/app/AppTest.h"

#include "app/Quillhaven.h"
#include "database/DatabaseContexts.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "features/home/launcher/KVQLauncherView.h"
#include "features/schedule/days/KVQDayFilterViewModel.h"
#include "features/schedule/list/LFAddToScheduleButton.h"
#include "kit/controls/Label.h"
#include "kit/controls/PageControl.h"
#include "kit/scrolling/ScrollView.h"
#include "kit/web/WebView.h"
#include "model/event/Event.h"
#include "navigation/KVQNavigator.h"
#include "navigation/containers/KVQSlidingViewController.h"
#include "platform/ApplicationState.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "polling/TXPolling.h"
#include "support/model/TestEvent.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/http/ServiceSettings.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

#include <QCoreApplication>
#include <QProcess>

#include <limits>
#include <typeinfo>

namespace qh::test {
namespace {

// `startStep` writes these three for the child process, which reads them while its fixture is
// constructed. A non-empty step name is what marks a process as a step; the other two are looked
// at only then.
const char *const kStepVariable = "QUILLHAVEN_TEST_STEP";
const char *const kStepHomeVariable = "QUILLHAVEN_TEST_STEP_HOME";
const char *const kStepServicesVariable = "QUILLHAVEN_TEST_STEP_SERVICES";
constexpr int kStepPatienceMs = 120'000;

// A step joins the services that the first process runs, so the broker folder counts only in the
// first process. If those services listen on port 40123, the child gets "40123" and `runningOn`
// becomes 40123.
LocalServices::Options servicesOfThisStep(std::optional<QString> brokerFolder = std::nullopt) {
    if (qEnvironmentVariableIsEmpty(kStepVariable))
        return {.brokerFolder = std::move(brokerFolder)};
    return {.runningOn = qEnvironmentVariableIntValue(kStepServicesVariable)};
}

} // namespace

// `m_stepHome` is declared before `services` and `app`, and members are constructed in that order,
// so this replaces the temporary home that `main` set before either of them exists. Moving the
// member below them would break that.
AppTest::StepHome::StepHome() {
    if (!step().isEmpty())
        Home::setPath(qEnvironmentVariable(kStepHomeVariable));
}

AppTest::AppTest() : AppTest(std::optional<QString>()) {}

// Wrapping the string in an optional selects the private constructor; passing it on bare would
// make this constructor delegate to itself.
AppTest::AppTest(const QString &brokerFolder) : AppTest(std::optional(brokerFolder)) {}

AppTest::AppTest(std::optional<QString> brokerFolder) : services(servicesOfThisStep(std::move(brokerFolder))) {
    EXPECT_EQ(ServiceSettings::setServiceOrigin(services.origin()), std::nullopt);
    // The visitor is at the event, so that the device's today is the event's, whatever the machine's zone.
    Clock::setDeviceZone(QTimeZone(sample::kEventZone));
    // Each tick adds 100 ms to the clock for 10 ms of waiting, so a second of ticks adds about 10
    // s. The timer needs a turning event loop: while a test blocks the thread, no ticks come.
    m_clockDriver.callOnTimeout([] { Clock::advance(100ms); });
    m_clockDriver.start(10ms);
}

// The middle day is taken to be the one after `start_date`. With a start of 2016-05-10, a wall
// clock of 09:00 and a zone two hours ahead of UTC, the result is 2016-05-11 07:00 UTC.
QDateTime AppTest::onTheMiddleDayAt(QTime wallClock) const {
    const QDate firstDay = QDate::fromString(services.eventRecord().value("start_date").toText(), Qt::ISODate);
    return QDateTime(firstDay.addDays(1), wallClock, QTimeZone(sample::kEventZone)).toUTC();
}

void AppTest::launch(const LaunchOptions &options) {
    app.didFinishLaunchingWithOptions(options);
}

void AppTest::start() {
    launch();
    // The cell is looked for first, because "Loading..." is also absent before anything has been
    // drawn.
    ASSERT_TRUE(sees("directory_event_cell"));
    ASSERT_TRUE(doesNotSee("Loading..."));
}

void AppTest::openSampleEvent() {
    tap(services.eventRecord().value("name").toText());
    waitForGuide();
}

void AppTest::startInSampleEvent() {
    start();
    openSampleEvent();
}

void AppTest::waitForGuide() {
    waitWhileOpening([] { return Quillhaven::sharedInstance().eventBackgroundManager()->isRunning(); }, "the guide");
}

void AppTest::waitForSplash() {
    waitWhileOpening([this] { return find(u"Event Splash Screen"_s) != nullptr; }, "the event's splash");
}

// `progress` gives `waitForCount` a number that grows by one whenever the described stage changes,
// and jumps to `kOpen` once `arrived` holds. Counted steps never get near that target, so only
// arrival can meet it.
void AppTest::waitWhileOpening(const std::function<bool()> &arrived, const char *what) {
    // Opening an event downloads its package, readies its databases and shows its splash, each step as long as the
    // machine takes: the wait lasts for as long as the opening moves on.
    constexpr qint64 kOpen = std::numeric_limits<qint64>::max();
    QString stage;
    qint64 steps = 0;
    const auto progress = [&] {
        if (arrived())
            return kOpen;
        const ViewController *root = window().rootViewController().get();
        const KVQEventModuleManager &downloads = KVQEventModuleManager::sharedInstance();
        // A download moves on with every piece of its package that arrives, however slowly the machine runs.
        const KVQEventModule::Ptr module = downloads.moduleForEventOid(sample::kEvent);
        const QString download =
            module ? u"%1 %2"_s.arg(int(module->status)).arg(module->downloadProgress()) : QString();
        // Any difference in this text counts as movement. The address tells two root controllers
        // of the same class apart, and a missing root gives an empty name and 0.
        const QString now = u"%1 %2 %3 %4 %5"_s.arg(downloads.isEmpty() ? "" : "downloading", download)
                                .arg(app.eventLauncher().isLaunching() ? "launching" : "")
                                .arg(root ? QString::fromUtf8(typeid(*root).name()) : QString())
                                .arg(quintptr(root));
        // `std::exchange` stores the new text and hands back the old one, so each change counts
        // once. The first call always counts, since the text is never empty.
        if (now != std::exchange(stage, now))
            ++steps;
        return steps;
    };
    ASSERT_TRUE(waitForCount(progress, kOpen))
        << "the opening stood still at " << stage.toStdString() << " before " << what << " came";
    settle();
}

void AppTest::openSideMenu() {
    // A menu that is already open gets no tap, so callers such as `revealInSideMenu` may call this
    // whatever state the menu is in.
    if (Device::isPhone() && !KVQNavigator::sharedInstance().slidingViewController()->isOpen())
        tap("Sidebar Bar Button");
    ASSERT_TRUE(sees("sidebar_table_view"));
}

void AppTest::revealInSideMenu(const QString &name) {
    openSideMenu();
    auto *menu = find<ScrollView>(u"sidebar_table_view"_s);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(scrollTo(*menu, name)) << name.toStdString();
}

void AppTest::tapInSideMenu(const QString &name) {
    revealInSideMenu(name);
    tap(name);
}

void AppTest::closeSideMenu() {
    const auto menu = KVQNavigator::sharedInstance().slidingViewController();
    if (!Device::isPhone() || !menu->isOpen())
        return;
    // In a window 390 wide and 844 high this taps (380, 422), near the right edge. The early
    // return above keeps that tap from landing on other content when there is no menu to close.
    tapAt({window().width() - 10, window().height() / 2});
    ASSERT_TRUE(waitUntil([menu] { return !menu->isOpen(); }));
    settle();
}

void AppTest::dismissAchievementBanner() {
    // The clock runs fast here, so a banner may have come and gone already, and one step can earn several.
    const auto banner = [this] { return find(u"achievementBanner"_s); };
    // Takes at most five banners in turn and stops at the first 2 s wait that brings none. With
    // two banners, the third wait ends the loop.
    for (int shown = 0; shown < 5 && waitUntil([&] { return banner() != nullptr; }, 2s); ++shown) {
        // The tap may delete the banner. The `QPointer` then turns null, which the wait below
        // accepts just as it does a hidden banner; a plain pointer would dangle.
        const QPointer<QWidget> tapped = banner();
        tap(tapped);
        EXPECT_TRUE(waitUntil([&] { return !tapped || !tapped->isVisible(); }));
    }
    EXPECT_TRUE(doesNotSee(u"achievementBanner"_s));
}

void AppTest::signIn(const QString &ident) {
    // An empty optional means that no answer has come yet, which a plain bool could not tell from
    // a refusal.
    std::optional<bool> succeeded;
    const QString code = services.authorizationCode(ident, Event::selectedEventOid().value_or(QString()));
    User::currentUser()->httpClient()->fetchAndPersistTokenForCode(code, [&](bool success) { succeeded = success; });
    ASSERT_TRUE(waitUntil([&] { return succeeded.has_value(); }));
    ASSERT_TRUE(*succeeded);
    // The sign-in stands without the profile when asking for it fails, as it may when the machine is too slow to
    // answer in time; what the tests do next needs the profile, so they ask for it again, as the app would at its next
    // refresh.
    constexpr int kAttempts = 3;
    const UserPtr user = User::currentUser();
    // A profile that came with the token skips the loop. `stored` only shows that a request has
    // ended; whether it worked is judged by `userMD5`, both here and in the final check.
    for (int attempt = 0; attempt < kAttempts && !user->userMD5(); ++attempt) {
        std::optional<bool> stored;
        user->httpClient()->fetchAndPersistUserInfo([&](bool success) { stored = success; });
        ASSERT_TRUE(waitUntil([&] { return stored.has_value(); }, std::chrono::minutes(3)));
    }
    ASSERT_TRUE(user->userMD5()) << "no profile came for " << ident.toStdString();
}

void AppTest::signInOnWebPage(const QString &ident) {
    ASSERT_TRUE(waitUntil([&] { return !findAll<WebView>().isEmpty(); }));
    WebView *page = findAll<WebView>().first();
    // Both conditions matter: a view that has not begun to load is not loading either, and a
    // finished page may be some other one.
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->url().startsWith(services.origin()); }));
    // `ident` is pasted between single quotes in the script, so it must not contain one.
    page->evaluateScript(u"document.getElementById('sign-in-%1').click()"_s.arg(ident));
    ASSERT_TRUE(waitUntil([&] { return findAll<WebView>().isEmpty(); }));
}

void AppTest::quit() {
    setApplicationState(ApplicationState::Background);
    notifications().post(kApplicationWillTerminate);
    // The workers end what they began, each job as long as the machine takes: the wait lasts while they move on.
    for (qint64 finished = -1; !waitForWorkers(std::chrono::seconds(30));) {
        const qint64 now = finishedWorkerJobs();
        // Fails only when a whole 30 s wait finishes no further job. Counts of 12 and then 15 keep
        // the loop going; a second 15 ends it. The starting -1 lets the first round pass.
        ASSERT_NE(now, std::exchange(finished, now)) << "the workers stood still for 30 s";
    }
}

QString AppTest::step() {
    return qEnvironmentVariable(kStepVariable);
}

bool AppTest::runStep(const QString &step, const QString &home) {
    const auto process = startStep(step, home);
    return endStep(*process, step);
}

// Needs a running test, whose name it reads to build the filter. The caller owns the process and
// must keep it until `endStep` has returned, because destroying a `QProcess` kills a child that is
// still running.
std::unique_ptr<QProcess> AppTest::startStep(const QString &step, const QString &home) {
    const testing::TestInfo &test = *testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kStepVariable, step);
    environment.insert(kStepHomeVariable, home);
    environment.insert(kStepServicesVariable, QString::number(QUrl(services.origin()).port()));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The filter leaves exactly one test, so the listener in the child's `main` returns early and
    // the test runs there instead of in yet another process.
    process->start(QCoreApplication::applicationFilePath(),
                   {u"--gtest_filter=%1.%2"_s.arg(test.test_suite_name(), test.name())});
    return process;
}

bool AppTest::endStep(QProcess &process, const QString &step) {
    // The event loop turns meanwhile, for the services and for the other steps.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; },
                   std::chrono::milliseconds(kStepPatienceMs))) {
        // Killing alone does not wait for the end, so `waitForFinished` follows before the caller
        // can destroy the process object.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "The step " << step.toStdString() << " did not end";
        return false;
    }
    // The child exits with the result of its test run, which is 0 on success. The exit status is
    // checked as well because a crash leaves no meaningful code.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool AppTest::open(const QString &route) {
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    EXPECT_TRUE(waitUntil([&] { return !navigator.isNavigationControllerAnimating(); }));
    // The callback holds its own share of the result, so an answer that comes after the wait has
    // given up still has somewhere to write.
    const auto opened = std::make_shared<std::optional<bool>>();
    navigator.open(route, [opened](bool success) { *opened = success; });
    // The result is read only if the wait succeeded, so an empty optional is never dereferenced.
    return waitUntil([&] { return opened->has_value(); }) && **opened;
}

// Matching the prefix lets "tablet_2" choose the tablet too; any other name keeps the default
// device. This runs before `launch`, so the app starts on the chosen device.
DeviceJourney::DeviceJourney() {
    if (QString::fromLatin1(GetParam()).startsWith(u"tablet"_s))
        useTablet();
}

void DeviceJourney::tapLaunchItem(const QString &name) {
    if (Device::isTablet()) {
        revealInSideMenu(name);
        tap(name);
        return;
    }
    // The first item must exist before the launcher's dots and pages are read below.
    ASSERT_TRUE(waitUntil([&] {
        const QList<KVQLauncherView *> launchers = findAll<KVQLauncherView>();
        return !launchers.isEmpty() && launchers.first()->viewForItem(0, 0);
    }));
    const KVQLauncherView *launcher = findAll<KVQLauncherView>().first();
    const PageControl *dots = launcher->pageDots();
    const auto *pages = launcher->findChild<ScrollView *>();
    // Wholly in sight.
    const auto inLauncher = [&]() -> QWidget * {
        // Several widgets can carry the same name, also outside the launcher or on a page out of
        // sight. In a launcher 390 wide, an item mapped to x = 400 is rejected.
        for (QWidget *view : findAll(name)) {
            if (launcher->isAncestorOf(view) &&
                launcher->rect().contains(QRect(view->mapTo(launcher, QPoint()), view->size())))
                return view;
        }
        return nullptr;
    };
    // A person swipes through the pages until the item comes.
    while (!inLauncher() && dots->currentPage() + 1 < dots->numberOfPages()) {
        // The page is noted before the swipe so that the wait can tell that it has turned. With
        // three pages the loop swipes at most twice.
        const int page = dots->currentPage();
        const QRect area(launcher->mapTo(&window(), QPoint()), launcher->size());
        // Dragging leftwards brings the next page. For a launcher 390 wide at x = 0, `right()` is
        // 389, so the finger goes from 349 to 40.
        drag({area.right() - 40, area.center().y()}, {area.left() + 40, area.center().y()});
        // The scroll must also have come to rest, or `inLauncher` would measure items that are
        // still moving.
        ASSERT_TRUE(
            waitUntil([&] { return dots->currentPage() > page && !pages->isDragging() && !pages->isDecelerating(); }));
        settle();
    }
    ASSERT_TRUE(inLauncher()) << name.toStdString();
    tap(inLauncher());
}

void DeviceJourney::startSurveyFromSideMenu(const QString &item, const QString &question) {
    tapInSideMenu(item);
    ASSERT_TRUE(sees(question));
}

void DeviceJourney::leaveSurvey(const QString &exit, const QString &question) {
    tap("x");
    tap(exit);
    ASSERT_TRUE(doesNotSee(question));
}

void DeviceJourney::readTheGameRules() {
    tap("Rules");
    ASSERT_TRUE(sees("game_rules_learnMoreButton"));
    tap("game_rules_learnMoreButton");
    ASSERT_TRUE(sees("How the Game Works"));
    EXPECT_TRUE(seesTextContaining("collect their prizes at the registration desk"));
}

// Uses `EXPECT` throughout, since gtest's `ASSERT` macros return without a value and do not
// compile in a function that gives one.
QString DeviceJourney::addFirstSessionToMySchedule(const QString &day) {
    EXPECT_TRUE(open("kv://activities"));
    EXPECT_TRUE(sees("add_to_schedule_button"));
    if (!day.isEmpty()) {
        // The new day is recognised by a changed first title, so `day` must not be the one already
        // shown, and its first session must have another title.
        const QString before = firstSessionTitle();
        tap(day);
        EXPECT_TRUE(waitUntil([&] {
            const auto *title = find<Label>("schedule_card_title_label");
            return title && title->text() != before;
        }));
    }
    tap("add_to_schedule_button");
    // Until someone signs in, the first addition offers that once.
    if (!KVQIsAuthenticatedUser())
        answer("Continue");
    // The row shows the session scheduled a moment before the add has ended, and takes no taps until it has.
    EXPECT_TRUE(waitUntil([&] {
        const auto *button = find<LFAddToScheduleButton>("add_to_schedule_button");
        return button && button->isSelected() && !button->isCommandExecuting();
    }));
    EXPECT_TRUE(sees("schedule_card_title_label"));
    return firstSessionTitle();
}

QString DeviceJourney::lastDay() const {
    // `date()` drops the time of the latest start: 2016-05-12 16:00 becomes "Thursday, May 12".
    // The fixed English locale keeps the machine's language out of it.
    const Value row = services.query("SELECT date(max(start_datetime)) AS day FROM activities").first();
    return QLocale(QLocale::English).toString(QDate::fromString(row["day"].toText(), Qt::ISODate), "dddd, MMMM d");
}

void DeviceJourney::receiveInvitation() {
    const QString today = deviceToday().toString(Qt::ISODate);
    // The rows refer to each other: the item's `organizer` is this attendee's `ident`, and the
    // invitee row names the item through "review".
    insertRow(currentAttendeeDatabaseQueue(), u"attendees"_s,
              {{"oid", "attendee-jonas"}, {"ident", sample::kPatron}, {"first_name", "Jonas"}, {"last_name", "Berg"}});
    insertRow(currentEventDatabaseQueue(), u"schedule_items"_s,
              {{"oid", "review"},
               {"name", "Portfolio review"},
               {"organizer", sample::kPatron},
               {"start_datetime", today + " 15:00:00.000"},
               {"end_datetime", today + " 15:30:00.000"}});
    insertRow(currentEventDatabaseQueue(), u"schedule_item_invitees"_s,
              {{"oid", "review-maya"},
               {"schedule_item_oid", "review"},
               {"ident", sample::kAttendee},
               {"state", "pending"},
               {"created_at", "2016-01-01 00:00:00.000"}});
    // Posted last, so that whoever reacts to it finds all three rows. The inserts go straight into
    // the databases, without a sync that would announce them.
    notifications().post(kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification);
}

// Polled while a day's list slides in, when no row may be in sight: that gives "", which no title equals.
QString DeviceJourney::firstSessionTitle() {
    const auto *title = find<Label>("schedule_card_title_label");
    return title ? title->text() : QString();
}

bool AppTest::everySurveyIsReady() {
    const auto states = TXPolling::getSurveyState();
    // The count is checked because `all_of` is true for an empty collection: with no surveys yet,
    // or only two of the three, the answer stays false.
    return states && states->size() == 3 &&
           std::all_of(states->begin(), states->end(), [](const auto &entry) { return entry.second.surveyState == 0; });
}

} // namespace qh::test

/*
 * Opens routes through the navigator and checks three things: which screen comes up, what the
 * completion reports, and what reaches the rest of the app. The fixture registers a pushed, a
 * shared and a modal route, and its completion appends each result to a list, so that a second
 * report would show as well as a wrong one. Recorders put in by installPort note the calls to the
 * URL opener, the event shell, the downloads and the alerts. Pushes and answers of the directory
 * come later than the call that caused them, so tests settle, wait or drain the main queue before
 * they compare.
 */
#include "events/launch/EventShell.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "navigation/routes/LFEventLaunchIntent.h"
#include "support/foundation/FeatureFlags.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/Recorders.h"
#include "support/platform/RecordingUrlOpener.h"
#include "support/sync/RecordingScreens.h"
#include "support/sync/SampleEvent.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::ElementsAre;

// The initializer ignores the Url and holds its own copy of the text, so it can run long after the
// argument is gone. Each run makes a new screen, and the text is what tests look for with sees().
KVQUrlMapping::Initializer probe(const QString &text) {
    return [text](const Url &) { return std::make_shared<ProbeScreen>(text); };
}

// Adds nothing but a type of its own: a screen pushed without a URL is listed in the stack by its
// class name, here "SharedScreen".
struct SharedScreen : ProbeScreen {};

struct PickyScreen : ProbeScreen {
    bool hasValidQueryParams() const override { return queryParam("oid").has_value(); }
};

struct PersonPage : ProbeScreen, RecordPage {
    bool showsRecord(const QString &table, const QString &oid) const override {
        return table == "people" && oid == queryParam("oid");
    }
};

// Launching and closing are noted first and then passed to the base class, so their real effects
// still happen. Going to the directory is only noted, and no directory opens in these tests.
struct RecordingShell : EventShell {
    void launchEvent(const Event::Ptr &event, Job completion) override {
        steps << "launch " + *event->oid;
        EventShell::launchEvent(event, completion);
    }
    void closeEvent(Job guideClosed, Job contextCleared) override {
        steps << "close";
        EventShell::closeEvent(guideClosed, contextCleared);
    }
    void launchEventDirectory() override { steps << "directory"; }
    QStringList steps;
};

struct RecordingDownloads : DirectoryDownloads {
    void downloadEvent(const Event::Ptr &event) override { oid = event->oid; }
    // Stays empty until a download is asked for, and holds only the latest event.
    MaybeText oid;
};

class Navigator : public NavigationTest {
protected:
    Navigator() {
        routes().from("kv://notes").toViewController(probe("Notes"));
        routes().from("kv://list").toSharedViewController<SharedScreen>();
        routes().from("kv://settings").toModalViewController(probe("Settings"));
    }

    OpenCompletion record() {
        // The completion captures the fixture, so it must not run after the test has ended. It
        // appends and never overwrites, so the list also tells how often and in what order
        // completions ran.
        return [this](bool opened) { reports << opened; };
    }
    // Listed from the bottom of the stack to its top.
    QStringList stack() { return navigator().navController()->viewControllerUrls(); }

    QList<bool> reports;
};

// A mapping fits when the route has all of its parameters with the same values; additional ones in
// the route do no harm. The order of registration below matters, because it settles ties.
TEST_F(Navigator, TheMappingWithMostParametersWinsAndTiesGoToTheEarliest) {
    routes().from("kv://eventPage").toViewController(probe("any"));
    routes().from("kv://eventPage", {{"a", "1"}}).toViewController(probe("a"));
    routes().from("kv://eventPage", {{"b", "2"}}).toViewController(probe("b"));
    routes().from("kv://eventPage", {{"a", "1"}, {"c", "3"}}).toViewController(probe("ac"));

    // With a=2 the mapping for a=1 does not fit, so the bare one is left. With b=2 and a=1 two
    // mappings fit by one parameter each, and "a" was registered before "b". With c=3, a=1 and b=2
    // the mapping of two parameters beats both. The last route shows that the other scheme and a
    // lower-case host find the same mappings.
    for (const auto &[route, text] : {std::pair{"kv://eventPage/?a=2", "any"},
                                      {"kv://eventPage?b=2&a=1", "a"},
                                      {"kv://eventPage?c=3&a=1&b=2", "ac"},
                                      {"kvapp://eventpage?b=2", "b"}}) {
        open(route);
        EXPECT_TRUE(sees(text)) << route;
    }
}

TEST_F(Navigator, APushReportsOnceShownAndRefusesRoutesMeanwhile) {
    const auto screen = std::dynamic_pointer_cast<ProbeScreen>(navigator().open("kv://notes?q=a%20b", record()));
    // The first push is still under way, as nothing has settled yet. This refusal is therefore
    // reported at once, ahead of the success of the route opened before it.
    EXPECT_FALSE(navigator().open("https://example.com", record()));
    EXPECT_THAT(reports, ElementsAre(false));
    settle();
    EXPECT_THAT(reports, ElementsAre(false, true));
    // The parameter is decoded for the screen, while the URL handed to it keeps its escapes.
    EXPECT_EQ(screen->queryParam("q"), "a b");
    EXPECT_THAT(screen->openedUrls, ElementsAre("kv://notes?q=a%20b"));
    EXPECT_EQ(navigator().navigationBar()->barColor(), QColor(0, 73, 129));

    goBack();
    EXPECT_TRUE(sees("Home"));
}

TEST_F(Navigator, RefusalsReportOnceAndShowNothing) {
    const auto &opener = installPort<UrlOpener, RecordingUrlOpener>();
    const LogRecorder log;
    routes().from("kv://picky").toViewController<PickyScreen>();
    routes().from("kv://detail").toViewController<PersonPage>();
    // Puts the record p1 on top, so that the last of the refused routes names something already in
    // sight.
    const auto page = open<PersonPage>("kv://detail?oid=p1");

    // Each route fails in its own way: empty, no URL, no mapping, parameters the screen rejects, a
    // scheme that is not opened, and a record that is already shown. The "mailto:" inside the
    // query of the tel route must not make it pass for a mail link.
    const QStringList refused{"",           "not a url",        "kv://unknown?code=s3cret",
                              "kv://picky", "tel:1?x=mailto:a", "kv://detail?table=people&oid=p1"};
    for (const QString &route : refused)
        EXPECT_FALSE(navigator().open(route, record())) << route.toStdString();
    // One false for each route: a missing or a doubled report changes the length of the list.
    EXPECT_EQ(reports, QList<bool>(refused.size(), false));
    EXPECT_EQ(navigator().topViewController(), page);
    // The unknown route carries a code in its query, and refusing it must not write that value to
    // the log.
    EXPECT_FALSE(log.contains("s3cret"));

    open("mailto:ada@example.com");
    // The opener has listened since the start of the test, so a single entry also proves that none
    // of the refused routes was handed to it.
    EXPECT_THAT(opener.opened, ElementsAre("mailto:ada@example.com"));
}

// The root takes the place of Home, so it is the lowest entry of the stack. Its menu button is in
// reach again once the screen pushed above it has been left.
TEST_F(Navigator, ARootReplacesThePhonesStackAndGetsTheMenuButton) {
    open("kv://notes?root=true");
    push(std::make_shared<SharedScreen>());
    EXPECT_THAT(stack(), ElementsAre("kv://notes?root=true", "SharedScreen"));
    tap("Back");
    tap("Menu");
    EXPECT_TRUE(sees("Side menu"));
}

TEST_F(Navigator, ATabletIgnoresRootsAndBranchesFromItsFirstScreen) {
    useTablet();
    open("kv://notes?root=true");
    EXPECT_THAT(stack(), ElementsAre("ProbeScreen", "kv://notes?root=true"));
    // Opened from the sidebar, the list takes the place of the notes above the first screen and is
    // not piled on top of them.
    LFURLIntent("kv://list").runActionWithPresenter(LFSidebarIntentPresenter(), record());
    settle();
    EXPECT_THAT(stack(), ElementsAre("ProbeScreen", "kv://list"));
    EXPECT_THAT(reports, ElementsAre(true));
}

// Opening the route again finds the same screen under the notes, and each opening hands it the new
// URL.
TEST_F(Navigator, ASharedScreenIsPoppedToAndKeptUntilTheReset) {
    const auto list = open<SharedScreen>("kv://list");
    open("kv://notes");
    EXPECT_EQ(open("kv://list?a=1"), list);
    EXPECT_EQ(open("kv://list?a=2"), list);
    EXPECT_THAT(list->openedUrls, ElementsAre("kv://list", "kv://list?a=1", "kv://list?a=2"));
    // Three openings count as one page view, so coming back to a shared screen must not be counted
    // as a new visit.
    EXPECT_EQ(list->pageViews, 1);

    goBack();
    settle();
    // The screen has left the stack by now, yet the same object returns. The trailing slash makes
    // no difference to the mapping.
    EXPECT_EQ(open("kv://list/"), list);
    navigator().reset();
    EXPECT_NE(open("kv://list"), list);
}

// There is no settling between the opening and the reset, so the push is cut off midway. Its
// completion must still run, once and with false, and the refusal of routes during a push must end
// with it.
TEST_F(Navigator, AResetDuringAPushLeavesItUsable) {
    navigator().open("kv://notes", record());
    navigator().reset();
    EXPECT_TRUE(open("kv://notes"));
    EXPECT_THAT(reports, ElementsAre(false));
}

// The parameter is the state of the "Side Nav" flag: true for the sliding controller, false for
// the drawer.
class SideMenuOpens : public Navigator, public testing::WithParamInterface<bool> {};

TEST_P(SideMenuOpens, CloseTheMenuUnlessTheyAreModal) {
    setFeatureFlag("Side Nav", GetParam());
    // Never calls its completion, so a menu that waited for the report before closing would stay
    // open.
    routes().from("kv://silent").toActionBlock([](const Url &, const OpenCompletion &) {});
    const DrawerController *frame =
        GetParam() ? navigator().slidingViewController().get() : navigator().drawerController().get();

    for (const QString route : {"kv://notes?root=true", "KV://NOTES?root=true", "kv://unknown", "kv://silent",
                                "kv://list", "kv://list?again=1", "kv://settings"}) {
        navigator().toggleSlidingView();
        settle();
        navigator().openNewRootViewControllerFromLeftController(route);
        settle();
        EXPECT_EQ(frame->isOpen(), route == "kv://settings") << route.toStdString();
        EXPECT_EQ(navigator().drawerController()->leftLedge(), 40);
    }
    // Seven openings leave two entries: the upper-case route adds no second root, the unknown and
    // the silent one show nothing, the second list route finds the shared screen, and the settings
    // are modal and not part of this stack.
    EXPECT_THAT(stack(), ElementsAre("kv://notes?root=true", "kv://list"));
    EXPECT_TRUE(sees("Settings"));
}

INSTANTIATE_TEST_SUITE_P(SlidingOrDrawer, SideMenuOpens, testing::Bool());

TEST_F(Navigator, ARouteOfAnotherEventWaitsForItsLaunch) {
    setFeatureFlag("Login Update", false);
    const TestEvent other(Value::Object{{"oid", "other"}});
    // Must come after the other event, because the TestEvent made last becomes the open one.
    const TestEvent current;
    const auto &shell = installPort<EventShell, RecordingShell>();

    EXPECT_TRUE(open("kv://notes?eventOid=" + current.oid));
    // An event that the app does not know cannot be launched, so with the flag off the route opens
    // in the current event.
    EXPECT_TRUE(open("kv://notes?eventOid=unknown"));
    EXPECT_FALSE(navigator().open("kv://notes?event_oid=other", record()));
    EXPECT_THAT(shell.steps, ElementsAre("launch other"));
    EXPECT_THAT(reports, ElementsAre(false));
    // The route was reported as not opened, but it is kept for the time after the launch. The
    // spelling event_oid works like eventOid.
    EXPECT_EQ(navigator().urlToOpenAfterEventLaunch(), "kv://notes?event_oid=other");
}

TEST_F(Navigator, WithTheLoginUpdateAnotherEventIsFetchedAndDownloaded) {
    setFeatureFlag("Login Update", true);
    const SampleEvent sample;
    const auto &shell = installPort<EventShell, RecordingShell>();
    const auto &downloads = installPort<DirectoryDownloads, RecordingDownloads>();

    navigator().open("kv://notes?eventOid=canopy", record());
    // The download is the last step, so once it is seen the report and the shell's steps can be
    // compared without further waiting.
    ASSERT_TRUE(waitUntil([&] { return downloads.oid == "canopy"; }));
    EXPECT_THAT(reports, ElementsAre(true));
    EXPECT_THAT(shell.steps, ElementsAre("close", "directory"));
}

// The user, tired of waiting for the directory to give the event that a route names, leaves the open event for another
// or for the directory: the answer, when it comes, leaves them where they went.
TEST_F(Navigator, AnotherEventThatTheDirectoryGivesAfterTheUserLeftTheOpenOneIsNotSwitchedTo) {
    setFeatureFlag("Login Update", true);
    const SampleEvent sample;
    auto &shell = installPort<EventShell, RecordingShell>();
    auto &downloads = installPort<DirectoryDownloads, RecordingDownloads>();
    // Optional, because making a TestEvent also opens it: that must happen only when the user
    // leaves. It is declared outside the loop and so lives on through the next round.
    std::optional<TestEvent> third;
    const std::pair<const char *, std::function<void()>> leavings[] = {
        {"for another event",
         [&] {
             third.emplace(Value::Object{{"oid", "third"}});
         }},
        {"for the directory", [] { Event::setSelectedEvent(nullptr); }},
    };
    for (const auto &[where, leave] : leavings) {
        SCOPED_TRACE(where);
        // The round before left another event selected, so each one starts again from the sample
        // with empty recorders.
        Event::setSelectedEvent(sample.event);
        reports.clear();
        shell.steps.clear();
        downloads.oid.reset();
        sample.services.clearRequests();
        // Holds the answer back, which gives the user time to leave while the request is out.
        sample.services.stall({.path = u"/events/canopy"_s});
        navigator().open("kv://notes?eventOid=canopy", record());
        // Leaving before the request has been made would test a different case.
        ASSERT_TRUE(waitUntil([&] { return !sample.services.requests(u"/events/canopy"_s).isEmpty(); }));
        // The comma makes the leaving happen first, so this is the oid of the place the user went
        // to: "third", or none for the directory.
        const MaybeText left = (leave(), Event::selectedEventOid());
        // Lets the stalled answer through.
        sample.services.clearFaults();
        ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }));
        // Work queued by the answer may run after the report. Without this, the checks that
        // nothing happened could pass too early.
        drainMainQueue();
        EXPECT_THAT(reports, ElementsAre(false));
        EXPECT_THAT(shell.steps, ElementsAre());
        EXPECT_EQ(downloads.oid, std::nullopt);
        EXPECT_EQ(Event::selectedEventOid(), left);
        EXPECT_EQ(navigator().urlToOpenAfterEventLaunch(), std::nullopt);
    }
}

// A route naming an event that the directory no longer has says so only while the user stays on the event it came
// from: a refusal that comes after they have left for another event, or for the directory, says nothing there.
TEST_F(Navigator, AnEventThatTheDirectoryRefusesAfterTheUserLeftTheOpenOneIsNotToldOf) {
    setFeatureFlag("Login Update", true);
    const SampleEvent sample;
    const auto &shell = installPort<EventShell, RecordingShell>();
    auto &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    std::optional<TestEvent> third;
    struct Case {
        const char *where;
        std::function<void()> leave;
        // Whether the refusal is shown as an alert; the completion reports false in either case.
        bool told;
    };
    // Staying is the counterpart that proves the alert does come, without which its absence in the
    // other two cases would mean little.
    const Case cases[] = {
        {"staying", [] {}, true},
        {"for another event",
         [&] {
             third.emplace(Value::Object{{"oid", "third"}});
         },
         false},
        {"for the directory", [] { Event::setSelectedEvent(nullptr); }, false},
    };
    for (const Case &left : cases) {
        SCOPED_TRACE(left.where);
        Event::setSelectedEvent(sample.event);
        reports.clear();
        alerts.messages.clear();
        sample.services.clearRequests();
        sample.services.stall({.path = u"/events/withdrawn"_s});
        navigator().open("kv://notes?eventOid=withdrawn", record());
        ASSERT_TRUE(waitUntil([&] { return !sample.services.requests(u"/events/withdrawn"_s).isEmpty(); }));
        const MaybeText where = (left.leave(), Event::selectedEventOid());
        sample.services.clearFaults();
        ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty(); }));
        drainMainQueue();
        EXPECT_THAT(reports, ElementsAre(false));
        EXPECT_EQ(alerts.messages, left.told ? QStringList{QuillhavenStrings::CannotOpenError()} : QStringList());
        EXPECT_THAT(shell.steps, ElementsAre());
        EXPECT_EQ(Event::selectedEventOid(), where);
    }
}

// A route that names an event which the directory does not give leaves the open guide as it was, and says so.
TEST_F(Navigator, ARouteOfAnEventThatCannotBeHadLeavesTheOpenGuide) {
    setFeatureFlag("Login Update", true);
    const SampleEvent sample;
    const auto &shell = installPort<EventShell, RecordingShell>();
    auto &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    ASSERT_TRUE(open("kv://notes"));
    // Taken before the routes, to prove that no screen is added, removed or replaced.
    const QStringList guide = stack();
    // The routes are a record of an unknown event, an oid with a path step in it, which must not
    // lead to some other event, and the guide of an unknown event.
    for (const QString &route :
         {u"kvquillhaven://detail/?tableName=attendees&oid=attendee-maya&eventOid=other-event"_s,
          u"kvquillhaven://detail/?tableName=attendees&oid=attendee-maya&eventOid=../northlight"_s,
          u"kvquillhaven://eventGuide/?eventOid=other-event"_s}) {
        SCOPED_TRACE(route.toStdString());
        reports.clear();
        alerts.messages.clear();
        navigator().open(route, record());
        // Waits for both, so the test does not depend on whether the report or the alert comes
        // first.
        ASSERT_TRUE(waitUntil([&] { return !reports.isEmpty() && !alerts.messages.isEmpty(); }));
        drainMainQueue();
        EXPECT_THAT(reports, ElementsAre(false));
        EXPECT_THAT(alerts.messages, ElementsAre(QuillhavenStrings::CannotOpenError()));
        EXPECT_THAT(shell.steps, ElementsAre());
        EXPECT_EQ(Event::selectedEventOid(), sample.oid);
        EXPECT_EQ(stack(), guide);
        EXPECT_EQ(navigator().urlToOpenAfterEventLaunch(), std::nullopt);
    }
}

TEST_F(Navigator, AnIntentTriesItsAppFirstAndEscapesOnlyTheTitle) {
    const auto &opener = installPort<UrlOpener, RecordingUrlOpener>();
    // The route is already escaped and must not be escaped again: name arrives as "a b", not as
    // "a%20b". The title is raw text, and its "&", "=" and "%" would break the query if they went
    // in unescaped.
    LFURLIntent intent("kv://notes?name=a%20b");
    intent.appendTitle("Q&A=100%");
    // A route that has a title keeps it, so this one has no effect.
    intent.appendTitle("Second");
    // No app opens this URL, so the intent falls back to its route.
    intent.appUrl = "missing://app";
    navigator();
    intent.runActionWithPresenter(LFIntentPresenter());
    const auto screen = std::dynamic_pointer_cast<ProbeScreen>(navigator().topViewController());
    EXPECT_EQ(screen->queryParams(), (Value::Object{{"name", "a b"}, {"title", "Q&A=100%"}}));

    intent.appUrl = "tel:123";
    intent.runActionWithPresenter(LFIntentPresenter());
    EXPECT_THAT(opener.opened, ElementsAre("tel:123"));
    // Still the one route of the first run: when the app URL opens, the route is not tried.
    EXPECT_EQ(openedRoutes.size(), 1);
}

} // namespace
} // namespace qh::test

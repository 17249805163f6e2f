/*
 * Drives the activity feed and its comment threads as a user would, by taps, keys and scrolls, and
 * checks what shows on screen and what reaches a local server. The fixture installs the two ports
 * the feed needs, and its helpers lead from opening the feed to opening a thread to finding a
 * given row. Tests share one pattern: wait for a known caption, set a fault on the services, act,
 * wait for the request or row that proves the step, then compare. Cells are reused as lists
 * scroll, so pointers to them are looked up anew after a list has moved or been reloaded.
 */
#include "detail/actions/AttendeeActions.h"
#include "features/activity_feed/KVQEventTesselController.h"
#include "features/attendees/KVQAttendeeListPolicy.h"
#include "features/feed/KVQSocialContentActions.h"
#include "features/feed/KVQSocialContentViewController.h"
#include "features/feed/LFSocialContentCommentViews.h"
#include "features/feed/LFSocialContentCommentsViewController.h"
#include "features/feed/LFSocialContentTableViewCell.h"
#include "foundation/Json.h"
#include "kit/controllers/Window.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextView.h"
#include "kit/overlays/ProgressOverlay.h"
#include "kit/scrolling/TableView.h"
#include "model/users/User.h"
#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/sync/SampleEvent.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "support/theme/TestTheme.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/Stylesheet.h"
#include "theme/images/Images.h"
#include "views/FeedButtons.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>

namespace qh::test {
namespace {

// The port through which the feed gets its list. It reads the selected event at the moment the
// list is made, so each list belongs to whichever event is selected then.
struct FeedLists : SocialListFactory {
    std::shared_ptr<SocialListController> makeSocialList(FeedType type) override {
        return KVQSocialContentViewController::socialListForFeed(type, Event::selectedEvent());
    }
};

/// Counts the offers to join the attendee list.
struct AccessOffers : AttendeeListAccess {
    // The offer is noted before the dialog comes up, and the dialog is the policy's own. A test
    // can therefore count offers and also read, photograph and answer the prompt.
    void presentRestrictedDialog(const std::shared_ptr<Event> &event) override {
        events.append(event);
        std::make_shared<KVQAttendeeListPolicy>(false, event->user(), event)->presentRestrictedDialog();
    }
    // Static because the port is installed by type, so a test holds no instance to ask. It
    // outlives each test, which is why the fixture's constructor empties it.
    static inline QList<std::shared_ptr<Event>> events;
};

// Each test gets a fresh fixture with the sample event, the local services and the navigation
// driver; what it adds are the feed's ports and the ways to reach a feed, a thread or a row.
class FeedScreen : public testing::Test, public SampleEvent, public NavigationDriver {
protected:
    // The ports are in place before a test body runs, and so before a screen can ask for its list
    // or offer the attendee list.
    FeedScreen() {
        installPort<SocialListFactory, FeedLists>();
        installPort<AttendeeListAccess, AccessOffers>();
        AccessOffers::events.clear();
    }

    // Registers the route to the Updates screen, opens it and picks the All Activity tab. It does
    // not check that posts have come, so callers look for a caption before they touch a row. It
    // may be called again after goBack, as the test of the kept copy does.
    void openAllActivity() {
        routes().from("kv://eventTessel").toViewController<KVQEventTesselController>();
        open(u"kv://eventTessel?fragment=allActivity"_s);
        tap(u"All Activity"_s);
    }
    /// The thread of the post with 45 comments, opened from All Activity; null if it did not open.
    LFSocialContentCommentsViewController *openThread() {
        // Each text is looked for before the next step relies on it, so a feed or thread that does
        // not come gives null for the caller to assert on, instead of a tap on nothing.
        openAllActivity();
        if (!sees(u"45 Comments"_s))
            return nullptr;
        tap(u"45 Comments"_s);
        if (!sees(u"Add a Comment..."_s))
            return nullptr;
        // The cast gives null as well if some other controller is on top. The pointer is borrowed:
        // the navigator holds the screen, so it must not be used once the thread has been left.
        return dynamic_cast<LFSocialContentCommentsViewController *>(navigator().topViewController().get());
    }
    /// The row of the newest comment of a thread whose first page of 22 rows has come; null if it did not show.
    LFSocialContentCommentTableViewCell *newestCommentRow(LFSocialContentCommentsViewController &screen) {
        // The 22 rows are the post at the head (row 0), View Previous (row 1) and 20 comments
        // (rows 2 to 21). The next page makes 42, and the last one 46, when View Previous is gone.
        if (!waitUntil([&] { return screen.model().numberOfCommentItems() == 22; }))
            return nullptr;
        const int last = screen.model().numberOfCommentItems() - 1;
        // The list scrolls to its newest comment a moment after it arrives; a scroll of the test's own must wait until
        // that scroll has ended, or it is undone.
        LFSocialContentCommentTableViewCell *cell = nullptr;
        (void)waitUntil([&] {
            auto &table = *screen.tableView();
            // Looked up at each poll, since the row has a cell only while the table shows it, and
            // the scroll to the end may hand the cell to another row. The wait is over when the
            // row has its cell, the list is at its bottom and nothing moves.
            cell = dynamic_cast<LFSocialContentCommentTableViewCell *>(table.cellAt({0, last}));
            return cell && table.distanceToBottom() == 0 && !table.isMoving();
        });
        settle();
        return cell;
    }
    /// A thread opened at its newest comment; the members from the first step that did not come on are null.
    struct ThreadAtItsEnd {
        // Tests unpack this by position as screen, table, last and cell, so the order of the
        // members matters. The newest row is found last, so a test that asserts on it alone knows
        // that the other three are set too.
        LFSocialContentCommentsViewController *screen = nullptr;
        TableView *table = nullptr;
        int last = -1;
        LFSocialContentCommentTableViewCell *newest = nullptr;
    };
    ThreadAtItsEnd openThreadAtItsNewestComment() {
        ThreadAtItsEnd thread;
        // Without a screen the defaults stand: null pointers and a last row of -1.
        if (!(thread.screen = openThread()))
            return thread;
        thread.newest = newestCommentRow(*thread.screen);
        thread.table = thread.screen->tableView();
        // The index of the newest comment, counted after the first page is in: 22 rows make it 21.
        thread.last = int(thread.screen->model().numberOfCommentItems()) - 1;
        return thread;
    }
    // Compares the whole caption, not a part of it, among the cells that exist now. A post that is
    // scrolled far away may have no cell and gives null. The cell belongs to the table, so look it
    // up again after a scroll, a reload or a sign-in.
    LFSocialContentTableViewCell *cellShowing(const QString &caption) {
        for (auto *cell : findAll<LFSocialContentTableViewCell>()) {
            if (cell->captionLabel->text() == caption)
                return cell;
        }
        return nullptr;
    }
    /// Opens All Activity in `feedTable` and scrolls down from that offset until the row of a post from an outside
    /// network is in sight; null if none is.
    LFSocialContentTableViewCell *openAtOutsidePost(int from) {
        openAllActivity();
        // Left null when the feed shows no posts, which also keeps the loop below from running;
        // the caller then gets null and fails at its own assert.
        feedTable = sees(u"Checked in. Front row today."_s) ? find<TableView>(u"socialContentTable"_s) : nullptr;
        LFSocialContentTableViewCell *outside = nullptr;
        // Steps of 400 up to 20000 bound the search: from 0 that is 50 stops, from 2000 it is 45.
        // With at most 300 ms of waiting at each, a feed without such a post fails in some 15
        // seconds instead of scrolling on for good.
        for (int offset = from; feedTable && !outside && offset < 20000; offset += 400) {
            feedTable->setContentOffset({0, offset});
            (void)waitUntil(
                [&] {
                    for (auto *cell : findAll<LFSocialContentTableViewCell>()) {
                        // The network's icon is what tells an outside post from the others. A cell
                        // may count as visible and yet lie outside the list's view, so some of it
                        // must also be unclipped, or a later tap could not reach it.
                        if (cell->socialIconView->isVisible() && !cell->visibleRegion().isEmpty())
                            outside = cell;
                    }
                    return outside != nullptr;
                },
                std::chrono::milliseconds(300));
        }
        return outside;
    }
    // Set by openAtOutsidePost for tests that go on scrolling the same list; null until then.
    TableView *feedTable = nullptr;
    void look(const QString &name) {
        // A picture taken while the screen still moves would differ from run to run.
        settle();
        saveScreenshot(name);
    }
};

TEST_F(FeedScreen, ShowsTheNewestPostsAndALikeReachesTheServer) {
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    look(u"feed-phone"_s);
    // The first like button belongs to the first cell found. value(0) gives null instead of
    // reading past the end when there is none.
    tap(findAll(u"likeButton"_s).value(0));
    // The request leaves after the tap has returned, so it must be waited for before its first
    // entry is read.
    ASSERT_TRUE(waitUntil([&] { return services.requests(u"/likes"_s).size() == 1; }));
    const auto like = services.requests(u"/likes"_s)[0];
    EXPECT_EQ(like.method, "POST");
    EXPECT_EQ(like.status, 200);
    EXPECT_EQ(like.body["access_token"], user()->accessToken());

    // The shared session opens on a tap of the post's text.
    tap(u"Checked in. Front row today."_s);
    EXPECT_TRUE(lastRoute().startsWith(u"kv://detail/?tableName=activities&oid=talk-"_s));
}

// While a slow first page comes, the feed shows its kept copy; leaving the screen ends the page and leaves no file of
// it.
TEST_F(FeedScreen, WhileASlowFirstPageComesTheKeptCopyShowsAndLeavingEndsThePage) {
    // This first visit is what leaves a copy to show later. Without it the second visit would have
    // nothing to put up while its page is on the way.
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    goBack();
    settle();
    // Added on the server after the copy was kept. As long as this text is missing, what shows is
    // the copy and not the new page.
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"content", "Fresh news"}});
    services.trickle({.path = u"/feed/all"_s}, 10);
    const QString pages = Home::temporaryFolder() + u"/feed-pages"_s;

    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    EXPECT_FALSE(visibleTexts().contains(u"Fresh news"_s));
    look(u"feed-copy-while-loading-phone"_s);
    // Proves that the page is being written to a file. If the test left before that, the empty
    // folder below would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !QDir(pages).isEmpty(QDir::Files); }));
    goBack();
    EXPECT_TRUE(waitUntil([&] { return QDir(pages).isEmpty(QDir::Files); }));
    services.clearFaults();
}

TEST_F(FeedScreen, ANextPageThatFailsEndsItsSpinnerAndIsNotAskedForAgainAtEveryScroll) {
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    // Set once the first page has come, so what fails is the page after it. The fault stays on, so
    // each further request would fail and be counted too.
    services.fail({.path = u"/feed/all"_s, .times = LocalServices::kAlways}, 503);
    auto *table = find<TableView>(u"socialContentTable"_s);
    ASSERT_TRUE(table);
    // The first page was asked for when the feed opened and stands among the requests, hence the
    // one taken off: two requests mean one next page.
    const auto nextPages = [&] { return services.requests(u"/feed/all"_s).size() - 1; };
    table->scrollToBottom();
    // The footer is the spinner. It has to be gone before the scrolls below, as a page still on
    // its way might hold back further requests and hide a repeat.
    ASSERT_TRUE(waitUntil([&] { return nextPages() == 1 && !table->tableFooterView(); }));
    for (int scroll = 0; scroll < 5; ++scroll) {
        // Leaving the bottom and coming back is what would ask for the page again. Five rounds
        // would raise the count from 1 to 6 if each one asked.
        table->setContentOffset({0, 0});
        table->scrollToBottom();
        settle();
    }
    EXPECT_EQ(nextPages(), 1);
    EXPECT_FALSE(table->tableFooterView());
}

TEST_F(FeedScreen, ANextPageThatNamesItselfIsAskedForOnceAndItsPostsShow) {
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    auto *table = find<TableView>(u"socialContentTable"_s);
    ASSERT_TRUE(table);
    // Replays the first request to learn the address of the second page, fetches that page and
    // rewrites its link to point at itself. Following the links would then go round without end.
    const QString first = services.requests(u"/feed/all"_s).value(0).path;
    const QString second = *services.send(u"GET"_s, first).json[u"next"_s].asText();
    Value::Object page = services.send(u"GET"_s, second).json.toObject();
    page[u"next"_s] = second;
    // Set after both pages have been read, since from here on each request for the feed gets the
    // altered page, including those the test would send itself.
    services.answer({.path = u"/feed/all"_s, .times = LocalServices::kAlways}, jsonString(page)->toUtf8());
    // Starts the count at zero, so unlike in the test before, nothing is taken off for the first
    // page.
    services.clearRequests();
    const auto nextPages = [&] { return services.requests(u"/feed/all"_s).size(); };
    const int rows = table->dataSource()->numberOfRows(*table, 0);
    table->scrollToBottom();
    // The page brings 20 posts, and they must show although its link is not followed. The footer
    // must go as well, or the spinner would stand for a page that is not coming.
    ASSERT_TRUE(waitUntil(
        [&] { return table->dataSource()->numberOfRows(*table, 0) == rows + 20 && !table->tableFooterView(); }));
    for (int scroll = 0; scroll < 5; ++scroll) {
        table->setContentOffset({0, 0});
        table->scrollToBottom();
        settle();
        // A request in flight would show its footer, so each round waits for it to go before the
        // next scroll; otherwise a repeat could be missed.
        ASSERT_TRUE(waitUntil([&] { return !table->tableFooterView(); }));
    }
    // One request and 20 new rows after five more scrolls: the page was neither fetched again nor
    // appended twice.
    EXPECT_EQ(nextPages(), 1);
    EXPECT_EQ(table->dataSource()->numberOfRows(*table, 0), rows + 20);
    services.clearFaults();
}

TEST_F(FeedScreen, TheSearchOverTheFeedEndsOnceItsPostsAreShown) {
    // The search would otherwise end only as time passes.
    FakeClock clock;
    // The clock stands still from before the feed opens and is not advanced here, so the notice
    // can have gone only because the posts came.
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    look(u"feed-search-ended-phone"_s);
    EXPECT_FALSE(find(u"We are searching social feed for your event."_s));
    EXPECT_TRUE(sees(u"To see more cards, bookmark, check in, or add sessions or reminders to your schedule."_s));
}

TEST_F(FeedScreen, ATappedNameIsHighlightedForASecond) {
    FakeClock clock;
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    LFSocialContentTableViewCell *share = cellShowing(u"Checked in. Front row today."_s);
    ASSERT_TRUE(share);
    const QColor plain = share->nameLabel->textColor();

    // The avatar is tapped first, while the name still has its plain colour, to show that the
    // highlight answers a tap on the name and not one on the avatar.
    tap(share->avatarView);
    EXPECT_EQ(share->nameLabel->textColor(), plain);
    tap(share->nameLabel);
    EXPECT_NE(share->nameLabel->textColor(), plain);
    // The two steps close in on one second: at 0.9 s the highlight must still be there, at 1.1 s
    // it must be gone.
    clock.advance(0.9s);
    EXPECT_NE(share->nameLabel->textColor(), plain);
    clock.advance(0.2s);
    EXPECT_EQ(share->nameLabel->textColor(), plain);
}

TEST_F(FeedScreen, AnAuthorOpensForAMemberAndANonMemberIsOfferedTheAttendeeList) {
    // Rows from attendee-1 with a1 to attendee-300 with a300. The route below is checked up to the
    // prefix of the oid, so the test does not depend on which of them wrote the post.
    QList<Value::Array> attendees;
    for (int number = 1; number <= 300; ++number)
        attendees.append({u"attendee-%1"_s.arg(number), u"a%1"_s.arg(number)});
    insert(u"attendees"_s, {u"oid"_s, u"ident"_s}, attendees);
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    LFSocialContentTableViewCell *share = cellShowing(u"Checked in. Front row today."_s);
    ASSERT_TRUE(share);
    tap(share->nameLabel);
    EXPECT_TRUE(lastRoute().startsWith(u"kv://detail/?tableName=attendees&oid=attendee-"_s));
    // The port was not asked, so a member's tap goes straight to the author.
    EXPECT_TRUE(AccessOffers::events.isEmpty());

    signIn(sample::kNewcomer);
    // Noted after the sign-in, which may open routes of its own. That it is unchanged after the
    // taps below proves that they opened nothing.
    const QString shown = lastRoute();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    // Looked up anew, because the cell found before belongs to the feed as the earlier user saw
    // it.
    tap(cellShowing(u"Checked in. Front row today."_s)->avatarView);
    ASSERT_EQ(AccessOffers::events.size(), 1);
    // The same event object, not just one that looks like it.
    EXPECT_EQ(AccessOffers::events[0], event);
    EXPECT_EQ(lastRoute(), shown);
    ASSERT_TRUE(sees(u"Join the Attendee List"_s));
    look(u"feed-access-phone"_s);
    // The dialog has to be out of the way before the thread under it can be tapped.
    answer(u"No Thank You"_s);

    // A commenter's name answers the same way.
    tap(u"45 Comments"_s);
    ASSERT_TRUE(waitUntil([&] { return !findAll(u"commentNameButton"_s).isEmpty(); }));
    tap(findAll(u"commentNameButton"_s).value(0));
    // Two offers in all, one for the post's author and one for the commenter.
    EXPECT_EQ(AccessOffers::events.size(), 2);
    EXPECT_EQ(lastRoute(), shown);
}

// A share opens what it shares from anywhere on its row but its author, its photo and its buttons: from its margins,
// the room between its buttons and the band that sets it apart too.
TEST_F(FeedScreen, AShareOpensWhatItSharesFromAnywhereButItsAuthorItsPhotoAndItsButtons) {
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    LFSocialContentTableViewCell *share = cellShowing(u"Checked in. Front row today."_s);
    ASSERT_TRUE(share);
    // The centre of a part in the row's own coordinates, so that the points below can be reckoned
    // from parts that sit at different depths in the row.
    const auto centreIn = [share](const QWidget *part) { return part->mapTo(share, part->rect().center()); };
    // Three points of the row that belong to no part: 4 pixels in from its left edge at the
    // caption's height, halfway between the comment and flag buttons (centres at 100 and 300 would
    // give 200), and 3 pixels above its lower edge.
    const QPoint margin(4, centreIn(share->captionLabel).y());
    const QPoint betweenButtons((centreIn(share->commentButton).x() + centreIn(share->flagButton).x()) / 2,
                                centreIn(share->flagButton).y());
    const QPoint band(share->width() / 2, share->height() - 3);
    for (const QPoint point : {margin, betweenButtons, band}) {
        SCOPED_TRACE(testing::Message() << point.x() << ", " << point.y());
        // A point scrolled out of view or covered would send the tap to something else, and the
        // test would blame the row.
        ASSERT_TRUE(share->visibleRegion().contains(point));
        // Each point opens a route of the same kind, so the last route alone could not tell a new
        // opening from the one before. The count can.
        const qsizetype opened = openedRoutes.size();
        tapAt(share->mapTo(&window(), point));
        ASSERT_TRUE(waitUntil([&] { return openedRoutes.size() > opened; }));
        EXPECT_TRUE(openedRoutes.last().startsWith(u"kv://detail/?tableName=activities"_s))
            << openedRoutes.last().toStdString();
    }
}

TEST_F(FeedScreen, OnATabletTheAccessDialogComesOverTheFeed) {
    // The form of the device and the user are both settled before the feed is built.
    useTablet();
    signIn(sample::kNewcomer);
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    tap(cellShowing(u"Checked in. Front row today."_s)->nameLabel);
    ASSERT_TRUE(sees(u"Join the Attendee List"_s));
    look(u"feed-access-tablet"_s);
}

TEST_F(FeedScreen, AThreadPagesBackAndTakesANewCommentCutToFourHundredCharacters) {
    LFSocialContentCommentsViewController *screen = openThread();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(newestCommentRow(*screen));
    // No rules between the rows, and the bar's hint in the medium grey.
    EXPECT_EQ(screen->tableView()->separatorColor(), style::kClear);
    EXPECT_EQ(screen->submissionView()->textView()->palette().color(QPalette::PlaceholderText), lf_mediumGrayColor());
    look(u"comments-phone"_s);
    // The newest comments are in view; the older ones wait above.
    TableView &table = *screen->tableView();
    // The list stands at its newest comment after the first page, so View Previous has to be
    // brought into view before it can be tapped.
    table.scrollToItem({0, 0});
    look(u"comments-head-phone"_s);
    // The older comments come above the oldest one in view, which keeps its place on screen.
    const auto onScreen = [&](int row) { return table.rectForItem({0, row}).top() - table.contentOffset().y(); };
    // Row 2 is the oldest comment that is loaded, below the post and View Previous. Both its place
    // and its comment are noted, as its index is about to change.
    const int oldest = onScreen(2);
    const auto oldestComment = screen->model().commentItemAtIndex(2)->comment;
    tap(u"View Previous"_s);
    ASSERT_TRUE(waitUntil([&] { return screen->model().numberOfCommentItems() == 42; }));
    settle();
    // Twenty older comments went in above it, so what was row 2 is row 22. The list had to scroll
    // by their height at the same time for it to stay where it was.
    EXPECT_EQ(screen->model().commentItemAtIndex(22)->comment, oldestComment);
    EXPECT_EQ(onScreen(22), oldest);
    look(u"comments-older-phone"_s);
    table.scrollToItem({0, 1});
    tap(u"View Previous"_s);
    // Of 45 comments 40 were loaded and 5 remained: 42 rows and 5 more, less View Previous, which
    // has nothing left to fetch, make 46.
    ASSERT_TRUE(waitUntil([&] { return screen->model().numberOfCommentItems() == 46; }));
    EXPECT_NE(screen->model().commentItemAtIndex(1)->kind, LFSocialContentCommentsModel::Row::Kind::ViewPrevious);

    // The emoji takes two UTF-16 units, so the text is 401 long. A cut at 400 would leave half of
    // it behind, so the field must drop it whole and keep 399.
    const QString text = QString(399, u'a') + u"\U0001F600"_s;
    type(u"commentTextView"_s, text);
    EXPECT_EQ(screen->submissionView()->textView()->text(), QString(399, u'a'));
    tap(u"commentSendButton"_s);
    ASSERT_TRUE(waitUntil([&] { return screen->model().numberOfCommentItems() == 47; }));
    // The new comment is the last of 47 rows, at index 46, and carries the text as it was cut, not
    // as it was typed.
    EXPECT_EQ(screen->model().commentItemAtIndex(46)->comment->body(), QString(399, u'a'));
    EXPECT_EQ(screen->submissionView()->textView()->text(), QString());
    goBack();
    // The feed's row counts the comment as well, 45 and the new one, though it was posted in the
    // thread.
    EXPECT_TRUE(sees(u"46 Comments"_s));
}

// The post at a thread's head counts its comments, also the one just posted, which is busy until the server has it;
// paging back offline says that nothing can be fetched.
TEST_F(FeedScreen, AThreadsHeadCountsItsCommentsAndAPostIsBusyUntilTheServerHasIt) {
    LFSocialContentCommentsViewController *screen = openThread();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(newestCommentRow(*screen));
    screen->tableView()->scrollToItem({0, 0});
    auto *head = dynamic_cast<LFSocialContentTableViewCell *>(screen->tableView()->cellAt({0, 0}));
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->commentButton->isVisible());

    // Turned off again before the post below, which needs the network.
    Reachability::setAirplaneMode(true);
    tap(u"View Previous"_s);
    EXPECT_EQ(promptTexts(), QStringList({"Connection Failure",
                                          "Your comment can't be posted at this time. Please check your network "
                                          "connection and try again.",
                                          "OK"}));
    answer(u"OK"_s);
    Reachability::setAirplaneMode(false);
    // The refused paging added no rows and left View Previous in place.
    EXPECT_EQ(screen->model().numberOfCommentItems(), 22);

    // Holds back the posting of a comment but not the reading of the thread, which uses the same
    // path.
    services.stall({.path = u"/comments"_s, .method = u"POST"_s});
    type(u"commentTextView"_s, u"Saving you a seat"_s);
    tap(u"commentSendButton"_s);
    ASSERT_TRUE(waitUntil([&] { return ProgressOverlay::find(screen->view()) != nullptr; }));
    // The overlay takes the taps meanwhile; Send, with its text, stays as it was.
    EXPECT_TRUE(screen->submissionView()->button()->isEnabled());
    // The overlay shows before the post has reached the services, which hold only what has come.
    ASSERT_TRUE(waitUntil([&] {
        const auto posts = services.requests(u"/comments"_s);
        return std::any_of(posts.begin(), posts.end(), [](const auto &request) { return request.method == u"POST"_s; });
    }));
    services.release();
    ASSERT_TRUE(waitUntil([&] { return screen->model().numberOfCommentItems() == 23; }));
    EXPECT_TRUE(waitUntil([&] { return ProgressOverlay::find(screen->view()) == nullptr; }));
    // Back at the head once the list has come down to the new comment.
    ASSERT_TRUE(waitUntil([&] {
        // The list scrolls down to the new comment by itself, which can undo a scroll to the head,
        // so the scroll is repeated until the head has a cell. The head is looked up again, as the
        // cell found earlier may have been reused.
        screen->tableView()->scrollToItem({0, 0});
        return (head = dynamic_cast<LFSocialContentTableViewCell *>(screen->tableView()->cellAt({0, 0})));
    }));
    // The 45 comments of the thread and the one just posted.
    EXPECT_EQ(head->commentButton->title(), u"46 Comments"_s);
}

// Send stays enabled while its comment is posted; the overlay takes taps, but a press of Return on the button does
// not pass it, and the comment is posted once.
TEST_F(FeedScreen, SendPressedAgainWhileItsCommentIsPostedPostsItOnce) {
    const auto [screen, table, last, cell] = openThreadAtItsNewestComment();
    ASSERT_TRUE(cell);
    const int listed = int(screen->model().numberOfCommentItems());
    // Reading the thread goes to the same path, so the requests are told apart by their method.
    const auto posts = [&] {
        const auto requests = services.requests(u"/comments"_s);
        return std::count_if(requests.begin(), requests.end(),
                             [](const auto &request) { return request.method == u"POST"_s; });
    };
    services.stall({.path = u"/comments"_s, .method = u"POST"_s});
    type(u"commentTextView"_s, u"Saving you a seat"_s);
    tap(u"commentSendButton"_s);
    // The first post must have reached the server before the second press, or the test could not
    // tell which press had sent it.
    ASSERT_TRUE(waitUntil([&] { return posts() == 1; }));
    Button *send = screen->submissionView()->button();
    ASSERT_TRUE(send->isEnabled());
    // A key goes to the widget that has the focus and not to what lies on top, so this is a way
    // past the overlay that a tap does not have.
    send->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window().windowHandle(), Qt::Key_Return);
    // Gives a second post the time to go out while the first is still held. After the release it
    // could no longer be called a press during posting.
    settle();
    services.release();
    ASSERT_TRUE(waitUntil([&] { return ProgressOverlay::find(screen->view()) == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return screen->model().numberOfCommentItems() == listed + 1; }));
    settle();
    EXPECT_EQ(posts(), 1);
    // Once in the list as well as once on the server.
    EXPECT_EQ(screen->model().numberOfCommentItems(), listed + 1);
}

TEST_F(FeedScreen, AFlagThatIsAnsweredOnceItsRowShowsAnotherCommentMarksOnlyItsOwn) {
    const auto [screen, table, last, cell] = openThreadAtItsNewestComment();
    ASSERT_TRUE(cell);
    // Held by its comment and not by its row, so it can still be asked about after the cell has
    // gone on to another one.
    const auto flagged = screen->model().commentItemAtIndex(last)->comment;
    ASSERT_FALSE(flagged->flagIncludesYou());
    // The answer is held, so that the list can be scrolled between the request and its reply.
    services.stall({.path = u"/flag"_s});
    tap(cell->flagButton);
    answer(u"Flag as Inappropriate"_s);
    ASSERT_TRUE(waitUntil([&] { return services.requests(u"/flag"_s).size() == 1; }));
    // While the server holds the answer, the row leaves and its cell comes back for an older comment.
    for (int offset = table->contentOffset().y();
         offset > 0 && !(cell->isVisible() && cell->commentLabel->text() != flagged->body()); offset -= 60) {
        table->setContentOffset({0, offset});
        settle();
    }
    ASSERT_TRUE(cell->isVisible());
    ASSERT_NE(cell->commentLabel->text(), flagged->body());
    services.release();
    // The comment itself takes the flag, wherever its row is by then.
    ASSERT_TRUE(waitUntil([&] { return flagged->flagIncludesYou(); }));
    settle();
    // This cell now shows an older comment, so a reply that marked the tapped cell instead of the
    // comment's row would be seen here.
    EXPECT_FALSE(cell->flagButton->isSelected());
    table->scrollToItem({0, last});
    settle();
    // The newest comment may have come back in a different cell, so the row is asked for its cell
    // again.
    auto *shown = dynamic_cast<LFSocialContentCommentTableViewCell *>(table->cellAt({0, last}));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->flagButton->isSelected());
}

// A like or a comment's flag that the server refuses leaves the row as it was and says nothing; the flag's failure
// is logged.
TEST_F(FeedScreen, ALikeOrACommentsFlagThatFailsChangesNothingAndSaysNothing) {
    const auto [screen, table, last, comment] = openThreadAtItsNewestComment();
    ASSERT_TRUE(comment);
    const QString wentWrong = u"Oops, something went wrong. Please try again later."_s;
    services.fail({.path = "/flag"});
    services.fail({.path = "/likes"});
    // Records from before the taps, as the log is the one place where these failures can be seen.
    const LogRecorder log;
    tap(comment->flagButton);
    answer(u"Flag as Inappropriate"_s);
    // Nothing on screen tells when the refusal has come, so the log is waited for. Without this
    // the checks below could pass before the answer was in.
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"Error flagging comment: "_s); }));
    settle();
    EXPECT_FALSE(comment->flagButton->isSelected());
    EXPECT_FALSE(screen->model().commentItemAtIndex(last)->comment->flagIncludesYou());
    EXPECT_FALSE(visibleTexts().contains(wentWrong));

    LFSocialContentTableViewCell *post = nullptr;
    // The head is scrolled to until its like button is truly in view. A cell alone is not enough,
    // since the button could still be clipped.
    ASSERT_TRUE(waitUntil([&] {
        table->scrollToItem({0, 0});
        post = dynamic_cast<LFSocialContentTableViewCell *>(table->cellAt({0, 0}));
        return post && post->likeButton && !post->likeButton->visibleRegion().isEmpty();
    }));
    settle();
    const QString likes = post->likeButton->text();
    tap(post->likeButton);
    ASSERT_TRUE(waitUntil([&] { return log.contains(u"Post failed at url"_s); }));
    settle();
    // The button's text is compared with the one noted before the tap, so a like that was shown
    // ahead of the answer must have been taken back.
    EXPECT_EQ(post->likeButton->text(), likes);
    EXPECT_FALSE(visibleTexts().contains(wentWrong));
}

TEST_F(FeedScreen, AThreadsEntryBarGrowsWithItsTextAndEndsTypingOnceTheUserHasSignedOut) {
    useTablet();
    LFSocialContentCommentsViewController *screen = openThread();
    ASSERT_TRUE(screen);
    TextView *field = screen->submissionView()->textView();
    screen->tableView()->scrollToItem({0, 0});
    look(u"comments-head-tablet"_s);
    type(u"commentTextView"_s, u"One"_s);
    settle();
    // Measured with a single line in the field, as the base for the growth checked below.
    const int oneLine = field->height();
    // Return goes before each of the seven words, so with the first line the field holds eight
    // lines and seven line breaks.
    for (const char *line : {"Two", "Three", "Four", "Five", "Six", "Seven", "Eight"}) {
        press(Qt::Key_Return);
        QTest::keyClicks(field, QString::fromLatin1(line));
    }
    settle();
    EXPECT_EQ(field->text().count(u'\n'), 7);
    // Eight lines show whole, as the field grows with its text.
    EXPECT_GE(field->height(), oneLine + 7 * QFontMetrics(field->font()).height());
    look(u"comments-entry-tablet"_s);

    // The thread stays open through the sign-out, with eight lines still in the field. The checks
    // that follow therefore cover the text typed before as well as the key pressed after it.
    user()->logout();
    settle();
    field->setFocus();
    press(Qt::Key_A);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(field->hasFocus());
    EXPECT_FALSE(screen->submissionView()->button()->isEnabled());
    // And offers to sign in again.
    EXPECT_TRUE(isPromptShown());
}

// Send is a rounded rectangle in the colours of the lists' section headers, and follows the theme as it changes.
TEST_F(FeedScreen, SendWearsTheColoursOfTheListsSectionHeaders) {
    // Applied before the thread opens, so the first colours are those the button is made with. The
    // second call changes the theme under the same button, which must take the new ones without
    // being built again.
    applyTheme({{"list_section_header_base", "31,58,95"}, {"list_section_header_text", "255,255,255"}});
    LFSocialContentCommentsViewController *screen = openThread();
    ASSERT_TRUE(screen);
    Button *send = screen->submissionView()->button();
    EXPECT_EQ(send->backgroundColor(), QColor(31, 58, 95));
    EXPECT_EQ(send->titleColor(), QColor(255, 255, 255));
    EXPECT_EQ(send->cornerRadius(), 5);
    applyTheme({{"list_section_header_base", "194,218,136"}, {"list_section_header_text", "87,104,50"}});
    EXPECT_EQ(send->backgroundColor(), QColor(194, 218, 136));
    EXPECT_EQ(send->titleColor(), QColor(87, 104, 50));
    type(u"commentTextView"_s, u"Front row"_s);
    look(u"comments-send-phone"_s);
}

TEST_F(FeedScreen, AThreadIsCountedAsAPageViewAndACommentAsASocialAction) {
    // Recording starts before the thread opens, so that its page view is caught from the
    // beginning.
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    LFSocialContentCommentsViewController *screen = openThread();
    ASSERT_TRUE(screen);
    // Read while the thread is open; both metrics must name this post.
    const QString post = screen->model().contentItem()->uniqueIdentifier();
    ASSERT_FALSE(post.isEmpty());
    type(u"commentTextView"_s, u"See you at the keynote."_s);
    tap(u"commentSendButton"_s);
    ASSERT_TRUE(waitUntil([&] { return !telemetry.metricsNamed(u"event_social_action"_s).isEmpty(); }));
    const Value action = telemetry.lastMetric(u"event_social_action"_s);
    EXPECT_EQ(action["action"], "share");
    EXPECT_EQ(action["title"], "Comments");
    EXPECT_EQ(action["entity_oid"], post);

    goBack();
    // A page view is reported when it ends, so the views still running are ended here before the
    // list is read.
    KVQMetricsManager::sharedInstance().endPageViewsForContext();
    const QList<Value::Object> views = telemetry.metricsNamed(u"event_page_viewed"_s);
    // The feed and other screens may have been counted too, so the thread's view is picked out by
    // its title.
    const auto thread =
        std::find_if(views.begin(), views.end(), [](const Value::Object &view) { return view["title"] == "Comments"; });
    ASSERT_NE(thread, views.end());
    EXPECT_EQ((*thread)["entity_table_name"], "feed_items");
    EXPECT_EQ((*thread)["entity_oid"], post);
}

TEST_F(FeedScreen, APostAnswersTapsOnItsPartsInTheFeedAndAtTheHeadOfItsThread) {
    // An outside post opens its link wherever it is tapped, its author too.
    LFSocialContentTableViewCell *outside = openAtOutsidePost(0);
    ASSERT_TRUE(outside);
    TableView *table = feedTable;
    // Each part is tapped in turn, and the page it opened is closed again before the next, so that
    // the feed lies free under the tap.
    for (QWidget *part :
         std::initializer_list<QWidget *>{outside->nameLabel, outside->timeLabel, outside->socialIconView}) {
        SCOPED_TRACE(part->objectName().toStdString());
        tap(part);
        EXPECT_TRUE(lastRoute().startsWith(u"https://social.example/status/"_s)) << lastRoute().toStdString();
        ASSERT_TRUE(sees(u"Close"_s));
        tap(u"Close"_s);
        ASSERT_TRUE(doesNotSee(u"Close"_s));
    }

    // At the head of its thread a shared post opens what was shared, as in the feed.
    table->setContentOffset({0, 0});
    ASSERT_TRUE(sees(u"45 Comments"_s));
    tap(u"45 Comments"_s);
    ASSERT_TRUE(sees(u"Add a Comment..."_s));
    auto *screen = dynamic_cast<LFSocialContentCommentsViewController *>(navigator().topViewController().get());
    ASSERT_TRUE(screen);
    // The thread scrolls to its newest comment once its page has come; the post heads it.
    ASSERT_TRUE(waitUntil([&] { return screen->model().numberOfCommentItems() > 2; }));
    settle();
    LFSocialContentTableViewCell *post = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        screen->tableView()->scrollToItem({0, 0});
        post = dynamic_cast<LFSocialContentTableViewCell *>(screen->tableView()->cellAt({0, 0}));
        return post && post->captionLabel->isVisible() && !post->captionLabel->visibleRegion().isEmpty();
    }));
    tap(post->captionLabel);
    EXPECT_TRUE(lastRoute().startsWith(u"kv://detail/?tableName="_s)) << lastRoute().toStdString();
}

// What a share names opens by the route of its record's page, so that a place on a floor plan opens that plan.
TEST_F(FeedScreen, ASharedPlaceOnAFloorPlanOpensThePlan) {
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    // Made from feed data and handed straight to the tap handler, with the current screen as the
    // one it was tapped on, so the test does not depend on where such a post would stand in the
    // feed. Its target, a location with the id room-main, must become a route to maps with that id
    // as locationOid.
    const auto share = KVQSocialContentItem::socialContentItemWithSocialFeedData(
        {{"id", "shares:room"},
         {"verb", "share"},
         {"object", Value::Object{{"content", "Seats left"}}},
         {"target", Value::Object{{"id", "room-main"}, {"objectType", "location"}}}});
    ASSERT_TRUE(share);
    KVQSocialContentActions::handleTap(*share, KVQSocialContentActions::PostPart::Other, Event::selectedEvent(),
                                       *navigator().topViewController());
    EXPECT_EQ(lastRoute().toStdString(), "kv://detail/?tableName=maps&locationOid=room-main");
}

// The feed under a thread is still part of the Updates screen: a profile change reloads it there.
TEST_F(FeedScreen, AProfileChangeWhileAThreadCoversTheFeedReloadsIt) {
    ASSERT_TRUE(openThread());
    // Counted once the thread is open, so the requests that filled the feed are not taken for the
    // reload.
    const qsizetype asked = services.requests(u"/feed/all"_s).size();
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    EXPECT_TRUE(waitUntil([&] { return services.requests(u"/feed/all"_s).size() > asked; }));
}

TEST_F(FeedScreen, BackFromWhatAPostOpenedTheFeedCentresThatPost) {
    // The search starts 2000 down so that there are rows above the post. Close to the top, the
    // list could not scroll far enough to bring it to the middle.
    LFSocialContentTableViewCell *outside = openAtOutsidePost(2000);
    ASSERT_TRUE(outside);
    TableView *table = feedTable;
    // The post sits at the top of the list when it is tapped.
    const QString caption = outside->captionLabel->text();
    // Adds the row's distance from the top of the list to the offset: at 2400, with the row 150
    // below the top, the list goes to 2550 and the row stands at 0. From there the list must move
    // for the post to be centred.
    table->setContentOffset({0, table->contentOffset().y() + outside->mapTo(table, QPoint()).y()});
    settle();
    ASSERT_LT(std::abs(outside->mapTo(table, QPoint()).y()), 2);
    tap(outside->nameLabel);
    ASSERT_TRUE(sees(u"Close"_s));
    tap(u"Close"_s);
    ASSERT_TRUE(doesNotSee(u"Close"_s));
    settle();
    // Found by its caption, as the post may be shown by another cell after the return.
    LFSocialContentTableViewCell *shown = cellShowing(caption);
    ASSERT_TRUE(shown);
    // The middle of the row against the middle of the list, with 2 pixels left for rounding.
    EXPECT_NEAR(shown->mapTo(table, QPoint(0, shown->height() / 2)).y(), table->height() / 2, 2);
}

TEST_F(FeedScreen, AFlagIsAskedForFirstAndAnUnflagIsNot) {
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    auto *flag = dynamic_cast<Button *>(findAll(u"flagButton"_s).value(0));
    ASSERT_TRUE(flag);
    tap(flag);
    EXPECT_EQ(promptTexts(), QStringList({"Would you like to flag this post as inappropriate?",
                                          "We'll let the planner know, but you'll remain anonymous.",
                                          "Flag as Inappropriate", "Cancel"}));
    // Cancel must send nothing. The count of one request after the second round would be two if it
    // had.
    answer(u"Cancel"_s);
    tap(flag);
    answer(u"Flag as Inappropriate"_s);
    ASSERT_TRUE(waitUntil([&] { return services.requests(u"/flag"_s).size() == 1; }));
    EXPECT_EQ(services.requests(u"/flag"_s)[0].method, "POST");
    // Flagged once the server has it.
    ASSERT_TRUE(waitUntil([&] { return flag->isSelected(); }));
    // Taking the flag back goes to the server at once, as a DELETE on the path that took the POST,
    // and the button changes with the answer.
    tap(flag);
    EXPECT_FALSE(isPromptShown());
    ASSERT_TRUE(waitUntil([&] { return services.requests(u"/flag"_s).size() == 2; }));
    EXPECT_EQ(services.requests(u"/flag"_s)[1].method, "DELETE");
    EXPECT_TRUE(waitUntil([&] { return !flag->isSelected(); }));
}

TEST_F(FeedScreen, CommentingOnARemovedPostTakesItOutOfTheFeed) {
    openAllActivity();
    ASSERT_TRUE(sees(u"45 Comments"_s));
    // Taken away on the server while the feed still shows its row, so the tap below is on a post
    // that no longer exists.
    services.send(u"DELETE"_s, u"/control/events/northlight/feed/posts/300"_s);
    tap(u"45 Comments"_s);
    EXPECT_EQ(promptTexts(),
              QStringList({"Removed or Restricted Post", "You can no longer comment on this post.", "OK"}));
    answer(u"OK"_s);
    EXPECT_TRUE(sees(u"My Feed"_s));
    EXPECT_TRUE(doesNotSee(u"45 Comments"_s));
}

// The refusal takes the thread's own screen away, not one that the user has opened over it while it was on its way.
TEST_F(FeedScreen, ARemovedPostsThreadAnsweredLateLeavesTheScreenOpenedOverIt) {
    openAllActivity();
    ASSERT_TRUE(sees(u"45 Comments"_s));
    services.send(u"DELETE"_s, u"/control/events/northlight/feed/posts/300"_s);
    // Holds the thread's first page, and with it the refusal, until another screen has been opened
    // over the thread.
    services.stall({.path = u"/comments"_s, .method = u"GET"_s});
    tap(u"45 Comments"_s);
    // The thread must be on top and its request sent. A screen pushed before that would not lie
    // over a thread that is waiting for its answer.
    ASSERT_TRUE(waitUntil([&] {
        return dynamic_cast<LFSocialContentCommentsViewController *>(navigator().topViewController().get()) &&
               !services.requests(u"/comments"_s).isEmpty();
    }));
    // Kept here so that the test can tell at the end that this very screen is still on top.
    const auto over = std::make_shared<ViewController>();
    navigator().pushViewController(over);
    settle();
    services.release();
    ASSERT_TRUE(waitUntil([&] { return isPromptShown(); }));
    answer(u"OK"_s);
    settle();
    EXPECT_EQ(navigator().topViewController(), over);
}

TEST_F(FeedScreen, APostOfOneEndlessWordIsShownWrappedAndCutShort) {
    // A word of 200,005 letters with no place to break.
    const QString word = u"Hello"_s + QString(200'000, u'o');
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"content", word}});
    openAllActivity();
    LFSocialContentTableViewCell *cell = nullptr;
    // The match is on the whole word, so the label still holds its full text; the shortening is in
    // what it draws.
    ASSERT_TRUE(waitUntil([&] { return (cell = cellShowing(word)) != nullptr; }));
    settle();
    // Its beginning, broken at the row's width and ended by an ellipsis: whole, it would take some 4,500 lines.
    const Label *caption = cell->captionLabel;
    EXPECT_TRUE(caption->isTruncated());
    const int lines = caption->lineCount(caption->width());
    EXPECT_GT(lines, 1);
    EXPECT_LT(lines, 200);
    // The label's height fits the lines it draws, so the row has neither a gap under the text nor
    // text cut in half.
    EXPECT_EQ(caption->height(), caption->heightForWidth(caption->width()));
    look(u"feed-long-word"_s);
}

TEST_F(FeedScreen, OnATabletPhotosStaySquareAcrossTheRow) {
    useTablet();
    openAllActivity();
    ASSERT_TRUE(sees(u"Checked in. Front row today."_s));
    auto *table = find<TableView>(u"socialContentTable"_s);
    ASSERT_TRUE(table);
    // Brings posts with photos into view.
    table->setContentOffset({0, 500});
    settle();
    const QList<QWidget *> photos = findAll(u"photoView"_s);
    ASSERT_FALSE(photos.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return photos[0]->height() == photos[0]->width(); }));
    EXPECT_EQ(photos[0]->width(), table->width());
    auto *photo = dynamic_cast<ImageView *>(photos[0]);
    ASSERT_TRUE(photo);
    // The placeholder stands in until the photo comes.
    EXPECT_EQ(photo->image().size(), lf_bundleImageNamed(u"social/pre-load.png"_s).size());
    // The change of content mode marks the moment at which the photo has replaced the placeholder.
    EXPECT_TRUE(waitUntil([&] { return photo->contentMode() == ContentMode::AspectFill; }));
    EXPECT_EQ(services.requests(u"/scene-"_s).size(), 1);
    // The row shows the small copy kept beside the photo, not the photo itself.
    QDirIterator previews(Home::cachesFolder() + u"/Social Feed"_s, {u"*_preview.*"_s}, QDir::Files,
                          QDirIterator::Subdirectories);
    ASSERT_TRUE(previews.hasNext());
    const QString preview = previews.next();
    // The two files differ by a suffix in their names: a_preview.jpg stands beside a.jpg.
    const QString full = QString(preview).replace(u"_preview"_s, QString());
    EXPECT_EQ(photo->image().size(), QImage(preview).size());
    // The two sizes must differ, or the match with the preview above would not show which of them
    // is in the row.
    EXPECT_NE(QImage(preview).size(), QImage(full).size());
    look(u"feed-tablet"_s);
}

} // namespace
} // namespace qh::test

namespace qh::test {
namespace {

TEST_F(FeedScreen, APostsPhotoOpensFullScreen) {
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s,
                  Value::Object{{"content", "Doors open"}, {"photo", "scene-3.jpg"}});
    openAllActivity();
    LFSocialContentTableViewCell *withPhoto = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The photo's view exists in each cell, so a post that has one is told by its view being
        // visible with an image in it.
        for (auto *cell : findAll<LFSocialContentTableViewCell>()) {
            if (cell->photoView->isVisible() && !cell->photoView->image().isNull())
                withPhoto = cell;
        }
        return withPhoto != nullptr;
    }));
    tap(withPhoto->photoView);
    ASSERT_TRUE(sees(u"photo_viewer_photo"_s));
    look(u"feed-photo"_s);
    tap(u"photo_viewer_photo"_s);
    EXPECT_TRUE(doesNotSee(u"photo_viewer_photo"_s));
}

// A photo that the device has yet to fetch when it is tapped opens once it has come, but only over the feed: not over
// a screen that the user opened meanwhile over the feed, or over the window. Back on the feed, it opens.
TEST_F(FeedScreen, APhotoThatComesAfterTheUserWentOnDoesNotOpenWhereTheyWent) {
    services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s,
                  Value::Object{{"content", "Doors open"}, {"photo", "scene-3.jpg"}});
    openAllActivity();
    // Finds the post by its caption once its photo has come and is in view. It is asked anew for
    // each place, since the list may have changed while another screen lay over it.
    const auto rowWithPhoto = [this]() -> LFSocialContentTableViewCell * {
        for (auto *cell : findAll<LFSocialContentTableViewCell>()) {
            // The placeholder stands in until the photo comes.
            if (cell->captionLabel->text() == u"Doors open"_s &&
                cell->photoView->contentMode() == ContentMode::AspectFill &&
                !cell->photoView->visibleRegion().isEmpty())
                return cell;
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return rowWithPhoto(); }));
    // The row shows its small copy; the photo itself is to be fetched again.
    QDirIterator photos(Home::cachesFolder() + u"/Social Feed"_s, {u"*scene-3*"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
    QString photo;
    // The pattern matches the preview too. It is passed over, because the file to remove is the
    // photo itself.
    while (photos.hasNext() && photo.isEmpty()) {
        const QString path = photos.next();
        if (!path.contains(u"_preview"_s))
            photo = path;
    }
    ASSERT_FALSE(photo.isEmpty());

    // A place the user may go to while the photo is on its way, with the step there and the step
    // back. The name marks both the failures and the screenshots.
    struct Elsewhere {
        const char *name;
        std::function<void()> goThere, comeBack;
    };
    const Elsewhere places[] = {
        {"over-the-feed", [this] { push(std::make_shared<ProbeScreen>(u"Over the feed"_s)); },
         [this] { navigator().popViewController(false); }},
        {"over-the-window",
         [this] {
             window().topmostViewController()->present(std::make_shared<ProbeScreen>(u"Over the window"_s), false);
         },
         [this] { window().topmostViewController()->dismiss(false); }},
    };
    for (const Elsewhere &place : places) {
        SCOPED_TRACE(place.name);
        // With the file gone, the tap has to fetch the photo again. Removing it succeeds only if
        // it is there, so the second round relies on the first one having fetched it back.
        ASSERT_TRUE(QFile::remove(photo));
        services.stall({.path = u"/scene-3.jpg"_s});
        // Cleared after the file was removed, so the request waited for below comes from this
        // round's tap.
        services.clearRequests();
        LFSocialContentTableViewCell *row = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (row = rowWithPhoto()) != nullptr; }));
        tap(row->photoView);
        ASSERT_TRUE(waitUntil([&] { return !services.requests(u"/scene-3.jpg"_s).isEmpty(); }));
        place.goThere();
        settle();
        // What is on top before the photo is let through; it must be the same afterwards.
        const ViewControllerPtr there = window().topmostViewController();
        // Lets the held photo come, now that another screen is on top.
        services.clearFaults();
        // The photo is kept as it comes, and then read for the viewer.
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(photo); }));
        // The file appears before the work of reading it is done. Without this wait the viewer
        // might still open after the check that it had not.
        ASSERT_TRUE(waitForWorkers(std::chrono::seconds(30)));
        settle();
        EXPECT_TRUE(doesNotSee(u"photo_viewer_photo"_s));
        EXPECT_EQ(window().topmostViewController().get(), there.get());
        look(u"feed-photo-late-%1"_s.arg(QString::fromLatin1(place.name)));

        place.comeBack();
        ASSERT_TRUE(waitUntil([&] { return (row = rowWithPhoto()) != nullptr; }));
        // The photo is on the device by now, so this tap opens it. It also proves that the viewer
        // still works after an opening that was let go.
        tap(row->photoView);
        ASSERT_TRUE(sees(u"photo_viewer_photo"_s));
        tap(u"photo_viewer_photo"_s);
        ASSERT_TRUE(doesNotSee(u"photo_viewer_photo"_s));
    }
}

TEST_F(FeedScreen, AFeedThatCannotLoadOffersToStartTheConversation) {
    // Set before the feed opens, so not even the first page comes and there is nothing to show in
    // its place.
    services.fail({.path = u"/feed/all"_s, .times = LocalServices::kAlways}, 503);
    // Declared before the observation that writes to it, so it is destroyed after it.
    int offers = 0;
    const Lifetime watching;
    notifications().observe(kLFNotificationNameCreateSocialShareTapped, watching, [&](const Notice &) { ++offers; });
    openAllActivity();
    ASSERT_TRUE(sees(u"No social posts yet"_s));
    EXPECT_TRUE(sees(u"The conversation is about to begin."_s));
    look(u"feed-empty-phone"_s);
    tap(u"Get It Started By Posting Now"_s);
    // The button asks for the share by a notification, and exactly one must be counted for the one
    // tap.
    EXPECT_TRUE(waitUntil([&] { return offers == 1; }));
    services.clearFaults();
}

TEST_F(FeedScreen, AThreadOpenedOfflineSaysSoAndOffersNoEntryBar) {
    openAllActivity();
    ASSERT_TRUE(sees(u"45 Comments"_s));
    // Switched once the feed is up, so that it is the thread and not the feed that finds no
    // network.
    Reachability::setAirplaneMode(true);
    tap(u"45 Comments"_s);
    ASSERT_TRUE(sees(u"It looks like you’re offline."_s));
    EXPECT_TRUE(sees(u"You’ll need to connect to a network to post a comment."_s));
    auto *screen = dynamic_cast<LFSocialContentCommentsViewController *>(navigator().topViewController().get());
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->submissionView()->isVisible());
    // The thread must not even try while offline.
    EXPECT_EQ(services.requests(u"/comments"_s).size(), 0);
    look(u"comments-offline-phone"_s);
    // The switch belongs to the class and not to this fixture, so it is set back for whatever runs
    // next.
    Reachability::setAirplaneMode(false);
}

} // namespace
} // namespace qh::test

/*
 * Drives the activity feed through its route, as taps and notices would, and checks which segment
 * it shows, what its strip of sessions holds, how its post button behaves and whose a post's award
 * is. The fixture swaps the composer for one that finishes a post within the call, so what is left
 * to wait for is the screen's own timing, which a fake clock steps through. The tests read results
 * from the visible texts, the last route, the stored tab setting and the recording ports. A test's
 * rows have to be in its event's database before the feed is opened.
 */
#include "features/activity_feed/FeedPorts.h"
#include "features/activity_feed/KVQContentSliderCell.h"
#include "features/activity_feed/KVQContentSliderView.h"
#include "features/activity_feed/KVQEventTesselController.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "model/content/Notification.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Wait.h"
#include "views/KVQSegmentedControlHeader.h"

namespace qh {
namespace {

// Reports a whole post before compose returns: start, awards if there are any, finish. The count
// rises last, so a test that has seen it rise knows that the screen has had every report. The kind
// of post is ignored.
struct InstantComposer : FeedComposer {
    bool canCompose() override { return true; }
    void compose(PostType, ViewController &, Progress progress) override {
        progress.didStartShare();
        if (!awards.isEmpty())
            progress.didAwardGameProgress(awards);
        progress.didFinishShare();
        ++posts;
    }
    int posts = 0;
    QList<GameTrigger> awards;
};

/// The reports of a post's photo, and the event each names.
struct PhotoReports : GameActions {
    // An event that is null or has no oid is kept as an empty text, so a report that names no
    // event still lengthens the list and can't pass for no report at all.
    void actionOccured(GameTrigger trigger, const Event::Ptr &event) override {
        if (trigger == GameTrigger::ActivityFeedPostPhoto)
            eventOids.append(event ? event->oid.value_or(QString()) : QString());
    }
    QStringList eventOids;
};

class ActivityFeedTest : public test::NavigationTest {
protected:
    // The query is appended as it stands, so it has to bring its own question mark. Without one,
    // the stored tab decides the segment.
    ViewControllerPtr openFeed(const QString &query = {}) {
        routes().from("kv://eventTessel").toViewController<KVQEventTesselController>();
        return open("kv://eventTessel" + query);
    }

    // The setting holds the segment's number as text: "0" is My Feed and "2" the notifications.
    // "1" is what a first opening stores.
    static MaybeText storedTab() { return KVQSettingsHelper::settingValueForName("lastTabViewedInEventTessel"); }

    test::TestEvent event{{{"features", "internal_sharing"}}};
    InstantComposer &composer = installPort<FeedComposer, InstantComposer>();
};

TEST_F(ActivityFeedTest, RemembersItsSegmentUnlessTheRouteNamesOne) {
    event.insert("notifications", {"oid", "message", "notification_state", "published_at"},
                 {{"n", "Doors are open", "unread", "2016-05-01 08:00:00.000"}});
    EXPECT_TRUE(openFeed()->navigationItem().rightBarButtonItem());
    EXPECT_EQ(storedTab(), "1");
    // Opening on another segment must not mark the notification as read.
    EXPECT_EQ(Notification::unreadCount(), 1);
    tap("My Feed");
    EXPECT_EQ(storedTab(), "0");
    goBack();

    // The route's fragment beats the stored "0" and is stored in its turn, which is why the plain
    // opening after it shows the notifications again.
    EXPECT_FALSE(openFeed("?fragment=notifications")->navigationItem().rightBarButtonItem());
    EXPECT_TRUE(sees("Doors are open"));
    goBack();
    openFeed();
    EXPECT_TRUE(sees("Doors are open"));
    goBack();

    // A number that fits no segment must neither stop the screen from opening nor be overwritten
    // by it; a tap still leads on from there.
    KVQSettingsHelper::setValue(u"7"_s, "lastTabViewedInEventTessel");
    openFeed();
    EXPECT_EQ(storedTab(), "7");
    tap("View Event Notifications");
    EXPECT_TRUE(sees("Doors are open"));
}

TEST_F(ActivityFeedTest, TheRoutesSegmentWinsEachTimeItAppears) {
    event.insert("notifications", {"oid", "message", "notification_state", "published_at"},
                 {{"n", "Doors are open", "unread", "2016-05-01 08:00:00.000"}});
    openFeed("?fragment=notifications");
    EXPECT_TRUE(sees("Doors are open"));
    tap("All Activity");
    EXPECT_TRUE(doesNotSee("Doors are open"));
    // Back from a post's comments, or from the composer.
    KVQNavigator::sharedInstance().pushViewController(std::make_shared<ViewController>());
    settle();
    goBack();
    // Going back makes the same feed appear a second time. The fragment is applied again then, so
    // it undoes the tap on All Activity both on the screen and in the setting.
    EXPECT_TRUE(sees("Doors are open"));
    EXPECT_EQ(storedTab(), "2");
}

TEST_F(ActivityFeedTest, SlidesToTheComingSessionsOfInterest) {
    // Session times are the event's local ones, seven hours behind UTC, so this instant is 10:00
    // there. Read as UTC, it would leave the 11:00 Keynote in the past.
    test::FakeClock clock(test::instant("2016-05-01T17:00:00Z"));
    event.insert("locations", {{"oid", "hall"}, {"name", "Main Hall"}});
    // Each row tries one rule: Breakfast is bookmarked but over, Panel is still to end but not
    // bookmarked, and Keynote and Dinner are both bookmarked and to come. Dinner is bookmarked
    // before Keynote, so the order of the bookmarks differs from that of the start times.
    event.insert("activities", {"oid", "name", "location_oid", "start_datetime", "end_datetime"},
                 {{"over", "Breakfast", {}, "2016-05-01 08:00:00.000", "2016-05-01 09:00:00.000"},
                  {"other", "Panel", {}, "2016-05-01 10:00:00.000", "2016-05-01 11:00:00.000"},
                  {"next", "Keynote", "hall", "2016-05-01 11:00:00.000", "2016-05-01 12:00:00.000"},
                  {"last", "Dinner", {}, "2016-05-01 19:00:00.000", "2016-05-01 21:00:00.000"}});
    event.insert("bookmarks", {"oid", "entity_table_name", "entity_record_oid"},
                 {{"b1", "activities", "over"}, {"b2", "activities", "last"}, {"b3", "activities", "next"}});
    openFeed();
    clock.advance(1s);
    EXPECT_TRUE(sees("Main Hall"));
    saveScreenshot("activity-feed");
    // Cards stand 3 points apart, nine tenths as high as the strip and in its middle.
    const KVQContentSliderView *strip = findAll<KVQContentSliderView>().value(0);
    const QList<KVQContentSliderCell *> cards = findAll<KVQContentSliderCell>();
    ASSERT_TRUE(strip && cards.size() >= 2);
    // QRect::right() is the last column inside the card, hence the further 1: a card from 0 to 99
    // and the next at 103 give 103 - 99 - 1 = 3.
    EXPECT_EQ(cards[1]->x() - cards[0]->geometry().right() - 1, 3);
    EXPECT_EQ(cards[0]->height(), qRound(strip->height() * 0.9));
    EXPECT_EQ(cards[0]->y(), (strip->height() - cards[0]->height()) / 2);

    // The drag takes window coordinates, while a label knows only its place in its parent. Pulling
    // 270 points to the left at the Keynote's height brings the later card into reach of the tap.
    const int y = find("Keynote")->mapTo(&window(), QPoint()).y();
    drag({330, y}, {60, y});
    tap("Dinner");
    EXPECT_TRUE(lastRoute().endsWith("oid=last"));
}

TEST_F(ActivityFeedTest, PostsOnlyForASignedInUser) {
    const ViewControllerPtr feed = openFeed();
    const BarButtonItemPtr post = feed->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(post);
    EXPECT_EQ(findAll<KVQSegmentedControlHeader>().value(0)->height(), 44);
    post->trigger();
    // The button is held while the login prompt is up, so a second tap can't ask twice. It comes
    // back some time after the answer, hence the wait.
    EXPECT_FALSE(post->isEnabled());
    answer("Cancel");
    EXPECT_TRUE(test::waitUntil([&] { return post->isEnabled(); }));

    // Asked from a button on the feed, such as the empty feed's, the prompt holds that button, not the bar's.
    auto *asking = new Button(u"Post Now"_s);
    pin(feed->view(), asking, Qt::AlignCenter);
    // The notice's sender tells the feed which button asked, and so which one to hold.
    notifications().post(kLFNotificationNameCreateSocialShareTapped, {}, asking);
    EXPECT_TRUE(
        test::waitUntil([&] { return promptTexts().contains("You must be logged in to perform this action"); }));
    EXPECT_FALSE(asking->isEnabled());
    EXPECT_TRUE(post->isEnabled());
    answer("Cancel");
    EXPECT_TRUE(test::waitUntil([&] { return asking->isEnabled(); }));

    event.signIn();
    test::FakeClock clock;
    post->trigger();
    answer("Text");
    EXPECT_TRUE(test::waitUntil([&] { return composer.posts == 1; }));
    clock.advance(2s);
    // Two seconds after the post the interim message must not be up; at three seconds the final
    // one is.
    EXPECT_FALSE(find("Your post will be available shortly."));
    clock.advance(1s);
    EXPECT_TRUE(sees("Your post has been shared."));
}

TEST_F(ActivityFeedTest, OnATabletTheChoiceOfPostStandsBesideTheBarsButtonOnly) {
    useTablet();
    event.signIn();
    const ViewControllerPtr feed = openFeed();
    feed->navigationItem().rightBarButtonItem()->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return visibleTexts().contains("Post to activity feed"); }));
    // Beside the bar's button the choice has no Cancel and is dismissed with Escape; asked from
    // within the page, it is a sheet that has one.
    EXPECT_FALSE(visibleTexts().contains("Cancel"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !visibleTexts().contains("Post to activity feed"); }));

    // The empty feed's button asks from the middle of the page, where the sheet comes up whole.
    auto *asking = new Button(u"Post Now"_s);
    pin(feed->view(), asking, Qt::AlignCenter);
    notifications().post(kLFNotificationNameCreateSocialShareTapped, {}, asking);
    ASSERT_TRUE(test::waitUntil([&] { return visibleTexts().contains("Post to activity feed"); }));
    EXPECT_TRUE(visibleTexts().contains("Cancel"));
    saveScreenshot("activity-feed-post-choice");
    answer("Cancel");
}

TEST_F(ActivityFeedTest, WhatAPostEarnsGoesToThePosterInItsEventOrToNobody) {
    auto &reports = installPort<GameActions, PhotoReports>();
    // The composer hands these out whatever is chosen, so answering "Text" below still earns the
    // photo award.
    composer.awards = {GameTrigger::ActivityFeedPostPhoto};
    event.signIn();
    test::FakeClock clock;
    const BarButtonItemPtr post = openFeed()->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(post);
    // The award follows a post by a second; whatever happens in that second decides whose it is.
    const auto postThen = [&](const std::function<void()> &meanwhile) {
        // Both the reports and the count outlive a round, so the list is emptied and the count
        // compared with its value before this post.
        reports.eventOids.clear();
        const int posted = composer.posts;
        post->trigger();
        answer("Text");
        EXPECT_TRUE(test::waitUntil([&] { return composer.posts > posted; }));
        // This runs once the post is finished but before the clock moves, which puts it inside the
        // second before the award.
        meanwhile();
        clock.advance(1s);
        settle();
        return reports.eventOids;
    };

    EXPECT_EQ(postThen([] {}), QStringList{event.oid});
    EXPECT_EQ(postThen([] { User::eventUser()->logout(); }), QStringList{});

    // The round before ended signed out, and without a user the button would only ask for a login.
    event.signIn();
    // Held outside the lambda so that the second event still stands when the award falls due; a
    // local one would be gone before the clock moved.
    std::optional<test::TestEvent> other;
    EXPECT_EQ(postThen([&] { other.emplace(Value::Object{{"oid", "other"}}); }), QStringList{});
}

} // namespace
} // namespace qh

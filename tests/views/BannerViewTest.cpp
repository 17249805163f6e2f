/*
 * Checks that a banner view follows the rotation of the event's banners, counts views and taps,
 * changes pictures without mixing them and can go away at any moment of a change. Rows in the
 * banners table feed the manager of the current event context, which fetches the pictures from a
 * loopback server and turns them by a fake clock. Clock time passes at once but pictures arrive
 * over a socket, so a wait follows every five-second step before anything is concluded from the
 * new picture.
 */
#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQBannerManager.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "model/event/GameActions.h"
#include "platform/Port.h"
#include "support/kit/SteppedAnimations.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/LoopbackServer.h"
#include "support/theme/TestTheme.h"
#include "telemetry/KVQMetricsManager.h"
#include "views/KVQBannerView.h"

namespace qh::test {
namespace {

using BannerView = NavigationTest;

/// The current event, with two banners of five seconds each, "a" and "b", whose pictures a loopback server gives.
struct TwoBanners {
    TwoBanners() {
        event.insert(
            "banners", {"oid", "asset_url", "asset_path", "url", "banner_interval_seconds"},
            {{"a", server.url("/a.png"), "a.png", "kv://a", 5}, {"b", server.url("/b.png"), "b.png", "kv://b", 5}});
        KVQEventContextStore::setCurrent(context);
    }
    // Runs before the members are destroyed, so the context stops being the current one while its
    // event and server still exist.
    ~TwoBanners() { KVQEventContextStore::setCurrent(nullptr); }

    FakeClock clock;
    const LoopbackServer server{{.body = pngOf(Qt::red, {64, 15})}};
    const TestEvent event;
    // Members are built in the order they are declared: the context needs the event above it, and
    // the manager below is a reference into the context. The clock comes first and so is destroyed
    // last.
    const std::shared_ptr<KVQEventContextStore> context = std::make_shared<KVQEventContextStore>(event.event);
    KVQBannerManager &manager = *context->bannerManager();
};

TEST_F(BannerView, FollowsTheRotationOnlyWhileActive) {
    TwoBanners banners;
    FakeClock &clock = banners.clock;
    const TestEvent &event = banners.event;
    KVQBannerManager &manager = banners.manager;
    // Reads the buffer of counted views without emptying it: the second reading below still holds
    // the "a" of the first.
    const auto seen = [] {
        return Value(KVQMetricsManager::sharedInstance().valuesForBuffer(kPageViewBannerViewsBuffer, false))
            .toTextList();
    };

    auto *banner = new KVQBannerView;
    const auto screen = std::make_shared<ViewController>();
    qh::column({stretch(), banner}).into(screen->view());
    push(screen);
    EXPECT_EQ(banner->height(), 0);

    // The view is active before the rotation starts, so the first picture to arrive counts as seen
    // and opens the view from height 0.
    banner->setActive(true);
    manager.startBannerRotation();
    ASSERT_TRUE(waitUntil([&] { return banner->height() > 0; }));
    EXPECT_EQ(banner->height(), KVQBannerView::bannerHeightForWidth(banner->width()));
    EXPECT_TRUE(KVQBannerView().hasBanner()) << "a new view starts with the current banner";

    banner->setActive(false);
    const QImage first = manager.currentImage();
    clock.advance(5s);
    // The server gives the same red picture for both banners, so pixels could not tell them apart.
    // The cache key differs for each decoded image and shows that the rotation moved on.
    ASSERT_TRUE(waitUntil([&] { return manager.currentImage().cacheKey() != first.cacheKey(); }));
    // The manager is at "b" by now, but an inactive view counts nothing.
    EXPECT_EQ(seen(), QStringList{"a"});

    struct RecordingGame : GameActions {
        void actionOccured(GameTrigger trigger, const Event::Ptr &) override { triggers.append(trigger); }
        QList<GameTrigger> triggers;
    };
    auto &game = installPort<GameActions, RecordingGame>();
    // Becoming active again catches up with the rotation: "b" is counted at once, without another
    // clock step, and the tap below opens its address and not that of "a".
    banner->setActive(true);
    EXPECT_EQ(seen(), QStringList({"a", "b"}));
    tap(banner);
    EXPECT_EQ(lastRoute(), "kv://b");
    EXPECT_EQ(game.triggers, QList({GameTrigger::TapBanner}));

    execute(event.database, "DELETE FROM banners");
    manager.reload();
    // The view closes only once the rotation has come round to the emptied table, so the clock has
    // to pass the current banner's five seconds.
    clock.advance(5s);
    EXPECT_TRUE(waitUntil([&] { return banner->height() == 0; }));
    EXPECT_FALSE(KVQBannerView().hasBanner());
}

// Sponsors' names and an event's are written on their pictures: one picture leaves before the next comes in, so that
// no two names ever stand over one another.
TEST_F(BannerView, ANewBannerNeverStandsOverTheOneBefore) {
    FakeClock clock;
    LoopbackServer server;
    // Unlike in TwoBanners, each picture has its own colour, so that a pixel tells which of them
    // shows.
    server.answerBy([](const HttpRequest &request) {
        return LoopbackReply{.body = pngOf(request.url.contains(u"a.png") ? Qt::red : Qt::blue, {64, 15})};
    });
    const TestEvent event;
    event.insert(
        "banners", {"oid", "asset_url", "asset_path", "url", "banner_interval_seconds"},
        {{"a", server.url("/a.png"), "a.png", "kv://a", 5}, {"b", server.url("/b.png"), "b.png", "kv://b", 5}});
    const auto context = std::make_shared<KVQEventContextStore>(event.event);
    KVQEventContextStore::setCurrent(context);

    auto *banner = new KVQBannerView;
    // On black, what shows of each picture is its own colour alone.
    banner->setBackgroundColor(Qt::black);
    const auto screen = std::make_shared<ViewController>();
    qh::column({stretch(), banner}).into(screen->view());
    push(screen);
    banner->setActive(true);
    context->bannerManager()->startBannerRotation();
    const auto middle = [&] {
        const QImage picture = banner->grab().toImage();
        return QColor(picture.pixel(picture.width() / 2, picture.height() / 2));
    };
    ASSERT_TRUE(waitUntil([&] { return banner->height() > 0 && middle() == QColor(Qt::red); }));

    // Animations are turned on only now, with the first picture already in place, so that the
    // frames stepped below belong to the change from red to blue.
    Animation::setEnabled(true);
    SteppedAnimations frames;
    clock.advance(5s);
    // Each look is a frame later.
    ASSERT_TRUE(waitUntil([&] {
        // Each poll moves the animation on by 10, so the change goes forward while the wait also
        // lets the second picture arrive.
        frames.step(10);
        return middle() != QColor(Qt::red);
    })) << "the next banner does not come";
    QList<QColor> seen;
    // At most 100 frames are taken, so a change that never ends fails the check for blue below
    // instead of looping for ever.
    for (int frame = 0; frame < 100 && middle() != QColor(Qt::blue); ++frame) {
        seen.append(middle());
        frames.step(10);
        settle();
    }
    EXPECT_EQ(middle(), QColor(Qt::blue));
    // A picture half faded on black, such as (128, 0, 0), passes; a cross-fade at its middle, near
    // (127, 0, 127), fails. Values below 8 are let through as the last trace of a colour.
    for (const QColor &color : seen)
        EXPECT_TRUE(color.red() < 8 || color.blue() < 8) << color.name().toStdString() << " holds both pictures";
    KVQEventContextStore::setCurrent(nullptr);
}

// A banner whose screen closes while one sponsor gives way to the next, or before the next picture has come, hears
// nothing of the rotation once it has gone.
TEST_F(BannerView, ABannerGoneMidChangeHearsNothingOfTheNextOne) {
    TwoBanners banners;
    FakeClock &clock = banners.clock;
    KVQBannerManager &manager = banners.manager;
    for (const bool midFade : {true, false}) {
        SCOPED_TRACE(midFade ? "gone mid-change" : "gone before the next picture");
        // A QPointer turns null when its widget is deleted, which is how the test learns that the
        // banner has really gone.
        QPointer<KVQBannerView> banner = new KVQBannerView;
        auto screen = std::make_shared<ViewController>();
        qh::column({stretch(), banner.data()}).into(screen->view());
        push(screen);
        banner->setActive(true);
        manager.startBannerRotation();
        ASSERT_TRUE(waitUntil([&] { return banner->hasBanner(); }));
        const QImage shown = manager.currentImage();
        std::optional<SteppedAnimations> frames;
        if (midFade) {
            Animation::setEnabled(true);
            frames.emplace();
            clock.advance(5s);
            ASSERT_TRUE(waitUntil([&] { return manager.currentImage().cacheKey() != shown.cacheKey(); }));
            frames->step(100);
        }
        screen->navigationController()->popViewController(false);
        // The navigation controller and this pointer share the screen, so both must let go before
        // the banner can be deleted.
        screen.reset();
        settle();
        EXPECT_TRUE(waitUntil([&] { return !banner; }));
        // Steps on past the point where the change was broken off, so that an animation still
        // holding the deleted banner would run into it here.
        if (frames)
            frames->step(600);
        const QImage before = manager.currentImage();
        // One more turn of the rotation, now with no banner listening: the manager must still move
        // on.
        clock.advance(5s);
        EXPECT_TRUE(waitUntil([&] { return manager.currentImage().cacheKey() != before.cacheKey(); }));
        settle();
        // The second pass is to run without animations, as the first did until its change began.
        Animation::setEnabled(false);
    }
}

} // namespace
} // namespace qh::test

#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQBannerManager.h"
#include "kit/Layout.h"
#include "model/event/GameActions.h"
#include "platform/Port.h"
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

TEST_F(BannerView, FollowsTheRotationOnlyWhileActive) {
    FakeClock clock;
    const LoopbackServer server({.body = pngOf(Qt::red, {64, 15})});
    const TestEvent event;
    event.insert(
        "banners", {"oid", "asset_url", "asset_path", "url", "banner_interval_seconds"},
        {{"a", server.url("/a.png"), "a.png", "kv://a", 5}, {"b", server.url("/b.png"), "b.png", "kv://b", 5}});
    const auto context = std::make_shared<KVQEventContextStore>(event.event);
    KVQEventContextStore::setCurrent(context);
    KVQBannerManager &manager = *context->bannerManager();
    const auto seen = [] {
        return Value(KVQMetricsManager::sharedInstance().valuesForBuffer(kPageViewBannerViewsBuffer, false))
            .toTextList();
    };

    auto *banner = new KVQBannerView;
    const auto screen = std::make_shared<ViewController>();
    qh::column({stretch(), banner}).into(screen->view());
    push(screen);
    EXPECT_EQ(banner->height(), 0);

    banner->setActive(true);
    manager.startBannerRotation();
    ASSERT_TRUE(waitUntil([&] { return banner->height() > 0; }));
    EXPECT_EQ(banner->height(), KVQBannerView::bannerHeightForWidth(banner->width()));
    EXPECT_TRUE(KVQBannerView().hasBanner()) << "a new view starts with the current banner";

    banner->setActive(false);
    const QImage first = manager.currentImage();
    clock.advance(5s);
    ASSERT_TRUE(waitUntil([&] { return manager.currentImage().cacheKey() != first.cacheKey(); }));
    EXPECT_EQ(seen(), QStringList{"a"});

    struct RecordingGame : GameActions {
        void actionOccured(GameTrigger trigger, const Event::Ptr &) override { triggers.append(trigger); }
        QList<GameTrigger> triggers;
    };
    auto &game = installPort<GameActions, RecordingGame>();
    banner->setActive(true);
    EXPECT_EQ(seen(), QStringList({"a", "b"}));
    tap(banner);
    EXPECT_EQ(lastRoute(), "kv://b");
    EXPECT_EQ(game.triggers, QList({GameTrigger::TapBanner}));

    execute(event.database, "DELETE FROM banners");
    manager.reload();
    clock.advance(5s);
    EXPECT_TRUE(waitUntil([&] { return banner->height() == 0; }));
    EXPECT_FALSE(KVQBannerView().hasBanner());
    KVQEventContextStore::setCurrent(nullptr);
}

} // namespace
} // namespace qh::test

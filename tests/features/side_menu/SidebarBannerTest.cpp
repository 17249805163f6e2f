#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQBannerManager.h"
#include "features/side_menu/SidebarViews.h"
#include "kit/Layout.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/LoopbackServer.h"
#include "support/theme/TestTheme.h"
#include "views/KVQBannerView.h"

namespace qh::test {
namespace {

using SidebarBanner = ScreenTest;

// While active, the strip keeps a banner's height for its width whether a banner is there or not, and a picture of
// another shape stands on the strip's colour.
TEST_F(SidebarBanner, KeepsABannersHeightWhileActiveAndFitsAPictureOnItsColour) {
    useTablet();
    const QColor night{28, 32, 48};
    auto *host = new View;
    auto *strip = new KVQSidebarBannerContainerView;
    qh::column({stretch(), strip}).into(host);
    showView(host);
    settle();
    EXPECT_EQ(strip->height(), 0);

    strip->setActive(true);
    settle();
    const int height = qCeil(strip->width() * 0.27173913);
    EXPECT_EQ(strip->height(), height) << "with no banner yet";
    strip->setBackgroundColor(night);
    strip->bannerView()->setBackgroundColor(night);

    // Wider than the strip's shape: it is fitted to the width, with bands above and below.
    const LoopbackServer server({.body = pngOf(Qt::red, {64, 15})});
    const TestEvent event;
    event.insert("banners", {"oid", "asset_url", "asset_path", "url", "banner_interval_seconds"},
                 {{"a", server.url("/a.png"), "a.png", "kv://a", 5}});
    const auto context = std::make_shared<KVQEventContextStore>(event.event);
    KVQEventContextStore::setCurrent(context);
    context->bannerManager()->startBannerRotation();
    ASSERT_TRUE(waitUntil([&] { return strip->bannerView()->hasBanner(); }));
    settle();
    EXPECT_EQ(strip->height(), height);
    EXPECT_EQ(strip->bannerView()->geometry(), strip->rect());
    const QImage picture = strip->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, 1)), night);
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, picture.height() / 2)), QColor(Qt::red));
    saveScreenshot(u"sidebar_banner_strip"_s);

    strip->setActive(false);
    settle();
    EXPECT_EQ(strip->height(), 0);
    KVQEventContextStore::setCurrent(nullptr);
}

} // namespace
} // namespace qh::test

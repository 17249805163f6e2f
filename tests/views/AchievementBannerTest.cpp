/*
 * Checks how long an achievement banner stays, where it stands and that two of them take turns.
 * The first test calls the duration computation directly; the two screen tests go through one
 * helper, which hands the shared notification bar a view together with the duration computed from
 * the same two texts. The clock steps of the queue test therefore depend on the length of those
 * texts.
 */
#include "kit/controls/ImageView.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "support/theme/TestTheme.h"
#include "theme/images/Images.h"
#include "views/KVQNotificationBarViewController.h"
#include "views/LFBottomNotificationView.h"

namespace qh::test {
namespace {

using AchievementBanner = ScreenTest;

// The cases fit 0.07 seconds a character over both texts, with a floor of three seconds: 42
// characters would give 2.94 and stay at 3.0, while 43 give 3.01. The accented text has 100 code
// units but 50 characters, hence 3.5 and not 7.
TEST(AchievementBannerTime, GrowsWithTheTextsPerceivedCharactersFromThreeSeconds) {
    const QString accented = u"e\u0301"_s; // a letter and its combining accent, one character
    const struct {
        MaybeText title, message;
        double seconds;
    } cases[] = {
        {{}, {}, 3.0},
        {QString(8, u'a'), QString(60, u'b'), 4.76},
        {QString(20, u'a'), QString(22, u'b'), 3.0},
        {QString(20, u'a'), QString(23, u'b'), 3.01},
        {QString(20, u'a'), QString(100, u'b'), 8.4},
        {accented.repeated(50), QString(), 3.5},
    };
    for (const auto &[title, message, seconds] : cases)
        EXPECT_NEAR(LFBottomNotificationView::computeShowDuration(title, message).count(), seconds, 1e-5)
            << title.value_or("-").size() << " + " << message.value_or("-").size();
}

void showAchievement(bool isTablet) {
    auto &bar = KVQNotificationBarViewController::sharedInstance();
    const MaybeText title = u"Programme scout"_s;
    const MaybeText message = u"You opened the schedule. Three days of talks are yours to plan."_s;
    bar.showBottomNotificationWithView(LFBottomNotificationView::notificationView(title, message, 1500, isTablet),
                                       {.duration = LFBottomNotificationView::computeShowDuration(title, message)});
}

TEST_F(AchievementBanner, ShowsTitleTextAndPointsAtTheBottomForItsTime) {
    FakeClock clock;
    const TestEvent event;
    applyTheme({{"list_section_header_base", "31,58,95"}, {"list_section_header_text", "255,255,255"}});
    showView(new View);
    showAchievement(false);
    showAchievement(false);
    EXPECT_TRUE(sees(u"Programme scout"_s));
    EXPECT_TRUE(sees(u"+1,500"_s));
    const QWidget *banner = find(u"achievementBanner"_s);
    ASSERT_TRUE(banner);
    EXPECT_GT(banner->mapTo(&window(), QPoint()).y(), window().height() / 2) << "it is not at the bottom";
    saveScreenshot(u"achievement-banner"_s);
    // 78 characters: 5.46 s each, the second after the first.
    clock.advance(5s);
    // Both banners have been asked for, yet the second waits its turn instead of stacking on the
    // first.
    EXPECT_EQ(findAll(u"achievementBanner"_s).size(), 1);
    clock.advance(1s);
    EXPECT_TRUE(sees(u"Programme scout"_s));
    // At 6 seconds the second banner is up; by 12 both have had their time, 10.92 seconds
    // together.
    clock.advance(6s);
    EXPECT_TRUE(doesNotSee(u"Programme scout"_s));
}

TEST_F(AchievementBanner, OnATabletTheBandIsRoundedAndAWhiteBandShowsTheGoldStar) {
    useTablet();
    const TestEvent event;
    applyTheme({{"list_section_header_base", "255,255,255"}, {"list_section_header_text", "34,34,34"}});
    showView(new View);
    showAchievement(true);
    EXPECT_TRUE(sees(u"Programme scout"_s));
    saveScreenshot(u"achievement-banner-tablet"_s);
    // value(0) gives null for an empty list, so a missing star fails the assertion below instead
    // of crashing.
    const auto *star = findAll<ImageView>().value(0);
    ASSERT_TRUE(star);
    EXPECT_EQ(star->image().toImage(), lf_bundleImageNamed(u"game/icon-star.png"_s).toImage());
}

} // namespace
} // namespace qh::test

#include "features/side_menu/guide_panel/KVQReturnToDirectoryView.h"
#include "foundation/KVQFeatureFlags.h"
#include "kit/controls/Button.h"
#include "support/kit/ScreenTest.h"
#include "support/theme/TestTheme.h"
#include "theme/Stylesheet.h"

namespace qh {
namespace {

// Both buttons share the bar's width less their gaps: on a tablet they stand on its foot, on a phone in its middle,
// with 40 points kept clear at the right.
class GuidePanelBar : public test::ScreenTest {
protected:
    void expectButtons(const QRect &directory, const QRect &account, const QString &screenshot) {
        auto *bar = new KVQReturnToDirectoryView;
        showView(bar);
        bar->setFixedSize(320, 60);
        settle();
        QList<QRect> frames;
        for (const QWidget *button : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (button->isVisible())
                frames.append(button->geometry());
        }
        std::ranges::sort(frames, {}, &QRect::x);
        EXPECT_EQ(frames, (QList{directory, account}));
        saveScreenshot(screenshot);
    }
};

TEST_F(GuidePanelBar, OnATabletTheButtonsStandOnTheBarsFoot) {
    useTablet();
    expectButtons({8, 16, 148, 44}, {164, 16, 148, 44}, u"guide_panel_bar_tablet"_s);
}

TEST_F(GuidePanelBar, OnAPhoneTheButtonsStandInTheMiddleClearOfTheRight) {
    expectButtons({8, 8, 128, 44}, {144, 8, 128, 44}, u"guide_panel_bar_phone"_s);
}

// The planner's log-in keeps its own title beside the directory button, in the buttons' type, and is cut at its tail.
TEST_F(GuidePanelBar, OnATabletThePlannersLogInKeepsItsTitle) {
    useTablet();
    ASSERT_TRUE(KVQFeatureFlags::enableLoginUpdate());
    auto *bar = new KVQReturnToDirectoryView;
    showView(bar);
    bar->setFixedSize(320, 60);
    settle();
    const auto *button = find<Button>(u"Event Planner Login"_s);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->font(), style::font(16));
    EXPECT_EQ(button->width(), 148);
    saveScreenshot(u"guide_panel_bar_planner_login"_s);
}

// The colour of the first solid pixel of a button's icon.
QColor iconColor(const Button &button) {
    const QImage icon = button.image().toImage();
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (icon.pixelColor(x, y).alpha() == 255)
                return icon.pixelColor(x, y);
        }
    }
    return {};
}

// On a tablet the icons are drawn in the titles' colour, and follow the theme's bar text when it changes.
TEST_F(GuidePanelBar, OnATabletTheIconsFollowTheBarsTextColour) {
    useTablet();
    auto *bar = new KVQReturnToDirectoryView;
    showView(bar);
    settle();
    const QColor red{200, 40, 40};
    test::applyTheme({{u"nav_bar_text"_s, u"200,40,40"_s}});
    settle();
    for (const QString &name : {u"All Events"_s, u"Event Planner Login"_s}) {
        const auto *button = find<Button>(name);
        ASSERT_TRUE(button) << name.toStdString();
        EXPECT_EQ(button->titleColor(), red) << name.toStdString();
        EXPECT_EQ(iconColor(*button), red) << name.toStdString();
    }
}

} // namespace
} // namespace qh

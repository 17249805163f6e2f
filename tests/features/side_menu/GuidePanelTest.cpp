#include "features/side_menu/guide_panel/KVQReturnToDirectoryView.h"
#include "support/kit/ScreenTest.h"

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

} // namespace
} // namespace qh

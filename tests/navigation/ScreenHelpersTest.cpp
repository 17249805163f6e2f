/*
 * Drives the small helpers that screens are built with, namely the search controller, the message
 * overlay and the popover transition, through a real screen pushed on the navigator. Widgets must
 * be in a pushed screen before they are tapped or measured. The overlay tests compare pixel
 * distances, the others what is in sight and which signals were heard.
 */
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/SearchBar.h"
#include "navigation/containers/KVQModalPopoverViewTransition.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "navigation/screens/KVQSearchController.h"
#include "support/navigation/NavigationTest.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using ScreenHelpers = NavigationTest;

TEST_F(ScreenHelpers, ASearchDimsWhileEditingAndATapThereCancelsIt) {
    const auto screen = std::make_shared<KVQViewController>();
    auto *bar = new SearchBar;
    column({bar, stretch()}).into(screen->view());
    // Declared after the screen, whose plain pointer it holds, so that it is destroyed first.
    KVQSearchController search(bar, screen.get());
    QStringList heard;
    search.didEnterSearchTerm.connect(bar, [&](const QString &term) { heard << term; });
    search.didCancelSearch.connect(bar, [&] { heard << "cancelled"; });
    push(screen);

    type("Search", "ada");
    press(Qt::Key_Return);
    // Return ends the editing and with it the dimming, but the search stays active as long as its
    // term stands.
    EXPECT_TRUE(doesNotSee("attendee_search_dimming_view"));
    EXPECT_TRUE(search.isActive());

    // Editing again brings the dimming view back, which the next tap needs.
    tap(bar->textField());
    saveScreenshot("search_dimming");
    tap("attendee_search_dimming_view");
    EXPECT_THAT(heard, testing::ElementsAre("ada", "cancelled"));
    EXPECT_FALSE(search.isActive());
    EXPECT_EQ(bar->text(), "");
}

TEST_F(ScreenHelpers, AMessageOverlayWrapsToItsWidthAndReplacesItsButtons) {
    const auto screen = std::make_shared<KVQViewController>();
    auto *overlay = new KVQMessageOverlay;
    overlay->setMessage("No information available at this time. Please try again later.");
    overlay->setButtons({KVQMessageOverlay::overlayButtonWithTitle("Retry")});
    // The second call takes the place of the first list and does not add to it, so "Retry" must be
    // gone.
    overlay->setButtons({KVQMessageOverlay::overlayButtonWithTitle("Log In")});
    pin(screen->view(), overlay, Qt::AlignTop, KVQMessageOverlay::overlayViewMarginInsets());
    push(screen);

    EXPECT_TRUE(sees("Log In"));
    EXPECT_FALSE(find("Retry"));
    EXPECT_EQ(find("Log In")->font().toString(), style::font(18).toString()) << "the platform's plain button face";
    // A message too long for one line uses all of the offered width. The height of 1000 is only a
    // bound, and the narrower overlay needs more of it because the text wraps.
    EXPECT_EQ(overlay->sizeThatFits({200, 1000}).width(), 200);
    EXPECT_GT(overlay->sizeThatFits({200, 1000}).height(), overlay->sizeThatFits({1000, 1000}).height());
    saveScreenshot("message_overlay");
}

TEST_F(ScreenHelpers, AMessageOverlayHoldsALoneMessageInTheMiddle) {
    const auto screen = std::make_shared<KVQViewController>();
    auto *overlay = new KVQMessageOverlay;
    overlay->setMessage("Looks like you're the first one here.");
    pin(screen->view(), overlay, Qt::AlignTop, KVQMessageOverlay::overlayViewMarginInsets());
    push(screen);
    ASSERT_TRUE(sees("Looks like you're the first one here."));
    const QRect text = overlay->label()->geometry();
    // QRect::bottom() is the last row inside the rectangle, hence the 1. In an overlay 100 high, a
    // label 20 high with its top at 40 has its bottom at 59, and 100 - 1 - 59 leaves 40 below.
    EXPECT_EQ(text.top(), overlay->height() - 1 - text.bottom()) << "as much room above as below";

    overlay->setButtons({KVQMessageOverlay::overlayButtonWithTitle("Log In")});
    ASSERT_TRUE(sees("Log In"));
    QWidget *button = find("Log In");
    // The button's position is mapped to the overlay, since it need not be a direct child. With
    // the label's bottom row at 59 and the button at 68, 68 - 59 - 1 gives the 8 free rows between
    // them.
    EXPECT_EQ(button->mapTo(overlay, QPoint()).y() - overlay->label()->geometry().bottom() - 1, 8);
    EXPECT_EQ(overlay->height() - button->mapTo(overlay, QPoint(0, button->height())).y(), 10);
}

TEST_F(ScreenHelpers, ThePopoverTransitionLeavesNothingBehind) {
    const auto popover = std::make_shared<ProbeScreen>("Badge");
    popover->setModalTransition(std::make_shared<KVQModalPopoverViewTransition>());
    // The same popover and transition go through twice, so anything left over from the first round
    // would show in the second.
    for (int round = 0; round < 2; ++round) {
        navigator().topViewController()->present(popover);
        EXPECT_TRUE(sees("Badge"));
        // Image views used for the animation must be gone as soon as the popover is in sight.
        EXPECT_TRUE(findAll<ImageView>().isEmpty());
        popover->dismiss();
        EXPECT_TRUE(sees("Home"));
        // Lets the dismissal finish before the popover is presented again.
        settle();
    }
}

} // namespace
} // namespace qh::test

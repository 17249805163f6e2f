/*
 * Checks the two attendee search views on their own: the landing view with its rising search bar
 * and blurred backdrop, and the no-results view with its message and button. Each test creates a
 * view, shows it through the screen fixture and compares geometry, colours or visibility. Tests of
 * a transition switch animations on and look both right after the call and once it has run, while
 * the others check settled states.
 */
#include "features/attendees/search/LFAttendeeSearchFirstView.h"
#include "features/attendees/search/LFAttendeeSearchNoResultsView.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/SearchBar.h"
#include "platform/NotificationCenter.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"

namespace qh::test {
namespace {

class SearchViewsTest : public ScreenTest {};

TEST_F(SearchViewsTest, TheLandingBarRisesWhileInUseAndComesBackEmpty) {
    // Records searches in the order they are reported, so that empty and repeated ones show up as
    // well.
    struct Searches final : LFAttendeeSearchFirstViewDelegate {
        void attendeeSearchViewDidSearchWithText(LFAttendeeSearchFirstView &, const QString &text) override {
            texts.append(text);
        }
        QStringList texts;
    } searches;
    auto *landing = new LFAttendeeSearchFirstView;
    landing->setDelegate(&searches);
    showView(landing);
    SearchBar *bar = landing->searchBar();
    EXPECT_EQ(bar->y(), LFAttendeeSearchFirstView::kSearchBarTopInset);

    tap(bar->textField());
    EXPECT_TRUE(landing->isActive());
    EXPECT_EQ(bar->y(), 0);
    // Return on an empty field still reports a search, which is why the expected list begins with
    // "". Searching also leaves the view active; it is Cancel that lowers the bar and clears its
    // text.
    press(Qt::Key_Return);
    type("attendee_landing_search_field", "okafor");
    press(Qt::Key_Return);
    EXPECT_EQ(searches.texts, (QStringList{"", "okafor"}));
    EXPECT_TRUE(landing->isActive());

    tap(bar->textField());
    tap("Cancel");
    settle();
    EXPECT_FALSE(landing->isActive());
    EXPECT_EQ(bar->y(), LFAttendeeSearchFirstView::kSearchBarTopInset);
    EXPECT_EQ(bar->text(), "");
}

// The bar takes the bar's colour over the half second of its rise, and the instructions stand 160 points down.
TEST_F(SearchViewsTest, TheLandingBarChangesColourAsItRisesBelowNoInstructions) {
    auto *landing = new LFAttendeeSearchFirstView;
    showView(landing);
    EXPECT_EQ(landing->searchInstructionsLabel()->y(), LFAttendeeSearchFirstView::kSearchInstructionsLabelTopInset);
    Animation::setEnabled(true);
    SearchBar *bar = landing->searchBar();
    const QColor target = themeColor(u"nav_bar_background"_s);
    // The bar at rest is fully transparent. Were the theme colour transparent too, the wait for
    // alpha 0 at the end would pass without any change of colour.
    ASSERT_NE(target.alpha(), 0);
    landing->setActive(true, true);
    EXPECT_NE(bar->backgroundColor(), target) << "not before the rise has begun";
    EXPECT_TRUE(waitUntil([&] { return bar->backgroundColor() == target && bar->y() == 0; }));
    landing->setActive(false, true);
    // On the way down the colour is still the full one right after the call, and fades out from
    // there.
    EXPECT_EQ(bar->backgroundColor(), target);
    EXPECT_TRUE(waitUntil([&] { return bar->backgroundColor().alpha() == 0; }));
}

// What lies beneath shows through darkened and softly blurred: an edge spreads a few points either way, and no further.
TEST_F(SearchViewsTest, TheLandingBlursWhatLiesBeneathByAFewPoints) {
    auto *beneath = new View;
    beneath->setBackgroundColor(Qt::white);
    auto *dark = new View(beneath);
    dark->setBackgroundColor(Qt::black);
    showView(beneath);
    const int edge = beneath->width() / 2;
    // The left half becomes black over white, giving one sharp vertical edge at `edge`. This has
    // to follow `showView`, since the edge is taken from the laid-out width.
    dark->setGeometry(0, 0, edge, beneath->height());
    auto *landing = new LFAttendeeSearchFirstView(beneath);
    landing->setGeometry(beneath->rect());
    landing->show();
    // Taken once the landing has its final geometry, so that the picture covers the same area as
    // the views beneath.
    landing->updateBlur();
    // The grabbed image is in device pixels, so points are multiplied by its ratio before a pixel
    // is read: at ratio 2, (x, 300) is read at (2x, 600).
    const QImage shown = landing->grab().toImage();
    // Below the instructions, where only the picture is.
    const auto grey = [&](int x) { return qGray(shown.pixel((QPointF(x, 300) * shown.devicePixelRatio()).toPoint())); };
    // White darkened to 45 percent is 255 * 0.45 = 114.75, rounded to 115. Thirty points from the
    // edge the blur has no effect, so the greys are 115 and 0. On the edge about half remains, 57.
    // Five points either side give about 97 and 18, the 84 and 16 percent of a Gaussian edge one
    // standard deviation out.
    const int white = qRound(255 * 0.45);
    EXPECT_NEAR(grey(edge + 30), white, 3);
    EXPECT_NEAR(grey(edge - 30), 0, 3);
    EXPECT_NEAR(grey(edge), white / 2, 12);
    EXPECT_NEAR(grey(edge + 5), white * 0.84, 12);
    EXPECT_NEAR(grey(edge - 5), white * 0.16, 12);
}

TEST_F(SearchViewsTest, TheNoResultsButtonTakesOnlyTheThemeColoursThatChanged) {
    auto *noResults = new LFAttendeeSearchNoResultsView;
    showView(noResults);
    Button *button = noResults->searchButton();
    const QColor title = button->titleColor();
    // Red marks both colours as overwritten. The notification names just the title's key, so the
    // title must return to its themed colour while the background stays red; a view that reapplied
    // everything would lose the red background.
    button->setBackgroundColor(Qt::red);
    button->setTitleColor(Qt::red);
    notifications().post(KVQThemeEngineColorsDidChangeNotification,
                         {{KVQThemeEngineChangeKeys, Value::Array{u"list_section_header_text"_s}}});
    settle();
    EXPECT_EQ(button->titleColor(), title);
    EXPECT_EQ(button->backgroundColor(), QColor(Qt::red));

    noResults->setButtonsHidden(true, false);
    settle();
    EXPECT_TRUE(button->isHidden());
    noResults->setButtonsHidden(false, false);
    settle();
    EXPECT_TRUE(button->isVisible());
}

// The icon and the message stand in the middle, the button 20 below them; hiding the button moves neither.
TEST_F(SearchViewsTest, TheNoResultsMessageStaysInTheMiddleWhenItsButtonHides) {
    auto *noResults = new LFAttendeeSearchNoResultsView;
    showView(noResults);
    const QString message = QuillhavenStrings::SearchFailedMessage();
    ASSERT_TRUE(sees(message));
    // Frames are mapped into the view's own coordinates, so widgets with different parents can be
    // compared.
    const auto frameOf = [&](QWidget *widget) { return QRect(widget->mapTo(noResults, QPoint()), widget->size()); };
    const QRect text = frameOf(find(message));
    ASSERT_EQ(findAll<ImageView>().size(), 1);
    const QRect icon = frameOf(findAll<ImageView>().first());
    Button *button = noResults->searchButton();
    // QRect::bottom is the last row inside the rectangle, hence the extra 1: text from 100 with
    // height 40 has bottom 139, and the button starts at 160.
    EXPECT_EQ(frameOf(button).top(), text.bottom() + 1 + 20);
    EXPECT_LE(std::abs(frameOf(button).center().x() - noResults->rect().center().x()), 1);
    // The middle is taken from the icon's top to the text's bottom, leaving the button out, which
    // is why hiding it need not shift them.
    EXPECT_LE(std::abs((icon.top() + text.bottom()) / 2 - noResults->rect().center().y()), 1);

    noResults->setButtonsHidden(true, false);
    ASSERT_TRUE(doesNotSee(QuillhavenStrings::SearchButtonTitle()));
    settle();
    EXPECT_EQ(frameOf(find(message)), text);
    EXPECT_EQ(frameOf(findAll<ImageView>().first()), icon);
}

// A fade that begins while another runs takes over from it: the earlier one's end cannot hide the button again.
TEST_F(SearchViewsTest, TheNoResultsButtonFollowsTheLastFadeAskedFor) {
    auto *noResults = new LFAttendeeSearchNoResultsView;
    showView(noResults);
    Button *button = noResults->searchButton();
    Animation::setEnabled(true);
    noResults->setButtonsHidden(true, true);
    // The second call shows the button without a fade, while the fade started by the first is
    // still running.
    noResults->setButtonsHidden(false, false);
    // The first fade would have ended well within this.
    EXPECT_FALSE(waitUntil([&] { return button->isHidden(); }, std::chrono::milliseconds(500)));
    EXPECT_TRUE(button->isVisible());
    // A graphics effect left behind would go on altering how the button is painted, even though it
    // counts as visible.
    EXPECT_FALSE(button->graphicsEffect());
}

} // namespace
} // namespace qh::test

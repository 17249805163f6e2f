/*
 * Checks how flat views show a press and a selection, through colour and, where there are two
 * layers, through the height of a face lying over a darker strip. A press darkens the face by 10
 * percent, while either a press or a selection sinks it by 2 if the view shifts. The face is made
 * at the first layout or by an explicit call, and until then a selection is only remembered. The
 * tests drive the views through static helpers, setters or real mouse events, then read back the
 * colours and rectangles.
 */
#include "features/surveys/FlatViews.h"
#include "features/surveys/UIUtils.h"

#include "support/kit/ScreenTest.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

const QColor kFace(0x3a, 0x8f, 0xd1);

// Expected shades come from the same helper the library offers, so the tests pin which percentage
// applies to which layer, not the formula behind it.
QColor darker(const QColor &colour, double percent) {
    return UIUtils::darkerColor(colour, percent);
}

/// A tile of two layers with its face made, as after its first layout.
struct Tile {
    explicit Tile(bool shifts = true) {
        view.resize(120, 44);
        view.setShouldShiftView(shifts);
        // The colour is given while there is still one layer. Making the face then carries it over
        // to the face and leaves the background 15 percent darker as the strip.
        view.setBackgroundColor(kFace);
        FlatTwoLayerView::createTopLayerForFlatView(&view, 4);
    }
    // The call with three arguments presses or releases, the one with two selects or deselects;
    // dropping the last false would turn a press into a selection. A letter without a case does
    // nothing.
    void apply(char step) {
        switch (step) {
        case 'p':
            FlatRoundedCornerView::setFlatHighlightableView(&view, true, false);
            break;
        case 'r':
            FlatRoundedCornerView::setFlatHighlightableView(&view, false, false);
            break;
        case 's':
            FlatRoundedCornerView::setFlatHighlightableView(&view, true);
            break;
        case 'd':
            FlatRoundedCornerView::setFlatHighlightableView(&view, false);
            break;
        }
    }
    FlatTwoLayerView view;
};

class FlatViews : public ScreenTest {};

} // namespace

TEST_F(FlatViews, PressSelectAndReleaseDarkenAndSinkTheFaceAsTheyShould) {
    // Steps: p press, r release, s select, d deselect. A selected face stays sunk through a press and its release;
    // a deselection while pressed leaves the face down until the release.
    struct Case {
        const char *steps;
        qreal faceTop;
        bool darkened;
        bool highlighted, selected;
    };
    // Colour follows the press alone, depth follows press or selection. In "spdr" the face sinks
    // at s, darkens at p, stays down and dark at d because the press still holds, and comes back
    // up at r. Doubled steps show that a repeat neither darkens nor sinks the face further.
    const Case cases[] = {
        {"p", 2, true, true, false},   {"pr", 0, false, false, false},   {"pp", 2, true, true, false},
        {"r", 0, false, false, false}, {"s", 2, false, false, true},     {"ss", 2, false, false, true},
        {"d", 0, false, false, false}, {"sp", 2, true, true, true},      {"spr", 2, false, false, true},
        {"ps", 2, true, true, true},   {"psr", 2, false, false, true},   {"sd", 0, false, false, false},
        {"spd", 2, true, true, false}, {"spdr", 0, false, false, false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.steps);
        Tile tile;
        for (const char *step = each.steps; *step; ++step)
            tile.apply(*step);
        // The view is 44 high and the strip takes 4, so the face is 40 high. Sinking moves it
        // without resizing it: at 2 it ends at 42 and leaves 2 of the strip in sight.
        EXPECT_EQ(tile.view.topLayerRect(), QRectF(0, each.faceTop, 120, 40));
        EXPECT_EQ(tile.view.topLayerColor(), each.darkened ? darker(kFace, 10) : kFace);
        EXPECT_EQ(tile.view.backgroundColor(), darker(kFace, 15)) << "the strip keeps its shade";
        EXPECT_EQ(tile.view.isCurrentlyHighlighted(), each.highlighted);
        EXPECT_EQ(tile.view.isCurrentlySelected(), each.selected);
        EXPECT_EQ(tile.view.contentsRect().top(), qRound(each.faceTop)) << "what lies on the face moves with it";
    }
}

TEST_F(FlatViews, AViewThatDoesNotShiftOnlyDarkens) {
    Tile tile(false);
    tile.apply('p');
    EXPECT_EQ(tile.view.topLayerColor(), darker(kFace, 10));
    EXPECT_EQ(tile.view.topLayerRect().top(), 0);
    tile.apply('r');
    EXPECT_EQ(tile.view.topLayerColor(), kFace);
    tile.apply('s');
    EXPECT_EQ(tile.view.topLayerRect().top(), 0);
}

TEST_F(FlatViews, AnAnimatedReleaseFadesBackAndThenRaisesTheFace) {
    // The switch is shared by all views, so it is turned off again as soon as the fade is over.
    Animation::setEnabled(true);
    Tile tile;
    FlatRoundedCornerView::setFlatHighlightableViewHighlighted(&tile.view, true);
    FlatRoundedCornerView::setFlatHighlightableViewHighlighted(&tile.view, false);
    EXPECT_EQ(tile.view.topLayerRect().top(), 2) << "down until the fade ends";
    // The highlighted flag serves as the sign that the fade has ended; the checks after it need
    // colour and position to be restored by the time it clears.
    EXPECT_TRUE(waitUntil([&] { return !tile.view.isCurrentlyHighlighted(); }));
    Animation::setEnabled(false);
    EXPECT_EQ(tile.view.topLayerColor(), kFace);
    EXPECT_EQ(tile.view.topLayerRect().top(), 0);
}

TEST_F(FlatViews, TheStripIsTheForcedColourOrTheFaceDarkenedAndASelectionWaitsForTheFace) {
    auto *shown = new FlatTwoLayerView;
    FlatTwoLayerView &view = *shown;
    view.setBackgroundColor(kFace);
    // Selecting before there is a face changes nothing visible yet; the layout that makes the face
    // applies it.
    view.setSelected(true);
    EXPECT_EQ(view.backgroundColor(), kFace) << "one layer until the face is made";
    EXPECT_FALSE(view.isCurrentlySelected());
    showView(shown);
    settle();
    ASSERT_TRUE(view.hasTopLayer());
    EXPECT_TRUE(view.isCurrentlySelected());
    EXPECT_EQ(view.topLayerRect().top(), 2) << "selected before its first layout, it sinks there";
    EXPECT_EQ(view.topLayerColor(), kFace);
    EXPECT_EQ(view.backgroundColor(), darker(kFace, 15));
    // A forced colour takes the place of the derived shade, so the white given next reaches the
    // face only and the strip stays black.
    view.setForcedBackgroundColor(Qt::black);
    view.setBackgroundColor(Qt::white);
    EXPECT_EQ(view.backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(view.topLayerColor(), QColor(Qt::white));

    FlatTwoLayerView unselected;
    unselected.setSelected(true);
    unselected.setSelected(false);
    unselected.resize(50, 30);
    // Layout is called directly because this view is never shown. The face gets 30 less the
    // strip's 4, which is 26.
    unselected.layoutSubviews();
    EXPECT_EQ(unselected.topLayerRect(), QRectF(0, 0, 50, 26)) << "a selection taken back does not sink it later";
}

TEST_F(FlatViews, AViewOfOneLayerShowsPressAndSelectionInItsColour) {
    FlatRoundedCornerView view;
    view.setBackgroundColor(kFace);
    // The trailing false picks the press call, not the selecting one.
    const auto press = [&](bool down) { FlatRoundedCornerView::setFlatHighlightableView(&view, down, false); };
    press(true);
    EXPECT_EQ(view.backgroundColor(), darker(kFace, 10));
    press(false);
    EXPECT_EQ(view.backgroundColor(), kFace);
    FlatRoundedCornerView::setFlatHighlightableView(&view, true);
    // Pressing a selected view and letting go must neither restore the plain colour nor darken it
    // twice.
    press(true);
    press(false);
    EXPECT_EQ(view.backgroundColor(), darker(kFace, 10)) << "selected, it stays dark";
    FlatRoundedCornerView::setFlatHighlightableView(&view, false);
    EXPECT_EQ(view.backgroundColor(), kFace);
}

TEST_F(FlatViews, TheButtonsFaceSinksWhilePressedAndTakesAColourGivenLater) {
    auto *next = RoundedCornerButton::filled(u"Next"_s, kFace, Qt::white);
    showView(next);
    settle();
    // The title's resting place is measured first, so the test asks only for a shift of 2 and not
    // for a particular margin.
    const int top = next->contentsRect().top();
    // The events go to the window, not the button, so the point has to be in window coordinates.
    const QPoint centre = next->mapTo(&window(), next->rect().center());
    QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(next->topLayerColor(), darker(kFace, 10));
    EXPECT_EQ(next->topLayerRect().top(), 2);
    EXPECT_EQ(next->contentsRect().top(), top + 2) << "the title sinks with the face";
    QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(next->topLayerColor(), kFace);
    EXPECT_EQ(next->topLayerRect().top(), 0);
    EXPECT_EQ(next->contentsRect().top(), top);
    next->setBackgroundColor(Qt::black);
    EXPECT_EQ(next->topLayerColor(), QColor(Qt::black)) << "a style given later is the face's";
}

} // namespace qh::test

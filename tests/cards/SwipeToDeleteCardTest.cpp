/*
 * Drives a swipe-to-delete card with mouse events in a shown window and checks where its content
 * and its delete button come to rest. A recording delegate decides whether the card may open and
 * notes the callbacks in the order they arrive. The fixture shows and sizes the card before each
 * test, and each drag waits for the card's animation to end, so positions are read at rest.
 */
#include "cards/cells/KVQSwipeToDeleteCardViewCell.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "support/kit/ScreenTest.h"
#include "views/KVQRectangleButton.h"

#include <QTest>

namespace qh {
namespace {

/// A list as the table screen is one: one card open at a time, the button 12 points inside the card.
struct Lister : KVQCardViewCellSwipeToDeleteDelegate {
    bool shouldRevealDeleteViewForCell(Cell &) override { return allowsOpening; }
    void cellExecuteDeleteAction(Cell &) override { heard << u"delete"_s; }
    void cellDidClearDeleteConfirmState(Cell &) override { heard << u"cleared"_s; }
    std::optional<qreal> deleteButtonXOffsetFromCard() override { return 12; }
    std::optional<qreal> xOffsetFromScreenLeft() override { return 5; }

    bool allowsOpening = true;
    QStringList heard;
};

class Card : public KVQSwipeToDeleteCardViewCell {
public:
    Card() { setContent(column({new Label(u"A note about the keynote"_s)}).margins(16)); }
};

class SwipeToDeleteCard : public test::ScreenTest {
protected:
    void SetUp() override {
        Animation::setEnabled(true);
        card->setSwipeToDeleteDelegate(&lister);
        showView(card);
        card->resize(375, 120);
        settle();
    }

    /// Drags across the middle of the card by that much, in steps this many milliseconds apart.
    void drag(int dx, int millisecondsPerStep) {
        QWindow *handle = window().windowHandle();
        const QPoint from = card->mapTo(&window(), card->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        // Multiplying before dividing keeps whole-number steps from losing distance: for -150 the
        // moves land at -7, -15, -22 and, at step 20, on exactly -150, where the release follows.
        for (int step = 1; step <= 20; ++step)
            QTest::mouseMove(handle, from + QPoint(dx * step / 20, 0), millisecondsPerStep);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(dx, 0), millisecondsPerStep);
        settle();
        EXPECT_TRUE(test::waitUntil([&] { return !card->isAnimatingSwipeToDelete(); }));
    }
    int cardLeft() const { return card->cardContentView()->x(); }

    Lister lister;
    Card *card = new Card;
};

TEST_F(SwipeToDeleteCard, AFastSwipeUncoversTheButtonAndASlowDragNothing) {
    const QRect covered = card->cardContentView()->geometry();
    // Both drags cover the same 150 points, at about 7.5 points a second here and about 1500
    // below, so speed alone makes the difference.
    drag(-150, 1000);
    EXPECT_EQ(cardLeft(), covered.left());
    EXPECT_FALSE(card->isInDeleteConfirmState());

    drag(-150, 5);
    EXPECT_EQ(cardLeft(), -80);
    EXPECT_TRUE(card->isInDeleteConfirmState());
    const QRect button = card->deleteButton()->geometry();
    EXPECT_EQ(button.size(), QSize(60, 30));
    // QRect::right() is one less than left plus width in both rectangles, so that cancels out and
    // the gap is the delegate's 12.
    EXPECT_EQ(button.right(), covered.right() - 12);
    EXPECT_EQ(button.center().y(), covered.center().y() - 12);
    EXPECT_GT(button.left(), card->cardContentView()->geometry().right());

    tap(card->deleteButton());
    EXPECT_EQ(lister.heard, QStringList({"cleared", "delete"}));

    // Dropping the tap's entries lets the last comparison see just what the drag back reports.
    lister.heard.clear();
    drag(150, 5);
    EXPECT_EQ(cardLeft(), covered.left());
    EXPECT_FALSE(card->isInDeleteConfirmState());
    EXPECT_EQ(lister.heard, QStringList({"cleared"}));
}

TEST_F(SwipeToDeleteCard, StaysWhenTheListSaysNoOrThereIsNoList) {
    lister.allowsOpening = false;
    drag(-150, 5);
    EXPECT_FALSE(card->isInDeleteConfirmState());
    card->setSwipeToDeleteDelegate(nullptr);
    drag(-150, 5);
    // An opened card stood at -80, so a positive left edge means that it stayed shut without a
    // delegate to ask.
    EXPECT_GT(cardLeft(), 0);

    card->setDeleteText(u"Clear"_s);
    EXPECT_EQ(card->deleteButton()->title(), "Clear");
    card->setDeleteText({});
    EXPECT_EQ(card->deleteButton()->title(), "Delete");
}

} // namespace
} // namespace qh

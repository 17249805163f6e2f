/*
 * Zooms a view by wheel, key, rectangle and pinch, and checks its scale, size and offset
 * afterwards. SetUp gives all tests the same content and limits. The anchor checks read pointUnder
 * before and after a zoom and expect the same point, give or take one unit.
 */
#include "kit/scrolling/ZoomingScrollView.h"
#include "support/kit/ScreenTest.h"

#include <QPointingDevice>
#include <QTest>

namespace qh {
namespace {

/// A 2000 by 1000 view, zoomed between a tenth and twice its size.
class ZoomingTest : public test::ScreenTest {
protected:
    void SetUp() override {
        zooming->setZoomingView(new View(Qt::darkGreen), {2000, 1000});
        zooming->setMinimumZoomScale(0.1);
        zooming->setMaximumZoomScale(2);
        showView(zooming);
        settle();
    }

    /// The point of the unscaled view that lies under a point of the scroll view.
    QPointF pointUnder(QPointF position) const {
        // Offset plus position is a place in the scaled content, and dividing by the scale undoes
        // the zoom. Offset (300, 200) and position (100, 150) give (400, 350) at scale 1; at scale
        // 2 the offset must be (700, 550) for the same answer.
        return (QPointF(zooming->contentOffset()) + position) / zooming->zoomScale();
    }

    void touch(const QList<QPointF> &points, QEventPoint::State state) { ScreenDriver::touch(*zooming, points, state); }

    ZoomingScrollView *zooming = new ZoomingScrollView;
};

TEST_F(ZoomingTest, TheWheelWithControlZoomsAroundThePointerWithinTheLimits) {
    zooming->setContentOffset({300, 200});
    const QPointF pointer(100, 150);
    const QPointF before = pointUnder(pointer);
    QWheelEvent wheel(pointer, zooming->mapToGlobal(pointer), {}, {0, 240}, {}, Qt::ControlModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(zooming, &wheel);
    EXPECT_GT(zooming->zoomScale(), 1);
    EXPECT_NEAR(pointUnder(pointer).x(), before.x(), 1);
    EXPECT_NEAR(pointUnder(pointer).y(), before.y(), 1);
    EXPECT_EQ(zooming->contentSize(), (QSizeF(2000, 1000) * zooming->zoomScale()).toSize());
    EXPECT_EQ(zooming->zoomingView()->size(), zooming->contentSize());

    // 50 is cut to the maximum of 2, so the minus key starts from a known scale; one press divides
    // it by 1.5, to about 1.333.
    zooming->setZoomScale(50);
    zooming->setFocus();
    EXPECT_EQ(zooming->zoomScale(), 2);
    press(Qt::Key_Minus);
    ASSERT_TRUE(test::waitUntil([&] { return zooming->zoomScale() < 2; }));
    EXPECT_NEAR(zooming->zoomScale(), 2 / 1.5, 1e-6);
}

TEST_F(ZoomingTest, ARectangleFillsTheViewCentred) {
    // Half the view's width and height fit exactly at scale 2, the maximum. In a view 400 wide the
    // rectangle spans 500 to 700, with its middle at 500 + 400 / 4 = 600.
    zooming->zoomToRect({500, 250, zooming->width() / 2.0, zooming->height() / 2.0});
    EXPECT_NEAR(zooming->zoomScale(), 2, 1e-6);
    const QPointF middle = pointUnder(QRectF(zooming->rect()).center());
    EXPECT_NEAR(middle.x(), 500 + zooming->width() / 4.0, 1);
    EXPECT_NEAR(middle.y(), 250 + zooming->height() / 4.0, 1);
}

TEST_F(ZoomingTest, TwoFingersPinchAroundTheirMiddleSpringBackIntoTheLimitsAndTapWithoutMoving) {
    zooming->setZoomScale(1);
    const QPointF middle(150, 200);
    const QPointF anchored = pointUnder(middle);
    QList<qreal> ends;
    zooming->didEndZooming.connect(zooming, [&](qreal scale) { ends.append(scale); });
    // The fingers start 80 apart. At 160 the scale doubles to 2, and at 240 it would be 3, past
    // the limit.
    touch({middle - QPointF(40, 0), middle + QPointF(40, 0)}, QEventPoint::Pressed);
    touch({middle - QPointF(80, 0), middle + QPointF(80, 0)}, QEventPoint::Updated);
    EXPECT_NEAR(zooming->zoomScale(), 2, 0.01);
    EXPECT_NEAR(pointUnder(middle).x(), anchored.x(), 1);
    touch({middle - QPointF(120, 0), middle + QPointF(120, 0)}, QEventPoint::Updated);
    EXPECT_GT(zooming->zoomScale(), 2) << "a pinch goes a little past the limit";
    touch({middle - QPointF(120, 0), middle + QPointF(120, 0)}, QEventPoint::Released);
    ASSERT_TRUE(test::waitUntil([&] { return !ends.isEmpty(); }));
    EXPECT_EQ(zooming->zoomScale(), 2);

    std::optional<QPointF> tapped;
    zooming->twoFingerTapped.connect(zooming, [&](QPointF point) { tapped = point; });
    touch({middle - QPointF(40, 0), middle + QPointF(40, 0)}, QEventPoint::Pressed);
    touch({middle - QPointF(40, 0), middle + QPointF(40, 0)}, QEventPoint::Released);
    // Nothing waits here: the tap must have been reported by the time the release is sent, in
    // unscaled coordinates.
    ASSERT_TRUE(tapped);
    EXPECT_NEAR(tapped->x(), pointUnder(middle).x(), 1);
    EXPECT_EQ(zooming->zoomScale(), 2);
}

} // namespace
} // namespace qh

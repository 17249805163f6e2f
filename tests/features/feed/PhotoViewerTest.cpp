/*
 * Opens the viewer on a plain-coloured image through displayPhotoImage and checks its zoom limits,
 * panning by tilt, closing and refusal of a null photo. The fixture puts a root screen up first
 * and counts runs of the close callback in `closed`. Tilt tests install their scripted sensor
 * before opening the photo, wait until the viewer has taken a source from it, and then push
 * readings and compare the scroll offset.
 */
#include "features/feed/KVQSocialContentPhotoViewer.h"
#include "support/kit/ScreenTest.h"

#include "platform/Port.h"

namespace qh::test {
namespace {

/// An accelerometer whose readings the test gives.
struct ScriptedTilt final : PhotoViewerMotion {
    std::unique_ptr<MotionSource> makeMotionSource() override {
        auto source = std::make_unique<ScriptedMotionSource>();
        // Borrowed: ownership goes to the caller with the return, so the pointer is good only
        // while that source lives.
        latest = source.get();
        return source;
    }
    ScriptedMotionSource *latest = nullptr;
};

class PhotoViewer : public ScreenTest {
protected:
    PhotoViewer() { show(root); }

    std::shared_ptr<KVQSocialContentPhotoViewerController> open(QSize size) {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(QColor(0x33, 0x66, 0x99));
        auto viewer = KVQSocialContentPhotoViewer::displayPhotoImage(photo, [this] { ++closed; });
        EXPECT_TRUE(sees(u"photo_viewer_photo"_s));
        return viewer;
    }

    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    int closed = 0;
};

TEST_F(PhotoViewer, OpensFillingTheScreenAndZoomsBetweenFittingAndFilling) {
    const auto viewer = open({4000, 3000});
    ZoomingImageView *photo = viewer->scrollView();
    const QSize screen = photo->size();
    // The photo's height is rounded to a whole pixel and turned back into a scale. On a 375 x 667
    // screen the fitted height is 281.25, so the scale is 281 / 3000, while filling gives 667 /
    // 3000.
    const qreal fitted = std::round(3000.0 * std::min(screen.width() / 4000.0, screen.height() / 3000.0)) / 3000;
    const qreal filling = std::round(3000.0 * std::max(screen.width() / 4000.0, screen.height() / 3000.0)) / 3000;
    EXPECT_DOUBLE_EQ(photo->minimumZoomScale(), fitted);
    EXPECT_DOUBLE_EQ(photo->maximumZoomScale(), filling);
    EXPECT_DOUBLE_EQ(photo->zoomScale(), filling);
    ASSERT_GT(photo->contentSize().width(), screen.width());
    EXPECT_EQ(photo->contentOffset().x(), 0) << "a wide photo opens at its left edge";
    saveScreenshot(u"photo-viewer"_s);

    // A double tap doubles the zoom, but no further than the largest.
    photo->setZoomScale(fitted);
    viewer->zoomIn();
    settle();
    // On a 375 x 667 screen the first step gives 562 / 3000, still below the largest 667 / 3000;
    // the second would pass it and is cut there.
    EXPECT_DOUBLE_EQ(photo->zoomScale(), std::min(fitted * 2, filling));
    viewer->zoomIn();
    settle();
    EXPECT_DOUBLE_EQ(photo->zoomScale(), filling);
    viewer->zoomOut();
    settle();
    EXPECT_DOUBLE_EQ(photo->zoomScale(), viewer->defaultZoomScale());
}

TEST_F(PhotoViewer, TiltPansAWidePhotoSidewaysBySmoothedReadingsWithinItsEdges) {
    ScriptedTilt &tilt = installPort<PhotoViewerMotion, ScriptedTilt>();
    const auto viewer = open({4000, 3000});
    // The source arrives some time after opening, and `latest` is null until then.
    ASSERT_TRUE(waitUntil([&] { return viewer->motionSource() != nullptr; }));
    ScriptedMotionSource &sensor = *tilt.latest;
    EXPECT_TRUE(sensor.isActive());
    EXPECT_EQ(sensor.interval(), std::chrono::milliseconds(10));
    ZoomingImageView *photo = viewer->scrollView();
    const QPointF start = photo->contentOffset();
    const qreal rightmost = photo->contentSize().width() - photo->width();
    // The three readings below move the photo 9.5 in all, so with this much room no edge can cut
    // them short.
    ASSERT_GT(rightmost, 20);

    // Upright, each reading moves the photo by -10 x (0.2 x + 0.8 x of the reading before).
    sensor.push({-0.5, -0.9, -0.3});
    EXPECT_NEAR(photo->contentOffset().x(), start.x() + 1, 1e-6);
    sensor.push({-0.5, -0.9, -0.3});
    // The reading before counts raw, not smoothed: -10 x (0.2 x -0.5 + 0.8 x -0.5) is 5, where a
    // running average would give 1.8.
    EXPECT_NEAR(photo->contentOffset().x(), start.x() + 1 + 5, 1e-6);
    sensor.push({0.25, -0.9, -0.3});
    EXPECT_NEAR(photo->contentOffset().x(), start.x() + 1 + 5 + 3.5, 1e-6);
    EXPECT_EQ(photo->contentOffset().y(), start.y()) << "tilt never moves the photo up or down";

    // The edges hold.
    for (int reading = 0; reading < 400; ++reading)
        sensor.push({1, 0, 0});
    EXPECT_EQ(photo->contentOffset().x(), 0);
    for (int reading = 0; reading < 400; ++reading)
        sensor.push({-1, 0, 0});
    // The first reading after the turn still pulls left, -10 x (-0.2 + 0.8) = -6, and is held at
    // 0; from the second on, each adds 10 until the right edge.
    EXPECT_NEAR(photo->contentOffset().x(), rightmost, 1e-6);

    // Nor does it pan while a finger drags the photo.
    const QPointF middle(photo->width() / 2.0, photo->height() / 2.0);
    touch(*photo, {middle}, QEventPoint::State::Pressed);
    touch(*photo, {middle + QPointF(30, 0)}, QEventPoint::State::Updated);
    ASSERT_TRUE(photo->isDragging());
    // Taken after the finger has moved, since the drag itself shifts the photo.
    const QPointF dragged = photo->contentOffset();
    sensor.push({1, 0, 0});
    EXPECT_EQ(photo->contentOffset(), dragged);
    touch(*photo, {middle + QPointF(30, 0)}, QEventPoint::State::Released);

    // Nothing clears `tilt.latest` here, so neither it nor `sensor` may be used after this.
    viewer->dismissViewer();
    EXPECT_FALSE(viewer->motionSource()) << "the sensor stops with the viewer";
}

TEST_F(PhotoViewer, APhotoNoWiderThanTheScreenDoesNotPan) {
    ScriptedTilt &tilt = installPort<PhotoViewerMotion, ScriptedTilt>();
    // Narrower than the screen, it fills the screen's width.
    const auto viewer = open({600, 1600});
    ASSERT_TRUE(waitUntil([&] { return viewer->motionSource() != nullptr; }));
    const QPointF start = viewer->scrollView()->contentOffset();
    tilt.latest->push({1, 0, 0});
    // By the second reading the smoothing has its full weight, a step of -10 if panning were on.
    tilt.latest->push({1, 0, 0});
    EXPECT_EQ(viewer->scrollView()->contentOffset(), start);
    EXPECT_FALSE(viewer->shouldUseMotionTracking());
}

TEST_F(PhotoViewer, ASingleTapClosesItOnceNoSecondTapCame) {
    const auto viewer = open({800, 1200});
    tap(u"photo_viewer_photo"_s);
    EXPECT_EQ(closed, 0) << "a double tap may still come";
    EXPECT_TRUE(waitUntil([&] { return closed == 1; }));
    EXPECT_TRUE(doesNotSee(u"photo_viewer_photo"_s));
}

TEST_F(PhotoViewer, ANullPhotoShowsNothing) {
    EXPECT_FALSE(KVQSocialContentPhotoViewer::displayPhotoImage({}, [this] { ++closed; }));
    // Gives a viewer or a callback that came late the time to show itself.
    settle();
    EXPECT_FALSE(find(u"photo_viewer"_s));
    EXPECT_EQ(closed, 0);
}

} // namespace
} // namespace qh::test

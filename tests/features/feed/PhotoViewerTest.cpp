#include "features/feed/KVQSocialContentPhotoViewer.h"
#include "support/kit/ScreenTest.h"

namespace qh::test {
namespace {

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
    const qreal fitted = std::round(3000.0 * std::min(screen.width() / 4000.0, screen.height() / 3000.0)) / 3000;
    const qreal filling = std::round(3000.0 * std::max(screen.width() / 4000.0, screen.height() / 3000.0)) / 3000;
    EXPECT_DOUBLE_EQ(photo->minimumZoomScale(), fitted);
    EXPECT_DOUBLE_EQ(photo->maximumZoomScale(), filling);
    EXPECT_DOUBLE_EQ(photo->zoomScale(), filling);
    EXPECT_NEAR(photo->contentOffset().x(), (photo->contentSize().width() - screen.width()) / 2, 0.5)
        << "it opens with its middle in view";
    saveScreenshot(u"photo-viewer"_s);

    // A double tap doubles the zoom, but no further than the largest.
    photo->setZoomScale(fitted);
    viewer->zoomIn();
    settle();
    EXPECT_DOUBLE_EQ(photo->zoomScale(), std::min(fitted * 2, filling));
    viewer->zoomIn();
    settle();
    EXPECT_DOUBLE_EQ(photo->zoomScale(), filling);
    viewer->zoomOut();
    settle();
    EXPECT_DOUBLE_EQ(photo->zoomScale(), viewer->defaultZoomScale());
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
    settle();
    EXPECT_FALSE(find(u"photo_viewer"_s));
    EXPECT_EQ(closed, 0);
}

} // namespace
} // namespace qh::test

/*
 * Runs the camera page on a frame source that the tests feed by hand, so that frames, zoom, flash
 * and flips need no device. Each test opens the page with both cameras, with none or with a front
 * one only, works its controls by taps or direct calls, and reads the result from the preview, the
 * completion block or the album folder. The factory for the source is shared by all previews, so
 * it is set before the page is made and cleared when the test ends.
 */
#include "features/photos/camera/KVQCameraPreviewView.h"
#include "features/photos/camera/KVQCameraUIView.h"
#include "features/photos/camera/KVQCameraViewController.h"
#include "features/photos/camera/KVQPhotoAlbum.h"
#include "features/photos/camera/KVQPhotoLibraryPicker.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"

#include "kit/Animation.h"
#include "kit/controls/Button.h"

#include <QDir>
#include <QPainter>

namespace qh::test {
namespace {

/// A scene with a yellow sun in the middle, as a camera pointed at a poster would see it.
QImage scene(QSize size = {1280, 720}) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(0x2b, 0x5d, 0x8a));
    QPainter painter(&picture);
    painter.setBrush(QColor(0xff, 0xd1, 0x3b));
    painter.setPen(Qt::NoPen);
    // In a frame of 1280 by 720 the sun has a radius of 120 around (640, 360). The middle pixel is
    // therefore yellow in the full picture and in any crop around the centre, which the tests use
    // to tell that the right part was kept.
    painter.drawEllipse(QPoint(size.width() / 2, size.height() / 2), size.height() / 6, size.height() / 6);
    return picture;
}

/// A machine whose one camera faces the user, as a laptop's does: the fed source with its back camera left out.
class FrontCameraOnly final : public FrameSource {
public:
    explicit FrontCameraOnly(std::unique_ptr<FedFrameSource> fed) : m_fed(std::move(fed)) {}
    void setListener(Listener listener) override { m_fed->setListener(std::move(listener)); }
    QList<CameraDevice> devices() const override {
        QList<CameraDevice> front;
        // May come out empty, if the fed source lists no camera at the front.
        for (const CameraDevice &device : m_fed->devices()) {
            if (device.position == CameraPosition::Front)
                front.append(device);
        }
        return front;
    }
    // Whatever position is asked for, the front camera starts. The caller is not told that it got
    // another one than it wanted, except through position().
    bool start(CameraPosition) override { return m_fed->start(CameraPosition::Front); }
    void stop() override { m_fed->stop(); }
    bool isActive() const override { return m_fed->isActive(); }
    CameraPosition position() const override { return CameraPosition::Front; }
    // False tells the caller that nothing was turned; there is no second camera to go to.
    bool flip() override { return false; }
    qreal maximumZoom() const override { return m_fed->maximumZoom(); }
    qreal zoom() const override { return m_fed->zoom(); }
    void setZoom(qreal factor) override { m_fed->setZoom(factor); }
    bool hasFlash() const override { return m_fed->hasFlash(); }
    FlashMode flashMode() const override { return m_fed->flashMode(); }
    void setFlashMode(FlashMode mode) override { m_fed->setFlashMode(mode); }
    bool canFocusAtPoint() const override { return m_fed->canFocusAtPoint(); }
    void focusAt(QPointF point) override { m_fed->focusAt(point); }

private:
    std::unique_ptr<FedFrameSource> m_fed;
};

class Camera : public ScreenTest {
protected:
    // Which cameras the page finds. Calling open() with a bool stands for both or none.
    enum class Cameras { None, Both, FrontOnly };
    void open(bool hasCamera = true) { open(hasCamera ? Cameras::Both : Cameras::None); }
    void open(Cameras cameras) {
        // The factory has to be in place before the controller below is made, since the preview
        // gets its source from it.
        KVQCameraPreviewView::setFrameSourceFactory([this, cameras]() -> std::unique_ptr<FrameSource> {
            if (cameras == Cameras::None)
                return FrameSource::none();
            auto source = FedFrameSource::create();
            // Noted before the source is moved away. The preview owns it from then on, so this
            // pointer serves only as long as that preview lives, and it stays null when there is
            // no camera.
            fed = source.get();
            if (cameras == Cameras::FrontOnly)
                return std::make_unique<FrontCameraOnly>(std::move(source));
            return source;
        });
        camera = KVQCameraViewControllerProxy::createCameraViewController();
        // Counts the calls as well as keeping the picture, because closing the page also calls it,
        // with a null image.
        camera->setCompletionBlock([this](const QImage &photo) {
            ++completions;
            taken = photo;
        });
        show(camera);
        settle();
    }
    // The factory holds a pointer to this fixture and outlives it, so it has to be taken out
    // before the next test makes a preview.
    ~Camera() override { KVQCameraPreviewView::setFrameSourceFactory({}); }

    KVQCameraPreviewView *preview() const { return camera->cameraView()->previewView(); }
    KVQCameraUIView *controls() const { return camera->cameraView()->uiView(); }

    std::shared_ptr<KVQCameraViewController> camera;
    FedFrameSource *fed = nullptr;
    int completions = 0;
    QImage taken;
};

TEST_F(Camera, ShowsTheFramesAndTakesTheLatestAsAPhotoThatGoesToTheAlbum) {
    open();
    ASSERT_TRUE(fed);
    ASSERT_TRUE(preview()->isRunning());
    fed->push(scene());
    settle();
    const QImage screen = saveScreenshot(u"camera"_s);
    const QPoint middle = preview()->mapTo(&window(), preview()->rect().center());
    // The screenshot is in device pixels and the point in the window's, so the point is scaled: at
    // a ratio of 2, (100, 50) is read at (200, 100).
    EXPECT_EQ(screen.pixelColor(middle * screen.devicePixelRatio()), QColor(0xff, 0xd1, 0x3b));
    EXPECT_TRUE(find<Button>(u"camera_close"_s)->isEnabled());

    tap(u"camera_shutter"_s);
    settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(taken.size(), QSize(1280, 720));
    // Waited for, as the photo may reach the album's folder after the completion has already been
    // called.
    EXPECT_TRUE(waitUntil([] { return KVQPhotoAlbum::photoPaths().size() == 1; }));
}

TEST_F(Camera, ZoomsInStepsWithinItsRangeAndCropsThePhoto) {
    open();
    EXPECT_FALSE(find(u"camera_zoom_in"_s)) << "the zoom buttons show once zooming starts";
    controls()->zoomInButtonTapped();
    for (int step = 0; step < 2; ++step)
        tap(u"camera_zoom_in"_s);
    // Three steps have been made, one by a direct call and two by taps, and 1.0 has become 2.2, or
    // 0.4 a step. The controls and the preview each keep a scale, and the two must agree.
    EXPECT_NEAR(controls()->effectiveScale(), 2.2, 1e-9);
    EXPECT_NEAR(preview()->effectiveScale(), 2.2, 1e-9);
    EXPECT_TRUE(controls()->isZoomSliderShown());
    for (int step = 0; step < 6; ++step)
        controls()->zoomInButtonTapped();
    // Six more steps at that rate would give 4.6, so the scale has to stop at its upper limit. Ten
    // steps back from 4.0 would end at 0, and stop at 1.0.
    EXPECT_EQ(preview()->effectiveScale(), 4.0);
    for (int step = 0; step < 10; ++step)
        controls()->zoomOutButtonTapped();
    EXPECT_EQ(controls()->effectiveScale(), 1.0);

    preview()->scaleCameraView(2, false);
    fed->push(scene());
    settle();
    tap(u"camera_shutter"_s);
    // At a zoom of 2 half of each side is kept: 1280 by 720 becomes 640 by 360, and its middle
    // pixel is (320, 180).
    EXPECT_EQ(taken.size(), QSize(640, 360));
    EXPECT_EQ(taken.pixelColor(320, 180), QColor(0xff, 0xd1, 0x3b)) << "the crop keeps the middle";

    // A still taken while the preview still shrinks to a new zoom is cropped at that zoom, not at what is shown.
    Animation::setEnabled(true);
    preview()->scaleCameraView(1, true);
    QImage during;
    // The picture is checked without any waiting, so the completion must have run by the time this
    // call returns. Animation is a switch for the whole program and is turned off again at once
    // for the tests that follow.
    preview()->takePictureWithCompletion([&](const QImage &photo) { during = photo; });
    Animation::setEnabled(false);
    EXPECT_EQ(during.size(), QSize(640, 360)) << "the frame as the device gave it";
}

TEST_F(Camera, AHeldZoomButtonZoomsOnUntilLetGo) {
    open();
    controls()->beginContinuousZoom(true);
    EXPECT_TRUE(waitUntil([&] { return controls()->effectiveScale() >= 1.2; }));
    controls()->endContinuousZoom();
    EXPECT_FALSE(controls()->isContinuouslyZooming());
    const qreal held = controls()->effectiveScale();
    settle();
    // Reading the scale again after settling shows that no step was still on its way when the
    // button was let go.
    EXPECT_EQ(controls()->effectiveScale(), held);
}

TEST_F(Camera, FlipsToTheFrontCameraWhichHasNoFlashAndIgnoresPinches) {
    open();
    EXPECT_TRUE(find(u"camera_flash_toggle"_s)) << "the back camera has a flash";
    tap(u"camera_flip"_s);
    settle();
    EXPECT_TRUE(preview()->isFrontCamera());
    EXPECT_FALSE(preview()->isFlashAvailable());
    EXPECT_FALSE(find(u"camera_flash_toggle"_s));
    controls()->pinched(2, true);
    EXPECT_EQ(controls()->effectiveScale(), 1.0);

    // A restart after a turn of a tablet is with the back camera.
    preview()->updateCameraViewForOrientation(3);
    EXPECT_TRUE(waitUntil([&] { return preview()->isRunning(); }));
    EXPECT_FALSE(preview()->isFrontCamera());
    controls()->pinched(1.5, true);
    EXPECT_EQ(controls()->effectiveScale(), 1.5);
}

// Every start is taken as the back camera's, whichever camera the machine has: the one camera there zooms.
TEST_F(Camera, AMachineWithOnlyAFrontCameraStartsItAsTheBackOne) {
    open(Cameras::FrontOnly);
    ASSERT_TRUE(preview()->isRunning());
    // The source reports the front position, yet the preview goes by the camera it asked for. A
    // preview that took the reported one would ignore the pinch below.
    EXPECT_FALSE(preview()->isFrontCamera());
    EXPECT_FALSE(find(u"camera_flip"_s)) << "one camera has nothing to flip to";
    controls()->pinched(2, true);
    EXPECT_EQ(controls()->effectiveScale(), 2.0);
}

TEST_F(Camera, ATurnOfATabletRestartsTheCameraOnceTurningStopsButNotBehindTheAlbum) {
    useTablet();
    open();
    FakeClock clock;
    tap(u"camera_flip"_s);
    settle();
    ASSERT_TRUE(preview()->isFrontCamera());
    const auto turn = [this] { window().resize(window().height(), window().width()); };
    turn();
    EXPECT_FALSE(preview()->isRunning());
    clock.advance(Seconds(0.1));
    turn();
    // Now 0.3 seconds after the first turn but only 0.2 after the second. The camera would be
    // running if the second had not begun the wait anew; the next 0.1 seconds complete it.
    clock.advance(Seconds(0.2));
    EXPECT_FALSE(preview()->isRunning()) << "a second turn puts the restart off";
    clock.advance(Seconds(0.1));
    ASSERT_TRUE(waitUntil([&] { return preview()->isRunning(); }));
    EXPECT_FALSE(preview()->isFrontCamera());

    tap(u"camera_library"_s);
    clock.advance(Seconds(0.25));
    ASSERT_TRUE(camera->imagePicker());
    ASSERT_FALSE(preview()->isRunning());
    turn();
    // Longer than the wait that restarted the camera above, so a restart that the turn had set off
    // would show by now.
    clock.advance(Seconds(0.5));
    EXPECT_FALSE(preview()->isRunning());
}

TEST_F(Camera, TheAlbumOpenedAgainAsItSlidesAwayKeepsTheCameraStoppedUntilItIsClosed) {
    open();
    tap(u"camera_library"_s);
    ASSERT_TRUE(camera->imagePicker());
    // Its Cancel, and the camera's album button before the album has gone.
    camera->imagePicker()->goBack();
    ASSERT_FALSE(camera->imagePicker());
    camera->cameraViewShouldDisplayLibrary();
    ASSERT_TRUE(camera->imagePicker());
    // Lets the first album finish sliding away. Its end must not restart the camera, since a
    // second album is open by then.
    settle();
    EXPECT_FALSE(preview()->isRunning()) << "the camera runs behind the album";
    goBack();
    EXPECT_TRUE(waitUntil([&] { return preview()->isRunning(); }));
    EXPECT_FALSE(camera->imagePicker());
}

TEST_F(Camera, TheFlashToggleOffersAllModesOnATapAndCollapsesOnAChoice) {
    open();
    auto *toggle = find<KVQFlashToggleView>(u"camera_flash_toggle"_s);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->geometry(), QRect(160, 0, 160, 40));
    QWidget *close = find(u"camera_close"_s);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->mapTo(&window(), close->rect().center()).y(),
              toggle->mapTo(&window(), toggle->rect().center()).y())
        << "the close button stands in line with the flash modes";
    EXPECT_EQ(toggle->flashMode(), KVQFlashToggleView::Auto);
    EXPECT_FALSE(find(u"camera_flash_off"_s));
    tap(toggle);
    EXPECT_TRUE(toggle->isExpanded());
    saveScreenshot(u"camera-flash-modes"_s);
    tap(u"camera_flash_off"_s);
    EXPECT_FALSE(toggle->isExpanded());
    EXPECT_EQ(toggle->flashMode(), KVQFlashToggleView::Off);
    // The choice has to reach the frame source, not just the button that shows it.
    EXPECT_EQ(fed->flashMode(), FlashMode::Off);
}

TEST_F(Camera, ATapFocusesThereWithOneOutline) {
    open();
    controls()->drawFocusAreaAtPoint({100, 200});
    // A QPointer turns null when its widget is deleted. The check after settling thus shows that
    // the first outline is gone and not merely hidden.
    QPointer<KVQOutlineView> first = controls()->tapOutline();
    controls()->drawFocusAreaAtPoint({150, 250});
    settle();
    EXPECT_FALSE(first);
    ASSERT_TRUE(controls()->tapOutline());
    // The outline is centred on the tap: 100 wide and high around (150, 250), it starts at (100,
    // 200).
    EXPECT_EQ(controls()->tapOutline()->geometry(), QRect(100, 200, 100, 100));
}

TEST_F(Camera, AnAlbumWhoseNewestPictureCannotBeReadSaysSoInTheLog) {
    QDir().mkpath(KVQPhotoAlbum::folder());
    QFile damaged(KVQPhotoAlbum::folder() + u"/IMG_2.jpg"_s);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly) && damaged.write("no picture") > 0);
    // Closed before the page opens, so that the bytes are on disk when the album is read. The name
    // ends in .jpg but the content cannot be decoded, which gives the failure to be logged.
    damaged.close();
    const LogRecorder log;
    open();
    EXPECT_TRUE(log.contains(u"Failure Loading Images from asset Library with error: "_s)) << log.text().toStdString();
}

// A code's picture as a code writer saves it: a palette of two colours, or of more.
TEST_F(Camera, ThePaletteCodePictureThatIsNewestInTheAlbumIsItsButtonsPicture) {
    for (const QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8}) {
        SCOPED_TRACE(format);
        // Each round starts with an empty folder, so the picture on the button can only be the one
        // saved in this round.
        QDir(KVQPhotoAlbum::folder()).removeRecursively();
        QDir().mkpath(KVQPhotoAlbum::folder());
        QImage code(232, 232, format);
        code.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        // Index 1 is black in the table above, so the whole picture is black. A button drawn
        // without the palette, or left empty, would show another colour in its middle.
        code.fill(1);
        ASSERT_TRUE(code.save(KVQPhotoAlbum::folder() + u"/code.png"_s));
        open(false);
        ASSERT_TRUE(sees(u"No camera is available"_s));
        auto *library = find<Button>(u"camera_library"_s);
        ASSERT_TRUE(library);
        const QImage screen = saveScreenshot(u"camera-none-code"_s);
        const QPoint middle = library->mapTo(&window(), library->rect().center());
        EXPECT_EQ(screen.pixelColor(middle * screen.devicePixelRatio()), QColor(Qt::black));
    }
}

TEST_F(Camera, WithoutACameraItSaysSoOffersTheAlbumAndCloses) {
    QDir().mkpath(KVQPhotoAlbum::folder());
    scene({800, 600}).save(KVQPhotoAlbum::folder() + u"/IMG_1.jpg"_s);
    open(false);
    EXPECT_TRUE(sees(u"No camera is available"_s));
    saveScreenshot(u"camera-none"_s);
    EXPECT_TRUE(find<Button>(u"camera_close"_s)->isEnabled());
    EXPECT_FALSE(find<Button>(u"camera_shutter"_s)->isEnabled());

    tap(u"Choose a Photo"_s);
    ASSERT_TRUE(sees(u"photo_album_photo"_s));
    saveScreenshot(u"camera-album"_s);
    tap(u"Cancel"_s);
    EXPECT_TRUE(doesNotSee(u"photo_album_photo"_s));
    EXPECT_TRUE(sees(u"No camera is available"_s));

    tap(u"camera_library"_s);
    tap(u"photo_album_photo"_s);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(taken.size(), QSize(800, 600));

    // A second page in the same test. The counter runs on from the photo chosen in the first, so
    // closing this one makes it 2, and the null picture replaces the one taken before.
    open(false);
    tap(u"camera_close"_s);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(taken.isNull());
}

} // namespace
} // namespace qh::test

/*
 * Builds the camera's controls and turns touches, holds, pinches and wheel turns into calls on the
 * camera view, which does the work. The zoom wanted is held in m_effectiveScale: each input first
 * sets it through setEffectiveScale(), which clamps it, and then hands the clamped value to the
 * camera view. Zooming also shows the slider and restarts the timer that hides it. The close
 * button starts disabled and waits for the session notification or for
 * showCameraUnavailable(true).
 */
#include "features/photos/camera/KVQCameraUIView.h"

#include "features/photos/camera/KVQCameraPreviewView.h"
#include "features/photos/camera/KVQCameraView.h"
#include "features/photos/camera/KVQPhotoAlbum.h"
#include "foundation/OutsideValues.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "theme/images/Images.h"

#include <QGestureEvent>
#include <QWheelEvent>

namespace qh {
namespace {

/// Where the flash toggle sits in the top bar, whatever the screen's width. The bar is as high, so that the close
/// button stands in line with the flash modes.
constexpr QRect kFlashToggleFrame(160, 0, 160, 40);
constexpr int kTopBarHeight = kFlashToggleFrame.height();
constexpr int kBottomBarHeight = 128;
constexpr int kShutterSide = 72;
constexpr int kSideButton = 52;
const QColor kBarColor{0, 0, 0, 150};

// The size set here lasts for the album and flip buttons, which layoutSubviews() only moves; the
// close button gets its own 40 by 40 there.
Button *iconButton(const QString &image, const QString &name, const QString &spoken, QWidget *parent) {
    auto *button = new Button(lf_bundleImageNamed(image), spoken, parent);
    button->setObjectName(name);
    button->resize(kSideButton, kSideButton);
    return button;
}

/// The shutter: a white disc in a white ring.
class ShutterButton : public Button {
public:
    explicit ShutterButton(QWidget *parent) : Button(parent) {
        setObjectName(u"camera_shutter"_s);
        setAccessibleName(u"Take Photo"_s);
        resize(kShutterSide, kShutterSide);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is 4 wide and centred on its line, so an inset of 2 keeps the ring inside the
        // widget. At a side of 72 the ring spans diameters 64 to 72 and the disc is 54, which
        // leaves a gap of 5 between them.
        const QRectF outer = QRectF(rect()).adjusted(2, 2, -2, -2);
        painter.setPen(QPen(isEnabled() ? Qt::white : QColor(255, 255, 255, 90), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(outer);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? QColor(220, 220, 220)
                                  : QColor(isEnabled() ? Qt::white : QColor(255, 255, 255, 90)));
        painter.drawEllipse(outer.adjusted(7, 7, -7, -7));
    }
};

} // namespace

// The widgets are children of this view or of its bars, so Qt deletes them with it. The camera
// view is held as a plain pointer that the handlers use unchecked, so it must be there whenever a
// control acts.
KVQCameraUIView::KVQCameraUIView(KVQCameraView *cameraView, QWidget *parent) : View(parent), m_cameraView(cameraView) {
    m_topBar = new View(kBarColor, this);
    m_bottomBar = new View(kBarColor, this);
    m_cancelButton =
        iconButton(u"camera_v2/close.png"_s, u"camera_close"_s, QuillhavenStrings::CancelButtonTitle(), m_topBar);
    m_shutterButton = new ShutterButton(m_bottomBar);
    m_flipCameraButton =
        iconButton(u"camera_v2/camera_switch.png"_s, u"camera_flip"_s, u"Switch Camera"_s, m_bottomBar);
    m_photoLibraryButton =
        iconButton(u"camera_v2/gallery.png"_s, u"camera_library"_s, QuillhavenStrings::PhotoAlbumTitle(), m_bottomBar);
    m_photoLibraryButton->setCornerRadius(6);
    m_photoLibraryButton->setBorder(QColor(255, 255, 255, 200), 1.5);

    m_zoomSliderContainerView = new View(this);
    m_zoomSlider = new KVQZoomSlider(m_zoomSliderContainerView);
    m_zoomInButton =
        iconButton(u"camera_v2/camera_zoom_plus.png"_s, u"camera_zoom_in"_s, u"Zoom In"_s, m_zoomSliderContainerView);
    m_zoomOutButton = iconButton(u"camera_v2/camera_zoom_minus.png"_s, u"camera_zoom_out"_s, u"Zoom Out"_s,
                                 m_zoomSliderContainerView);
    row({m_zoomOutButton, grow(m_zoomSlider), m_zoomInButton})
        .spacing(4)
        .margins(12, 0)
        .into(m_zoomSliderContainerView);
    // Both transparent and hidden, the state that hideZoomSlider() and resetZoom() return to and
    // startZoomTimer() undoes.
    setAlpha(m_zoomSliderContainerView, 0);
    m_zoomSliderContainerView->hide();

    m_unavailableView = new View(this);
    auto *icon = new ImageView(lf_bundleImageNamed(u"camera_v2/no_camera.png"_s), ContentMode::Center);
    auto *title = new Label;
    title->setText(QuillhavenStrings::CameraUnavailableTitle());
    title->setFont(style::boldFont(19));
    title->setTextColor(Qt::white);
    title->setAlignment(Qt::AlignHCenter);
    auto *message = new Label;
    message->setText(QuillhavenStrings::CameraUnavailableMessage());
    message->setFont(style::font(15));
    message->setTextColor(QColor(0xc7, 0xc7, 0xcc));
    message->setAlignment(Qt::AlignHCenter);
    message->setNumberOfLines(0);
    auto *choose = Button::filled(QuillhavenStrings::CameraChoosePhoto());
    choose->setObjectName(u"camera_choose_photo"_s);
    // Takes the same path as the album button, so the zoom is reset and the camera torn down here
    // too.
    choose->tapped.connect(this, [this] { photoLibraryButtonPressed(); });
    column({stretch(), icon, space(16), title, space(6), message, space(24), centered(choose), stretch()})
        .margins(32, 0)
        .into(m_unavailableView);
    m_unavailableView->hide();

    // On a tablet m_flashToggleView stays null, which is why layoutSubviews() and
    // shouldDisplayFlashToggle() test it.
    if (!Device::isTablet()) {
        m_flashToggleView = new KVQFlashToggleView(m_topBar);
        m_flashToggleView->didSelectMode.connect(this, [this](int mode) { m_cameraView->setFlashMode(mode); });
        // The toggle is not visible yet, so this fade runs from 0 to 0 and ends by hiding it; it
        // is disabled at once.
        shouldDisplayFlashToggle(false);
    }

    m_shutterButton->tapped.connect(this, [this] { shutterButtonPressed(); });
    m_cancelButton->tapped.connect(this, [this] { cancelButtonPressed(); });
    m_flipCameraButton->tapped.connect(this, [this] { flipCameraButtonPressed(); });
    m_photoLibraryButton->tapped.connect(this, [this] { photoLibraryButtonPressed(); });
    m_zoomInButton->tapped.connect(this, [this] { zoomInButtonTapped(); });
    m_zoomOutButton->tapped.connect(this, [this] { zoomOutButtonTapped(); });
    // The value comes from the slider itself, so it is not written back as updateZoomSlider()
    // would do; only the hiding is put off.
    m_zoomSlider->valueChanged.connect(this, [this](qreal value) {
        setEffectiveScale(value);
        m_cameraView->scaleCameraView(m_effectiveScale, false);
        startZoomTimer();
    });
    // A tap on either button makes one step of 0.4, while a hold zooms on in small steps until it
    // ends.
    for (const auto &[button, zoomingIn] : {std::pair{m_zoomInButton, true}, std::pair{m_zoomOutButton, false}}) {
        auto *hold = new LongPressGesture(button);
        hold->began.connect(this, [this, zoomingIn] { beginContinuousZoom(zoomingIn); });
        // Ended, cancelled or failed alike, so the zoom never runs on by itself.
        hold->ended.connect(this, [this] { endContinuousZoom(); });
    }
    auto *tap = new TapGesture(this);
    // Touches on the bars, the buttons or the slider must not move the focus. The outline of the
    // last tap is let through, so a second tap inside it focuses again while it still shows.
    tap->shouldReceive = [this](const Pointer &pointer) {
        return pointer.touched == this || pointer.touched == m_tapOutline.data();
    };
    tap->tapped.connect(this, [this, tap] { handleUserTap(tap->location()); });
    // Without this Qt sends no pinch to event().
    grabGesture(Qt::PinchGesture);

    // The close button comes alive with a running camera, or when there is none.
    m_cancelButton->setEnabled(false);
    notifications().observe(kLFNotificationCameraSessionRunning, this,
                            [this](const Notice &) { m_cancelButton->setEnabled(true); });
}

KVQCameraUIView::~KVQCameraUIView() = default;

void KVQCameraUIView::layoutSubviews() {
    m_topBar->setGeometry(0, 0, width(), kTopBarHeight);
    m_cancelButton->setGeometry(8, 0, kTopBarHeight, kTopBarHeight);
    if (m_flashToggleView)
        m_flashToggleView->setGeometry(kFlashToggleFrame);
    m_bottomBar->setGeometry(0, height() - kBottomBarHeight, width(), kBottomBarHeight);
    const int middle = kBottomBarHeight / 2;
    // The bar's middle is at 64, so the shutter's top is at 28 and that of the 52-high side
    // buttons at 38.
    m_shutterButton->move((width() - kShutterSide) / 2, middle - kShutterSide / 2);
    m_photoLibraryButton->move(28, middle - kSideButton / 2);
    m_flipCameraButton->move(width() - 28 - kSideButton, middle - kSideButton / 2);
    // Being 52 high and starting 60 above the bottom bar, the slider's row leaves a gap of 8.
    m_zoomSliderContainerView->setGeometry(16, m_bottomBar->y() - 60, width() - 32, 52);
    // Fills just the space between the bars, so that the close and album buttons stay within
    // reach.
    m_unavailableView->setGeometry(0, kTopBarHeight, width(), height() - kTopBarHeight - kBottomBarHeight);
}

void KVQCameraUIView::showCameraUnavailable(bool unavailable) {
    m_unavailableView->setVisible(unavailable);
    m_shutterButton->setEnabled(!unavailable);
    // The count is 0 until the preview has made its frame source, so this has to be called after a
    // start was tried for the flip button to appear.
    m_flipCameraButton->setVisible(!unavailable && m_cameraView->previewView()->cameraCount() > 1);
    if (unavailable)
        m_cancelButton->setEnabled(true);
}

void KVQCameraUIView::refreshLibraryThumbnail() {
    const QStringList photos = KVQPhotoAlbum::photoPaths();
    QString error;
    // The first path is taken as the newest photo and read for 104 by 104 pixels, twice the
    // button's side. An empty album is no error; a photo that cannot be read is logged, and both
    // end with the gallery icon.
    const QImage newest = photos.isEmpty()
                              ? QImage()
                              : KVQPhotoAlbum::readPhoto(photos.first(), QSize(kSideButton, kSideButton) * 2, &error);
    if (!photos.isEmpty() && newest.isNull())
        logError("Failure Loading Images from asset Library with error: %@", error);
    if (newest.isNull()) {
        m_photoLibraryButton->setBackgroundImage({});
        m_photoLibraryButton->setImage(lf_bundleImageNamed(u"camera_v2/gallery.png"_s));
        return;
    }
    QImage cropped = outside::filledSquare(newest, kSideButton * 2);
    // At a ratio of 2 the 104 pixels cover the button's 52 points, sharp on dense screens.
    cropped.setDevicePixelRatio(2);
    // The icon is cleared so that it does not lie over the thumbnail; the branch above clears the
    // thumbnail in turn.
    m_photoLibraryButton->setImage({});
    m_photoLibraryButton->setBackgroundImage(Image(cropped));
}

void KVQCameraUIView::shouldDisplayFlashToggle(bool displays) {
    if (!m_flashToggleView)
        return;
    // It fades in or out, and takes touches only while it is offered.
    m_flashToggleView->setEnabled(displays);
    // A fade that is cut short goes on from where it stood: hiding at an alpha of 0.4 runs from
    // 0.4 to 0. A hidden toggle counts as 0, whatever alpha it last had.
    const qreal from = m_flashToggleView->isVisible() ? alpha(m_flashToggleView) : 0;
    // Needed for fading out as well, since the toggle is hidden only when the fade ends.
    m_flashToggleView->show();
    m_flashFade.start(
        Seconds(0.25),
        [this, from, to = displays ? 1.0 : 0.0](qreal progress) {
            setAlpha(m_flashToggleView, from + (to - from) * progress);
        },
        [this, displays] { m_flashToggleView->setVisible(displays); });
}

// Records the scale and nothing more; callers pass it on to the slider and the camera themselves.
void KVQCameraUIView::setEffectiveScale(qreal scale) {
    m_effectiveScale = std::clamp(scale, KVQCameraPreviewView::kMinimumScale, KVQCameraPreviewView::kMaximumScale);
}

void KVQCameraUIView::shutterButtonPressed() {
    m_cameraView->takePicture();
}

void KVQCameraUIView::cancelButtonPressed() {
    resetZoom();
    m_cameraView->tearDownCamera();
    m_cameraView->cancel();
}

void KVQCameraUIView::flipCameraButtonPressed() {
    resetZoom();
    // resetZoom() changes only this view's scale and slider, so the camera is told separately,
    // before it flips.
    m_cameraView->scaleCameraView(m_effectiveScale, false);
    m_cameraView->flipCamera();
}

void KVQCameraUIView::photoLibraryButtonPressed() {
    // Keeps a second tap from opening the album twice.
    m_photoLibraryButton->setEnabled(false);
    resetZoom();
    m_cameraView->tearDownCamera();
    m_cameraView->showPhotoLibrary();
}

void KVQCameraUIView::stepZoom(qreal step) {
    // Clamping stops steps at the ends: 3.8 + 0.4 gives 4, not 4.2.
    setEffectiveScale(m_effectiveScale + step);
    updateZoomSlider();
    m_cameraView->scaleCameraView(m_effectiveScale, true);
}

// A step of 0.025 each 0.025 seconds makes one unit of zoom a second, so going from 1 to 4 takes
// about three seconds. At either end the timer runs on, but the clamp holds the scale.
void KVQCameraUIView::beginContinuousZoom(bool zoomingIn) {
    m_zoomingIn = zoomingIn;
    m_continuousZoomTimer.startRepeating(kContinuousZoomInterval, [this] { continueZooming(); });
}

void KVQCameraUIView::endContinuousZoom() {
    m_continuousZoomTimer.stop();
}

void KVQCameraUIView::continueZooming() {
    setEffectiveScale(m_effectiveScale + (m_zoomingIn ? kContinuousZoomStep : -kContinuousZoomStep));
    updateZoomSlider();
    m_cameraView->scaleCameraView(m_effectiveScale, false);
}

void KVQCameraUIView::pinched(qreal scaleSinceStart, bool began) {
    if (m_cameraView->isFrontCamera())
        return;
    // The factor counts from the start of the pinch, so it multiplies the scale held then, not the
    // current one. From 1.5, factors of 1.2 and then 2 give 1.8 and then 3; multiplying the
    // current scale would compound them.
    if (began)
        m_beginGestureScale = m_effectiveScale;
    setEffectiveScale(m_beginGestureScale * scaleSinceStart);
    updateZoomSlider();
    m_cameraView->scaleCameraView(m_effectiveScale, false);
}

void KVQCameraUIView::updateZoomSlider() {
    m_zoomSlider->setValue(m_effectiveScale, true);
    startZoomTimer();
}

void KVQCameraUIView::startZoomTimer() {
    // A fade still running would go on lowering the alpha set below and hide the slider at its
    // end, so it is stopped first.
    m_sliderFade.stop();
    m_zoomSliderContainerView->show();
    setAlpha(m_zoomSliderContainerView, 1);
    m_zoomSliderShowHideTimer.start(kZoomSliderHideDelay, [this] { hideZoomSlider(); });
}

void KVQCameraUIView::hideZoomSlider() {
    m_sliderFade.start(
        Seconds(0.25), [this](qreal progress) { setAlpha(m_zoomSliderContainerView, 1 - progress); },
        [this] { m_zoomSliderContainerView->hide(); }, QEasingCurve::OutQuad);
}

// Hides the slider at once, without a fade. The timer is stopped too, or it would later start a
// fade on a slider already hidden.
void KVQCameraUIView::resetZoom() {
    setEffectiveScale(KVQCameraPreviewView::kMinimumScale);
    m_zoomSlider->setValue(m_effectiveScale, true);
    m_sliderFade.stop();
    setAlpha(m_zoomSliderContainerView, 0);
    m_zoomSliderContainerView->hide();
    m_zoomSliderShowHideTimer.stop();
}

// Stays true during the fade, because the container is hidden only at its end.
bool KVQCameraUIView::isZoomSliderShown() const {
    return m_zoomSliderContainerView->isVisible();
}

void KVQCameraUIView::handleUserTap(QPoint point) {
    if (m_unavailableView->isVisible())
        return;
    m_cameraView->focusOnPoint(point);
    drawFocusAreaAtPoint(point);
}

void KVQCameraUIView::drawFocusAreaAtPoint(QPoint point) {
    // One outline shows at a time. The pointer is a QPointer, so it is null once the last outline
    // has gone by itself, and deleting null does nothing.
    delete m_tapOutline;
    KVQOutlineView *outline = KVQOutlineView::tapPointView(this);
    // Centres the square on the point: a tap at (200, 300) puts its corner at (150, 250).
    outline->move(point - QPoint(KVQOutlineView::kSide / 2, KVQOutlineView::kSide / 2));
    outline->show();
    m_tapOutline = outline;
    callAfter(kOutlineTime, outline, [outline] { outline->deleteLater(); });
}

void KVQCameraUIView::drawFocusAreaOnCenter() {
    m_cameraView->focusOnPoint(rect().center());
    drawFocusAreaAtPoint(rect().center());
}

void KVQCameraUIView::wheelEvent(QWheelEvent *event) {
    // On a desktop the wheel does what a pinch does.
    const qreal notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || m_unavailableView->isVisible() || m_cameraView->isFrontCamera())
        return;
    // A notch is half a button step: one notch up takes 1 to 1.2, and a fine wheel that reports 60
    // adds 0.1. Purely sideways turns give 0 and have been left out above.
    setEffectiveScale(m_effectiveScale + notches * kZoomStep / 2);
    updateZoomSlider();
    m_cameraView->scaleCameraView(m_effectiveScale, false);
    event->accept();
}

bool KVQCameraUIView::event(QEvent *event) {
    if (event->type() == QEvent::Gesture) {
        // Both values come from Qt: the total factor since the pinch began, and the started state,
        // on which pinched() notes its base scale.
        if (auto *pinch = static_cast<QPinchGesture *>(static_cast<QGestureEvent *>(event)->gesture(Qt::PinchGesture)))
            pinched(pinch->totalScaleFactor(), pinch->state() == Qt::GestureStarted);
        return true;
    }
    return View::event(event);
}

} // namespace qh

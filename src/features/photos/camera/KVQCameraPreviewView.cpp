/*
 * Keeps the newest camera frame and paints it over the view. One frame source is made on first
 * need and kept until the view goes; its listener puts each frame in m_frame and asks for a
 * repaint, and draw() and the still both cut that frame with visibleFrameRect(). Two scales are
 * held: m_effectiveScale is the zoom asked for and jumps at once, while m_shownScale follows it by
 * animation and decides what is painted. Flipping needs a running session, and each start goes
 * back to position 1.
 */
#include "features/photos/camera/KVQCameraPreviewView.h"

#include "features/photos/camera/KVQCameraView.h"
#include "features/photos/camera/KVQPhotoAlbum.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <QPainter>

namespace qh {
namespace {

KVQCameraPreviewView::FrameSourceFactory &frameSourceFactory() {
    static KVQCameraPreviewView::FrameSourceFactory factory;
    return factory;
}

CameraPosition positionOf(int devicePosition) {
    return devicePosition == 2 ? CameraPosition::Front : CameraPosition::Back;
}

} // namespace

// Reaches only sources made afterwards: a preview that already has its source keeps it.
void KVQCameraPreviewView::setFrameSourceFactory(FrameSourceFactory factory) {
    frameSourceFactory() = std::move(factory);
}

std::unique_ptr<FrameSource> KVQCameraPreviewView::makeFrameSource() {
    return frameSourceFactory() ? frameSourceFactory()() : FrameSource::create();
}

KVQCameraPreviewView::KVQCameraPreviewView(QWidget *parent) : View(style::kText, parent) {
    setObjectName(u"camera_preview"_s);
}

KVQCameraPreviewView::~KVQCameraPreviewView() {
    if (m_source) {
        // The listener captures this, so it is cleared before the stop, lest a late frame call
        // into a view being destroyed.
        m_source->setListener({});
        m_source->stop();
    }
}

FrameSource &KVQCameraPreviewView::source() {
    if (!m_source) {
        m_source = makeFrameSource();
        m_source->setListener({.frame =
                                   [this](const QImage &frame) {
                                       m_frame = frame;
                                       update();
                                   },
                               .activeChanged = {},
                               .error = [](const QString &message) { logError("Error: %@", message); }});
    }
    return *m_source;
}

void KVQCameraPreviewView::beginSession() {
    m_devicePosition = 1;
    // Drops a restart still pending from a turn, which would otherwise restart the session begun
    // here.
    m_rotationTimer.stop();
    FrameSource &camera = source();
    camera.stop();
    // The last session's frame goes, so that no still can be taken of it before a new one arrives.
    m_frame = {};
    if (!camera.start(positionOf(m_devicePosition))) {
        logError("Error: %@", u"No camera is available"_s);
        update();
        return sessionFailed.notify(u"No camera is available"_s);
    }
    // Every start counts as the back camera's: a device with one camera serves both positions, and its one camera
    // zooms.
    camera.setZoom(m_effectiveScale);
    if (camera.hasFlash())
        camera.setFlashMode(FlashMode::Auto);
    didStart();
}

void KVQCameraPreviewView::didStart() {
    if (m_cameraView)
        m_cameraView->updateFlashUI(isFlashAvailable());
    // While no frame has arrived, this takes the empty-rectangle branch of focusOnPoint() and
    // focuses at 0.5, 0.5.
    focusOnCenter();
    notifications().post(kLFNotificationCameraSessionRunning, {}, this);
}

// Takes the zoom back to 1 but keeps the source, which the next start uses again, and the last
// frame, which can still be painted.
void KVQCameraPreviewView::endSession() {
    scaleCameraView(kMinimumScale, false);
    if (m_source)
        m_source->stop();
}

void KVQCameraPreviewView::updateCameraViewForOrientation(int) {
    if (isRunning())
        endSession();
    m_rotationTimer.start(kRestartDelay, [this] { beginSession(); });
}

void KVQCameraPreviewView::takePictureWithCompletion(std::function<void(const QImage &)> completion) {
    if (m_frame.isNull())
        return;
    // A still is cropped at the zoom asked for, also while the preview is still changing to it.
    const QImage photo = m_frame.copy(visibleFrameRect(m_effectiveScale).toAlignedRect());
    KVQPhotoAlbum::savePhoto(photo);
    completion(photo);
}

void KVQCameraPreviewView::flipCamera() {
    if (!isRunning())
        return;
    const int removed = m_devicePosition;
    m_flip.start(
        Seconds(0.5),
        [this, removed](qreal progress) {
            m_flipProgress = removed == 1 ? progress : -progress;
            update();
        },
        [this] {
            m_flipProgress = 0;
            // The switch waits until the turn is over, so the old camera's picture is the one that
            // turns. If flip() fails, the position stays as it was.
            if (m_source->flip())
                m_devicePosition = m_source->position() == CameraPosition::Front ? 2 : 1;
            m_source->setZoom(m_effectiveScale);
            if (m_cameraView)
                m_cameraView->updateFlashUI(isFlashAvailable());
            update();
        },
        QEasingCurve::InOutQuad);
}

bool KVQCameraPreviewView::isFlashAvailable() const {
    return m_source && m_source->hasFlash() && m_devicePosition == 1;
}

void KVQCameraPreviewView::setFlashMode(int mode) {
    // The device in use, so that a flipped camera gets it too.
    if (!m_source || !m_source->hasFlash() || mode < 0 || mode > 2)
        return;
    m_source->setFlashMode(mode == 0 ? FlashMode::Off : mode == 1 ? FlashMode::On : FlashMode::Auto);
}

void KVQCameraPreviewView::focusOnPoint(QPoint point) {
    if (!m_source || !m_source->canFocusAtPoint())
        return;
    const QRectF shown = frameRectInView();
    if (shown.isEmpty())
        return m_source->focusAt({0.5, 0.5});
    // With the shown picture 800 wide and its left edge at -250, a touch at x = 50 gives (50 +
    // 250) / 800 = 0.375.
    m_source->focusAt({std::clamp((point.x() - shown.left()) / shown.width(), 0.0, 1.0),
                       std::clamp((point.y() - shown.top()) / shown.height(), 0.0, 1.0)});
}

void KVQCameraPreviewView::scaleCameraView(qreal scale, bool isZoomStep) {
    scale = std::clamp(scale, kMinimumScale, kMaximumScale);
    if (qFuzzyCompare(scale, m_effectiveScale))
        return;
    // Starting from the scale now on screen lets a new zoom take over from one still running
    // without a jump.
    const qreal from = m_shownScale;
    m_effectiveScale = scale;
    if (m_source)
        m_source->setZoom(scale);
    m_zoom.start(Seconds(isZoomStep ? 0.25 : 0.025), [this, from, scale](qreal progress) {
        m_shownScale = from + (scale - from) * progress;
        update();
    });
}

int KVQCameraPreviewView::avCaptureVideoOrientationForDeviceOrientation(int deviceOrientation) {
    return deviceOrientation >= 2 && deviceOrientation <= 4 ? deviceOrientation : 1;
}

QRectF KVQCameraPreviewView::visibleFrameRect(qreal scale) const {
    const qreal deviceZoom = m_source ? std::max(m_source->zoom(), 1.0) : 1.0;
    // Only the zoom the device has not done is cropped: at scale 3 with the device at 2, crop is
    // 1.5, and a 1920 by 1080 frame yields 1280 by 720 from (320, 180).
    const qreal crop = std::max(1.0, scale / deviceZoom);
    const QSizeF size = QSizeF(m_frame.size()) / crop;
    return {QPointF((m_frame.width() - size.width()) / 2, (m_frame.height() - size.height()) / 2), size};
}

QRectF KVQCameraPreviewView::frameRectInView() const {
    if (m_frame.isNull())
        return {};
    // The picture covers the view and its surplus hangs over evenly: an uncropped 1600 by 1200
    // frame in a 300 by 600 view becomes 800 by 600, with its left edge at -250.
    const QSizeF filled = visibleFrameRect(m_shownScale).size().scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    return {QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled};
}

void KVQCameraPreviewView::draw(QPainter &painter) {
    if (m_frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    if (m_flipProgress != 0) {
        // Half a turn about the vertical axis, in perspective: from the back camera the left edge comes forward, from
        // the front one the right edge; past the middle the picture shows its face again rather than its mirror.
        const qreal turned = std::abs(m_flipProgress);
        // Progress 0.25 gives -45 degrees and 0.75 gives 45. The jump from -90 to 90 at the middle
        // goes unseen, because the picture is edge-on there, and at 1 it lies flat again.
        const qreal degrees = (turned < 0.5 ? turned : turned - 1) * 180 * (m_flipProgress > 0 ? -1 : 1);
        QTransform turn;
        turn.translate(width() / 2.0, height() / 2.0);
        turn.rotate(degrees, Qt::YAxis);
        turn.translate(-width() / 2.0, -height() / 2.0);
        painter.setTransform(turn, true);
    }
    painter.drawImage(frameRectInView(), m_frame, visibleFrameRect(m_shownScale));
    painter.restore();
}

} // namespace qh

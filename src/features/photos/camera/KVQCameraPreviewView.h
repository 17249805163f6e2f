#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "platform/Signal.h"
#include "platform/Timer.h"
#include "platform/camera/FrameSource.h"

namespace qh {

class KVQCameraView;

/// Posted each time a camera session has started, with the preview as sender.
inline const QString kLFNotificationCameraSessionRunning = u"LFNotificationCameraSessionRunning"_s;

/// The live picture of the camera screen. It owns the frame source, paints its latest frame filling the view, takes
/// stills from it, flips between the cameras, focuses at a point, and zooms from 1 to 4: by the device as far as it
/// goes, by cropping beyond.
class KVQCameraPreviewView : public View {
public:
    using FrameSourceFactory = std::function<std::unique_ptr<FrameSource>()>;
    /// The machine's camera unless set, as tests and demos do.
    static void setFrameSourceFactory(FrameSourceFactory factory);
    static std::unique_ptr<FrameSource> makeFrameSource();

    static constexpr qreal kMinimumScale = 1.0;
    static constexpr qreal kMaximumScale = 4.0;
    static constexpr Seconds kRestartDelay{0.25};

    explicit KVQCameraPreviewView(QWidget *parent = nullptr);
    ~KVQCameraPreviewView() override;

    void setCameraView(KVQCameraView *cameraView) { m_cameraView = cameraView; }

    /// Starts or restarts with the back camera.
    void beginSession();
    void endSession();
    bool isRunning() const { return m_source && m_source->isActive(); }
    /// Restarts a moment after the last turn of the device.
    void updateCameraViewForOrientation(int interfaceOrientation);
    /// Called with the latest frame, as the zoom shows it; not at all when no frame has come yet.
    void takePictureWithCompletion(std::function<void(const QImage &)> completion);
    void flipCamera();
    bool isFrontCamera() const { return m_devicePosition == 2; }
    bool isFlashAvailable() const;
    /// 0 off, 1 on, 2 auto.
    void setFlashMode(int mode);
    /// In the view's coordinates.
    void focusOnPoint(QPoint point);
    void focusOnCenter() { focusOnPoint(rect().center()); }
    void scaleCameraView(qreal scale, bool isZoomStep);
    qreal effectiveScale() const { return m_effectiveScale; }
    int cameraCount() const { return m_source ? int(m_source->devices().size()) : 0; }

    /// 2, 3 and 4 stay; anything else is portrait, 1.
    static int avCaptureVideoOrientationForDeviceOrientation(int deviceOrientation);

    /// The session could not start, for want of a camera.
    Signal<QString> sessionFailed;

protected:
    void draw(QPainter &painter) override;

private:
    FrameSource &source();
    /// The part of the frame that a zoom of `scale` shows, after cropping for the zoom the device lacks.
    QRectF visibleFrameRect(qreal scale) const;
    QRectF frameRectInView() const;
    void didStart();

    KVQCameraView *m_cameraView = nullptr;
    std::unique_ptr<FrameSource> m_source;
    QImage m_frame;
    int m_devicePosition = 1;
    qreal m_effectiveScale = 1.0;
    qreal m_shownScale = 1.0;
    Timer m_rotationTimer;
    Animation m_zoom;
    Animation m_flip;
    qreal m_flipProgress = 0;
};

} // namespace qh

#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/controls/ZoomingImageView.h"
#include "platform/motion/MotionSource.h"

#include <QImage>

namespace qh {

/// Port: where the photo viewer's tilt comes from. By default, the machine's accelerometer.
struct PhotoViewerMotion {
    virtual ~PhotoViewerMotion() = default;
    virtual std::unique_ptr<MotionSource> makeMotionSource() { return MotionSource::create(); }
};

/// A feed post's photo over the whole window, on half-transparent black: it opens filling the screen, a double tap
/// zooms in, Shift with a double tap (a second finger on a touch screen) back, and a single tap closes it. While it is
/// shown, tilting the device pans a photo that is wider than the screen from side to side.
class KVQSocialContentPhotoViewerController : public ViewController {
public:
    static constexpr std::chrono::milliseconds kMotionInterval{10};

    explicit KVQSocialContentPhotoViewerController(QImage image) : m_image(std::move(image)) {}

    const QImage &image() const { return m_image; }
    ZoomingImageView *scrollView() const { return m_scrollView; }
    qreal defaultZoomScale() const { return m_defaultZoomScale; }
    void setCompletionBlock(Job completion) { m_completionBlock = std::move(completion); }

    /// The fitted scale is the smallest, the filling one the largest and the one it opens at.
    void updateZoomValues();
    void zoomIn();
    void zoomOut();
    void dismissViewer();
    /// Whether tilt pans the photo now: it is wider than the screen, and not being dragged.
    bool shouldUseMotionTracking() const;
    /// Null unless the viewer follows the device's tilt.
    MotionSource *motionSource() const { return m_motion.get(); }

protected:
    QWidget *loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool goBack() override;

private:
    void handleMotionTracking();
    void motionDidRead(const Acceleration &acceleration);
    /// Moves the photo sideways by the tilt of one reading.
    void panByTilt(double dx, double dy);

    QImage m_image;
    QPointer<ZoomingImageView> m_scrollView;
    qreal m_defaultZoomScale = 1;
    Job m_completionBlock;
    std::unique_ptr<MotionSource> m_motion;
    /// The reading before, which smooths the next.
    Acceleration m_previousAcceleration;
};

/// Shows a photo in the viewer above everything.
struct KVQSocialContentPhotoViewer {
    /// Nothing, and no completion, for a null image; otherwise the completion runs once the viewer has closed.
    static std::shared_ptr<KVQSocialContentPhotoViewerController> displayPhotoImage(const QImage &image,
                                                                                    Job completion);
};

} // namespace qh

/*
 * Shows one photo in a modal viewer and pans it sideways from motion readings. The static entry
 * point builds the controller and queues its presentation; appearing then sets the geometry, the
 * zoom limits, the opening scale and the offset, in that order, and starts the readings once the
 * view is shown. Taps and going back meet in one dismissal, which stops the readings before it
 * runs the completion block. The scroll view holds the current scale and offset, which zooming and
 * tilt both change.
 */
#include "features/feed/KVQSocialContentPhotoViewer.h"

#include "kit/controllers/Window.h"
#include "kit/controls/ZoomingImageView.h"
#include "platform/Device.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"

#include <QGuiApplication>

namespace qh {

QWidget *KVQSocialContentPhotoViewerController::loadView() {
    auto *view = new View(QColor(0, 0, 0, 128));
    view->setObjectName(u"photo_viewer"_s);
    m_scrollView = new ZoomingImageView(view);
    m_scrollView->setObjectName(u"photo_viewer_photo"_s);
    m_scrollView->setImage(m_image);
    m_scrollView->singleTapped.connect(this, [this] { dismissViewer(); });
    m_scrollView->doubleTapped.connect(this, [this](QPointF) {
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
            zoomOut();
        else
            zoomIn();
    });
    return view;
}

void KVQSocialContentPhotoViewerController::viewDidLayoutSubviews() {
    m_scrollView->setGeometry(view()->rect());
    updateZoomValues();
}

// Scales go through a rounded height, so that the scaled photo is a whole number of units high. A
// 1000 by 750 photo in a 400 by 800 view has ratios 0.4 and 1.067, heights 300 and 800, and so
// scales 0.4 and about 1.067. An empty photo or view leaves the old values, which avoids a
// division by zero.
void KVQSocialContentPhotoViewerController::updateZoomValues() {
    const QSizeF size = m_image.deviceIndependentSize();
    const QSizeF bounds = m_scrollView->size();
    if (size.isEmpty() || bounds.isEmpty())
        return;
    const qreal fitted =
        std::round(size.height() * std::min(bounds.width() / size.width(), bounds.height() / size.height()));
    const qreal filling =
        std::round(size.height() * std::max(bounds.width() / size.width(), bounds.height() / size.height()));
    m_scrollView->setZoomScales(fitted / size.height(), filling / size.height());
    m_defaultZoomScale = filling / size.height();
}

void KVQSocialContentPhotoViewerController::viewWillAppear(bool) {
    view()->resize(view()->parentWidget() ? view()->parentWidget()->size() : view()->size());
    m_scrollView->setGeometry(view()->rect());
    updateZoomValues();
    // Needs the default just computed, and must precede the reading of the content size below,
    // which depends on the scale.
    m_scrollView->setZoomScale(m_defaultZoomScale);
    // A photo wider than the screen opens at its left edge, one narrower in the middle of its inset.
    const QSizeF content = m_scrollView->contentSize();
    m_scrollView->setContentOffset(
        {std::min(0.0, (content.width() - m_scrollView->width()) / 2), m_scrollView->contentOffset().y()});
}

void KVQSocialContentPhotoViewerController::viewDidAppear(bool) {
    handleMotionTracking();
    KVQMetricsManager::sharedInstance().logMetric(u"event_photo_viewed"_s);
}

void KVQSocialContentPhotoViewerController::handleMotionTracking() {
    if (m_motion)
        return;
    // Kept in a local until it has started, so that a source that fails to start is dropped and a
    // later appearance tries again.
    std::unique_ptr<MotionSource> motion = port<PhotoViewerMotion>().makeMotionSource();
    if (!motion || !motion->isAvailable())
        return;
    m_previousAcceleration = {};
    if (motion->start(kMotionInterval, [this](const Acceleration &reading) { motionDidRead(reading); }))
        m_motion = std::move(motion);
}

void KVQSocialContentPhotoViewerController::motionDidRead(const Acceleration &acceleration) {
    constexpr double kWeight = 0.2;
    const double x = kWeight * acceleration.x + (1 - kWeight) * m_previousAcceleration.x;
    const double y = kWeight * acceleration.y + (1 - kWeight) * m_previousAcceleration.y;
    // The raw reading is kept, not the weighted one, so each result blends just two readings:
    // after 0, a reading of 1 gives 0.2, and a second 1 gives 1. It is stored even while panning
    // is off, so that panning resumes from a recent value.
    m_previousAcceleration = acceleration;
    if (shouldUseMotionTracking())
        panByTilt(10 * x, 10 * y);
}

bool KVQSocialContentPhotoViewerController::shouldUseMotionTracking() const {
    return m_scrollView && !m_scrollView->isDragging() && m_scrollView->contentSize().width() > m_scrollView->width();
}

void KVQSocialContentPhotoViewerController::panByTilt(double dx, double dy) {
    // On its side the device tilts along its own vertical axis; a phone stays upright.
    const double shift = Device::isLandscape() ? dy : -dx;
    const qreal maximum = m_scrollView->contentSize().width() - m_scrollView->width();
    // The upper bound is held at zero or more because std::clamp needs its bounds in order. In
    // portrait, a dx of 2 moves an offset of 100 to 98.
    const qreal x = std::clamp(m_scrollView->contentOffset().x() + shift, qreal(0), std::max(maximum, qreal(0)));
    m_scrollView->setContentOffset({x, m_scrollView->contentOffset().y()});
}

void KVQSocialContentPhotoViewerController::zoomIn() {
    m_scrollView->setZoomScale(std::min(m_scrollView->zoomScale() * 2, m_scrollView->maximumZoomScale()), true);
}

void KVQSocialContentPhotoViewerController::zoomOut() {
    m_scrollView->setZoomScale(m_defaultZoomScale, true);
}

void KVQSocialContentPhotoViewerController::dismissViewer() {
    if (m_motion) {
        m_motion->stop();
        m_motion.reset();
    }
    // Emptied before it is called, so a second tap or a further step back completes nothing twice.
    if (Job completion = std::exchange(m_completionBlock, nullptr))
        completion();
}

bool KVQSocialContentPhotoViewerController::goBack() {
    dismissViewer();
    return true;
}

std::shared_ptr<KVQSocialContentPhotoViewerController>
KVQSocialContentPhotoViewer::displayPhotoImage(const QImage &image, Job completion) {
    Window *window = Window::current();
    if (image.isNull() || !window || !window->rootViewController())
        return nullptr;
    auto viewer = std::make_shared<KVQSocialContentPhotoViewerController>(image);
    viewer->setModalStyle(ModalStyle::OverFullScreen);
    viewer->setModalInPresentation(true);
    const ViewControllerPtr root = window->rootViewController();
    // The block holds a plain pointer because the viewer owns the block; a shared one would keep
    // the viewer alive through itself.
    viewer->setCompletionBlock([root, viewer = viewer.get(), completion] { viewer->dismiss(false, completion); });
    // This job shares ownership of the viewer until it is presented, even if the caller drops the
    // returned pointer.
    mainQueue().async(viewer.get(), [root, viewer] { root->present(viewer, false); });
    return viewer;
}

} // namespace qh

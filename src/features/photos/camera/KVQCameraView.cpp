/*
 * Joins the live picture to the controls laid over it and stands between both and the screen that
 * owns them. What the controls ask of the camera goes down to the preview, while a taken photo, a
 * cancel or a wish for the album goes up to the delegate, if there is one. setupCamera and
 * tearDownCamera start and stop the session and can be called in turn many times.
 */
#include "features/photos/camera/KVQCameraView.h"

#include "features/photos/camera/KVQCameraPreviewView.h"
#include "features/photos/camera/KVQCameraUIView.h"
#include "kit/controls/Button.h"

namespace qh {

KVQCameraView::KVQCameraView(KVQCameraViewDelegate *delegate, QWidget *parent)
    : View(Qt::black, parent), m_delegate(delegate), m_previewView(new KVQCameraPreviewView(this)) {
    m_previewView->setCameraView(this);
    // Made after the preview, so that Qt stacks the controls above the picture.
    m_uiView = new KVQCameraUIView(this, this);
    m_previewView->sessionFailed.connect(this, [this](const QString &) { m_uiView->showCameraUnavailable(true); });
}

void KVQCameraView::layoutSubviews() {
    m_previewView->setGeometry(rect());
    m_uiView->setGeometry(rect());
}

void KVQCameraView::setupCamera() {
    m_previewView->beginSession();
    // The notice is taken down only for a session that runs, so one put up by sessionFailed stays
    // after a failed start.
    if (m_previewView->isRunning())
        m_uiView->showCameraUnavailable(false);
    m_uiView->photoLibraryButton()->setEnabled(true);
    m_uiView->refreshLibraryThumbnail();
}

void KVQCameraView::tearDownCamera() {
    m_previewView->endSession();
}

void KVQCameraView::setFlashMode(int mode) {
    m_flashMode = mode;
    m_previewView->setFlashMode(mode);
}

void KVQCameraView::updateCameraViewForOrientation(int orientation) {
    m_previewView->updateCameraViewForOrientation(orientation);
}

bool KVQCameraView::isFrontCamera() const {
    return m_previewView->isFrontCamera();
}

void KVQCameraView::updateFlashUI(bool isFlashAvailable) {
    m_uiView->shouldDisplayFlashToggle(isFlashAvailable);
}

void KVQCameraView::takePicture() {
    m_previewView->takePictureWithCompletion([this](const QImage &photo) {
        if (m_delegate)
            m_delegate->cameraViewDidTakePicture(photo);
    });
}

void KVQCameraView::flipCamera() {
    m_previewView->flipCamera();
}

void KVQCameraView::focusOnPoint(QPoint point) {
    // The point comes in this view's coordinates and the preview works in its own.
    m_previewView->focusOnPoint(m_previewView->mapFrom(this, point));
}

void KVQCameraView::scaleCameraView(qreal scale, bool isZoomStep) {
    m_previewView->scaleCameraView(scale, isZoomStep);
}

void KVQCameraView::cancel() {
    if (m_delegate)
        m_delegate->cameraViewDidCancel();
}

void KVQCameraView::showPhotoLibrary() {
    if (m_delegate)
        m_delegate->cameraViewShouldDisplayLibrary();
}

} // namespace qh

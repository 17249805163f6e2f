#pragma once

#include "kit/View.h"

#include <QImage>

namespace qh {

class KVQCameraPreviewView;
class KVQCameraUIView;

/// What the camera screen hears from its view.
struct KVQCameraViewDelegate {
    virtual ~KVQCameraViewDelegate() = default;
    virtual void cameraViewDidCancel() {}
    virtual void cameraViewDidTakePicture(const QImage & /*photo*/) {}
    virtual void cameraViewShouldDisplayLibrary() {}
};

/// The camera screen's view: the live picture under its controls. It passes the controls' requests on to the
/// picture or to the screen.
class KVQCameraView : public View {
public:
    explicit KVQCameraView(KVQCameraViewDelegate *delegate, QWidget *parent = nullptr);

    KVQCameraPreviewView *previewView() const { return m_previewView; }
    KVQCameraUIView *uiView() const { return m_uiView; }

    void setupCamera();
    void tearDownCamera();
    void setFlashMode(int mode);
    int flashMode() const { return m_flashMode; }
    void updateCameraViewForOrientation(int orientation);
    bool isFrontCamera() const;
    void updateFlashUI(bool isFlashAvailable);
    void takePicture();
    void flipCamera();
    void focusOnPoint(QPoint point);
    void scaleCameraView(qreal scale, bool isZoomStep);
    void cancel();
    void showPhotoLibrary();

protected:
    void layoutSubviews() override;

private:
    KVQCameraViewDelegate *m_delegate;
    KVQCameraPreviewView *m_previewView;
    KVQCameraUIView *m_uiView;
    int m_flashMode = 2;
};

} // namespace qh

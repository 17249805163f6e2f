#pragma once

#include "features/photos/camera/KVQCameraControls.h"

namespace qh {

class ImageView;
class KVQCameraView;

/// The camera's controls over its picture: close and, on phones, the flash at the top; the album, the shutter and the
/// flip at the bottom; a zoom slider with its buttons that shows while zooming; a tap focuses there, and the wheel or
/// a pinch zooms. Without a camera it says so and offers the album instead.
class KVQCameraUIView : public View {
public:
    static constexpr qreal kZoomStep = 0.4;
    static constexpr qreal kContinuousZoomStep = 0.025;
    static constexpr Seconds kContinuousZoomInterval{0.025};
    static constexpr Seconds kZoomSliderHideDelay{5.0};
    static constexpr Seconds kOutlineTime{0.7};

    explicit KVQCameraUIView(KVQCameraView *cameraView, QWidget *parent = nullptr);
    ~KVQCameraUIView() override;

    qreal effectiveScale() const { return m_effectiveScale; }
    void setEffectiveScale(qreal scale);
    void shouldDisplayFlashToggle(bool displays);
    /// Enabled again when the camera starts.
    Button *photoLibraryButton() const { return m_photoLibraryButton; }
    Button *cancelButton() const { return m_cancelButton; }
    /// No camera could start.
    void showCameraUnavailable(bool unavailable);
    void refreshLibraryThumbnail();

    // The controls' actions, which a test may call as a touch would.
    void shutterButtonPressed();
    void cancelButtonPressed();
    void flipCameraButtonPressed();
    void photoLibraryButtonPressed();
    void zoomInButtonTapped() { stepZoom(kZoomStep); }
    void zoomOutButtonTapped() { stepZoom(-kZoomStep); }
    void beginContinuousZoom(bool zoomingIn);
    void endContinuousZoom();
    void pinched(qreal scaleSinceStart, bool began);
    void drawFocusAreaAtPoint(QPoint point);
    void drawFocusAreaOnCenter();
    bool isZoomSliderShown() const;
    bool isContinuouslyZooming() const { return m_continuousZoomTimer.isActive(); }
    KVQOutlineView *tapOutline() const { return m_tapOutline; }

protected:
    void layoutSubviews() override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void stepZoom(qreal step);
    void continueZooming();
    void updateZoomSlider();
    void startZoomTimer();
    void hideZoomSlider();
    void resetZoom();
    void handleUserTap(QPoint point);

    KVQCameraView *m_cameraView;
    View *m_topBar;
    View *m_bottomBar;
    Button *m_shutterButton;
    Button *m_cancelButton;
    Button *m_flipCameraButton;
    Button *m_photoLibraryButton;
    View *m_zoomSliderContainerView;
    KVQZoomSlider *m_zoomSlider;
    Button *m_zoomInButton;
    Button *m_zoomOutButton;
    KVQFlashToggleView *m_flashToggleView = nullptr;
    View *m_unavailableView;
    QPointer<KVQOutlineView> m_tapOutline;
    qreal m_effectiveScale = 1.0;
    qreal m_beginGestureScale = 1.0;
    bool m_zoomingIn = false;
    Timer m_zoomSliderShowHideTimer;
    Timer m_continuousZoomTimer;
    Animation m_sliderFade;
    Animation m_flashFade;
};

} // namespace qh

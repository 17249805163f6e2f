#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/controls/ZoomingImageView.h"

#include <QImage>

namespace qh {

/// A feed post's photo over the whole window, on half-transparent black: it opens filling the screen, a double tap
/// zooms in, Shift with a double tap (a second finger on a touch screen) back, and a single tap closes it.
class KVQSocialContentPhotoViewerController : public ViewController {
public:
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

protected:
    QWidget *loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool goBack() override;

private:
    QImage m_image;
    QPointer<ZoomingImageView> m_scrollView;
    qreal m_defaultZoomScale = 1;
    Job m_completionBlock;
};

/// Shows a photo in the viewer above everything.
struct KVQSocialContentPhotoViewer {
    /// Nothing, and no completion, for a null image; otherwise the completion runs once the viewer has closed.
    static std::shared_ptr<KVQSocialContentPhotoViewerController> displayPhotoImage(const QImage &image,
                                                                                    Job completion);
};

} // namespace qh

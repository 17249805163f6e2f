/*
 * Shows one photo, fitted to the page and zoomable, under a caption overlay. The pager sets the
 * item, the caption and one or more pictures, of which a full photo is not replaced by a later
 * thumbnail. Each picture and each layout goes through fitPhoto, which resets the zoom.
 */
#include "features/photos/gallery/KVQGalleryPhotoView.h"

namespace qh {

// The photo view is created before the caption's views, which therefore lie above it.
KVQGalleryPhotoView::KVQGalleryPhotoView(QWidget *parent)
    : View(Qt::black, parent), m_photo(new ZoomingImageView(this)), m_captionController(this) {
    setObjectName(u"gallery_photo"_s);
    m_photo->setObjectName(u"gallery_zoom_photo"_s);
    m_captionController.captionView()->setMinimumNumberOfLines(kMinimumCaptionLines);
    m_photo->doubleTapped.connect(this, [this](QPointF at) {
        // The margin of one percent keeps a rounding difference from counting as zoomed.
        const bool isZoomed = m_photo->zoomScale() > m_photo->minimumZoomScale() * 1.01;
        m_photo->setZoomScale(isZoomed ? m_photo->minimumZoomScale() : m_photo->minimumZoomScale() * 2.5, true, at);
    });
}

void KVQGalleryPhotoView::setGalleryItem(const KVQGalleryItem &item) {
    m_galleryItem = item;
}

void KVQGalleryPhotoView::setPhoto(const QImage &image, bool isFullSize) {
    if (image.isNull() || (m_hasFullSize && !isFullSize))
        return;
    QImage shown = image;
    // A thumbnail stands in at the photo's size, so that the zoom does not jump when the photo comes.
    if (!isFullSize && !m_photo->image().isNull())
        shown = image.scaled(m_photo->image().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Set before fitPhoto, which reads it.
    m_hasFullSize = isFullSize;
    m_photo->setImage(shown);
    fitPhoto();
}

void KVQGalleryPhotoView::fitPhoto() {
    const qreal fitting = m_photo->fittingScale();
    // A full photo fitted at 0.4 may zoom to 2.0, a thumbnail to 0.8. A tiny photo fitted at 3
    // stays at 3, so the maximum never falls below the minimum.
    m_photo->setZoomScales(fitting, std::max(fitting, kMaximumZoomScale * (m_hasFullSize ? 1.0 : fitting)));
    m_photo->setZoomScale(fitting);
}

void KVQGalleryPhotoView::setCaption(const QString &caption) {
    m_captionController.captionView()->setText(caption);
    setNeedsLayout();
}

void KVQGalleryPhotoView::prepareForReuse() {
    m_captionController.dismissFullCaption(false);
    m_galleryItem.reset();
    // Left true, this would make setPhoto refuse the next item's thumbnail.
    m_hasFullSize = false;
    m_photo->setImage({});
}

void KVQGalleryPhotoView::layoutSubviews() {
    m_photo->setGeometry(rect());
    fitPhoto();
    m_captionController.updateViewLayout();
}

} // namespace qh

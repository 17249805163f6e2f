#pragma once

#include "features/photos/gallery/KVQPhotoCaptionController.h"
#include "kit/controls/ZoomingImageView.h"
#include "sync/photos/KVQGalleryItem.h"

namespace qh {

/// One page of the gallery's pager: a zoomable photo, at most twice its own size, with its caption below.
class KVQGalleryPhotoView : public View {
public:
    static constexpr qreal kMaximumZoomScale = 2.0;
    static constexpr int kMinimumCaptionLines = 2;

    explicit KVQGalleryPhotoView(QWidget *parent = nullptr);

    ZoomingImageView *photo() const { return m_photo; }
    KVQPhotoCaptionController &captionController() { return m_captionController; }
    const std::optional<KVQGalleryItem> &galleryItem() const { return m_galleryItem; }
    void setGalleryItem(const KVQGalleryItem &item);
    /// A smaller one is a thumbnail, shown until the photo comes.
    void setPhoto(const QImage &image, bool isFullSize);
    bool hasFullSizePhoto() const { return m_hasFullSize; }
    void setCaption(const QString &caption);
    QString caption() const { return m_captionController.captionView()->text(); }
    bool isCaptionHidden() const { return m_captionController.isHidden(); }
    void setCaptionHidden(bool hidden, bool animated = true) { m_captionController.setHidden(hidden, animated); }
    /// Closes a full caption, as whenever the page comes back.
    void prepareToView() { m_captionController.dismissFullCaption(false); }
    void prepareForReuse();

protected:
    void layoutSubviews() override;

private:
    void fitPhoto();

    ZoomingImageView *m_photo;
    KVQPhotoCaptionController m_captionController;
    std::optional<KVQGalleryItem> m_galleryItem;
    bool m_hasFullSize = false;
};

} // namespace qh

#pragma once

#include "detail/cells/LFDetailCellView.h"

namespace qh {

class Button;
class ImageView;

/// As many thumbnails as fit and a tile that leads to the rest; without photos, an invitation to take one.
class LFDetailPhotosCell : public LFDetailCellView {
public:
    static constexpr int kThumbnailSize = 50;

    LFDetailPhotosCell();

    /// It leaves room for the tile.
    static int maxVisiblePhotos(int width);

protected:
    void refreshViews() override;

private:
    QWidget *makeEmptySetView();
    void setPhotoCount(int count);

    QWidget *m_galleryView;
    QBoxLayout *m_thumbnailLayout;
    QList<ImageView *> m_thumbnails;
    Button *m_viewAllPhotosButton;
    QWidget *m_emptySetView;
};

} // namespace qh

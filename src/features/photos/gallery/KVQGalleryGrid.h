#pragma once

#include "detail/sections/photos/KVQGalleryDataSource.h"
#include "kit/controllers/ViewController.h"
#include "kit/controls/ImageView.h"
#include "kit/scrolling/ScrollView.h"

#include <QSet>

namespace qh {

class ActivityIndicator;
class KVQGalleryContainerController;

/// One square of the grid, with a spinner until its first picture. A tap opens the photo.
class KVQGalleryThumbView : public ImageView {
public:
    explicit KVQGalleryThumbView(QWidget *parent = nullptr);

    const std::optional<KVQGalleryItem> &galleryItem() const { return m_galleryItem; }
    void setGalleryItem(const KVQGalleryItem &item) { m_galleryItem = item; }
    void setGalleryController(KVQGalleryContainerController *controller) { m_galleryController = controller; }
    /// A null image leaves the picture as it was.
    void setThumbnail(const QImage &image);
    void handleTap();
    bool hasThumbnail() const { return m_hasThumbnail; }

protected:
    void layoutSubviews() override;

private:
    std::optional<KVQGalleryItem> m_galleryItem;
    KVQGalleryContainerController *m_galleryController = nullptr;
    ActivityIndicator *m_spinner;
    bool m_hasThumbnail = false;
};

/// The grid of a gallery's thumbnails in sections under their headers. It keeps views only for the thumbnails in
/// sight, and hands those that leave to the ones that come.
class KVQGalleryGridScrollView : public ScrollView {
public:
    static constexpr int kGap = 5;
    static constexpr int kHeaderHeight = 30;

    explicit KVQGalleryGridScrollView(QWidget *parent = nullptr);

    void setDataSource(KVQGalleryDataSource *dataSource) { m_dataSource = dataSource; }
    void setGalleryController(KVQGalleryContainerController *controller) { m_galleryController = controller; }

    int numberOfItemsPerRow() const;
    /// The side of a thumbnail: its size from the data source, grown so that the row fills the width.
    int thumbnailSide() const;
    int heightForHeaderAtSection(int section) const;
    QSize sizeOfSectionAtIndex(int section) const;
    int heightForSectionsPreviousToIndex(int section) const;
    QRect rectForItemAtIndexPath(const IndexPath &indexPath) const;
    void calculateSectionRects();
    /// Brings the placed views in line with what is in sight.
    void recycleThumbViews();
    const QList<KVQGalleryThumbView *> &visibleThumbViews() const { return m_visibleThumbViews; }
    KVQGalleryThumbView *dequeueThumbViewForItemAtIndexPath(const IndexPath &indexPath);

protected:
    void layoutSubviews() override;
    void offsetChanged() override { recycleThumbViews(); }

private:
    int contentWidth() const { return std::max(0, width() - 2 * kGap); }
    void setupSectionHeaders();
    KVQGalleryThumbView *thumbViewForItemAtIndexPath(const IndexPath &indexPath);

    KVQGalleryDataSource *m_dataSource = nullptr;
    KVQGalleryContainerController *m_galleryController = nullptr;
    QList<KVQGalleryThumbView *> m_visibleThumbViews;
    QList<KVQGalleryThumbView *> m_recycledThumbViews;
    QList<QWidget *> m_headers;
    QList<QRect> m_sectionRects;
    QSet<std::pair<int, int>> m_lastVisibleIndexPaths;
    bool m_hasCalculatedSectionRects = false;
    int m_laidOutWidth = 0;
};

/// The grid screen of a gallery.
class KVQGalleryGridViewController : public ViewController {
public:
    explicit KVQGalleryGridViewController(KVQGalleryContainerController *galleryController)
        : m_galleryController(galleryController) {}

    KVQGalleryGridScrollView *scrollView() const { return m_scrollView; }
    void galleryDataSourceDidLoadSource(int source);
    void galleryDataSourceDidFailGalleryItem();

protected:
    QWidget *loadView() override;
    void viewWillAppear(bool animated) override;

private:
    KVQGalleryContainerController *m_galleryController;
    QPointer<KVQGalleryGridScrollView> m_scrollView;
};

} // namespace qh

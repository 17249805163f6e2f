#pragma once

#include "detail/sections/photos/KVQGalleryDataSource.h"
#include "features/photos/gallery/KVQGalleryPhotoView.h"
#include "kit/scrolling/ScrollView.h"

#include <QMap>

namespace qh {

/// The gallery's pager: one zoomable page a photo, in the order of the data source's items, reusing the pages that
/// leave the screen. Each photo that the user lands on counts as viewed.
class KVQGalleryDetailScrollView : public ScrollView {
public:
    static constexpr char kReuseIdentifier[] = "galleryPhotoReuse";

    explicit KVQGalleryDetailScrollView(QWidget *parent = nullptr);

    void setGalleryDataSource(KVQGalleryDataSource *dataSource) { m_galleryDataSource = dataSource; }
    void reloadData();
    bool isLoadingData() const { return m_loadingData; }
    int numberOfPages() const { return int(m_items.size()); }
    int centerPageIndex() const { return m_centerIndex; }
    void moveToPageAtIndex(int index, bool animated);
    /// Null when that page is not on hand.
    KVQGalleryPhotoView *pageAtIndex(int index) const { return m_visiblePages.value(index); }

protected:
    void layoutSubviews() override;
    void offsetChanged() override;

private:
    void tilePages();
    KVQGalleryPhotoView *dequeuePage();
    void configurePage(KVQGalleryPhotoView *page, int index);
    void loadPhoto(KVQGalleryPhotoView *page, const KVQGalleryItem &item);
    void stopLoading(const KVQGalleryItem &item);
    /// The full photo of that item is here; the page, if given, shows it.
    void markFetched(KVQGalleryPhotoView *page, const QString &oid);
    void didChangeCenterPageIndex(int from, int to);
    void logPageView() const;

    KVQGalleryDataSource *m_galleryDataSource = nullptr;
    GalleryItems m_items;
    QMap<int, KVQGalleryPhotoView *> m_visiblePages;
    QList<KVQGalleryPhotoView *> m_recycledPages;
    int m_centerIndex = -1;
    /// A move asked for before the pager had its size.
    std::optional<int> m_pendingPage;
    bool m_loadingData = false;
};

} // namespace qh

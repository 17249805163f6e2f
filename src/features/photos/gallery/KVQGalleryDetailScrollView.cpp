/*
 * Pages sideways through a gallery's photos, each one view width wide, with page views only for
 * those on screen and their neighbours. reloadData copies the items from the data source and lays
 * the pages out anew; after that each change of offset runs through tilePages, which recycles
 * pages, starts downloads and cancels those no longer near. m_centerIndex follows the photo in the
 * middle, and a change of it is logged as a view. A move asked for before the view has a width is
 * kept in m_pendingPage for the next layout.
 */
#include "features/photos/gallery/KVQGalleryDetailScrollView.h"

#include "foundation/strings/Strings.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/http/UrlError.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {

KVQGalleryDetailScrollView::KVQGalleryDetailScrollView(QWidget *parent) : ScrollView(Qt::Horizontal, parent) {
    setObjectName(u"gallery_zoom_content_area"_s);
    setPagingEnabled(true);
    setBackgroundColor(Qt::black);
}

void KVQGalleryDetailScrollView::reloadData() {
    // Resizing the content can move the offset and so change the centre page; the flag keeps that
    // from being logged as a photo viewed.
    m_loadingData = true;
    m_items = m_galleryDataSource ? m_galleryDataSource->allLoadedItems() : GalleryItems();
    // All pages are given back, because an index may stand for another photo in the new list.
    // Running downloads are left alone here.
    for (auto page = m_visiblePages.begin(); page != m_visiblePages.end();) {
        page.value()->hide();
        page.value()->prepareForReuse();
        m_recycledPages.append(page.value());
        page = m_visiblePages.erase(page);
    }
    setContentSize({int(m_items.size()) * width(), height()});
    tilePages();
    // -1 stands for an empty gallery. Otherwise the index is held within the new list: page 7 of a
    // list cut to 3 photos becomes 2.
    m_centerIndex = m_items.isEmpty() ? -1 : std::clamp(currentPage(), 0, int(m_items.size()) - 1);
    m_loadingData = false;
}

void KVQGalleryDetailScrollView::moveToPageAtIndex(int index, bool animated) {
    if (index < 0 || index >= m_items.size())
        return;
    // Offsets are multiples of the width, so without one there is no place to move to yet.
    if (width() <= 0) {
        m_pendingPage = index;
        return;
    }
    // Read first, since the move below can change m_centerIndex through offsetChanged.
    const int before = m_centerIndex;
    setCurrentPage(index, animated);
    tilePages();
    // Page 0 is where the pager starts, so landing there brings no change of page to count.
    if (index == 0 && before <= 0)
        logPageView();
    // An animated move may still be far from its target, whose page then does not exist yet.
    if (KVQGalleryPhotoView *page = pageAtIndex(index))
        page->prepareToView();
}

void KVQGalleryDetailScrollView::layoutSubviews() {
    // Noted before the sizes change, because a shifted offset could overwrite m_centerIndex during
    // this layout.
    const int page = std::max(0, m_centerIndex);
    setContentSize({int(m_items.size()) * width(), height()});
    ScrollView::layoutSubviews();
    if (const std::optional<int> pending = std::exchange(m_pendingPage, std::nullopt); pending && width() > 0)
        return moveToPageAtIndex(*pending, false);
    // Each page's place depends on the width, so after a resize pages already shown have to be
    // moved too.
    for (const auto &[index, view] : m_visiblePages.asKeyValueRange())
        view->setGeometry(index * width(), 0, width(), height());
    // A new size keeps the same photo in the middle.
    if (width() > 0 && currentPage() != page && !m_items.isEmpty())
        setCurrentPage(page, false);
}

void KVQGalleryDetailScrollView::offsetChanged() {
    tilePages();
    if (width() <= 0 || m_items.isEmpty())
        return;
    // The nearest page counts as the centre: at a width of 400, offset 590 gives page 1 and 610
    // gives page 2. The clamp covers a pull beyond either end.
    const int center = std::clamp(qRound(qreal(contentOffset().x()) / width()), 0, int(m_items.size()) - 1);
    // The exchange stores the new index before the handler runs, and logPageView reads it from
    // there.
    if (center != m_centerIndex)
        didChangeCenterPageIndex(std::exchange(m_centerIndex, center), center);
}

void KVQGalleryDetailScrollView::didChangeCenterPageIndex(int, int) {
    if (!m_loadingData)
        logPageView();
}

void KVQGalleryDetailScrollView::logPageView() const {
    // An index of -1 becomes 0, which the check below turns away when there are no items.
    const int index = std::max(0, m_centerIndex);
    if (!m_galleryDataSource || index >= m_items.size())
        return;
    KVQMetricsManager::sharedInstance().logMetric(u"event_photo_viewed"_s,
                                                  {{"entity_table_name", m_galleryDataSource->tableName()},
                                                   {"entity_oid", m_galleryDataSource->oid()},
                                                   {"asset_oid", m_items[index].oid}});
}

KVQGalleryPhotoView *KVQGalleryDetailScrollView::dequeuePage() {
    if (!m_recycledPages.isEmpty())
        return m_recycledPages.takeLast();
    auto *page = new KVQGalleryPhotoView(contentView());
    page->setAccessibleDescription(QString::fromLatin1(kReuseIdentifier));
    return page;
}

void KVQGalleryDetailScrollView::tilePages() {
    if (width() <= 0)
        return;
    // One page more on each side is kept ready: at a width of 400, offset 800 gives pages 1 to 3,
    // and offset 900, with two pages in view, gives 1 to 4. Both ends are held within the list.
    const int first = std::max(0, contentOffset().x() / width() - 1);
    const int last = std::min(int(m_items.size()) - 1, (contentOffset().x() + width() - 1) / width() + 1);
    // Pages out of range are given back first, so that the loop below can use them again before
    // making new ones.
    for (auto page = m_visiblePages.begin(); page != m_visiblePages.end();) {
        if (page.key() >= first && page.key() <= last) {
            ++page;
            continue;
        }
        // Must come before prepareForReuse, as the page's item holds the addresses to cancel.
        if (page.value()->galleryItem())
            stopLoading(*page.value()->galleryItem());
        page.value()->hide();
        page.value()->prepareForReuse();
        m_recycledPages.append(page.value());
        page = m_visiblePages.erase(page);
    }
    for (int index = first; index <= last; ++index) {
        if (m_visiblePages.contains(index))
            continue;
        KVQGalleryPhotoView *page = dequeuePage();
        m_visiblePages.insert(index, page);
        page->setGeometry(index * width(), 0, width(), height());
        configurePage(page, index);
        page->show();
    }
}

void KVQGalleryDetailScrollView::configurePage(KVQGalleryPhotoView *page, int index) {
    const KVQGalleryItem &item = m_items[index];
    // Set before loadPhoto, which compares this item's oid to tell whether a late photo still
    // belongs on the page.
    page->setGalleryItem(item);
    page->setCaption(item.caption);
    page->setCaptionHidden(item.caption.trimmed().isEmpty(), true);
    loadPhoto(page, item);
}

void KVQGalleryDetailScrollView::loadPhoto(KVQGalleryPhotoView *page, const KVQGalleryItem &item) {
    if (!m_galleryDataSource)
        return;
    KVQGalleryImageCache &cache = m_galleryDataSource->photoCache();
    // A full photo in the cache is shown at once and nothing is fetched.
    if (const QImage full = cache.image(item.localAssetUrl); !full.isNull()) {
        markFetched(page, item.oid);
        return page->setPhoto(full, true);
    }
    // The thumbnail fills the page until the full photo arrives; false marks it as not the final
    // picture.
    if (const QImage thumbnail = cache.image(item.localThumbnailUrl); !thumbnail.isNull())
        page->setPhoto(thumbnail, false);
    const QPointer<KVQGalleryPhotoView> target = page;
    // Page views are reused, so by the time a photo arrives this one may be gone or show another
    // item. Comparing oids keeps the photo off the wrong page.
    const auto shows = [target, oid = item.oid] {
        return target && target->galleryItem() && target->galleryItem()->oid == oid;
    };
    // Decoded away from the main thread, which then only shows it.
    KVQAssetHttpClient::sharedInstance().fetchImageAt(
        item.remoteAssetUrl, item.localAssetUrl, 1,
        [cache = m_galleryDataSource->sharedPhotoCache(), key = item.localAssetUrl, target, shows, oid = item.oid,
         pager = QPointer(this)](const QImage &photo) {
            // The callback shares ownership of the cache, so a photo that arrives after the pager
            // has gone is still kept.
            cache->insert(key, photo);
            // The item is marked even when its page has moved on; the null page then leaves only
            // the list to update.
            if (pager)
                pager->markFetched(shows() ? target.data() : nullptr, oid);
            if (shows())
                target->setPhoto(photo, true);
        },
        guarded(this, [this, item](const Error &error, const QString &address) {
            // Scrolling away cancels downloads through stopLoading, and that is no failure to tell
            // the user about.
            if (error.is(kUrlErrorDomain, kUrlErrorCancelled) || !m_galleryDataSource)
                return;
            logError("Could not load the photo %@: %@", address, error);
            m_galleryDataSource->notifyDelegateOfFailedGalleryItem(item);
        }));
}

void KVQGalleryDetailScrollView::markFetched(KVQGalleryPhotoView *page, const QString &oid) {
    for (KVQGalleryItem &item : m_items) {
        if (item.oid == oid)
            item.fetched = true;
    }
    // The page holds an item of its own, apart from m_items, so the mark is made on a copy and set
    // back.
    if (page && page->galleryItem()) {
        KVQGalleryItem shown = *page->galleryItem();
        shown.fetched = true;
        page->setGalleryItem(shown);
    }
}

void KVQGalleryDetailScrollView::stopLoading(const KVQGalleryItem &item) {
    KVQAssetHttpClient &client = KVQAssetHttpClient::sharedInstance();
    // Cancelled by address and not by page; the thumbnail is included because it may still be
    // loading as well.
    client.cancelAllHTTPOperationsWithMethod(u"GET"_s, item.remoteAssetUrl);
    client.cancelAllHTTPOperationsWithMethod(u"GET"_s, item.remoteThumbnailUrl);
}

} // namespace qh

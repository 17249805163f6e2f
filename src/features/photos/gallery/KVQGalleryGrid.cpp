/*
 * Places thumbnail views by arithmetic on the data source's counts, for the items in sight.
 * Scrolling, layout and a newly loaded source lead to recycleThumbViews, which rebuilds section
 * rects and headers when they are stale, returns views that left to a pool, then fills the places
 * that came into sight. Staleness is a flag on the data source, so the controller can set it
 * before the scroll view exists. Pictures come from the photo cache or are downloaded into it, and
 * a tap passes the photo's oid to the container before switching it to the detail mode.
 */
#include "features/photos/gallery/KVQGalleryGrid.h"

#include "features/photos/gallery/KVQGalleryContainerController.h"
#include "foundation/strings/Strings.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "navigation/routes/Routes.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/http/UrlError.h"
#include "sync/assets/KVQAssetHttpClient.h"

namespace qh {

KVQGalleryThumbView::KVQGalleryThumbView(QWidget *parent) : ImageView(parent), m_spinner(new ActivityIndicator(this)) {
    setObjectName(u"detail_view_gallery_cell_photo"_s);
    setContentMode(ContentMode::AspectFill);
    // Light grey until the grid places it, where it is clear over the black.
    setBackgroundColor(QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3));
    setBorder(QColor(150, 150, 150, 128), 1);
    m_spinner->startAnimating();
    onTap(this, [this] { handleTap(); });
}

void KVQGalleryThumbView::layoutSubviews() {
    m_spinner->move(rect().center() - m_spinner->rect().center());
}

// A null image returns before the spinner is touched, so a view still waiting for its picture goes
// on showing that it waits.
void KVQGalleryThumbView::setThumbnail(const QImage &image) {
    if (image.isNull())
        return;
    m_spinner->stopAnimating();
    m_spinner->hide();
    m_hasThumbnail = true;
    setImage(image);
}

void KVQGalleryThumbView::handleTap() {
    if (!m_galleryItem || !m_galleryController)
        return;
    // The oid goes in before the switch, so that it is already set when the mode changes.
    m_galleryController->setPhotoOidToNavigateTo(m_galleryItem->oid);
    m_galleryController->switchToGalleryMode(u"detail"_s);
}

KVQGalleryGridScrollView::KVQGalleryGridScrollView(QWidget *parent) : ScrollView(Qt::Vertical, parent) {
    setObjectName(u"gallery_grid"_s);
    setBackgroundColor(Qt::black);
    setContentInset({kGap, kGap, kGap, kGap});
    // A provisional height, which calculateSectionRects replaces with the real sum of the
    // sections.
    setContentSize({contentWidth(), 7990});
}

int KVQGalleryGridScrollView::numberOfItemsPerRow() const {
    if (Device::isTablet())
        return Device::isLandscape() ? 9 : 6;
    return Device::screenClass() == ScreenClass::Phone55Inch ? 5 : 4;
}

int KVQGalleryGridScrollView::thumbnailSide() const {
    return m_dataSource ? m_dataSource->thumbnailSize().width() : 72;
}

// Decides by the same test as setupSectionHeaders, so that room is kept exactly for the sections
// that get a label. Change the two together.
int KVQGalleryGridScrollView::heightForHeaderAtSection(int section) const {
    const auto title =
        m_dataSource ? m_dataSource->sectionLocalizationAndAccessibilityAtSection(section) : std::nullopt;
    return title && lf_hasText(title->localizedString) ? kHeaderHeight : 0;
}

QSize KVQGalleryGridScrollView::sizeOfSectionAtIndex(int section) const {
    const int count = m_dataSource ? m_dataSource->numberOfItemsPerSection(section) : 0;
    const int perRow = numberOfItemsPerRow();
    // Rounds up to whole rows: 10 items at 4 a row give (10 + 3) / 4 = 3. With a side of 72 and a
    // gap of 5 that is 3 * 5 + 3 * 72 = 231 high, or 261 with a header. Each row brings its own
    // gap below it.
    const int rows = (count + perRow - 1) / perRow;
    return {width(), rows * kGap + rows * thumbnailSide() + heightForHeaderAtSection(section)};
}

// Sums the sections afresh from the data source instead of reading m_sectionRects. The two agree
// only while the counts and titles are those of the last calculation, so a change in the data must
// come with the recalculation flag.
int KVQGalleryGridScrollView::heightForSectionsPreviousToIndex(int section) const {
    int height = 0;
    for (int index = 0; index < section; ++index)
        height += sizeOfSectionAtIndex(index).height();
    return height;
}

QRect KVQGalleryGridScrollView::rectForItemAtIndexPath(const IndexPath &indexPath) const {
    const int perRow = numberOfItemsPerRow();
    const int side = thumbnailSide();
    // At 4 a row, item 6 falls in row 1, column 2. With a side of 72 and a gap of 5 its x is 2 *
    // 77 = 154, and its y is 77 below the section's header. The left margin is not added here,
    // since it comes from the content inset.
    const int row = indexPath.row / perRow;
    const int column = indexPath.row - row * perRow;
    return {column * kGap + column * side,
            row * kGap + row * side + heightForHeaderAtSection(indexPath.section) +
                heightForSectionsPreviousToIndex(indexPath.section),
            side, side};
}

void KVQGalleryGridScrollView::calculateSectionRects() {
    m_sectionRects.clear();
    if (!m_dataSource) {
        setContentSize({});
        return;
    }
    int top = 0;
    for (int section = 0; section < m_dataSource->numberOfSections(); ++section) {
        const QSize size = sizeOfSectionAtIndex(section);
        m_sectionRects.append(QRect(QPoint(0, top), size));
        top += size.height();
    }
    // From here on the rects count as current until the data source's flag is raised again. The
    // width is noted so that layoutSubviews can tell when they no longer fit.
    m_hasCalculatedSectionRects = true;
    m_dataSource->gridViewShouldRecalculateSections = false;
    m_laidOutWidth = width();
    setContentSize({contentWidth(), top});
}

// Needs a data source and fresh section rects, both of which recycleThumbViews sees to before the
// call. The old labels are deleted and made anew, not reused.
void KVQGalleryGridScrollView::setupSectionHeaders() {
    qDeleteAll(m_headers);
    m_headers.clear();
    for (int section = 0; section < m_sectionRects.size(); ++section) {
        const auto title = m_dataSource->sectionLocalizationAndAccessibilityAtSection(section);
        if (!title || !lf_hasText(title->localizedString))
            continue;
        auto *header = new Label(contentView());
        lf_applyLocalizationAndAccessibility(header, *title);
        header->setTextColor(QColor(230, 230, 230));
        header->setFont(style::boldFont(13.5));
        header->setGeometry(0, m_sectionRects[section].y(), contentWidth(), kHeaderHeight);
        header->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->show();
        m_headers.append(header);
    }
}

void KVQGalleryGridScrollView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // A new width raises the flag even if the call below returns early for want of a width, so the
    // rebuild then waits for the next pass that has one.
    if (width() != m_laidOutWidth && m_dataSource)
        m_dataSource->gridViewShouldRecalculateSections = true;
    recycleThumbViews();
}

void KVQGalleryGridScrollView::recycleThumbViews() {
    if (!m_dataSource || width() <= 0)
        return;
    if (!m_hasCalculatedSectionRects || m_dataSource->gridViewShouldRecalculateSections) {
        // Forgetting the last paths makes every item in sight count as new. Otherwise the loop at
        // the end would skip them, and they would stay without a view now that all views go to the
        // pool.
        m_lastVisibleIndexPaths.clear();
        for (KVQGalleryThumbView *view : std::as_const(m_visibleThumbViews)) {
            view->hide();
            m_recycledThumbViews.append(view);
        }
        m_visibleThumbViews.clear();
        calculateSectionRects();
        setupSectionHeaders();
        QStringList rects;
        for (const QRect &rect : std::as_const(m_sectionRects))
            rects.append(u"{{%1, %2}, {%3, %4}}"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
        logDebug("section rects: %@", u"(%1)"_s.arg(rects.join(u", "_s)));
    }
    // In content coordinates, where the offset is negative while the top inset shows.
    const QRect visible(0, contentOffset().y(), width(), height());
    QSet<std::pair<int, int>> visiblePaths;
    for (int section = 0; section < m_sectionRects.size(); ++section) {
        // Passing over whole sections out of sight spares the test of each of their items.
        if (!m_sectionRects[section].intersects(visible))
            continue;
        for (int row = 0; row < m_dataSource->numberOfItemsPerSection(section); ++row) {
            if (rectForItemAtIndexPath({section, row}).intersects(visible))
                visiblePaths.insert({section, row});
        }
    }
    // Runs before new views are placed, so that those leaving now can be taken from the pool
    // straight away.
    for (auto view = m_visibleThumbViews.begin(); view != m_visibleThumbViews.end();) {
        if ((*view)->geometry().intersects(visible)) {
            ++view;
            continue;
        }
        // The view still holds the item it showed, and its address is what finds the download to
        // call off.
        if ((*view)->galleryItem())
            KVQAssetHttpClient::sharedInstance().cancelAllHTTPOperationsWithMethod(
                u"GET"_s, (*view)->galleryItem()->remoteThumbnailUrl);
        (*view)->hide();
        m_recycledThumbViews.append(*view);
        view = m_visibleThumbViews.erase(view);
    }
    for (const auto &path : visiblePaths) {
        // A path that was in sight last time has been dealt with, so a small scroll touches only
        // the items at the edges.
        if (m_lastVisibleIndexPaths.contains(path))
            continue;
        if (KVQGalleryThumbView *view = thumbViewForItemAtIndexPath({path.first, path.second})) {
            view->show();
            m_visibleThumbViews.append(view);
        }
    }
    m_lastVisibleIndexPaths = visiblePaths;
}

KVQGalleryThumbView *KVQGalleryGridScrollView::dequeueThumbViewForItemAtIndexPath(const IndexPath &) {
    KVQGalleryThumbView *view =
        m_recycledThumbViews.isEmpty() ? new KVQGalleryThumbView(contentView()) : m_recycledThumbViews.takeLast();
    // Undoes the grey of the constructor, for new and reused views alike.
    view->setBackgroundColor(Qt::transparent);
    return view;
}

// Gives null when the data source has no item at that path, and the caller then places nothing.
// The returned view is already positioned but not yet shown or listed as visible; the caller does
// both.
KVQGalleryThumbView *KVQGalleryGridScrollView::thumbViewForItemAtIndexPath(const IndexPath &indexPath) {
    const std::optional<KVQGalleryItem> item = m_dataSource->itemAtIndexPath(indexPath);
    if (!item)
        return nullptr;
    KVQGalleryThumbView *view = dequeueThumbViewForItemAtIndexPath(indexPath);
    KVQAssetHttpClient &client = KVQAssetHttpClient::sharedInstance();
    // Calls off an earlier download of the same address, so that the fetch below does not run
    // beside it.
    client.cancelAllHTTPOperationsWithMethod(u"GET"_s, item->remoteThumbnailUrl);
    view->setGalleryController(m_galleryController);
    // Must be set before the fetch, because the completion compares this item's oid with the one
    // it was started for.
    view->setGalleryItem(*item);
    view->setGeometry(rectForItemAtIndexPath(indexPath));
    if (const QImage cached = m_dataSource->photoCache().image(item->localThumbnailUrl); !cached.isNull()) {
        view->setThumbnail(cached);
        return view;
    }
    // The view may be deleted, or reused for another photo, before the download ends. The weak
    // pointer covers the first and the oid check the second; in both cases the picture still goes
    // into the cache for later.
    const QPointer<KVQGalleryThumbView> target = view;
    client.fetchImageAt(
        item->remoteThumbnailUrl, item->localThumbnailUrl,
        KVQAssetHttpClient::scaleFromImagePath(item->localThumbnailUrl),
        [target, cache = m_dataSource->sharedPhotoCache(), key = item->localThumbnailUrl,
         oid = item->oid](const QImage &thumbnail) {
            cache->insert(key, thumbnail);
            if (target && target->galleryItem() && target->galleryItem()->oid == oid)
                target->setThumbnail(thumbnail);
        },
        guarded(this, [this, item](const Error &error, const QString &address) {
            // A download that the grid itself called off, for a thumbnail that scrolled away, is no failure.
            if (error.is(kUrlErrorDomain, kUrlErrorCancelled))
                return;
            logError("Could not load the thumbnail %@: %@", address, error);
            m_dataSource->notifyDelegateOfFailedGalleryItem(*item);
        }));
    return view;
}

QWidget *KVQGalleryGridViewController::loadView() {
    auto *view = new View(Qt::black);
    m_scrollView = new KVQGalleryGridScrollView(view);
    m_scrollView->setDataSource(m_galleryController->dataSource());
    m_scrollView->setGalleryController(m_galleryController);
    fill(view, m_scrollView);
    return view;
}

void KVQGalleryGridViewController::viewWillAppear(bool) {
    // Comes before the scroll to the start, so that stale sections are measured and the content
    // has its size by then. The offset of minus one gap brings the inset into view at the top and
    // left.
    m_scrollView->recycleThumbViews();
    m_scrollView->setContentOffset({-KVQGalleryGridScrollView::kGap, -KVQGalleryGridScrollView::kGap});
}

void KVQGalleryGridViewController::galleryDataSourceDidLoadSource(int) {
    // Raised even when the view is not loaded yet, so that the grid's first pass takes in the new
    // source.
    if (KVQGalleryDataSource *source = m_galleryController->dataSource())
        source->gridViewShouldRecalculateSections = true;
    if (m_scrollView)
        m_scrollView->recycleThumbViews();
}

void KVQGalleryGridViewController::galleryDataSourceDidFailGalleryItem() {
    KVQGalleryDataSource::presentCouldNotLoadPhotosAlert();
}

} // namespace qh

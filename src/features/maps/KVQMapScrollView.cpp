/*
 * Shows a floor plan as a zoomable view drawn from tile files, with markers and their bubbles laid
 * over it. Painting asks the shared tile cache for its images; a tile not yet decoded stays black
 * while a background queue reads it, and the view is then repainted. Scrolling and zooming move
 * the markers and, when the controller's state allows, exchange them with the data source for the
 * area around the view. Set up the map before its tap delegate, because the delegate is kept in
 * the tiled view.
 */
#include "features/maps/KVQMapScrollView.h"

#include "database/DatabaseContexts.h"
#include "features/maps/KVQImageMapDataSource.h"
#include "features/maps/KVQMapCalloutView.h"
#include "features/maps/KVQMapController.h"
#include "kit/Style.h"
#include "kit/gestures/Gesture.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/maps/KVQMapTiles.h"
#include "sync/operations/KVQMapDownloadOperation.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleHints>
#include <QtMath>

namespace qh {
namespace {

constexpr int kTilePixels = 256;
constexpr int kDecoderCount = 2;
constexpr Seconds kCentringDuration{0.2};
constexpr Seconds kBulkAddDuration{0.25};
constexpr int kMarkerRoomX = 32;
constexpr int kMarkerRoomY = 39;

// Folder slots by level: -2 gives 0, -1 gives 1 and 0 gives 2; a level outside that range goes to
// the nearest slot.
int levelIndex(int level) {
    return std::clamp(level + 2, 0, 2);
}

SerialQueue &decoder(int index) {
    static SerialQueue queues[kDecoderCount] = {SerialQueue(u"map tile decoder 1"_s),
                                                SerialQueue(u"map tile decoder 2"_s)};
    return queues[index % kDecoderCount];
}

/// Markers from the top, and from the left within a row, so that lower ones cover higher ones.
bool isHigher(const KVQImageMapAnnotationView *left, const KVQImageMapAnnotationView *right) {
    return std::pair(left->y(), left->x()) < std::pair(right->y(), right->x());
}

} // namespace

KVQImageMapTileDataSource::KVQImageMapTileDataSource(const QString &mapOid)
    : m_map(KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid)) {
    if (!m_map) {
        logWarn("No map loaded with oid %@", mapOid);
        return;
    }
    // A plan without a size is no plan: it gets no tiled view.
    const float width = m_map->settingAsFloatForName(u"map.width"_s);
    const float height = m_map->settingAsFloatForName(u"map.height"_s);
    if (width > 0 && height > 0)
        m_mapSize = QSizeF(width, height);
    else
        logWarn("Map %@ has no size", mapOid);
    // A level without a folder keeps an empty string, which makes `tilePathForZ` return an empty
    // path and the cache answer null without decoding.
    for (const int level : {-2, -1, 0}) {
        if (const MaybeText folder = relativeFolderPathForZoomLevel(*m_map, level))
            m_levelFolders[levelIndex(level)] = downloadedAssetsFolder() + u'/' + *folder + u'/';
    }
}

QString KVQImageMapTileDataSource::tilePathForZ(int level, int column, int row) const {
    const QString &folder = m_levelFolders[levelIndex(level)];
    return folder.isEmpty() ? QString() : folder + tileFilenameOnlyForZ(level, column, row);
}

KVQMapTileCache &KVQMapTileCache::shared() {
    static KVQMapTileCache cache;
    return cache;
}

KVQMapTileCache::KVQMapTileCache() {
    m_cache.setMaxCost(kMaximumBytes);
    // A plan installed again keeps its files' paths, so what was decoded, or found missing, is so no longer.
    notifications().observe(
        kKVQFileDownloadStateChanged, Owner::forever().onMainThread(), [this](const Notice &notice) {
            if (notice.userInfo[kKVQFileDownloadProgressFlag].toInteger() == int(FileDownloadState::Finished))
                forgetAll();
        });
}

// Raising the generation makes a decode already under way drop its result. The waiting list is
// kept, since that decode still has to take its entry out and repaint the views.
void KVQMapTileCache::forgetAll() {
    m_cache.clear();
    m_missing.clear();
    ++m_generation;
}

// Call it on the main thread, where results are stored too. The cache owns the image and may evict
// it at a later insertion, so draw it at once and do not keep the pointer.
const QImage *KVQMapTileCache::tile(const QString &path, QWidget *view) {
    if (const QImage *image = m_cache.object(path))
        return image;
    // A file that failed to load is remembered, or its repaint would start another decode, which
    // would fail and ask for a repaint again.
    if (path.isEmpty() || m_missing.contains(path))
        return nullptr;
    // Checked before `operator[]` creates the entry. An existing entry means that a decode is
    // under way, so further views only join its list.
    const bool isNew = !m_waiting.contains(path);
    QList<QPointer<QWidget>> &waiting = m_waiting[path];
    if (!waiting.contains(view))
        waiting.append(view);
    if (!isNew)
        return nullptr;
    // The generation is copied now and compared on return, to tell a decode begun before
    // `forgetAll` from one begun after it.
    decoder(m_nextDecoder++).async([this, path, generation = m_generation] {
        auto image = std::make_shared<QImage>(path);
        mainQueue().async([this, path, image, generation] {
            const QList<QPointer<QWidget>> views = m_waiting.take(path);
            // Read before the image is moved into the cache, which leaves this one empty.
            const qsizetype cost = image->sizeInBytes();
            // A file read before the plan was installed again is asked for anew by the views.
            if (generation == m_generation && image->isNull())
                m_missing.insert(path);
            else if (generation == m_generation)
                m_cache.insert(path, new QImage(std::move(*image)), cost);
            for (const QPointer<QWidget> &waitingView : views) {
                if (waitingView)
                    waitingView->update();
            }
        });
    });
    return nullptr;
}

KVQMapTilingView::KVQMapTilingView(std::shared_ptr<KVQImageMapTileDataSource> dataSource, QWidget *parent)
    : QWidget(parent), m_dataSource(std::move(dataSource)) {
    setObjectName(u"map_tiling_view"_s);
    // Qt does not clear the background of this view, so `drawTiles` must cover the whole exposed
    // area itself, which it does by filling it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A single tap counts only once no second tap has followed it.
    m_singleTapTimer.setSingleShot(true);
    m_singleTapTimer.callOnTimeout(this, [this] {
        if (auto *delegate = m_delegate.get())
            delegate->mapTileViewDidGetSingleTapAtPoint(*this, mapPoint(m_singleTapPoint));
    });
    // Qt delivers a double click as press, release, double click, release. The first release
    // starts the timer, the double click stops it and sets the flag, and the last release only
    // clears the flag.
    onTap(this, [this] {
        // The release that ends a double tap is no tap of its own.
        if (std::exchange(m_endsDoubleTap, false))
            return;
        m_singleTapPoint = mapFromGlobal(QCursor::pos());
        m_singleTapTimer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    });
}

int KVQMapTilingView::levelForScale(qreal scale) {
    const int percent = int(scale * 100);
    return percent <= 25 ? -2 : percent <= 50 ? -1 : 0;
}

// The smaller the level's percentage, the more of the plan one tile covers: at 50 percent, 256
// pixels span 512 map points.
qreal KVQMapTilingView::tileSideForLevel(int level) {
    return kTilePixels * 100.0 / KVQMap::imagePercentSizeForZoomLevel(level);
}

qreal KVQMapTilingView::zoomScale() const {
    const QSizeF size = m_dataSource->mapSize().value_or(QSizeF(1, 1));
    return size.width() > 0 ? width() / size.width() : 1;
}

QPointF KVQMapTilingView::mapPoint(QPoint point) const {
    return QPointF(point) / zoomScale();
}

void KVQMapTilingView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    drawTiles(painter, event->rect());
}

void KVQMapTilingView::drawTiles(QPainter &painter, const QRect &exposed) {
    painter.fillRect(exposed, Qt::black);
    const std::optional<QSizeF> mapSize = m_dataSource->mapSize();
    if (!mapSize)
        return;
    const qreal zoom = zoomScale();
    // The level depends on device pixels, so a dense screen gets finer tiles: zoom 0.25 at a pixel
    // ratio of 2 gives 0.5, hence level -1 and not -2.
    m_tilingViewScale = zoom * devicePixelRatioF();
    const int level = levelForScale(m_tilingViewScale);
    const qreal side = tileSideForLevel(level);
    // The exposed part in map points. At zoom 0.5, 256 exposed pixels from the left edge are 512
    // points; with a tile side of 512 the last column is floor(511 / 512) = 0, so the tile that
    // starts at 512 is left out.
    const QRectF area(QPointF(exposed.topLeft()) / zoom, QSizeF(exposed.size()) / zoom);
    const QRectF bounds(QPointF(), *mapSize);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_tilingViewScale < 1);
    for (int row = int(std::floor(area.top() / side)); row <= int(std::floor((area.bottom() - 1) / side)); ++row) {
        for (int column = int(std::floor(area.left() / side)); column <= int(std::floor((area.right() - 1) / side));
             ++column) {
            const QRectF tileRect(column * side, row * side, side, side);
            // On a plan 600 points wide with a tile side of 256, column 2 keeps 88 points, and the
            // same share of its image's width, 88 / 256, is drawn.
            const QRectF shown = tileRect.intersected(bounds);
            if (shown.isEmpty())
                continue;
            const QImage *image = KVQMapTileCache::shared().tile(m_dataSource->tilePathForZ(level, column, row), this);
            const QRectF target(shown.topLeft() * zoom, shown.size() * zoom);
            if (image) {
                // An edge tile shows only its part that lies on the plan.
                const QRectF source(0, 0, image->width() * shown.width() / side,
                                    image->height() * shown.height() / side);
                painter.drawImage(target, *image, source);
            }
            if (m_annotates) {
                // Six pixels of the device wide, whatever the zoom.
                painter.setPen(QPen(Qt::gray, 6 / devicePixelRatioF()));
                painter.setFont(style::font(10));
                painter.drawRect(target);
                painter.drawText(target.adjusted(5, 5, -5, -5), u"%1z %2x %3y"_s.arg(level).arg(column).arg(row));
            }
        }
    }
}

// Clears a flag left by a double click whose release did not arrive as a tap; otherwise it would
// swallow the next single tap.
void KVQMapTilingView::mousePressEvent(QMouseEvent *event) {
    m_endsDoubleTap = false;
    QWidget::mousePressEvent(event);
}

void KVQMapTilingView::mouseDoubleClickEvent(QMouseEvent *event) {
    m_singleTapTimer.stop();
    m_endsDoubleTap = true;
    if (auto *delegate = m_delegate.get())
        delegate->mapTileViewDidGetDoubleTapAtPoint(*this, mapPoint(event->position().toPoint()));
    event->accept();
}

KVQMapScrollView::KVQMapScrollView(QWidget *parent) : ZoomingScrollView(parent) {
    setObjectName(u"map_scroll_view"_s);
    setShowsScrollIndicator(false);
    setAlwaysBounces(true);
    setDeceleratesFast(true);
    setBackgroundColor(Qt::black);
    setMaximumZoomScale(kMaximumZoomScale);
    didScroll.connect(this, [this] { scrollViewDidScroll(); });
    didZoom.connect(this, [this] { scrollViewDidZoom(); });
    willBeginZooming.connect(this, [this] { scrollViewWillBeginZooming(); });
    didEndZooming.connect(this, [this](qreal) { scrollViewDidEndZooming(); });
    twoFingerTapped.connect(this, [this](QPointF point) {
        if (m_tilingImageView && m_tilingImageView->m_delegate.get())
            m_tilingImageView->m_delegate->mapTileViewDidGetTwoFingerTapAtPoint(*m_tilingImageView, point);
    });
}

KVQMapScrollView::~KVQMapScrollView() = default;

void KVQMapScrollView::setController(KVQMapController *controller) {
    m_controller = controller;
}

// Without a controller the state counts as loading, so scrolling and zooming neither add nor
// remove markers.
int KVQMapScrollView::mapState() const {
    return m_controller ? m_controller->mapState() : KVQMapStateLoading;
}

KVQImageMapAnnotationView *KVQMapScrollView::presentedView() const {
    const auto dataSource = m_dataSource.lock();
    return dataSource ? dynamic_cast<KVQImageMapAnnotationView *>(dataSource->currentlyPresentedAnnotationView.data())
                      : nullptr;
}

// The tap delegate goes with the old tiled view, so call `setTilingViewDelegate` again after a
// change of map. A map without a size leaves no tiled view, and `hasMap` is then false.
void KVQMapScrollView::setupTiledMapImageWithMapOid(const QString &mapOid) {
    if (m_tilingImageView && m_tilingImageView->dataSource()->mapOid() &&
        m_tilingImageView->dataSource()->mapOid()->compare(mapOid, Qt::CaseInsensitive) == 0) {
        logDebug("Trying to re-setup the same map %@, returning", mapOid);
        return;
    }
    if (m_tilingImageView)
        delete m_tilingImageView;
    setZoomScale(1);
    auto dataSource = std::make_shared<KVQImageMapTileDataSource>(mapOid);
    if (!dataSource->map())
        logWarn("Map not found for oid %@", mapOid);
    const std::optional<QSizeF> size = dataSource->mapSize();
    if (!size)
        return;
    m_tilingImageView = new KVQMapTilingView(std::move(dataSource));
    setZoomingView(m_tilingImageView, *size);
    // Markers share the content view with the plan and must stay above it.
    m_tilingImageView->lower();
    setMaxMinZoomScalesForCurrentBounds();
}

void KVQMapScrollView::setTilingViewDelegate(KVQMapTilingViewDelegate *delegate) {
    if (m_tilingImageView)
        m_tilingImageView->setDelegate(delegate);
}

// A plan of 2000 by 1000 points in a view of 500 by 500 gets min(0.25, 0.5, 1.5) = 0.25 as its
// smallest scale. One of 200 by 200 in 800 by 600 gets 1.5, the maximum itself.
void KVQMapScrollView::setMaxMinZoomScalesForCurrentBounds() {
    setMaximumZoomScale(kMaximumZoomScale);
    const QSizeF size = unscaledSize();
    if (size.isEmpty() || width() == 0 || height() == 0)
        return;
    // The whole plan in sight, and a plan smaller than the view cannot be zoomed at all.
    setMinimumZoomScale(std::min({width() / size.width(), height() / size.height(), kMaximumZoomScale}));
}

// The inset is put aside so that it does not shift the offsets while the scale changes. Content
// 1000 wide in a view 400 wide ends at offset 500 - 200 = 300.
void KVQMapScrollView::centerAndZoomToInitialScale() {
    const QMargins inset = contentInset();
    setContentInset({});
    setZoomScale(1);
    setContentOffset({0, 0});
    setZoomScale(kInitialZoomScale);
    setContentInset(inset);
    // From the plan's top edge, which giving back the room around it would have moved.
    setContentOffset({contentSize().width() / 2 - width() / 2, 0});
}

// The rectangle to reveal is measured by the screen, not by this view. For point (400, 1000) at
// zoom 0.5 on a screen of 400 by 800 that is no tablet, it starts at (200 - 155, 500 - 400) = (45,
// 100) and is 200 by 400.
QPoint KVQMapScrollView::offsetCentringOnCoordinates(QPointF point) const {
    const QSize screen = Device::screenSize();
    const qreal zoom = zoomScale();
    const int k = Device::isTablet() ? 160 : 155;
    const QRect target(int(point.x() * zoom - k), int(point.y() * zoom - screen.height() / 2.0), screen.width() / 2,
                       screen.height() / 2);
    return offsetRevealing(target);
}

// The inset is lifted before both offsets are read and put back when the animation ends, ahead of
// `completion`, so that job already runs with the inset restored.
void KVQMapScrollView::centerMapOnCoordinates(QPointF point, Job completion) {
    const QMargins inset = contentInset();
    setContentInset({});
    const QPoint from = contentOffset();
    const QPoint to = offsetCentringOnCoordinates(point);
    animate(
        this, kCentringDuration, [this, from, to](qreal progress) { setContentOffset(from + (to - from) * progress); },
        [this, inset, completion = std::move(completion)] {
            setContentInset(inset);
            if (completion)
                completion();
        });
}

// A view of 400 by 300 at scale 0.5 shows 800 by 600 map points; around (1000, 500) the rectangle
// starts at (600, 200). The scale must not be zero.
QRectF KVQMapScrollView::zoomRectForScale(qreal scale, QPointF centre) const {
    const QSizeF size = QSizeF(this->size()) / scale;
    return {centre - QPointF(size.width(), size.height()) / 2, size};
}

// `offset` is a distance from the present position, not a target as in `centerMapOnCoordinates`.
void KVQMapScrollView::panWithAnimationForOffset(QPoint offset) {
    const QPoint from = contentOffset();
    animate(
        this, kCentringDuration, [this, from, offset](qreal progress) { setContentOffset(from + offset * progress); },
        {}, QEasingCurve::InOutQuad);
}

// In a view 400 wide at zoom 0.5 this is 1600 map points wide, so markers are in place before they
// scroll into sight.
QRectF KVQMapScrollView::prefetchRectForCurrentZoomScale() const {
    const qreal zoom = zoomScale();
    const QPointF centre = (QPointF(contentOffset()) + QRectF(rect()).center()) / zoom;
    const QSizeF size = QSizeF(this->size()) * 2 / zoom;
    return {centre - QPointF(size.width(), size.height()) / 2, size};
}

// The room is needed because a marker is judged by its point alone, while its picture can reach
// into view from outside.
QRectF KVQMapScrollView::visibleRectForCurrentZoomScale() const {
    const qreal zoom = zoomScale();
    const QPointF centre = (QPointF(contentOffset()) + QRectF(rect()).center()) / zoom;
    return zoomRectForScale(zoom, centre).adjusted(-kMarkerRoomX, -kMarkerRoomY, kMarkerRoomX, kMarkerRoomY);
}

bool KVQMapScrollView::shouldAllowAddOrRemoveAnnotationViews() const {
    if (zoomScale() < minimumZoomScale() || zoomScale() > maximumZoomScale())
        return false;
    const int state = mapState();
    return (state == KVQMapStateShowingFilteredResults || state == KVQMapStateShowingDetail) && !isZoomBouncing();
}

void KVQMapScrollView::scrollViewDidScroll() {
    addCurrentlyPresentedAnnotationView();
    // The bubble is no child of the plan, so it follows its marker by hand.
    if (KVQImageMapAnnotationView *presented = presentedView())
        attachCallout(presented);
    if (!shouldAllowAddOrRemoveAnnotationViews())
        updatePrefetchAnnotationViewPositions();
    else
        addAndRemoveAnnotationViewsWithPrefetchRect(prefetchRectForCurrentZoomScale());
}

void KVQMapScrollView::scrollViewDidZoom() {
    // A pinch may spring back from beyond the largest zoom, but never shows less than the whole plan.
    if (zoomScale() < minimumZoomScale())
        return setZoomScale(minimumZoomScale());
    if (!shouldAllowAddOrRemoveAnnotationViews()) {
        updatePrefetchAnnotationViewPositions();
        return;
    }
    // Markers already placed must follow the new scale; the exchange after it places only those
    // that are newly added.
    updatePrefetchAnnotationViewPositions();
    addAndRemoveAnnotationViewsWithPrefetchRect(prefetchRectForCurrentZoomScale());
}

// Markers in the middle of an animation are hidden and put where the present scale wants them;
// `scrollViewDidEndZooming` shows them again.
void KVQMapScrollView::scrollViewWillBeginZooming() {
    if (const auto dataSource = m_dataSource.lock()) {
        for (KVQImageMapAnnotationView *view : dataSource->annotationViewsInPrefetchRect()) {
            if (view->isAnimating()) {
                view->hide();
                view->repositionWithAnnotationCoords(view->coordinates());
            }
        }
    }
    if (KVQImageMapAnnotationView *presented = presentedView()) {
        presented->repositionWithAnnotationCoords(presented->coordinates());
        attachCallout(presented);
    }
}

// Shows each marker in reach and marks its animation as over, which also brings back those hidden
// when the zoom began.
void KVQMapScrollView::scrollViewDidEndZooming() {
    if (mapState() == KVQMapStateLoading)
        return;
    if (const auto dataSource = m_dataSource.lock()) {
        for (KVQImageMapAnnotationView *view : dataSource->annotationViewsInPrefetchRect()) {
            view->show();
            view->setIsAnimating(false);
            view->finalizeAppearanceForCanceledAnimation();
        }
    }
}

void KVQMapScrollView::mousePressEvent(QMouseEvent *event) {
    // A press on the dark room beside the plan closes the bubbles.
    if (m_tilingImageView &&
        !m_tilingImageView->geometry().contains(contentView()->mapFrom(this, event->position().toPoint())))
        removeAllAnnotationCallouts();
    ZoomingScrollView::mousePressEvent(event);
}

// The smallest scale depends on the view's size, so it is worked out again after each layout.
void KVQMapScrollView::layoutSubviews() {
    ZoomingScrollView::layoutSubviews();
    setMaxMinZoomScalesForCurrentBounds();
}

void KVQMapScrollView::addAndRemoveAnnotationViewsWithPrefetchRect(const QRectF &rect) {
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    dataSource->refreshAnnotationViewsForRect(rect, true);
    const std::optional<KVQImageMapDataSource::Updates> updates = dataSource->incrementalAnnotationViewUpdates();
    if (!updates)
        return;
    for (KVQImageMapAnnotationView *view : updates->annotationViewsToRemove)
        removeAnnotationView(view);
    for (KVQImageMapAnnotationView *view : updates->annotationViewsToAdd) {
        view->setShouldAnimateIn(false);
        addAnnotationView(view);
    }
}

void KVQMapScrollView::bulkAddAnnotationViewsWithAnimation(bool animated) {
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    dataSource->refreshAnnotationViewsForRect(prefetchRectForCurrentZoomScale(), false);
    // The answer is not used here, since all views in the prefetch rectangle are added below.
    dataSource->incrementalAnnotationViewUpdates();
    const QRectF visible = visibleRectForCurrentZoomScale();
    QList<KVQImageMapAnnotationView *> inSight;
    for (KVQImageMapAnnotationView *view : dataSource->annotationViewsInPrefetchRect()) {
        if (visible.contains(view->coordinates())) {
            inSight.append(view);
        } else {
            view->setShouldAnimateIn(false);
            addAnnotationView(view);
        }
    }
    addAnnotationViews(inSight, animated ? kBulkAddDuration : Seconds::zero());
}

// Markers come in from left to right. With four of them and 0.25 seconds the delays are 0, 0.0625,
// 0.125 and 0.1875. A zero duration turns the animation off, and an empty list does nothing.
void KVQMapScrollView::addAnnotationViews(QList<KVQImageMapAnnotationView *> views, Seconds duration) {
    std::ranges::stable_sort(views, [](const auto *left, const auto *right) {
        return std::pair(left->coordinates().x(), left->coordinates().y()) <
               std::pair(right->coordinates().x(), right->coordinates().y());
    });
    for (qsizetype index = 0; index < views.size(); ++index) {
        views[index]->setShouldAnimateIn(duration > Seconds::zero());
        views[index]->setAnimateInDelay(duration / double(views.size()) * double(index));
        addAnnotationView(views[index]);
    }
}

// Qt hides a widget when its parent changes, so `show` has to follow. The presented marker's
// bubble is raised again to stay in front.
void KVQMapScrollView::addAnnotationView(KVQImageMapAnnotationView *view) {
    if (view->parentWidget() != contentView())
        view->setParent(contentView());
    view->repositionWithAnnotationCoords(view->coordinates());
    view->show();
    if (KVQImageMapAnnotationView *presented = presentedView(); presented && presented->calloutView())
        presented->calloutView()->raise();
}

// The view is hidden, not deleted, and stays a child of the content view, so `addAnnotationView`
// can bring it back.
void KVQMapScrollView::removeAnnotationView(KVQImageMapAnnotationView *view) {
    view->removeCalloutView();
    view->hide();
}

void KVQMapScrollView::attachCallout(KVQImageMapAnnotationView *view) {
    KVQMapCalloutView *callout = view->calloutView();
    if (!callout)
        return;
    // The stem's tip stays just above the marker's middle.
    const qreal stemBottom = view->height() * 0.1 + KVQMapCalloutView::kStemSize.height() * 0.5;
    // The marker is placed in the content view and the bubble in this view, so the content view's
    // origin is added. The bubble's height is then subtracted because its bottom edge belongs at
    // the stem's tip.
    const QPoint content = contentView()->mapTo(this, QPoint());
    callout->move(content +
                  QPoint(int(std::lround(view->x() + view->width() / 2.0 - callout->calloutViewStemOffsetX())),
                         int(std::lround(view->y() + stemBottom)) - callout->height()));
}

void KVQMapScrollView::updatePrefetchAnnotationViewPositions() {
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    for (KVQImageMapAnnotationView *view : dataSource->annotationViewsInPrefetchRect()) {
        view->repositionWithAnnotationCoords(view->coordinates());
        attachCallout(view);
    }
    // The presented marker may lie outside the prefetch rectangle and so be missing from the list
    // above.
    if (KVQImageMapAnnotationView *presented = presentedView()) {
        presented->repositionWithAnnotationCoords(presented->coordinates());
        attachCallout(presented);
    }
}

// Each `raise` puts a marker above those before it, so the sorted order becomes the stacking
// order. The focused marker then goes above them all; if several have focus, the last one does.
void KVQMapScrollView::reorderAnnotationViewsZOrder() {
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    QList<KVQImageMapAnnotationView *> views = dataSource->annotationViewsInPrefetchRect();
    std::ranges::stable_sort(views, isHigher);
    KVQImageMapAnnotationView *focused = nullptr;
    for (KVQImageMapAnnotationView *view : views) {
        view->show();
        view->raise();
        if (view->imageAnnotation() && view->imageAnnotation()->hasFocus)
            focused = view;
    }
    if (focused)
        focused->raise();
    if (KVQImageMapAnnotationView *presented = presentedView(); presented && presented->calloutView())
        presented->calloutView()->raise();
}

// The presented marker is fetched first and dealt with apart, as it may not be in the list. If it
// is, `deleteLater` waits for the event loop, so the pointer is still valid at the end.
void KVQMapScrollView::clearAnnotationViews() {
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    KVQImageMapAnnotationView *presented = presentedView();
    for (KVQImageMapAnnotationView *view : dataSource->annotationViewsInPrefetchRect()) {
        view->removeCalloutView();
        view->hide();
        view->deleteLater();
    }
    dataSource->setAnnotationViewsInPrefetchRect({});
    if (presented) {
        presented->removeCalloutView();
        presented->hide();
    }
}

// A marker with an open bubble is shown even if it had been hidden; one without a bubble is left
// as it is.
void KVQMapScrollView::addCurrentlyPresentedAnnotationView() {
    if (KVQImageMapAnnotationView *presented = presentedView(); presented && presented->calloutView())
        presented->show();
}

// Bubbles are looked for among the direct children of both this view and the content view. The
// loop runs over a list made beforehand, so closing a bubble does not change what it walks
// through.
void KVQMapScrollView::removeAllAnnotationCallouts() {
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly) +
                              contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        auto *callout = dynamic_cast<KVQMapCalloutView *>(child);
        if (!callout)
            continue;
        // The marker is asked to remove its own bubble; only a bubble without a marker is deleted
        // directly.
        if (auto *pin = callout->annotationView())
            pin->removeCalloutView();
        else
            callout->deleteLater();
    }
}

} // namespace qh

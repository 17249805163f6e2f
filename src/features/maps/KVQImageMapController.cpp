/*
 * Runs the screen of a floor plan. On appearing it asks the downloader about the plan's tiles and
 * either waits behind a progress overlay or builds the plan at once. Each build makes a new scroll
 * view, and m_mapState then decides whether it shows the filter's markers, restores the view that
 * was left, or travels to a place. The scroll view is deleted when the screen disappears, so its
 * zoom, offset and open bubble are noted beforehand. The data source lives on and is pointed at
 * each new scroll view.
 */
#include "features/maps/KVQImageMapController.h"

#include "database/DatabaseContexts.h"
#include "events/launch/KVQEventContextStore.h"
#include "features/maps/KVQMapCalloutView.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/SearchBar.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/Event.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/maps/KVQMapTiles.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "telemetry/KVQMetricsManager.h"
#include "views/EmptySetView.h"

#include <QDir>

namespace qh {
namespace {

using namespace QuillhavenStrings;

constexpr qreal kTapZoomFactor = 1.5;
constexpr Seconds kNavigationDuration{0.5};
/// Room around the plan to scroll into, so that a marker at its edge can come to the middle.
const QMargins kPlanInset(160, 200, 160, 200);

std::shared_ptr<KVQMapDownloadHTTPClient> openMapDownloader() {
    // Null while there is no current event store. The screen then skips the download check and is
    // built from what the device holds.
    const auto store = KVQEventContextStore::current();
    return store ? store->mapDownloader() : nullptr;
}

/// Whether the device holds tiles of the map, even old ones.
bool hasInstalledTiles(const KVQMap &map) {
    const MaybeText folder = tileFolderOfMap(map);
    // Files and folders both count. A folder with two entries is taken as having no tiles, one
    // with three as having them.
    return folder && QDir(*folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size() >= 3;
}

} // namespace

std::shared_ptr<KVQImageMapController> KVQImageMapController::imageMapControllerForOid(const MaybeText &mapOid) {
    if (!lf_hasText(mapOid))
        return nullptr;
    auto controller = std::make_shared<KVQImageMapController>();
    controller->setMapOid(mapOid);
    return controller;
}

// An oid in the query wins over a locationOid. With a locationOid alone, the map is the one the
// place belongs to, and the state makes the first build travel to that place.
void KVQImageMapController::parseQueryParamsAndDoSetup() {
    MaybeText oid = queryParam(u"oid"_s);
    if (lf_hasText(oid)) {
        setMapOid(oid);
        m_mapState = KVQMapStateShowingFilteredResults;
    } else if (const MaybeText locationOid = queryParam(u"locationOid"_s); lf_hasText(locationOid)) {
        const Location::Ptr location = Location::findInDatabaseQueue(currentEventDatabaseQueue(), locationOid);
        oid = location ? location->mapOid : std::nullopt;
        // A place that was handed over earlier is kept in favour of the one from the query.
        if (!locationToZoomToOnMapViewLoad)
            locationToZoomToOnMapViewLoad = location;
        m_mapState = KVQMapStateNavigateToLocation;
    }
    if (!lf_hasText(oid))
        oid = mapOid();
    // The place's map fills in for a missing oid but does not replace one that is already set.
    if (!mapOid())
        setMapOid(oid);
    if (lf_hasText(oid))
        m_dataSource = KVQImageMapDataSource::make(m_mapScrollView, oid);
}

QWidget *KVQImageMapController::loadView() {
    auto *view = new View(Qt::black);
    view->setObjectName(u"image_map_content_area"_s);
    // There is no scroll view yet; setupMapScrollView hands it over once it has made one.
    if (!m_dataSource)
        m_dataSource = KVQImageMapDataSource::make(nullptr, mapOid());
    // The places come off the main thread; a plan may hold thousands.
    if (m_dataSource)
        m_dataSource->loadLocationsForFilterInBackground(KVQLocationsFilterAll, m_currentlyFocusedLocation, {});
    return view;
}

void KVQImageMapController::viewDidLoad() {
    setupSearch();
    setupNavigationBar();
}

void KVQImageMapController::viewWillAppear(bool animated) {
    KVQMapController::viewWillAppear(animated);
    logMetricPageView();
    // Observed before the downloader is asked, because asking can start a download and its end is
    // reported through this notice.
    m_downloadObservation = notifications().observe(
        kKVQFileDownloadStateChanged, this, [this](const Notice &notice) { handleFileDownloadStateChanged(notice); });
    const auto downloader = openMapDownloader();
    // The delegate brings the progress of a download; its end comes by the notice above.
    if (downloader)
        downloader->setDelegate(std::dynamic_pointer_cast<KVQMapDownloadHttpClientDelegate>(shared_from_this()));

    const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid());
    if (map && downloader) {
        // Both are asked: the first also starts or resumes the download.
        const bool needsTiles = downloader->checkIfMapNeedsToFetchTiles(map);
        const bool isFetching = downloader->checkIfTilesAreBeingFetchedForMap(map);
        if (needsTiles || isFetching) {
            // This overwrites a state of showing a detail or travelling to a place. The remembered
            // place itself is kept, and handleFileDownloadStateChanged picks the state again from
            // it.
            m_mapState = KVQMapStateLoading;
            showUnavailable(false);
            // The overlay is kept if it is still there from an earlier appearance, along with the
            // progress it shows.
            if (!m_progressHUD) {
                m_progressHUD = new ProgressOverlay(view());
                m_progressHUD->setText(ImageMapDownloadingTitle());
                m_progressHUD->setMode(ProgressOverlay::Mode::Determinate);
                m_progressHUD->setProgress(0);
            }
            m_progressHUD->present(animated);
            // The build is left to handleFileDownloadStateChanged, which runs it when the download
            // finishes, or when it fails and older tiles are there.
            return;
        }
    }
    buildMap();
}

// Runs on appearing and again after a download, so each step must bear being repeated: the notice
// is taken down, the buttons are made if absent, and the scroll view is replaced.
void KVQImageMapController::buildMap() {
    showUnavailable(false);
    if (!buttonOverlayView())
        setupButtonOverlay();
    setupMapScrollView();
    // The focused place goes along with the later loads of places, so it has to be set before
    // initialSetup.
    if (m_mapState == KVQMapStateNavigateToLocation)
        m_currentlyFocusedLocation = locationToZoomToOnMapViewLoad;
    // A plan without a size has nothing to draw yet; without its row there is nothing to wait for, and the screen
    // is built as it is.
    if (!m_mapScrollView->hasMap() && KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid())) {
        showUnavailable(true);
        return;
    }
    initialSetup();
}

void KVQImageMapController::setupMapScrollView() {
    // A build may find a scroll view from an earlier one in the same appearance; it is replaced,
    // not covered.
    delete m_mapScrollView;
    m_mapScrollView = new KVQMapScrollView(view());
    m_mapScrollView->setGeometry(view()->rect());
    m_mapScrollView->lower();
    m_mapScrollView->show();
    if (!m_dataSource)
        m_dataSource = KVQImageMapDataSource::make(m_mapScrollView, mapOid());
    if (m_dataSource) {
        // The data source may have been made without a scroll view, or have lost its last one when
        // the screen disappeared, so it is pointed at the new one on each build.
        m_dataSource->setMapScrollView(m_mapScrollView);
        m_dataSource->setMapOid(mapOid().value_or(QString()));
    }
    logDebug("Map oid set to %@", mapOid());
    // The plan is set up first, since the zoom limits, the inset and the placing below all work on
    // it.
    m_mapScrollView->setupTiledMapImageWithMapOid(mapOid().value_or(QString()));
    m_mapScrollView->setTilingViewDelegate(this);
    m_mapScrollView->setController(this);
    m_mapScrollView->setMaxMinZoomScalesForCurrentBounds();
    // The room around the plan is there before the plan is placed, so that it does not move the plan.
    m_mapScrollView->setContentInset(kPlanInset);
    // A screen that is being returned to is not placed here; setupShowingDetail puts back the zoom
    // and offset it was left with.
    if (m_mapState != KVQMapStateShowingDetail)
        m_mapScrollView->centerAndZoomToInitialScale();
    // Only now, so that the zooms that place the plan make no markers on their way.
    m_mapScrollView->setDataSource(m_dataSource);
    m_mapScrollView->clearAnnotationViews();
    setMapArea(m_mapScrollView);
}

void KVQImageMapController::viewDidLayoutSubviews() {
    KVQMapController::viewDidLayoutSubviews();
    if (m_mapScrollView) {
        // The size comes first, because the zoom limits are worked out from the current bounds.
        m_mapScrollView->setGeometry(view()->rect());
        m_mapScrollView->setMaxMinZoomScalesForCurrentBounds();
    }
    if (m_unavailableView)
        m_unavailableView->setGeometry(view()->rect());
}

void KVQImageMapController::initialSetup() {
    setupNavigationBar();
    const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid());
    // Without a map row the ratio is 0 and the plan opens with its markers. The limit itself does
    // not count as heavy: 0.5 keeps the markers, 0.6 switches to the persisted filter when the
    // plan opens on filtered results.
    const float overlap = map ? map->areaMarkerOverlapRatioSetting() : 0;
    // A plan whose areas overlap heavily opens without pins; one opened for a place shows only that place.
    if ((overlap > 0.5f && m_mapState == KVQMapStateShowingFilteredResults) ||
        m_mapState == KVQMapStateNavigateToLocation)
        m_lastLocationFilter = KVQLocationsFilterPersisted;
    updateButtonsInOverlayForFilter(m_lastLocationFilter);
    // With no data source there is nothing to wait for, so the state is acted on at once.
    if (!m_dataSource)
        return setupMapForMapState();
    // The markers follow once the places are in.
    m_dataSource->loadLocationsForFilterInBackground(m_lastLocationFilter, m_currentlyFocusedLocation,
                                                     guarded(view(), [this] {
                                                         // The places may come in after the screen has
                                                         // disappeared and its scroll view has been deleted.
                                                         if (m_mapScrollView)
                                                             setupMapForMapState();
                                                     }));
}

// Carries out the state once the places are loaded. In the states not named here, such as loading,
// no markers are added.
void KVQImageMapController::setupMapForMapState() {
    switch (m_mapState) {
    case KVQMapStateShowingFilteredResults:
        m_mapScrollView->bulkAddAnnotationViewsWithAnimation(true);
        break;
    case KVQMapStateShowingDetail:
        setupShowingDetail();
        break;
    case KVQMapStateNavigateToLocation:
        setupNavigateToLocation();
        break;
    default:
        break;
    }
}

void KVQImageMapController::setupShowingDetail() {
    // The zoom goes back before the offset, because the offset was noted at that zoom and would
    // mean another spot at a different one.
    m_mapScrollView->setZoomScale(m_lastMapScrollViewZoomScale);
    m_mapScrollView->setContentOffset(m_lastMapScrollViewCenterOffset);
    m_mapScrollView->bulkAddAnnotationViewsWithAnimation(false);
    // The markers are in by now. If no bubble was open when the screen was left, there is no pin
    // and nothing opens.
    openAnnotationView(annotationViewToPresentOnMapViewLoad());
    // The return is done, so a later build in this appearance does not restore the old position
    // again.
    m_mapState = KVQMapStateShowingFilteredResults;
}

void KVQImageMapController::setupNavigateToLocation() {
    if (!locationToZoomToOnMapViewLoad)
        return;
    m_mapScrollView->bulkAddAnnotationViewsWithAnimation(false);
    // Looked up while the place is still remembered, as the lookup reads it and it is cleared at
    // the end of this method.
    const QPointer<KVQImageMapAnnotationView> pin = annotationViewToPresentOnMapViewLoad();
    m_dataSource->currentlyPresentedAnnotationView = pin.data();
    // The bubble opens when the movement ends. Until then the screen or the pin may go away, so
    // both are held weakly and checked.
    navigateToLocation(locationToZoomToOnMapViewLoad, [weak = weak_from_this(), pin] {
        if (const auto self = std::static_pointer_cast<KVQImageMapController>(weak.lock()))
            self->openAnnotationView(pin);
    });
    // navigateToLocation was given a reference to this very pointer. Clearing it now does no harm,
    // because the coordinates are read before the call returns and the movement does not hold on
    // to the place.
    locationToZoomToOnMapViewLoad = nullptr;
}

// Gives null when no place is remembered or when the current filter has no annotation for it.
// Callers pass the result on unchecked, since openAnnotationView accepts null.
KVQImageMapAnnotationView *KVQImageMapController::annotationViewToPresentOnMapViewLoad() {
    if (!locationToZoomToOnMapViewLoad || !m_dataSource)
        return nullptr;
    std::shared_ptr<KVQImageMapAnnotation> found;
    for (const KVQMapAnnotationPtr &annotation : m_dataSource->annotationsForCurrentFilter()) {
        // The loop runs to the end, so the last annotation of the place wins. The cast is not
        // checked and relies on this data source holding image map annotations.
        if (annotation->locationOid == locationToZoomToOnMapViewLoad->oid)
            found = std::static_pointer_cast<KVQImageMapAnnotation>(annotation);
    }
    return found ? m_dataSource->annotationViewForAnnotation(found) : nullptr;
}

void KVQImageMapController::openAnnotationView(KVQImageMapAnnotationView *pin) {
    if (!pin || !m_mapScrollView)
        return;
    m_mapScrollView->addAnnotationView(pin);
    pin->setShouldAnimateIn(false);
    pin->setShouldAnimateCalloutViewInWithStemCentered(true);
    m_mapScrollView->updatePrefetchAnnotationViewPositions();
    m_mapScrollView->reorderAnnotationViewsZOrder();
    // Raised after the reordering, which could otherwise put the pin back beneath its neighbours.
    pin->raise();
    pin->presentCalloutView();
}

// Brings the place to the middle at a scale of 1 in one animation, and calls the completion when
// it ends. Without a scroll view or a place it does nothing, and the completion is not called.
void KVQImageMapController::navigateToLocation(const Location::Ptr &location, Job completion) {
    if (!m_mapScrollView || !location)
        return;
    const QPointer<KVQMapScrollView> scrollView = m_mapScrollView;
    const qreal fromZoom = scrollView->zoomScale();
    const QPoint fromOffset = scrollView->contentOffset();
    const QPointF point = KVQMapDataSource::centerPointFromCoordinateString(location->coordinates);
    if (!lf_hasText(location->coordinates)) {
        // Nowhere to centre on: the plan only grows to full size, about its corner.
        animate(scrollView, kNavigationDuration, [scrollView, fromZoom](qreal progress) {
            scrollView->setZoomScale(fromZoom + (1.0 - fromZoom) * progress, -QPointF(scrollView->contentOffset()));
        });
        // The completion is not called on this path, so no bubble opens for a place without
        // coordinates.
        return;
    }
    // The plan grows to full size as the place comes to the middle, in one movement. Where it comes to rest is found
    // by going there and back before anything is drawn.
    const QMargins inset = scrollView->contentInset();
    // The room around the plan is taken away for the measuring and for the whole movement. It is
    // put back when the movement ends.
    scrollView->setContentInset({});
    scrollView->setZoomScale(1.0);
    const QPoint toOffset = scrollView->offsetCentringOnCoordinates(point);
    // Back to the start in the same order as at the end of a step, zoom and then offset, so that
    // the movement begins where the user left the plan.
    scrollView->setZoomScale(fromZoom);
    scrollView->setContentOffset(fromOffset);
    animate(
        scrollView, kNavigationDuration,
        [scrollView, fromZoom, fromOffset, toOffset](qreal progress) {
            // Both values run in a straight line from start to end. From a zoom of 0.4, halfway
            // gives 0.4 + 0.6 * 0.5 = 0.7; an offset going from 100 to 500 is then at 300. The
            // offset is set last, so that it holds at the new zoom.
            scrollView->setZoomScale(fromZoom + (1.0 - fromZoom) * progress);
            scrollView->setContentOffset(fromOffset + (toOffset - fromOffset) * progress);
        },
        [scrollView, inset, completion = std::move(completion)] {
            // The scroll view is deleted when the screen disappears, which can happen during the
            // movement. The bubble is then not opened either.
            if (!scrollView)
                return;
            scrollView->setContentInset(inset);
            if (completion)
                completion();
        });
}

void KVQImageMapController::cardViewButtonTapped(KVQCardViewButton *button) {
    if (!m_mapScrollView || !m_dataSource)
        return;
    // Read before the whole row is cleared, so that a tap on the active button turns it off and
    // leaves none active.
    const bool wasActive = button->isActive();
    buttonRowInOverlayView()->updateStateOfAllButtons(false);
    button->setActive(!wasActive);
    // The old filter's markers and bubbles go before the data source turns to the new filter and
    // its annotations.
    m_mapScrollView->clearAnnotationViews();
    m_mapScrollView->removeAllAnnotationCallouts();
    m_dataSource->currentlyPresentedAnnotationView = nullptr;

    const int filter = locationsFilterOfButton(*button);
    m_dataSource->setLoadedCalloutItemsForCurrentFilter(false);
    // Loaded in place and not in the background as in initialSetup, because the lines below need
    // the new places at once.
    m_dataSource->loadLocationsForFilter(filter, m_currentlyFocusedLocation);
    m_dataSource->retrieveCalloutViewItemsForCurrentFilterWithFocusLocation(m_currentlyFocusedLocation);
    m_mapState = KVQMapStateShowingFilteredResults;
    m_mapScrollView->bulkAddAnnotationViewsWithAnimation(true);
    // Kept for the next build, which loads its places and marks its button by this filter.
    m_lastLocationFilter = filter;
    m_mapScrollView->reorderAnnotationViewsZOrder();
}

void KVQImageMapController::didSelectSearchResult(int row) {
    m_mapState = KVQMapStateShowingSearchResult;
    const auto &results = m_dataSource ? m_dataSource->searchResultsItems() : KVQMapCalloutViewItems();
    // A row past the end gives no item, and so no pin and no bubble.
    const auto item = row < results.size() ? results[row] : nullptr;
    if (m_mapScrollView)
        m_mapScrollView->removeAllAnnotationCallouts();
    endSearch();
    if (!m_mapScrollView || !m_dataSource)
        return;
    const auto annotation = item ? std::dynamic_pointer_cast<KVQImageMapAnnotation>(item->annotation.lock()) : nullptr;
    const QPointer<KVQImageMapAnnotationView> pin =
        annotation ? m_dataSource->annotationViewForAnnotation(annotation) : nullptr;
    // The pin is noted as presented before the plan moves, though its bubble opens only after the
    // movement.
    m_dataSource->currentlyPresentedAnnotationView = pin.data();
    m_mapScrollView->centerMapOnCoordinates(
        annotation ? annotation->coordinates : QPointF(), [weak = weak_from_this(), pin] {
            if (const auto self = std::static_pointer_cast<KVQImageMapController>(weak.lock()))
                self->openAnnotationView(pin);
        });
    // The persisted filter leaves the buttons unmarked, as the plan is now about the picked place
    // and not about a filter.
    updateButtonsInOverlayForFilter(KVQLocationsFilterPersisted);
}

void KVQImageMapController::mapTileViewDidGetSingleTapAtPoint(KVQMapTilingView &, QPointF) {
    if (m_mapScrollView)
        m_mapScrollView->removeAllAnnotationCallouts();
}

void KVQImageMapController::mapTileViewDidGetDoubleTapAtPoint(KVQMapTilingView &, QPointF point) {
    logDebug("Got a tap at point: %@", u"{%1, %2}"_s.arg(point.x()).arg(point.y()));
    // The tapped point is passed to zoomRectForScale, so the zoom is about the tap and not the
    // middle of the screen.
    if (m_mapScrollView)
        m_mapScrollView->zoomToRect(
            m_mapScrollView->zoomRectForScale(m_mapScrollView->zoomScale() * kTapZoomFactor, point), true);
}

void KVQImageMapController::mapTileViewDidGetTwoFingerTapAtPoint(KVQMapTilingView &, QPointF point) {
    if (m_mapScrollView)
        m_mapScrollView->zoomToRect(
            m_mapScrollView->zoomRectForScale(m_mapScrollView->zoomScale() / kTapZoomFactor, point), true);
}

void KVQImageMapController::handleFileDownloadStateChanged(const Notice &notice) {
    // The notice is sent for other downloads too; those that do not carry this map's oid are
    // ignored.
    if (notice.userInfo[kKVQFileDownloadIdentifierKey].asText() != mapOid())
        return;
    // Finished and failed are acted on here. Any other state changes nothing.
    const auto state = FileDownloadState(notice.userInfo[kKVQFileDownloadProgressFlag].toInteger());
    if (state == FileDownloadState::Finished) {
        // Waiting had replaced the state, so it is chosen again: a remembered place is travelled
        // to, otherwise the filter's markers are shown. A state other than loading is kept.
        if (locationToZoomToOnMapViewLoad && m_mapState == KVQMapStateLoading) {
            m_mapState = KVQMapStateNavigateToLocation;
            m_currentlyFocusedLocation = locationToZoomToOnMapViewLoad;
        } else if (m_mapState == KVQMapStateLoading) {
            m_mapState = KVQMapStateShowingFilteredResults;
        }
        if (m_progressHUD)
            m_progressHUD->dismiss();
        buildMap();
    } else if (state == FileDownloadState::Failed) {
        // The key carries the map's oid, so an alert about one plan does not use up that of
        // another: oid 7 gives map_download_onetime_key_7. It holds back the alert alone; the rest
        // of the failure is handled each time.
        const QString key = u"map_download_onetime_key_%1"_s.arg(mapOid().value_or(QString()));
        if (KVQOneTimeAction::testAndSetPerSessionKey(key, Event::selectedEventOid().value_or(QString())))
            lf_enqueueAlertWithTitle(ImageMapErrorFetchingTitle(), ImageMapErrorFetchingMessage(),
                                     ContinueButtonTitle());
        // Nothing is downloading any more: the tiles that the device has, or a plain word that there are none.
        if (m_progressHUD)
            m_progressHUD->dismiss();
        const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid());
        // Older tiles are better than none, so the plan is built from them as if the download had
        // finished.
        if (map && hasInstalledTiles(*map)) {
            if (m_mapState == KVQMapStateLoading)
                m_mapState =
                    locationToZoomToOnMapViewLoad ? KVQMapStateNavigateToLocation : KVQMapStateShowingFilteredResults;
            buildMap();
        } else {
            showUnavailable(true);
        }
    }
}

void KVQImageMapController::clientDidUpdateDownloadProgress(KVQMapDownloadHTTPClient &, float progress,
                                                            const QString &oid) {
    // The downloader may report on another plan, and a report may come when there is no overlay,
    // so both are checked.
    if (oid == mapOid() && m_progressHUD)
        m_progressHUD->setProgress(progress);
}

// Shows or takes down the notice that the plan cannot be shown. Showing it also removes the filter
// buttons; buildMap makes them again when it next runs.
void KVQImageMapController::showUnavailable(bool unavailable) {
    if (!unavailable) {
        // Deleting null does nothing, so callers need not know whether the notice is up.
        delete m_unavailableView;
        return;
    }
    if (!m_unavailableView) {
        m_unavailableView = new EmptySetView({ImageMapNotAvailableTitle(), u"map_unavailable"_s},
                                             {ImageMapNotAvailableMessage(), {}}, {});
        m_unavailableView->setParent(view());
        m_unavailableView->setBackgroundColor(style::kBackground);
        m_unavailableView->setGeometry(view()->rect());
    }
    // Without a plan there is nothing to filter.
    tearDownButtonOverlay();
    m_unavailableView->show();
    m_unavailableView->raise();
}

void KVQImageMapController::viewWillDisappear(bool animated) {
    KVQMapController::viewWillDisappear(animated);
    // The next build then restores this position. If tiles have to be fetched first, the state
    // becomes loading and the position is not restored.
    m_mapState = KVQMapStateShowingDetail;
    // Noted now because viewDidDisappear deletes the scroll view.
    if (m_mapScrollView) {
        m_lastMapScrollViewContentSize = m_mapScrollView->contentSize();
        m_lastMapScrollViewZoomScale = m_mapScrollView->zoomScale();
        m_lastMapScrollViewCenterOffset = m_mapScrollView->contentOffset();
    }
    const auto *presented = m_dataSource ? m_dataSource->currentlyPresentedAnnotationView.data() : nullptr;
    // A place is remembered only if its bubble is open. Otherwise the plan comes back at the same
    // spot with no bubble.
    const auto annotation = presented && presented->calloutView() ? presented->mapAnnotation() : nullptr;
    locationToZoomToOnMapViewLoad =
        annotation ? Location::findInDatabaseQueue(currentEventDatabaseQueue(), annotation->locationOid) : nullptr;
    // A download that ends while the screen is away goes unheard here; viewWillAppear observes
    // again and asks the downloader afresh.
    m_downloadObservation.disconnect();
}

void KVQImageMapController::viewDidDisappear(bool) {
    delete m_mapScrollView;
    if (m_dataSource) {
        // The data source outlives the scroll view, so it must let go of it and of the pin that
        // was presented on it.
        m_dataSource->setMapScrollView(nullptr);
        m_dataSource->currentlyPresentedAnnotationView = nullptr;
    }
}

void KVQImageMapController::logMetricPageView() {
    // The name comes from the map's row; without one the visit is reported with an empty name.
    const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid());
    KVQMetricsManager::sharedInstance().pageView(
        u"image_map"_s,
        KVQMetricsManager::dictionaryWithTitle(u"image_map: %1"_s.arg(map ? map->name.value_or(QString()) : QString()),
                                               u"detail"_s, u"maps"_s, mapOid().value_or(QString())));
}

} // namespace qh

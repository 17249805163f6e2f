/*
 * Runs a screen of pins on a street map view that is borrowed from a shared cache. The view is
 * taken and wired up in viewWillAppear, gets its pins in viewDidAppear, and is unwired and let go
 * in viewDidDisappear. The pins are the data source's annotations for the current filter; a tapped
 * filter button or a picked search result replaces them. A place remembered in
 * locationToZoomToOnMapViewLoad, or a pin in m_annotationToHighlight, has its bubble opened when
 * its view is added.
 */
#include "features/maps/KVQGeoMapController.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/places/KVQMap.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/ScreenProtocols.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "platform/http/Reachability.h"
#include "telemetry/KVQMetricsManager.h"
#include "views/KVQToastView.h"

namespace qh {
namespace {

const QString kTileUrlTemplateSetting = u"geoMapTileUrlTemplate"_s;
/// How long after the map is drawn whole it is pictured.
constexpr Seconds kScreenShotAfterRendering{3};
/// The pin's point stands on its place.
const QPoint kPinCenterOffset(KVQMapAnnotationView::kPinSize.width() / 2 - KVQMapAnnotationView::kPinPoint.x(),
                              KVQMapAnnotationView::kPinSize.height() / 2 - KVQMapAnnotationView::kPinPoint.y());

} // namespace

// The static pointer is weak, so the source lives as long as something else holds it. Two maps
// that ask under the same template share one source; after the setting changes, the next call
// makes a new one, and holders of the old one keep it until they ask again.
std::shared_ptr<GeoTileSource> KVQGeoMapController::eventTileSource() {
    static std::weak_ptr<GeoTileSource> shared;
    static MaybeText sharedTemplate;
    const MaybeText urlTemplate = KVQSettingsHelper::settingValueForName(kTileUrlTemplateSetting, SettingsType::Event);
    auto source = shared.lock();
    if (!source || sharedTemplate != urlTemplate) {
        // A template without text is passed on as no template.
        source = std::make_shared<GeoTileSource>(lf_hasText(urlTemplate) ? urlTemplate : std::nullopt);
        shared = source;
        sharedTemplate = urlTemplate;
    }
    return source;
}

std::shared_ptr<KVQGeoMapController> KVQGeoMapController::geoMapControllerForMapOid(const MaybeText &mapOid) {
    logDebug("initing geo maps controller with map oid: %@", mapOid);
    if (!lf_hasText(mapOid))
        return nullptr;
    auto controller = std::make_shared<KVQGeoMapController>();
    controller->setMapOid(mapOid);
    return controller;
}

// Claims the cached map view for the controller's whole life, not just while it is on screen. The
// destructor gives the claim back, so the two calls must stay paired.
KVQGeoMapController::KVQGeoMapController() {
    KVQMapViewCache::sharedInstance().beginUsingMapView();
}

KVQGeoMapController::~KVQGeoMapController() {
    KVQMapViewCache::sharedInstance().finishUsingMapView();
}

void KVQGeoMapController::parseQueryParamsAndDoSetup() {
    // An oid in the query replaces one set earlier. This has to come before the data source is
    // made, which is tied to the oid it is given.
    if (const MaybeText oid = queryParam(u"oid"_s); lf_hasText(oid))
        setMapOid(oid);
    m_dataSource = KVQMapDataSource::make(mapOid(), KVQMapTypeGeo);
    m_screenShotOptions.lf_setupScreenShotOptions(queryParams());
}

QWidget *KVQGeoMapController::loadView() {
    auto *view = new View(QColor(0xf2efe9));
    view->setObjectName(u"geo_map_content_area"_s);
    // A controller from geoMapControllerForMapOid has an oid but may not have been through the
    // query setup, so the data source can still be absent here.
    if (!m_dataSource)
        m_dataSource = KVQMapDataSource::make(mapOid(), KVQMapTypeGeo);
    return view;
}

void KVQGeoMapController::viewWillAppear(bool animated) {
    KVQMapController::viewWillAppear(animated);
    m_mapView = KVQMapViewCache::sharedInstance().mapView();
    if (m_mapView) {
        m_mapView->setParent(view());
        m_mapView->setGeometry(view()->rect());
        // The view is shared and may still carry pins and bubbles from an earlier use. They go
        // before this screen's callbacks are set.
        m_mapView->removeAllAnnotationCallouts();
        m_mapView->removeAllAnnotations();
        m_mapView->setTileSource(eventTileSource());
        // Both callbacks capture this without owning it, and the view can outlive the controller,
        // so viewDidDisappear has to take them off again.
        m_mapView->viewForAnnotation = [this](const auto &annotation) { return viewForAnnotation(annotation); };
        m_mapView->didAddAnnotationViews = [this](const auto &views) { didAddAnnotationViews(views); };
        m_renderedConnection.disconnect();
        m_renderedConnection = m_mapView->didFinishRenderingMap.connect(this, [this] {
            // The first full drawing after appearing ends the connection, so later drawings, as
            // after a pan, schedule no more pictures.
            m_renderedConnection.disconnect();
            callAfter(kScreenShotAfterRendering, this, [this] { m_screenShotOptions.lf_takeScreenShots(); });
        });
        m_mapView->lower();
        m_mapView->show();
        setMapArea(m_mapView);
    }
    setupSearch();
    // The places are loaded before the map is centred below, because navigateToLocation looks for
    // the remembered place among the annotations of the current filter.
    if (m_dataSource)
        m_dataSource->loadLocationsForFilter(m_lastLocationFilter, nullptr);
    if (locationToZoomToOnMapViewLoad)
        navigateToLocation(locationToZoomToOnMapViewLoad);
    setupNavigationBar();
    updateButtonBar();
    logMetricPageView();
}

void KVQGeoMapController::viewDidAppear(bool animated) {
    KVQMapController::viewDidAppear(animated);
    setupInitialMapState();
    if (!Reachability::isOnline())
        mainQueue().async(this,
                          [this] { KVQToastView::toastWithText(QuillhavenStrings::MapOfflineErrorMessage(), view()); });
}

void KVQGeoMapController::viewDidLayoutSubviews() {
    KVQMapController::viewDidLayoutSubviews();
    // The shared view may already have moved to another screen, and must then keep the size it has
    // there.
    if (m_mapView && m_mapView->parentWidget() == view())
        m_mapView->setGeometry(view()->rect());
}

// Adds the pins and chooses where the map opens: at the remembered place, else at the centre in
// the map's settings, else at the first place found with a position. With none of these the region
// stays as it was.
void KVQGeoMapController::setupInitialMapState() {
    if (m_mapState != KVQMapStateShowingDetail && m_dataSource && m_mapView) {
        addAnnotations(m_dataSource->annotationsForCurrentFilter());
        if (locationToZoomToOnMapViewLoad) {
            // viewWillAppear has already centred on this place, so it is used up here and no other
            // centre is looked for. If its pin was found then, m_annotationToHighlight still marks
            // it.
            locationToZoomToOnMapViewLoad = nullptr;
        } else {
            const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid());
            const float latitude = map ? map->settingAsFloatForName(u"map.coverage.center.latitude"_s) : 0;
            const float longitude = map ? map->settingAsFloatForName(u"map.coverage.center.longitude"_s) : 0;
            // A zero in either value counts as no centre. Without a map row both are 0, so the
            // choice falls to the places. The missing mark is narrowed to float so that it
            // compares equal to a value that was narrowed the same way.
            const bool hasCentre = latitude != 0 && longitude != 0 && latitude != float(KVQMap::kMissingSetting) &&
                                   longitude != float(KVQMap::kMissingSetting);
            if (hasCentre) {
                m_mapView->setRegion({latitude, longitude}, kRegionSpan, kRegionSpan);
            } else {
                const auto located = Location::findObjectsInDatabaseQueue(
                    currentEventDatabaseQueue(),
                    u"map_oid = :map_oid AND latitude IS NOT NULL AND longitude IS NOT NULL"_s,
                    {{u"map_oid"_s, mapOid().value_or(QString())}});
                // No place is remembered on this path, so the call centres the map without marking
                // a pin to open.
                if (!located.isEmpty())
                    navigateToLocation(located.first());
            }
        }
    }
    m_mapState = KVQMapStateShowingFilteredResults;
}

void KVQGeoMapController::navigateToLocation(const Location::Ptr &location) {
    if (!location || !location->latitude || !location->longitude || !m_mapView)
        return;
    // The pin to highlight is sought by the remembered place, not by the argument. It is held
    // weakly, so it is forgotten once nothing else keeps the annotation.
    if (locationToZoomToOnMapViewLoad && m_dataSource) {
        for (const KVQMapAnnotationPtr &annotation : m_dataSource->annotationsForCurrentFilter()) {
            if (annotation->locationOid == locationToZoomToOnMapViewLoad->oid) {
                m_annotationToHighlight = annotation;
                break;
            }
        }
    }
    m_mapView->setRegion({*location->latitude, *location->longitude}, kRegionSpan, kRegionSpan);
}

// Annotations of other kinds are left out, as the street map takes geographic ones. The map view
// is not checked here; callers make sure of it first.
void KVQGeoMapController::addAnnotations(const QList<KVQMapAnnotationPtr> &annotations) {
    QList<std::shared_ptr<KVQGeoMapAnnotation>> pins;
    for (const KVQMapAnnotationPtr &annotation : annotations) {
        if (auto pin = std::dynamic_pointer_cast<KVQGeoMapAnnotation>(annotation))
            pins.append(pin);
    }
    m_mapView->addAnnotations(pins);
}

KVQMapAnnotationView *KVQGeoMapController::viewForAnnotation(const std::shared_ptr<KVQGeoMapAnnotation> &annotation) {
    auto *pin = new KVQMapAnnotationView(annotation, m_mapView, m_dataSource);
    pin->setShouldAnimateIn(false);
    // The offset is half the pin's size less the position of its point. For a pin of 40 by 50,
    // say, with its point at (20, 50), it is (0, -25): the middle of the view sits 25 above the
    // place.
    pin->setCenterOffset(kPinCenterOffset);
    return pin;
}

void KVQGeoMapController::didAddAnnotationViews(const QList<KVQMapAnnotationView *> &views) {
    const auto highlighted = m_annotationToHighlight.lock();
    for (KVQMapAnnotationView *pin : views) {
        // A remembered place is matched by oid, since its annotation may have been made anew
        // since. A highlighted pin is matched as the very same annotation.
        const bool opens = (locationToZoomToOnMapViewLoad &&
                            pin->mapAnnotation()->locationOid == locationToZoomToOnMapViewLoad->oid) ||
                           (highlighted && pin->mapAnnotation() == highlighted);
        if (opens) {
            pin->setShouldAnimateCalloutViewInWithStemCentered(true);
            pin->presentCalloutView();
            if (pin->calloutView())
                pin->calloutView()->raise();
        } else {
            pin->setIsAnimating(true);
            pin->animateIn();
        }
    }
}

void KVQGeoMapController::updateButtonBar() {
    updateButtonsInOverlayForFilter(m_lastLocationFilter);
}

// Makes the button row work as a choice of one at most: all buttons are cleared and the tapped one
// is flipped. Tapping the active button therefore leaves none active. The old pins are then
// swapped for those of the new filter.
void KVQGeoMapController::cardViewButtonTapped(KVQCardViewButton *button) {
    if (!m_mapView || !m_dataSource)
        return;
    // Read before the row is cleared, which would make the tapped button look inactive each time.
    const bool wasActive = button->isActive();
    buttonRowInOverlayView()->updateStateOfAllButtons(false);
    button->setActive(!wasActive);
    m_mapView->removeAllAnnotationCallouts();
    m_mapView->removeAllAnnotations();
    const int filter = locationsFilterOfButton(*button);
    // Otherwise a pin picked in an earlier search would open its bubble again as the new filter's
    // pins are added.
    m_annotationToHighlight.reset();
    // The mark is cleared before the new places are loaded, and the bubble items are then fetched
    // for the new filter.
    m_dataSource->setLoadedCalloutItemsForCurrentFilter(false);
    m_dataSource->loadLocationsForFilter(filter, nullptr);
    m_dataSource->retrieveCalloutViewItemsForCurrentFilter();
    m_dataSource->currentlyPresentedAnnotationView = nullptr;
    m_dataSource->currentlyPresentedAnnotation = nullptr;
    addAnnotations(m_dataSource->annotationsForCurrentFilter());
    m_lastLocationFilter = filter;
    m_mapState = KVQMapStateShowingFilteredResults;
}

void KVQGeoMapController::searchDisplayControllerDidBeginSearch() {
    if (m_mapView)
        m_mapView->removeAllAnnotationCallouts();
    KVQMapController::searchDisplayControllerDidBeginSearch();
}

void KVQGeoMapController::searchDisplayControllerWillEndSearch() {
    KVQMapController::searchDisplayControllerWillEndSearch();
    updateButtonBar();
}

void KVQGeoMapController::didSelectSearchResult(int row) {
    const auto &results = m_dataSource ? m_dataSource->searchResultsItems() : KVQMapCalloutViewItems();
    // A row past the end gives no item. The map is then cleared and the search ended, with no pin
    // added.
    const auto item = row < results.size() ? results[row] : nullptr;
    if (m_mapView) {
        m_mapView->removeAllAnnotations();
        m_mapView->removeAllAnnotationCallouts();
    }
    endSearch();
    const auto annotation = item ? std::dynamic_pointer_cast<KVQGeoMapAnnotation>(item->annotation.lock()) : nullptr;
    if (annotation && m_mapView && m_dataSource) {
        m_dataSource->currentlyPresentedAnnotation = annotation;
        // Marked before the pin is added, so that didAddAnnotationViews opens its bubble.
        m_annotationToHighlight = annotation;
        m_mapView->setCenterCoordinate({annotation->latitude, annotation->longitude});
        m_mapView->addAnnotations({annotation});
    }
    // Only the picked pin shows, and so no filter is marked.
    updateButtonsInOverlayForFilter(KVQLocationsFilterPersisted);
    m_mapState = KVQMapStateShowingSearchResult;
}

void KVQGeoMapController::viewWillDisappear(bool animated) {
    KVQMapController::viewWillDisappear(animated);
    // The open bubble is looked up before the pins are removed below, since its view may go with
    // them. A pin whose bubble is closed is not remembered.
    const KVQMapAnnotationView *presented =
        m_dataSource ? m_dataSource->currentlyPresentedAnnotationView.data() : nullptr;
    const auto annotation = presented && presented->calloutView() ? presented->mapAnnotation() : nullptr;
    locationToZoomToOnMapViewLoad =
        annotation ? Location::findInDatabaseQueue(currentEventDatabaseQueue(), annotation->locationOid) : nullptr;
    m_annotationToHighlight.reset();
    // A record's page pushed over the map is one that the user comes back from, to the same pins.
    const ViewControllerPtr top = KVQNavigator::sharedInstance().topViewController();
    if (top && top.get() != this && dynamic_cast<const RecordPage *>(top.get()))
        m_mapState = KVQMapStateShowingDetail;
    else if (m_mapView)
        m_mapView->removeAllAnnotations();
}

void KVQGeoMapController::viewDidDisappear(bool) {
    m_renderedConnection.disconnect();
    // If another screen has taken the shared view by now, its pins and callbacks are that screen's
    // and must be left alone.
    if (m_mapView && m_mapView->parentWidget() == view()) {
        m_mapView->removeAllAnnotationCallouts();
        m_mapView->removeAllAnnotations();
        m_mapView->viewForAnnotation = nullptr;
        m_mapView->didAddAnnotationViews = nullptr;
        m_mapView->hide();
        // A Qt parent deletes its children, so the shared view has to leave this screen before the
        // screen's own view is destroyed.
        m_mapView->setParent(nullptr);
    }
    m_mapView = nullptr;
    if (m_dataSource)
        m_dataSource->currentlyPresentedAnnotationView = nullptr;
    // Coming back, the remembered place is centred and its bubble opens again.
    m_mapState = KVQMapStateLoading;
}

void KVQGeoMapController::logMetricPageView() {
    // A map without a row is still reported, with an empty name after the prefix.
    const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), mapOid());
    KVQMetricsManager::sharedInstance().pageView(
        u"detail"_s,
        KVQMetricsManager::dictionaryWithTitle(u"geo_map: %1"_s.arg(map ? map->name.value_or(QString()) : QString()),
                                               u"detail"_s, u"maps"_s, mapOid().value_or(QString())));
}

} // namespace qh

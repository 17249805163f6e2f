#pragma once

#include "features/maps/GeoMapView.h"
#include "features/maps/KVQMapController.h"
#include "navigation/screens/ScreenShots.h"

namespace qh {

/// The screen of a geographic map: the places of the map as pins on the shared street map, with the same filters,
/// search and bubbles as a floor plan.
class KVQGeoMapController final : public KVQMapController {
public:
    /// Null for an oid without text.
    static std::shared_ptr<KVQGeoMapController> geoMapControllerForMapOid(const MaybeText &mapOid);
    /// One source an event, so that its tiles stay decoded from screen to screen.
    static std::shared_ptr<GeoTileSource> eventTileSource();

    KVQGeoMapController();
    ~KVQGeoMapController() override;

    void parseQueryParamsAndDoSetup() override;
    void logMetricPageView() override;
    std::shared_ptr<KVQMapDataSource> mapDataSource() const override { return m_dataSource; }
    GeoMapView *mapView() const { return m_mapView; }

    void cardViewButtonTapped(KVQCardViewButton *button) override;
    /// Centres on the place, with the usual span, when it has a latitude and a longitude.
    void navigateToLocation(const Location::Ptr &location) override;

    static constexpr double kRegionSpan = 0.03;

protected:
    QWidget *loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void searchDisplayControllerDidBeginSearch() override;
    void searchDisplayControllerWillEndSearch() override;

private:
    void setupInitialMapState();
    void updateButtonBar();
    void addAnnotations(const QList<KVQMapAnnotationPtr> &annotations);
    KVQMapAnnotationView *viewForAnnotation(const std::shared_ptr<KVQGeoMapAnnotation> &annotation);
    void didAddAnnotationViews(const QList<KVQMapAnnotationView *> &views);
    void didSelectSearchResult(int row) override;

    std::shared_ptr<KVQMapDataSource> m_dataSource;
    QPointer<GeoMapView> m_mapView;
    /// The pin whose bubble opens when it is added.
    std::weak_ptr<KVQMapAnnotation> m_annotationToHighlight;
    LFScreenShotOptions m_screenShotOptions;
    /// Pictures the screen once its map has been drawn on this appearance.
    Connection m_renderedConnection;
};

} // namespace qh

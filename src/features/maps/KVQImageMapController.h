#pragma once

#include "features/maps/KVQImageMapDataSource.h"
#include "features/maps/KVQMapController.h"
#include "features/maps/KVQMapScrollView.h"
#include "platform/NotificationCenter.h"
#include "sync/maps/KVQMapDownloadHTTPClient.h"

namespace qh {

class EmptySetView;
class ProgressOverlay;

/// The screen of a floor plan: the tiled plan with a marker for each place of the filter, which it downloads first
/// when the device lacks its tiles. Opened for one place, it centres on it and opens its bubble; back from a page, it
/// shows what it showed.
class KVQImageMapController final : public KVQMapController,
                                    public KVQMapTilingViewDelegate,
                                    public KVQMapDownloadHttpClientDelegate {
public:
    /// Null for an oid without text.
    static std::shared_ptr<KVQImageMapController> imageMapControllerForOid(const MaybeText &mapOid);

    void parseQueryParamsAndDoSetup() override;
    void logMetricPageView() override;

    std::shared_ptr<KVQMapDataSource> mapDataSource() const override { return m_dataSource; }
    const std::shared_ptr<KVQImageMapDataSource> &dataSource() const { return m_dataSource; }
    KVQMapScrollView *mapScrollView() const { return m_mapScrollView; }
    const Location::Ptr &currentlyFocusedLocation() const { return m_currentlyFocusedLocation; }

    void cardViewButtonTapped(KVQCardViewButton *button) override;
    /// Zooms to full size and centres on the place, animated.
    void navigateToLocation(const Location::Ptr &location, Job completion);
    void navigateToLocation(const Location::Ptr &location) override { navigateToLocation(location, {}); }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void initialSetup();
    void setupMapScrollView();
    void setupMapForMapState();
    void setupShowingDetail();
    void setupNavigateToLocation();
    void buildMap();
    KVQImageMapAnnotationView *annotationViewToPresentOnMapViewLoad();
    void openAnnotationView(KVQImageMapAnnotationView *view);
    void handleFileDownloadStateChanged(const Notice &notice);
    void showUnavailable(bool unavailable);
    void didSelectSearchResult(int row) override;

    void clientDidUpdateDownloadProgress(KVQMapDownloadHTTPClient &, float progress, const QString &mapOid) override;
    void mapTileViewDidGetSingleTapAtPoint(KVQMapTilingView &, QPointF point) override;
    void mapTileViewDidGetDoubleTapAtPoint(KVQMapTilingView &, QPointF point) override;
    void mapTileViewDidGetTwoFingerTapAtPoint(KVQMapTilingView &, QPointF point) override;

    QPointer<KVQMapScrollView> m_mapScrollView;
    std::shared_ptr<KVQImageMapDataSource> m_dataSource;
    QPointer<ProgressOverlay> m_progressHUD;
    QPointer<EmptySetView> m_unavailableView;
    Location::Ptr m_currentlyFocusedLocation;
    qreal m_lastMapScrollViewZoomScale = 0;
    QPoint m_lastMapScrollViewCenterOffset;
    QSize m_lastMapScrollViewContentSize;
    Connection m_downloadObservation;
};

} // namespace qh

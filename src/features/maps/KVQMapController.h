#pragma once

#include "cards/controls/KVQCardViewButton.h"
#include "features/maps/KVQMapDataSource.h"
#include "kit/controls/SearchBar.h"
#include "kit/scrolling/TableView.h"
#include "navigation/screens/KVQViewController.h"
#include "navigation/screens/ScreenProtocols.h"

namespace qh {

/// What a map screen is doing.
enum KVQMapState {
    /// Nothing shows yet: the tiles are missing or downloading, or the geographic screen has gone.
    KVQMapStateLoading = 0,
    KVQMapStateShowingFilteredResults = 1,
    /// A search result was picked, and is being centred and opened.
    KVQMapStateShowingSearchResult = 2,
    /// The screen was left, usually for a page; when it comes back it shows what it showed.
    KVQMapStateShowingDetail = 3,
    /// It was opened for one location: it centres on it and opens its bubble.
    KVQMapStateNavigateToLocation = 4,
};

/// The map's filter buttons: all places, bookmarked ones, and those with reminders.
class KVQMapButtonOverlayView : public KVQCardViewButtonRow {
public:
    KVQMapButtonOverlayView();

    void updateStateOfAllButtons(bool active);

protected:
    void draw(QPainter &painter) override;
};

/// What the floor-plan and the geographic screen share: the map's name as the title, a location search, the filter
/// buttons floating over the map, and the map's state.
class KVQMapController : public KVQViewController,
                         public KVQAcceptsQueryParams,
                         public KVQMetricPageViewProtocol,
                         protected TableViewDataSource,
                         protected TableViewDelegate {
public:
    static constexpr int kOverlayWidth = 300;
    static constexpr int kOverlayBottomMargin = 14;

    const MaybeText &mapOid() const { return m_mapOid; }
    void setMapOid(const MaybeText &oid) { m_mapOid = oid; }
    int mapState() const { return m_mapState; }
    void setMapState(int state) { m_mapState = state; }
    int lastLocationFilter() const { return m_lastLocationFilter; }
    /// The place to centre on and open the next time the map shows.
    Location::Ptr locationToZoomToOnMapViewLoad;

    virtual std::shared_ptr<KVQMapDataSource> mapDataSource() const = 0;
    KVQMapButtonOverlayView *buttonRowInOverlayView() const { return m_buttonRowInOverlayView; }
    QWidget *buttonOverlayView() const { return m_buttonOverlayView; }
    SearchBar *searchBar() const { return m_searchBar; }
    TableView *searchResultsTableView() const { return m_searchResultsTable; }

    void setupNavigationBar();
    void setupSearch();
    void showSearch();
    void setupButtonOverlay();
    void tearDownButtonOverlay();
    /// The button of the filter is active, and only that one; filter 3 leaves all inactive.
    void updateButtonsInOverlayForFilter(int filter);

    virtual void cardViewButtonTapped(KVQCardViewButton *) {}
    virtual void navigateToLocation(const Location::Ptr &) {}

protected:
    KVQMapController();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool goBack() override;

    virtual void searchDisplayControllerDidBeginSearch();
    virtual void searchDisplayControllerWillEndSearch();
    /// A row of the results was picked.
    virtual void didSelectSearchResult(int row) = 0;
    void endSearch();
    bool isSearching() const;

    /// Where the map lies: the view under the search and the buttons.
    QWidget *mapArea() const;
    void setMapArea(QWidget *area);

    int m_lastLocationFilter = KVQLocationsFilterAll;
    int m_mapState = KVQMapStateLoading;

private:
    int numberOfRows(TableView &, int) override;
    Cell *cellForRow(TableView &table, IndexPath index) override;
    void didSelectRow(TableView &table, IndexPath index) override;
    void placeOverlay();
    void placeSearch();

    MaybeText m_mapOid;
    KVQMapButtonOverlayView *m_buttonRowInOverlayView = nullptr;
    QPointer<View> m_buttonOverlayView;
    QPointer<SearchBar> m_searchBar;
    QPointer<TableView> m_searchResultsTable;
    QPointer<QWidget> m_mapArea;
};

} // namespace qh

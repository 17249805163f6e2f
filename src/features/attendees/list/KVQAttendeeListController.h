#pragma once

#include "features/attendees/KVQAttendeeListPolicy.h"
#include "features/attendees/search/LFAttendeeSearchFirstView.h"
#include "features/attendees/search/LFAttendeeSearchNoResultsView.h"
#include "kit/Animation.h"
#include "kit/controls/SearchBar.h"
#include "lists/table_list/KVQTableViewController.h"
#include "navigation/screens/ScreenProtocols.h"

#include <QPointer>

namespace qh {

class KVQAttendeeListModel;
struct Notice;

/// A blurred stand-in row behind the landing view of a directory that is only searched.
class LFAttendeeListPlaceholderTableViewCell : public Cell {
public:
    LFAttendeeListPlaceholderTableViewCell();

    ImageView *placeholderImageView() const { return m_placeholderImageView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageView *m_placeholderImageView;
};

/// The attendee directory as a lettered list with a search bar over it. While the directory is still downloading or
/// a search found too many, a help text heads the list; a directory that is only searched lists nobody before a search.
class KVQAttendeeListController : public KVQTableViewController,
                                  public KVQAcceptsQueryParams,
                                  public KVQAttendeeListPolicyDelegate,
                                  public LFAttendeeSearchFirstViewDelegate,
                                  public LFAttendeeSearchNoResultsViewDelegate,
                                  public TableViewDataSource {
public:
    /// The help texts' keys: one size, and whether a download runs and a filter is set.
    enum HelpTextKey {
        KVQAttendeeSearchResultSizeEmpty = 2,
        KVQAttendeeSearchResultSizeNormal = 4,
        KVQAttendeeSearchResultSizeOverflow = 8,
        KVQAttendeeSearchIsSyncing = 16,
        KVQAttendeeSearchIsExecutingSearch = 32,
    };
    static constexpr int kSearchResultLimit = 500;
    /// The help text for a key, and its accessibility identifier; none for a key without text.
    static std::optional<LFLocalizationAndAccessibility> searchHelpText(int key);

    KVQAttendeeListController();
    ~KVQAttendeeListController() override;

    KVQAttendeeListModel &attendeeModel() const;
    SearchBar *searchBar() const { return m_searchBar; }
    TableView *resultsTableView() const { return m_resultsTable; }
    LFAttendeeSearchFirstView *searchFirstView() const { return m_searchFirstView; }
    /// Made on first use.
    LFAttendeeSearchNoResultsView *searchNoResultsView();

    /// The search display is up.
    bool isSearchActive() const { return m_searchActive; }
    /// It is up, and a term has been searched for.
    bool isSearching() const;
    int currentHelpTextKey() const;

    /// Loads, unless the directory is only searched and nothing is being searched for.
    void conditionallyLoadData();
    void refreshPulled();

    // KVQTableViewModelDelegate
    void tableViewModelDidFinishLoad(KVQTableViewModel &model) override;
    void tableViewModelDidError(KVQTableViewModel &model, const Error &error) override;

    // TableViewDataSource
    int numberOfSections(TableView &table) override;
    int numberOfRows(TableView &table, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QStringList sectionIndexTitles(TableView &table) override;
    int sectionForIndexTitle(TableView &table, const QString &title, int index) override;

    // TableViewDelegate
    std::optional<int> heightForRow(TableView &table, IndexPath indexPath) override;
    QWidget *viewForHeader(TableView &table, int section) override;
    std::optional<int> heightForHeader(TableView &table, int section) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

    void attendeeSearchViewDidSearchWithText(LFAttendeeSearchFirstView &view, const QString &text) override;
    void attendeeSearchNoResultsViewDoSearch(LFAttendeeSearchNoResultsView &view) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    bool isLandingShown() const;
    void configureSearch();
    void searchDisplayControllerWillBeginSearch();
    void searchBarSearchButtonClicked(const QString &text);
    void searchDisplayControllerDidEndSearch();
    void setSearchActive(bool active);
    void toggleHelpMessage();
    void showHelpMessage(const LFLocalizationAndAccessibility &message);
    void removeHelpMessage();
    void showErrorMessage(const LFLocalizationAndAccessibility &message);
    void showSearchNoResultsViewAnimated(bool animated);
    void hideSearchNoResultsViewAnimated(bool animated);
    void reportListViewed();
    void themeColorsDidChange(const Notice &notice);

    std::shared_ptr<KVQAttendeeListModel> m_model;
    QPointer<SearchBar> m_searchBar;
    QPointer<QWidget> m_tableArea;
    QPointer<TableView> m_resultsTable;
    QPointer<LFAttendeeSearchFirstView> m_searchFirstView;
    QPointer<LFAttendeeSearchNoResultsView> m_searchNoResultsView;
    /// The message's one fade: each starts where the one before it stopped, and takes it over.
    Animation m_noResultsFade;
    /// The fade that runs is taking the message away.
    bool m_noResultsLeaving = false;
    bool m_searchActive = false;
};

} // namespace qh

#pragma once

#include "events/directory/KVQEventDirectoryBaseModel.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "kit/overlays/Alert.h"
#include "kit/scrolling/TableView.h"
#include "navigation/screens/KVQViewController.h"
#include "navigation/screens/ScreenShots.h"
#include "platform/Timer.h"

namespace qh {

class KVQEventDirectoryFooterView;
class KVQMessageOverlay;
class SearchBar;

/// The app's first screen: the organiser's events on a timeline, to search, download, open and remove.
class KVQEventDirectoryController : public KVQViewController,
                                    public KVQAcceptsQueryParams,
                                    public KVQMetricPageViewProtocol,
                                    private TableViewDataSource,
                                    private TableViewDelegate,
                                    private EventDirectoryModelDelegate,
                                    public KVQEventModuleManagerDelegate {
public:
    KVQEventDirectoryController();

    bool isAppLevel() const override { return true; }
    bool hideBackButton() const override { return true; }
    void parseQueryParamsAndDoSetup() override;
    void logMetricPageView() override;

    void downloadEvent(const Event::Ptr &event, bool showActivityIndicator = false);
    void presentPasswordDialogForPrivateEvent(const Event::Ptr &event);
    void dismissPasswordDialogForPrivateEvent();

    // What the download manager reports, in EventDirectoryActions.cpp
    void eventModuleStatusUpdateForEvent(const QString &oid, float progress, ModuleStatus status) override;
    void downloadForEvent(const QString &oid, const Error &error) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool) override { m_shouldAutoLaunchEvents = false; }
    void viewDidLayoutSubviews() override;

private:
    // The list, in KVQEventDirectoryController.cpp
    int numberOfSections(TableView &) override { return m_model->numberOfSections(); }
    int numberOfRows(TableView &, int section) override { return m_model->numberOfRows(section); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QWidget *viewForHeader(TableView &, int section) override;
    QWidget *viewForFooter(TableView &, int section) override;
    std::optional<int> heightForRow(TableView &, IndexPath indexPath) override;
    std::optional<int> heightForHeader(TableView &, int section) override;
    std::optional<int> heightForFooter(TableView &, int section) override;

    bool isSearching() const override { return m_isSearching; }
    void tableViewModelDidStartLoad() override;
    void tableViewModelDidFinishLoad() override;
    void tableViewModelDidError(const MaybeError &error) override;
    void reloadTable() override { m_tableView->reloadData(); }
    void scrollToInitialPosition(const DirectoryScrollPosition &position) override;
    void showOfflineErrorImage() override { reset(); }
    void showNoResultsMessage(const LFLocalizationAndAccessibility &message) override;

    void reset();
    void revealList();
    /// The refresh button, or the Cancel that stands in its place.
    void setRightBarButtonItemEnabled(bool isEnabled);
    void updateNavigationBarTitle();
    void updateRightBarButtonItem();
    void updateSearchPlaceHolderText();
    void searchBarTextDidBeginEditing();
    void returnToListings();
    void didTapRefresh();
    void handleUserUpdated();
    void saveCurrentCenterRow();
    /// Scrolls the focused event's row to the middle. On appearing, a row not yet in the list keeps the event for the
    /// load that brings it; after a load, it is forgotten all the same.
    void scrollToSavedRow(bool animated, bool forgetsMissingRow);
    void setLoading(bool isLoading);

    // What the user does with an event, in EventDirectoryActions.cpp
    void didSelectRow(TableView &, IndexPath indexPath) override;
    bool didLongPressRow(TableView &, IndexPath indexPath) override;
    void checkAccessAndLaunchEvent(const Event::Ptr &event, const QString &password);
    void launchIfNothingElseIsGoingOn(const QString &oid);
    void setDeleteMode(bool on);
    void deleteEvent(const Event::Ptr &event);
    void didUninstall(const Event::Ptr &event);

    const std::unique_ptr<KVQEventDirectoryBaseModel> m_model = KVQEventDirectoryBaseModel::make(*this);
    TableView *m_tableView = nullptr;
    SearchBar *m_searchBar = nullptr;
    /// The last footer handed to the table.
    QPointer<KVQEventDirectoryFooterView> m_footerView;
    QPointer<KVQMessageOverlay> m_noResultsMessage;
    BarButtonItemPtr m_refreshBarButtonItem;
    AlertPtr m_passwordInputDialog;
    LFScreenShotOptions m_screenShotOptions;
    bool m_isSearching = false;
    /// Whether a download that finishes may open its event.
    bool m_shouldAutoLaunchEvents = false;
    /// From the code dialog's request until its code has been answered.
    bool m_isAskingForCode = false;
    Timer m_revealTimer;
};

} // namespace qh

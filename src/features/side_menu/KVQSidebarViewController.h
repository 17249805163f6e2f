/*
 * Declares the controller behind the side menu, which is both data source and delegate of its own
 * table. The table's sections and row counts come from the table definition, which is built from
 * the one event given at construction. Above the rows it keeps a top bar and a quick feed, with
 * separate methods that update the bar and the themes. The blur and the edge gesture tie it to a
 * sliding container, while the banner strip belongs to the tablet.
 */
#pragma once

#include "features/home/quick_feed/KVQQuickTesselModel.h"
#include "features/side_menu/KVQSidebarTableDefinition.h"
#include "kit/scrolling/TableView.h"
#include "navigation/screens/KVQViewController.h"

namespace qh {

class Button;
class KVQBlurView;
class KVQGradientView;
class KVQSidebarBannerContainerView;
class KVQSlidingViewController;

/// The open event's side menu: it slides in on a phone, and is always there on a tablet.
class KVQSidebarViewController : public KVQViewController,
                                 public KVQMetricPageViewProtocol,
                                 private TableViewDataSource,
                                 private TableViewDelegate {
public:
    explicit KVQSidebarViewController(Event::Ptr event);

    bool hideBackButton() const override { return true; }
    void logMetricPageView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfSections(TableView &) override { return int(m_tableDefinition.sections().size()); }
    // The section indexes the list directly, so it must be below the number that numberOfSections
    // gives.
    int numberOfRows(TableView &, int section) override { return m_tableDefinition.sections()[section].numberOfRows(); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QWidget *viewForHeader(TableView &, int section) override;
    std::optional<int> heightForRow(TableView &, IndexPath indexPath) override;
    void didToggleSection(int section);
    std::optional<int> heightForHeader(TableView &, int section) override;
    void didSelectRow(TableView &, IndexPath indexPath) override;

    QWidget *makeTopBar();
    QWidget *makeQuickFeed();
    void updateTopBar();
    void updateThemes();
    void addEdgeGesture();
    void showBlur(KVQSlidingViewController &container);
    void hideBlur();
    void showSettingsMenu();

    // Constant, so one controller stays with one event. It must stay declared above
    // m_tableDefinition, whose initialiser reads it: members are built in the order of their
    // declaration.
    const Event::Ptr m_event;
    KVQSidebarTableDefinition m_tableDefinition{m_event};
    std::unique_ptr<KVQQuickTesselModel> m_quickTesselModel;
    // The view pointers start as null, so code that may run before a view is made has to test for
    // that. The blur view's QPointer also turns null by itself once the view is destroyed.
    TableView *m_tableView = nullptr;
    View *m_topBar = nullptr;
    Button *m_userButton = nullptr;
    Button *m_settingsButton = nullptr;
    KVQGradientView *m_gradientView = nullptr;
    /// On a tablet.
    KVQSidebarBannerContainerView *m_bannerView = nullptr;
    /// While the menu is shown on a phone.
    QPointer<KVQBlurView> m_blurView;
    std::chrono::milliseconds m_settingsTapStartTime{};
};

} // namespace qh

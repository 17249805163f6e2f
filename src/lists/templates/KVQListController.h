#pragma once

#include "lists/table_list/KVQTableViewController.h"
#include "navigation/screens/ScreenShots.h"

namespace qh {

class KVQListView;

/// The screen of a custom list, `kv://customList?listName=…&title=…`, and the base of the template lists' screen.
class KVQListController : public KVQTableViewController,
                          public KVQAcceptsQueryParams,
                          public KVQMetricPageViewProtocol {
public:
    void parseQueryParamsAndDoSetup() override;
    void logMetricPageView() override;

    QWidget *viewForHeader(TableView &table, int section) override;
    void willDisplayCell(TableView &table, Cell *cell, IndexPath indexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    KVQListView *listView() const { return m_listView; }
    /// The route's title, or else `fallback`.
    void setTitleFromRoute(const QString &fallback);

private:
    void setBannerActive(bool isActive);

    KVQListView *m_listView = nullptr;
    LFScreenShotOptions m_screenShotOptions;
};

} // namespace qh

#pragma once

#include "features/debug/KVQDebugScreen.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/SearchBar.h"
#include "kit/scrolling/TableView.h"

#include <atomic>

namespace qh {

/// Runs typed SQL on a read-only connection of its own, on a worker: on the open event's database, or on the app's when
/// no event is open. Each result row becomes one text of "column : value" lines, with tokens and secrets masked.
class KVQDebugDatabaseQueryModel {
public:
    /// Rows past this many are read to the end of the statement, but not kept.
    static constexpr qsizetype kMostRows = 10'000;

    using Completion = std::function<void(const QStringList &results)>;

    ~KVQDebugDatabaseQueryModel() { cancel(); }

    /// Stops the query that runs, if any. The completion is called on the owner's thread, unless the query was
    /// cancelled or another has started meanwhile.
    void resultsForQuery(const QString &sql, const Owner &owner, Completion completion);
    /// Stops the running query; its completion is not called.
    void cancel();
    bool isRunning() const { return m_stop != nullptr; }

private:
    std::shared_ptr<std::atomic_bool> m_stop;
};

/// A search bar for SQL over the results.
class KVQDebugDatabaseQueryViewController : public KVQDebugScreen,
                                            protected TableViewDataSource,
                                            protected TableViewDelegate {
public:
    KVQDebugDatabaseQueryViewController();

    const QStringList &results() const { return m_results; }
    SearchBar *searchBar() const { return m_searchBar; }
    void searchBarSearchButtonClicked();
    /// Stops the query, and clears the results but not the text.
    void searchBarCancelButtonClicked();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    int numberOfRows(TableView &, int) override { return int(m_results.size()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }

private:
    void showResults(const QStringList &results);
    void setRunning(bool running);

    QPointer<SearchBar> m_searchBar;
    QPointer<TableView> m_tableView;
    QPointer<ActivityIndicator> m_spinner;
    KVQDebugDatabaseQueryModel m_model;
    QStringList m_results;
    QString m_typedText;
};

} // namespace qh

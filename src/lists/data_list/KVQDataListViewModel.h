#pragma once

#include "database/KVQDatabaseQueue.h"
#include "lists/data_list/KVQDataListItemViewModel.h"
#include "lists/filters/KVQFilterOptionViewModel.h"

namespace qh {

class KVQDataListViewModel;
class KVQListFilterViewModel;

struct KVQDataListViewModelDelegate : Delegate {
    virtual void viewModelDidStartLoading(KVQDataListViewModel &) {}
    virtual void viewModelDidFinishLoading(KVQDataListViewModel &) {}
    virtual void currentFilterOptionViewModelsDidChange(KVQDataListViewModel &) {}
};

/// Reads the rows of a data list page by page, and orders them for its container.
///
/// A page starts at the sort key of the row that it follows, so its cost does not grow with the scrolled distance.
/// Make it with `std::make_shared`. All but the making of rows happens on the main thread, completions included.
class KVQDataListViewModel : public LFDataSourceContainerDatasource,
                             public std::enable_shared_from_this<KVQDataListViewModel> {
public:
    enum class Command { Reload, PageBelow, PageAbove };
    enum class ListMode {
        /// The screen keeps only the latest rows.
        Windowed,
        Paged,
        /// The first query of a load that fills a page does not end it: one more always follows.
        Unbounded,
    };
    using Completion = std::function<void(const DataListRows &rows)>;

    /// The rows that one query reads, and that a page holds at least unless the list ends.
    static constexpr int kPageSize = 100;

    KVQDataListViewModel(std::shared_ptr<KVQDataListModel> model, KVQDatabaseQueue dbQueue);

    const std::shared_ptr<KVQDataListModel> &model() const { return m_model; }
    const KVQDatabaseQueue &dbQueue() const { return m_dbQueue; }
    void setDelegate(KVQDataListViewModelDelegate *delegate) { m_delegate = delegate; }
    virtual ListMode listMode() const { return ListMode::Paged; }

    /// Whether its screen is visible.
    bool isActive() const { return m_isActive; }
    void setActive(bool isActive) { m_isActive = isActive; }

    // One load runs at a time. Another that is asked for meanwhile is dropped, and never completes.

    /// Reads the first page, or the one beyond the anchor.
    void reloadViewModelRelativeToItemViewModel(const DataListRowPtr &anchor, Command command, Completion completion);
    /// Reads these rows again. Those that are gone, or filtered out, are left out.
    void refreshUniqueIdentifiers(QStringList identifiers, Completion completion);
    bool isDataLoading() const { return m_isDataLoading; }
    bool hasMoreRecordsBelow() const { return m_hasMoreRecordsBelow; }
    bool hasMoreRecordsAbove() const { return m_hasMoreRecordsAbove; }
    /// Whether the filtered list has a row. It waits for the database.
    bool hasResults() const;

    const FilterOptions &availableFilterOptionViewModels() const { return m_availableFilterOptions; }
    void setAvailableFilterOptionViewModels(const FilterOptions &options) { m_availableFilterOptions = options; }
    const FilterOptions &currentFilterOptionViewModels() const { return m_currentFilterOptions; }
    /// Restricts the list by the options' present values, and tells the delegate.
    void setCurrentFilterOptionViewModels(const FilterOptions &options);
    /// The first current option, unless that is "All"; else null.
    FilterOptionPtr appliedFilter() const;
    bool isFilterApplied() const { return appliedFilter() != nullptr; }
    /// For a new filter screen. Only the current option, or else the first, stays selected.
    std::shared_ptr<KVQListFilterViewModel> filterListViewModel();

    bool isItemBeforeItem(const LFDataSourceItem &item, const LFDataSourceItem &other) const override;
    bool isSectionBeforeSection(const LFDataSourceSection &section, const LFDataSourceSection &other) const override;
    bool hasConsistentItemOrder() const override { return true; }

protected:
    /// Makes the row of a result, whose columns are texts and lack those that are NULL; null skips it. It runs on a
    /// worker, inside a job of the database queue.
    virtual DataListRowPtr sectionItemViewModelWithResultDictionary(const Value::Object &columns) const = 0;
    /// What restricts every query; by default the model's.
    virtual LFSQLPredicates filterPredicates() const { return m_model->filterPredicates; }

private:
    struct Query {
        QString sql;
        Value::Object parameters;
    };
    struct Page {
        DataListRows rows;
        bool isLast = false;
    };
    using Reader = std::function<Page(KVQDatabase &)>;

    Query pageQuery(const DataListRowPtr &anchor, PagingDirection direction) const;
    std::optional<LFSQLColumnPredicate>
    pagingPredicateStartingWithItemViewModel(const KVQDataListSectionItemViewModel &anchor,
                                             const LFSQLOrderByTerm &term) const;
    /// Runs the reader on the database queue, and hands its page over on the main thread.
    void load(Reader reader, std::function<void(const Page &)> completion);

    // On the database queue.
    /// Queries until a page is full or the list ends; `readsOn` has the first full query followed by another anyway.
    Page readPage(KVQDatabase &db, const Query &query, bool readsOn, const DataListRowPtr &anchor,
                  PagingDirection direction) const;
    /// Appends the rows of the results, and answers how many results there were.
    int readRows(KVQDatabase &db, const Query &query, DataListRows &rows) const;

    const std::shared_ptr<KVQDataListModel> m_model;
    const KVQDatabaseQueue m_dbQueue;
    DelegateRef<KVQDataListViewModelDelegate> m_delegate;
    FilterOptions m_availableFilterOptions;
    FilterOptions m_currentFilterOptions;
    bool m_isActive = false;
    bool m_isDataLoading = false;
    bool m_hasMoreRecordsBelow = true;
    bool m_hasMoreRecordsAbove = true;
};

} // namespace qh

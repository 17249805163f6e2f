#pragma once

#include "features/schedule/list/KVQScheduleListItemViewModel.h"
#include "lists/data_list/KVQDataListController.h"

namespace qh {

/// The list of one day. It follows syncs and changes to the personal schedule without losing its place.
class KVQScheduleListController : public KVQDataListController {
public:
    /// The view model is a `KVQScheduleListViewModel`.
    using KVQDataListController::KVQDataListController;

protected:
    bool shouldShowFilterBar() const override { return false; }
    ProgressOverlay *generateProgressHUD() override;
    void viewDidLoad() override;
    void viewModelDidFinishLoading(KVQDataListViewModel &viewModel) override;
    void currentFilterOptionViewModelsDidChange(KVQDataListViewModel &viewModel) override;
    /// A row whose add or removal is running takes no taps.
    bool shouldSelectRow(TableView &, IndexPath indexPath) override;

    /// A session's row has been put on the personal schedule or taken off it.
    virtual void rowDidChangeSchedule(KVQScheduleListItemViewModel &) {}
    virtual void scheduleItemsDidChange(const Value::Object &change);
    /// Whether a row stays although the database no longer lists it. Such a row is off the schedule.
    virtual bool keepsRow(const KVQScheduleListItemViewModel &) const { return false; }
    /// Brings the rows into line with the database, after the load that is running. The rows that change or go move,
    /// unless the list is being left.
    void refreshRows(bool animated = true);

private:
    void showRowsWithIdentifiers(const QStringList &identifiers, bool animated);

    bool m_needsReload = false;
    bool m_needsRefresh = false;
};

class KVQActivitiesListController : public KVQScheduleListController {
public:
    using KVQScheduleListController::KVQScheduleListController;

protected:
    QWidget *generateEmptyStateView() override;
};

/// A session that is removed here keeps its row until the list is left, so that a slip can be undone.
class KVQMyScheduleListController : public KVQScheduleListController {
public:
    using KVQScheduleListController::KVQScheduleListController;

protected:
    QWidget *generateEmptyStateView() override;
    void viewDidDisappear(bool animated) override;
    void rowDidChangeSchedule(KVQScheduleListItemViewModel &row) override;
    void scheduleItemsDidChange(const Value::Object &change) override;
    bool keepsRow(const KVQScheduleListItemViewModel &row) const override;

private:
    /// The sessions removed while the list was in sight. Leaving empties it at once, as answers to the database
    /// may come after the list is back.
    QSet<QString> m_removedActivityOids;
};

} // namespace qh

/*
 * Keeps the loaded rows of a list in step with the database. A change notification updates the
 * rows it names in place, while a sync leads through refreshRows to showRowsWithIdentifiers, which
 * compares the database's identifiers with the rows shown. What can't be done while a load runs is
 * noted in two flags that viewModelDidFinishLoading picks up. The personal list adds a set of
 * removed sessions, filled by rowDidChangeSchedule and read by keepsRow, which holds their rows
 * until the list disappears.
 */
#include "features/schedule/list/KVQScheduleListController.h"

#include "features/schedule/list/KVQScheduleListViewCell.h"
#include "features/schedule/list/KVQScheduleListViewModel.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/event/Event.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/NotificationCenter.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

using Row = KVQScheduleListItemViewModel;

QWidget *emptyState(const QString &imageName, const LFLocalizationAndAccessibility &message) {
    auto *view = new KVQDataListEmptyStateView;
    view->imageView()->setImage(lf_bundleImageNamed(imageName));
    lf_applyLocalizationAndAccessibility(view->messageLabel(), message);
    return view;
}

} // namespace

// A day is read in a few milliseconds; a spinner would only flash.
ProgressOverlay *KVQScheduleListController::generateProgressHUD() {
    return nullptr;
}

void KVQScheduleListController::viewDidLoad() {
    KVQDataListController::viewDidLoad();
    tableView()->setEstimatedRowHeight(88);
    for (const QString &layout : {kScheduleViewCellWithImage, kScheduleViewCellNoImage})
        tableView()->registerCell<KVQScheduleListViewCell>(layout);
    notifications().observe(kChangeNotificationScheduleItems, this,
                            [this](const Notice &notice) { scheduleItemsDidChange(notice.userInfo); });
    notifications().observe({kKVQDownSyncSuceeded, kKVQUserAggregateReloaded}, this,
                            [this](const Notice &) { refreshRows(); });
}

void KVQScheduleListController::viewModelDidFinishLoading(KVQDataListViewModel &viewModel) {
    KVQDataListController::viewModelDidFinishLoading(viewModel);
    // Each flag is cleared before its call, so that one set again during the call survives. If
    // reloadData starts a load, the refresh finds it running and waits for the next finish.
    if (std::exchange(m_needsReload, false))
        reloadData();
    if (std::exchange(m_needsRefresh, false))
        refreshRows();
}

bool KVQScheduleListController::shouldSelectRow(TableView &, IndexPath indexPath) {
    const auto row =
        std::dynamic_pointer_cast<KVQScheduleListItemViewModel>(sectionItemViewModelForIndexPath(indexPath));
    return !row || !row->isCommandExecuting();
}

void KVQScheduleListController::currentFilterOptionViewModelsDidChange(KVQDataListViewModel &viewModel) {
    // Asked before reloadData, so it tells of a load that began under the former filter and whose
    // rows must be replaced once it ends.
    m_needsReload = viewModel.isDataLoading();
    reloadData();
}

void KVQScheduleListController::scheduleItemsDidChange(const Value::Object &change) {
    const QList<ScheduleRowPtr> rows = dataSourceContainer().items<Row>();
    // Removals go first, so a session in both lists, taken off and put on again, ends with its new
    // item.
    for (const QString &key : {kChangeNotificationRemovedOids, kChangeNotificationUpdatedOids}) {
        for (const Value &entry : change.value(key).toArray()) {
            const QString activityOid = entry[kChangeNotificationActivityOid].toText();
            // Meetings have rows with an empty activity oid, so an empty one from the notification
            // could match one of them, hence the test below.
            const auto row = std::ranges::find(rows, activityOid, &Row::activityOid);
            if (activityOid.isEmpty() || row == rows.end())
                continue;
            const bool isRemoved = key == kChangeNotificationRemovedOids;
            (*row)->setScheduleItemOid(isRemoved ? QString() : entry[kChangeNotificationScheduleItemOid].toText());
            rowDidChangeSchedule(**row);
        }
    }
    // The rows that are on their way were read before this change.
    m_needsRefresh |= viewModel()->isDataLoading();
}

// The answer comes by callback, and a load may have begun by then, so showRowsWithIdentifiers
// checks for one itself.
void KVQScheduleListController::refreshRows(bool animated) {
    static_cast<const KVQScheduleListViewModel &>(*viewModel())
        .fetchUniqueIdentifiers(guarded(this, [this, animated](const QStringList &identifiers) {
            showRowsWithIdentifiers(identifiers, animated);
        }));
}

void KVQScheduleListController::showRowsWithIdentifiers(const QStringList &identifiers, bool animated) {
    if (viewModel()->isDataLoading()) {
        m_needsRefresh = true;
        return;
    }
    const QList<ScheduleRowPtr> rows = dataSourceContainer().items<Row>();
    // With more records below, only as many identifiers count as there are rows. With 50 rows of
    // 200, the first 50 are wanted, and if one session has gone, the former 51st is among them. A
    // list loaded to its end takes all, new ones included.
    const QStringList wanted = viewModel()->hasMoreRecordsBelow() ? identifiers.mid(0, rows.size()) : identifiers;
    const QSet<QString> listed(wanted.begin(), wanted.end());
    QStringList gone;
    for (const ScheduleRowPtr &row : rows) {
        if (listed.contains(row->uniqueIdentifier()))
            continue;
        // A row read just before its removal arrives still scheduled.
        if (keepsRow(*row))
            row->setScheduleItemOid({});
        else
            gone.append(row->uniqueIdentifier());
    }
    reloadRowsWithUniqueIdentifiers(wanted, gone, animated);
}

QWidget *KVQActivitiesListController::generateEmptyStateView() {
    if (viewModel()->isFilterApplied())
        return emptyState(u"list-filter/filter-empty.png"_s, {QuillhavenStrings::ScheduleNoFilterResultsString(), {}});
    return emptyState(u"list-filter/schedule-empty.png"_s,
                      LFLocalizationAndAccessibilityManager::ScheduleNoResultsString());
}

QWidget *KVQMyScheduleListController::generateEmptyStateView() {
    const QString imageName = u"list-filter/myschedule-empty.png"_s;
    if (const Event::Ptr event = Event::selectedEvent(); event && event->disableAddToSchedule())
        return emptyState(imageName, {QuillhavenStrings::MyScheduleNoResultsStringAddingDisabled(), {}});
    return emptyState(imageName, LFLocalizationAndAccessibilityManager::ScheduleMyScheduleEmptySet());
}

void KVQMyScheduleListController::viewDidDisappear(bool animated) {
    KVQScheduleListController::viewDidDisappear(animated);
    // Cleared before the refresh, so that keepsRow no longer holds the removed sessions and they
    // are counted as gone.
    m_removedActivityOids.clear();
    refreshRows(false);
}

// A session that is added again has a new entry, which takes the row over.
void KVQMyScheduleListController::rowDidChangeSchedule(Row &row) {
    if (row.scheduleItemOid().isEmpty()) {
        // A removal that arrives while the list isn't active was not made here, so its row may go
        // with the next refresh.
        if (viewModel()->isActive())
            m_removedActivityOids.insert(row.activityOid);
        return;
    }
    m_removedActivityOids.remove(row.activityOid);
    // The row still bears the identifier of the removed entry. Without the new one, the next
    // comparison would take this row for one the database no longer lists.
    row.setUniqueIdentifier(row.scheduleItemOid());
    dataSourceContainer().refreshIndexPaths();
}

void KVQMyScheduleListController::scheduleItemsDidChange(const Value::Object &change) {
    // The base updates the rows first, which fills the set that keepsRow reads during the refresh.
    // The refresh also brings in sessions added elsewhere, which have no row for the base to
    // update.
    KVQScheduleListController::scheduleItemsDidChange(change);
    refreshRows();
}

bool KVQMyScheduleListController::keepsRow(const Row &row) const {
    return m_removedActivityOids.contains(row.activityOid);
}

} // namespace qh

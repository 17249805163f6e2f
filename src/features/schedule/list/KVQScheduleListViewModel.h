#pragma once

#include "features/schedule/days/KVQDayFilterViewModel.h"
#include "features/schedule/list/KVQScheduleListModel.h"
#include "lists/data_list/KVQDataListViewModel.h"

namespace qh {

/// The row layouts, with a picture at the trailing edge and without one.
inline const QString kScheduleViewCellWithImage = u"ScheduleListViewCellWithImage"_s;
inline const QString kScheduleViewCellNoImage = u"ScheduleListViewCellNoImage"_s;

/// The rows of one day by the hour, or those of a bucket by the day. Without a day it lists everything.
class KVQScheduleListViewModel : public KVQDataListViewModel {
public:
    KVQScheduleListViewModel(std::shared_ptr<KVQScheduleListModel> model, KVQDatabaseQueue dbQueue,
                             std::optional<KVQDayFilterViewModel> day, bool addToScheduleEnabled);

    const std::optional<KVQDayFilterViewModel> &dayViewModel() const { return m_day; }
    /// Finds out on a worker which rows the list has now, in order. The completion runs on the main thread.
    void fetchUniqueIdentifiers(std::function<void(const QStringList &)> completion) const;

    LFDataSourceSectionPtr sectionForItem(const LFDataSourceItemPtr &item) override;

protected:
    DataListRowPtr sectionItemViewModelWithResultDictionary(const Value::Object &columns) const override;
    LFSQLPredicates filterPredicates() const override;

private:
    const std::optional<KVQDayFilterViewModel> m_day;
    const bool m_addToScheduleEnabled;
};

} // namespace qh

#pragma once

#include "features/schedule/list/KVQScheduleListViewModel.h"
#include "lists/LFViewModel.h"
#include "model/event/Event.h"
#include "platform/Owner.h"

namespace qh {

/// One tab of the schedule: the days that it offers, its filter, and the list of each day.
class KVQScheduleViewModel : public LFViewModel {
public:
    KVQScheduleViewModel(std::shared_ptr<KVQScheduleListModel> model, Event::Ptr event);

    const Event::Ptr &event() const { return m_event; }
    const KVQDatabaseQueue &dbQueue() const { return m_dbQueue; }
    /// As of the last load: the event's days, between the buckets that have rows.
    const DayFilters &dayFilterViewModels() const { return m_days; }
    /// The entry that includes the date, or else the nearest. Nothing for an invalid date.
    std::optional<KVQDayFilterViewModel> dayForDate(QDate date) const;
    std::shared_ptr<KVQScheduleListViewModel>
    listViewModelWithDayViewModel(const std::optional<KVQDayFilterViewModel> &day) const;

    // Every day's list starts with these.
    FilterOptions availableFilterOptionViewModels;
    FilterOptions currentFilterOptionViewModels;
    /// Gives the value to the filter that a route knows by this name, and answers that filter; null for none.
    FilterOptionPtr setFilter(const QString &name, const Value &value);

protected:
    LFTaskPtr loadTask() override;

private:
    void followUser();

    const std::shared_ptr<KVQScheduleListModel> m_model;
    const Event::Ptr m_event;
    const KVQDatabaseQueue m_dbQueue;
    DayFilters m_days;
    Lifetime m_lifetime;
};

/// All sessions, with their five filters.
struct KVQActivitiesViewModel : KVQScheduleViewModel {
    explicit KVQActivitiesViewModel(Event::Ptr event);
};

struct KVQMyScheduleViewModel : KVQScheduleViewModel {
    explicit KVQMyScheduleViewModel(Event::Ptr event);
};

} // namespace qh

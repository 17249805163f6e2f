/*
 * Works out which days a schedule tab offers and makes the list view model for each. loadTask
 * builds the days from the event's dates, drops the buckets without rows and publishes the result,
 * which dayForDate then searches. The filter options are handed to each list as it is made, so a
 * change to them reaches later lists only. All lists share one list model, whose user ident
 * followUser keeps current.
 */
#include "features/schedule/screens/KVQScheduleViewModel.h"

#include "database/DatabaseContexts.h"
#include "foundation/OutsideValues.h"
#include "lists/filters/FilterOptions.h"
#include "model/users/User.h"
#include "platform/NotificationCenter.h"

namespace qh {
namespace {

using Kind = KVQDayFilterViewModel::Kind;

/// Whatever the user's filter is.
bool dayViewModelHasResults(const KVQDayFilterViewModel &day, const KVQScheduleListModel &model,
                            const KVQDatabaseQueue &queue) {
    const LFSQLPredicates predicates{day.filterPredicateWithModel(model)};
    const QString sql = model.sqlGenerator.selectStatementWithLimitedColumns({LFSQLColumnCount()}, predicates);
    // Without a database queue the answer is no, so both buckets are dropped.
    return queue && queue.inDatabase([&](KVQDatabase &db) {
        return db.valueForQuery(sql, model.parametersForPredicates(predicates)).toInteger() > 0;
    });
}

} // namespace

// m_dbQueue is looked up by the oid of m_event, the parameter having been moved from by then.
// Members are initialised in the order of their declaration, so m_event has to stay declared
// before m_dbQueue.
KVQScheduleViewModel::KVQScheduleViewModel(std::shared_ptr<KVQScheduleListModel> model, Event::Ptr event)
    : m_model(std::move(model)), m_event(std::move(event)),
      m_dbQueue(LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(m_event->oid).queue) {
    followUser();
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, Owner(m_lifetime).onMainThread(),
                            [this](const Notice &) { followUser(); });
}

void KVQScheduleViewModel::followUser() {
    const auto user = m_event->user();
    m_model->setUserIdent(user ? user->ident() : std::nullopt);
}

std::optional<KVQDayFilterViewModel> KVQScheduleViewModel::dayForDate(QDate date) const {
    if (m_days.isEmpty() || !date.isValid())
        return std::nullopt;
    const auto day = std::ranges::find_if(m_days, [date](const auto &entry) { return entry.includesDate(date); });
    if (day != m_days.end())
        return *day;
    // Reached when no entry includes the date, for example when a bucket was dropped. With entries
    // for the 3rd to the 5th, the 1st gives the 3rd and the 9th gives the 5th. This relies on the
    // entries being in order of date.
    return date < m_days.first().date ? m_days.first() : m_days.last();
}

std::shared_ptr<KVQScheduleListViewModel>
KVQScheduleViewModel::listViewModelWithDayViewModel(const std::optional<KVQDayFilterViewModel> &day) const {
    const auto list =
        std::make_shared<KVQScheduleListViewModel>(m_model, m_dbQueue, day, !m_event->disableAddToSchedule());
    list->setAvailableFilterOptionViewModels(availableFilterOptionViewModels);
    list->setCurrentFilterOptionViewModels(currentFilterOptionViewModels);
    return list;
}

FilterOptionPtr KVQScheduleViewModel::setFilter(const QString &name, const Value &value) {
    for (const FilterOptionPtr &option : std::as_const(availableFilterOptionViewModels)) {
        const MaybeText &parameterName = option->filterOptionModel().parameterName;
        if (parameterName && parameterName->compare(name, Qt::CaseInsensitive) == 0) {
            // The value is set on the option object that the available list also holds, so it
            // stays there after another filter is chosen. The option becomes the only current one.
            option->setFilterValue(value);
            currentFilterOptionViewModels = {option};
            return option;
        }
    }
    return nullptr;
}

LFTaskPtr KVQScheduleViewModel::loadTask() {
    // The organiser's dates, which a sync brings back as they were written. Sessions after the last day offered are
    // in the after bucket.
    const auto start = outside::dateWithin(m_event->startDate), end = outside::dateWithin(m_event->endDate);
    const QDate first = start ? start->date() : deviceToday();
    // An end before the start gives a single day, as does a missing end, and a distant end is cut
    // off at the limit. With a limit of 5 days and a start on the 10th, an end on the 20th becomes
    // the 14th, and one on the 8th becomes the 10th. The limit must be at least 1 for std::clamp
    // to be valid.
    const QDate last = end ? std::clamp(end->date(), first, first.addDays(Event::kMostDaysOffered - 1)) : first;
    // The block works on its own copy of the list model, so a change of user in followUser does
    // not alter the model while the rows are being counted.
    return LFTask::taskWithBlock([this, first, last, model = *m_model, queue = m_dbQueue,
                                  publish = publisher()](const Value &) {
        // An event from the 10th to the 12th gives a before bucket dated the 9th, the three days,
        // and an after bucket dated the 13th, which keeps the entries in order of date.
        DayFilters days{{Kind::BeforeBucket, first.addDays(-1)}};
        for (QDate date = first; date <= last; date = date.addDays(1))
            days.append({Kind::EventDay, date});
        days.append({Kind::AfterBucket, last.addDays(1)});
        // Only the buckets are tested for rows; the event's own days stay even when they are
        // empty.
        days.removeIf([&](const auto &day) { return day.isBucket() && !dayViewModelHasResults(day, model, queue); });
        publish([this, days] { m_days = days; });
        return Value();
    });
}

KVQActivitiesViewModel::KVQActivitiesViewModel(Event::Ptr event)
    : KVQScheduleViewModel(std::make_shared<KVQActivityListModel>(), std::move(event)) {
    // The same object is the current filter and the first choice on offer, so its selected state
    // holds for both.
    const auto fullSchedule = std::make_shared<KVQFullFilterOptionViewModel>();
    fullSchedule->selectFilterOption();
    currentFilterOptionViewModels = {fullSchedule};
    availableFilterOptionViewModels = {
        fullSchedule,
        std::make_shared<KVQBookmarkedFilterOptionViewModel>(),
        std::make_shared<KVQSpeakerFilterOptionViewModel>(dbQueue()),
        std::make_shared<KVQTrackFilterOptionViewModel>(dbQueue()),
        std::make_shared<KVQTagFilterOptionViewModel>(dbQueue()),
    };
}

KVQMyScheduleViewModel::KVQMyScheduleViewModel(Event::Ptr event)
    : KVQScheduleViewModel(std::make_shared<KVQMyScheduleListModel>(), std::move(event)) {}

} // namespace qh

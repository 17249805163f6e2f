/*
 * Holds the day of the agenda now on show, and a cache of days loaded before. A date is turned
 * into a day index, the index finds a cached map or runs a query, and a notification follows each
 * load. The map sorts its entries and groups them by hour and quarter. The cache and the current
 * day share the same map object, so the slots a user has opened are still open on return to a day
 * that is still cached.
 */
#include "features/agenda/KVQMyScheduleModel.h"

#include "model/event/Event.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

#include <algorithm>

namespace qh {
namespace {

// Event-local times are carried as UTC, so the UTC date is the event's day. The pattern is that
// ISO date and a '%', which matches any time within it.
KVQMyScheduleItem::List itemsOfDay(const QDateTime &day) {
    return KVQMyScheduleItem::accessibleItems(u"SELECT * FROM schedule_items WHERE start_datetime LIKE :day"_s,
                                              {{"day", QString(day.toUTC().date().toString(Qt::ISODate) + u'%')}});
}

// Weighs a day against the limit of 15: seven days of up to 20 entries fit (14), or three of up to
// 50 (12), or two larger ones (12).
int cacheCost(qsizetype itemCount) {
    return itemCount <= 20 ? 2 : itemCount <= 50 ? 4 : 6;
}

} // namespace

KVQMyScheduleDayMap::KVQMyScheduleDayMap(KVQMyScheduleItem::List items) : m_items(std::move(items)) {
    // Entries with the same start keep the order of the query. Those without a start compare as
    // less than any date and come first.
    std::ranges::stable_sort(m_items, std::less(), &KVQMyScheduleItem::startDatetime);
    for (const auto &item : std::as_const(m_items)) {
        // 10:50 goes to hour 10, quarter 50 / 15 = 3. An entry without a start goes to the first
        // slot of the day.
        const QTime start = item.startDatetime ? item.startDatetime->toUTC().time() : QTime(0, 0);
        m_hours[start.hour()][start.minute() / 15].append(item);
    }
}

// With entries at 9, 11 and 14, hour 14 gives 2, and so does hour 12, which has none.
int KVQMyScheduleDayMap::countOfItemContainingIndexesBeforeIndex(int hour) const {
    return int(std::distance(m_hours.begin(), m_hours.lowerBound(hour)));
}

// The new aggregate is read on a later turn, and the day is announced once more after that.
KVQMyScheduleModel::KVQMyScheduleModel() {
    notifications().observe(kKVQUserAggregateReloaded, this, [this](const Notice &) {
        mainQueue().async(this, [this] {
            reloadItemsForCurrentlySelectedDate();
            mainQueue().async(this, [this] { notifyDidReload(); });
        });
    });
}

void KVQMyScheduleModel::notifyDidReload() {
    notifications().post(kKVQMyScheduleModelDidReloadNotification, {}, this);
}

QDateTime KVQMyScheduleModel::dateForIndex(int index) {
    const auto event = Event::selectedEvent();
    // Without a start date for the event, today counts as day 0.
    return (event && event->startDate ? *event->startDate : KVQDateHelper::convertToLocal(Clock::now())).addDays(index);
}

int KVQMyScheduleModel::indexForDate(const QDateTime &date) {
    const qint64 days = dateForIndex(0).toUTC().date().daysTo(date.toUTC().date());
    // In an event of three days, a date five days after the start gives 2, and one before it gives
    // 0. The number of days is at least 1, so the upper bound cannot fall below the lower.
    return int(std::clamp<qint64>(days, 0, numberOfDaysInEvent() - 1));
}

int KVQMyScheduleModel::numberOfDaysInEvent() {
    const auto event = Event::selectedEvent();
    return event ? std::max(1, event->eventLengthInDays()) : 1;
}

void KVQMyScheduleModel::loadScheduleItemsForIndex(int index, bool isToday, bool forceReload) {
    if (const DayMapPtr *cached = forceReload ? nullptr : m_dayMapsCache.object(index)) {
        m_currentDayMap = *cached;
    } else {
        m_currentDayMap = std::make_shared<KVQMyScheduleDayMap>(itemsOfDay(dateForIndex(index)));
        m_currentDayMap->index = index;
        // The cache owns only this copy of the pointer, so a day that it drops lives on while it
        // is the current one. A forced reload puts a new map in place of the old, with no slots
        // opened.
        m_dayMapsCache.insert(index, new DayMapPtr(m_currentDayMap), cacheCost(m_currentDayMap->allItems().size()));
    }
    // Set on cached maps too, since the day may have changed since they were loaded.
    m_currentDayMap->isToday = isToday;
    notifyDidReload();
}

void KVQMyScheduleModel::loadScheduleItemsForDate(const QDateTime &date, bool forceReload) {
    const QDate today = KVQDateHelper::convertToLocal(Clock::now()).date();
    loadScheduleItemsForIndex(indexForDate(date), date.toUTC().date() == today, forceReload);
}

void KVQMyScheduleModel::reloadItemsForCurrentlySelectedDate() {
    forgetCachedDays();
    // Before any load there is no current map, and day 0 is loaded.
    loadScheduleItemsForIndex(m_currentDayMap ? m_currentDayMap->index : 0, m_currentDayMap && m_currentDayMap->isToday,
                              true);
}

} // namespace qh

#pragma once

#include "features/agenda/KVQMyScheduleItem.h"
#include "platform/Text.h"

#include <QCache>
#include <QMap>
#include <QObject>

#include <set>

namespace qh {

/// Posted after every load of a day. The sender is the model.
inline const QString kKVQMyScheduleModelDidReloadNotification = u"KVQMyScheduleModelDidReloadNotification"_s;

/// One day's entries by the quarter hour in which they start.
class KVQMyScheduleDayMap {
public:
    struct Slot {
        int hour = 0;
        int quarter = 0;

        friend auto operator<=>(const Slot &, const Slot &) = default;
    };

    explicit KVQMyScheduleDayMap(KVQMyScheduleItem::List items = {});

    /// The day of the event, from 0.
    int index = 0;
    bool isToday = false;
    /// Those whose stack of cards the user has opened.
    std::set<Slot> expandedSlots;

    /// The earliest first.
    KVQMyScheduleItem::List itemsAt(Slot slot) const { return m_hours.value(slot.hour).value(slot.quarter); }
    /// The hours, ascending.
    QList<int> indexesWithItems() const { return m_hours.keys(); }
    int countOfItemContainingIndexesBeforeIndex(int hour) const;
    const KVQMyScheduleItem::List &allItems() const { return m_items; }

private:
    KVQMyScheduleItem::List m_items;
    QMap<int, QMap<int, KVQMyScheduleItem::List>> m_hours;
};

/// Loads the user's agenda a day at a time, and keeps the recent days. Dates are in event-local time.
class KVQMyScheduleModel : public QObject {
public:
    using DayMapPtr = std::shared_ptr<KVQMyScheduleDayMap>;

    KVQMyScheduleModel();

    static QDateTime dateForIndex(int index);
    /// A date outside the event gives its nearest day.
    static int indexForDate(const QDateTime &date);
    static int numberOfDaysInEvent();

    /// Null until a day has been loaded.
    const DayMapPtr &currentDayMap() const { return m_currentDayMap; }

    void loadScheduleItemsForIndex(int index, bool isToday, bool forceReload);
    void loadScheduleItemsForDate(const QDateTime &date, bool forceReload);
    /// Forgets the other days too, since an entry may have moved between them.
    void reloadItemsForCurrentlySelectedDate();
    /// Makes every day be read anew when it is next loaded.
    void forgetCachedDays() { m_dayMapsCache.clear(); }
    void notifyDidReload();

private:
    static constexpr int kCacheCostLimit = 15;

    QCache<int, DayMapPtr> m_dayMapsCache{kCacheCostLimit};
    DayMapPtr m_currentDayMap;
};

} // namespace qh

/*
 * Turns a batch of presence records into table rows. A worker looks up each record's attendee in
 * the selected event's store, derives a range from the signal, sorts, and hands the finished list
 * to the main thread. The worker uses captured copies and its own list, while the load counters
 * and the shown list change on the main thread alone and so need no lock. The table methods read
 * whichever list was taken last, so the caller has to reload the table from the completion.
 */
#include "features/attendees/nearby/KVQAttendeeNearbyModel.h"

#include "database/DatabaseContexts.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "nearby/presence/KVQNearbyAttendeePresence.h"

namespace qh {
namespace {

constexpr double kNoReading = 127;

} // namespace

unsigned KVQAttendeeNearbyModel::attendeeRangeForProximity(double rssi) {
    // Must come first: 127 is above -54 and would otherwise count as the nearest range.
    if (rssi == kNoReading)
        return 3;
    // Both bounds are inclusive: -54 gives 1, -55 and -69 give 2, -70 gives 3.
    return rssi >= -54 ? 1 : rssi >= -69 ? 2 : 3;
}

KVQAttendeeNearbyModel::KVQAttendeeNearbyModel(TableView &target) {
    KVQAttendeeListItem::registerTableCellWithTableView(target);
}

void KVQAttendeeNearbyModel::loadWithPresence(std::shared_ptr<KVQPresence> presence, Job completion) {
    // Read before the worker starts, so that one load keeps to one event even if the selection
    // changes meanwhile.
    const MaybeText eventOid = Event::selectedEventOid();
    // Numbers start at 1, above the initial m_latestTaken of 0, so the first load to end is taken.
    const quint64 load = ++m_loadsAsked;
    globalQueue().async([this, owner = Owner(m_lifetime).onMainThread(), presence = std::move(presence), eventOid, load,
                         completion = std::move(completion)] {
        QList<std::shared_ptr<KVQAttendeeListItem>> items;
        const Value::Array records = presence ? presence->mostRecentPresenceObjects() : Value::Array();
        const KVQDatabaseQueue attendees =
            LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(eventOid).queue;
        for (const Value &value : records) {
            const Value::Object record = value.asObject().value_or(Value::Object());
            // Sightings made at another event are skipped, and without a selected event or a store
            // the list ends up empty.
            if (!eventOid || nearbyAttendeeEventOid(record) != *eventOid || !attendees)
                continue;
            const Attendee::Ptr attendee = Attendee::findInDatabaseQueue(attendees, nearbyAttendeeOid(record));
            if (!attendee)
                continue;
            auto item = std::make_shared<KVQAttendeeListItem>(*attendee);
            item->attendeeRange = attendeeRangeForProximity(nearbyAttendeeProximity(record));
            items.append(item);
        }
        // Nearest range first, then by name within a range. The comparison is case-sensitive, so
        // "Zoe" comes before "adam".
        std::stable_sort(items.begin(), items.end(), [](const auto &left, const auto &right) {
            if (left->attendeeRange != right->attendeeRange)
                return left->attendeeRange < right->attendeeRange;
            return left->displayName().compare(right->displayName(), Qt::CaseSensitive) < 0;
        });
        owner.run([this, items, load, completion] {
            // The workers may end in another order than the loads were asked in.
            if (load > m_latestTaken) {
                // If load 2 ends before load 1, this becomes 2 and load 1 then fails the test,
                // leaving the newer list in place.
                m_latestTaken = load;
                m_attendees = items;
            }
            if (completion)
                completion();
        });
    });
}

std::shared_ptr<KVQAttendeeListItem> KVQAttendeeNearbyModel::itemAtIndexPath(IndexPath indexPath) const {
    // QList::value gives a null item for a row outside the list, which callers have to check for.
    return m_attendees ? m_attendees->value(indexPath.row) : nullptr;
}

int KVQAttendeeNearbyModel::numberOfRows(TableView &, int) {
    return m_attendees ? int(m_attendees->size()) : 0;
}

Cell *KVQAttendeeNearbyModel::cellForRow(TableView &table, IndexPath indexPath) {
    const std::shared_ptr<KVQAttendeeListItem> item = itemAtIndexPath(indexPath);
    if (!item)
        return nullptr;
    auto *cell = static_cast<KVQAttendeeListCell *>(item->createCellForRowAtIndexPath(table));
    cell->setAttendeeRange(item->attendeeRange);
    return cell;
}

} // namespace qh

#pragma once

#include "features/attendees/list/KVQAttendeeListItem.h"
#include "kit/scrolling/TableView.h"
#include "platform/Owner.h"

namespace qh {

struct KVQPresence;

/// The attendees of the selected event seen nearby in the last batch of sightings, nearest first, as the rows of a
/// table.
class KVQAttendeeNearbyModel : public TableViewDataSource {
public:
    /// How near a signal of `rssi` dBm is: 1 from -54, 2 from -69, else 3; 127 stands for no reading.
    static unsigned attendeeRangeForProximity(double rssi);

    explicit KVQAttendeeNearbyModel(TableView &target);

    /// Reads the sightings and the attendees on a worker; the completion follows on the main thread, once
    /// `attendees` is replaced. A load that ends after a later one was taken is dropped, and its completion finds the
    /// later one's attendees. A missing store finds nobody. Main thread only.
    void loadWithPresence(std::shared_ptr<KVQPresence> presence, Job completion);

    const std::optional<QList<std::shared_ptr<KVQAttendeeListItem>>> &attendees() const { return m_attendees; }
    bool hasAttendees() const { return m_attendees && !m_attendees->isEmpty(); }
    std::shared_ptr<KVQAttendeeListItem> itemAtIndexPath(IndexPath indexPath) const;

    int numberOfRows(TableView &, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;

private:
    std::optional<QList<std::shared_ptr<KVQAttendeeListItem>>> m_attendees;
    /// The loads asked for so far, and the number of the latest one taken.
    quint64 m_loadsAsked = 0;
    quint64 m_latestTaken = 0;
    Lifetime m_lifetime;
};

} // namespace qh

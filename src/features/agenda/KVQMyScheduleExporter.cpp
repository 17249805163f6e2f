/*
 * Writes agenda items as events into the device's calendar store. The public call settles the
 * cases that need no work, notes the event's title, database queue and time zone, and sends the
 * rest to a worker. There each item is read from the database by its oid, turned into a calendar
 * event, and added unless its title is already found at that time. A single commit at the end
 * saves them together, and its error goes to the completion.
 */
#include "features/agenda/KVQMyScheduleExporter.h"

#include "database/DatabaseContexts.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/HtmlBlocks.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/places/Location.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/CalendarStore.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <mutex>

namespace qh {
namespace {

/// The event being exported, as it was when the user asked: another may be open by the time the work is done.
struct Source {
    QString title;
    KVQDatabaseQueue queue;
    std::optional<QTimeZone> zone;
};

/// Calendars show notes as they stand. A description that does not parse as one fragment comes back whole, tags and
/// all, so it is read as a page instead.
QString notesOf(const QString &description) {
    const QStringList blocks = extractStrings(description);
    // The input coming back as the only block is the sign that it was not parsed. Plain text does
    // the same, but without a '<' it goes on to the join, which returns a single block unchanged.
    if (blocks == QStringList(description) && description.contains(u'<'))
        return plainTextOfHtml(description);
    return blocks.join(u'\n');
}

std::optional<CalendarEvent> eventForItem(const MaybeText &oid, const Source &source) {
    const auto item = ScheduleItem::findInDatabaseQueue(source.queue, oid);
    // An item that is no longer in the database, or has no start, gives no event, and the loop
    // passes over it.
    if (!item || !item->startDatetime)
        return {};
    // An item without an end gets its start as the end. Both times are event-local, and are turned
    // into real UTC with the zone noted when the export began.
    CalendarEvent event{
        .title = item->name.value_or(QString()),
        .start = KVQDateHelper::convertToUTCFromLocalDate(*item->startDatetime, source.zone),
        .end = KVQDateHelper::convertToUTCFromLocalDate(item->endDatetime.value_or(*item->startDatetime), source.zone),
        .location = item->location.value_or(QString()),
        .notes = item->note.value_or(QString())};
    // For a session, its description replaces the item's note only if it has text, and the
    // location record that it refers to replaces the item's own location.
    if (const auto session = Activity::findInDatabaseQueue(source.queue, item->entityRecordOid)) {
        if (lf_hasText(session->activityDescription))
            event.notes = notesOf(*session->activityDescription);
        if (const auto location = Location::findInDatabaseQueue(source.queue, session->locationOid))
            event.location = location->name.value_or(QString());
    }
    return event;
}

Error accessDenied() {
    return Error{kKVQMyScheduleExporterErrorDomain, 0};
}

MaybeError exportItems(const KVQMyScheduleItem::List &items, const Source &source) {
    // Shared by all exports. A second one waits until the first has committed, so its search for
    // existing titles can find what the first one added.
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    if (!CalendarStore::requestAccess())
        return accessDenied();

    CalendarStore store;
    const QString calendar = store.calendarWithTitle(source.title);
    for (const auto &item : items) {
        const auto event = eventForItem(item.scheduleItemOid, source);
        // Exporting again adds only what is missing. The match is by title within the item's time,
        // so a session renamed since the last export is added under its new name.
        if (event && !store.eventTitles(calendar, event->start, event->end).contains(event->title))
            store.addEvent(calendar, *event);
    }
    const MaybeError error = store.commit();
    if (error)
        logError("Well heck!! The events didn't save: %@", error->description());
    return error;
}

} // namespace

// Nothing to do, or access already refused, is answered at once; the rest on a worker.
void KVQMyScheduleExporter::exportEventScheduleItems(const KVQMyScheduleItem::List &items,
                                                     std::function<void(const MaybeError &)> completion) {
    // An empty list counts as success. This answer and the refusal below come on the caller's own
    // thread, before the call returns.
    if (items.isEmpty())
        return completion({});
    if (const CalendarAuthorization status = CalendarStore::authorizationStatus();
        status == CalendarAuthorization::Restricted || status == CalendarAuthorization::Denied) {
        logWarn("Calendar access denied. code=%@", static_cast<int>(status));
        return completion(accessDenied());
    }
    const auto event = Event::selectedEvent();
    const Source source{event ? event->name.value_or(QString()) : QString(), currentEventDatabaseQueue(),
                        KVQDateHelper::eventTimezone()};
    globalQueue().async(
        [items, source, completion = std::move(completion)] { completion(exportItems(items, source)); });
}

} // namespace qh

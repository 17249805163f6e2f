/*
 * Sorts one fetched page of records into past, current and future events and passes them on in a
 * single completion, keeping only the HTTP client between loads.
 */
#include "events/directory/LFLightWeightDirectoryStore.h"

#include "events/directory/LFLightWeightEvent.h"

namespace qh {
namespace {

EventTimeline timelineOf(const Value::Array &records) {
    const GregorianCalendar calendar;
    const QDateTime today = EventTimeline::today();
    EventTimeline timeline;
    for (const Value &record : records) {
        const auto event = LFLightWeightEvent::lightWeightEventFromEventDetails(record);
        if (!event)
            continue;
        // Days are compared, not times. On 10 June an event of 8 to 9 June is past, while one
        // ending or starting on 10 June is neither past nor future and so lands in current.
        if (calendar.isBeforeDay(event->endDate, today))
            timeline.past.append(event);
        else if (calendar.isAfterDay(event->startDate, today))
            timeline.future.append(event);
        else
            timeline.current.append(event);
    }
    return timeline;
}

} // namespace

LFLightWeightDirectoryStore &LFLightWeightDirectoryStore::sharedInstance() {
    static auto &instance = *new LFLightWeightDirectoryStore;
    return instance;
}

void LFLightWeightDirectoryStore::loadWithCompletion(EventTimeline::Completion completion) {
    m_httpClient.fetchFirstPageOfEventsWithCompletion(
        [completion = std::move(completion)](const Value::Array &records, const MaybeError &) {
            completion(timelineOf(records), {});
        });
}

} // namespace qh

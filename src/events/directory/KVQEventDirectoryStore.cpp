/*
 * Runs two flows against the directory service. A load fetches the published listing, and the
 * previews too for a signed-in user, gathers the records under one mutex until the last reply,
 * saves them in a batch and answers with what the database then holds. A search saves nothing and
 * turns its records straight into events. Both hand their completion to the main queue, and
 * starting either one first resets the HTTP client they share.
 */
#include "events/directory/KVQEventDirectoryStore.h"

#include "database/DatabaseContexts.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/users/User.h"
#include "platform/DateFormatter.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <algorithm>

namespace qh {
namespace {

constexpr qsizetype kEventsPerTransaction = 10;

/// Answers whether every record was saved. One left out holds the listings' since dates back, as later listings bring
/// only what changed since.
bool saveEvents(const Value::Array &records) {
    bool isWhole = true;
    // The stop flag is left alone: a record that is passed over or fails only clears isWhole, and
    // those after it still get their turn.
    const auto save = [&](KVQDatabase &db, bool & /*stop*/, const Value &record) {
        const MaybeText oid = outside::id(record["oid"]);
        if (!oid) {
            logError("Passed over an event of the directory without an oid");
            isWhole = false;
            return;
        }
        // A record without a readable name is left out as it came, so that the next listing brings the name.
        if (!lf_hasText(record["name"].asText())) {
            logInfo("Event %@ came without a readable name and is left as it was", oid);
            isWhole = false;
            return;
        }
        Event::Ptr event = Event::findInDatabase(db, oid);
        // A record that takes the event's dates away is damaged: the directory could not place the event, and as
        // later listings bring only what changed since, it would stay out of the directory for good.
        if (event && event->startDate && event->endDate) {
            // The record is tried on a scratch event, so the stored one stays untouched until the
            // dates prove readable. Only a key that is present counts: a record without start_date
            // passes, while one whose start_date yields no date is left out.
            Event listed;
            listed.lf_updateWithJSONObject(record);
            if ((record.contains(u"start_date"_s) && !listed.startDate) ||
                (record.contains(u"end_date"_s) && !listed.endDate)) {
                logInfo("Event %@ came without its dates and is left as it was", oid);
                isWhole = false;
                return;
            }
        }
        // The date check above concerns only a stored event with both dates. A new one has none to
        // lose and is taken even when undated.
        if (!event)
            event = std::make_shared<Event>();
        event->lf_updateWithJSONObject(record);
        if (!event->saveInDatabase(db)) {
            logError("Event %@ of the directory could not be saved", oid);
            isWhole = false;
        }
    };
    // The batch must stand on the left: it runs first and may clear isWhole, which is read only
    // afterwards.
    return applicationDatabaseQueue().batchItemsInTransaction(records, kEventsPerTransaction, save) && isWhole;
}

/// The server's order, but that among the results before the first current event, those that are over come first.
Event::List eventsFromSearchResults(const Value::Array &records) {
    Event::List events;
    for (const Value &record : records) {
        if (Event::Ptr event = Event::eventFromEventDetails(record))
            events.append(std::move(event));
    }
    const QDateTime today = EventTimeline::today();
    const auto isPast = [&](const Event::Ptr &event) { return event->endDate && *event->endDate < today; };
    // Current here means not over and starting no later than one day after today. For results in
    // the order future, past, current, past, this points at the third; the first two then become
    // past, future, and the last past one keeps its place.
    const auto firstCurrent = std::ranges::find_if_not(
        events, [&](const Event::Ptr &event) { return isPast(event) || event->startDate > today.addDays(1); });
    // Stable, so the server's order survives within both groups. Without a current event the whole
    // list is partitioned.
    std::stable_partition(events.begin(), firstCurrent, isPast);
    return events;
}

} // namespace

KVQEventDirectoryStore &KVQEventDirectoryStore::sharedInstance() {
    // Allocated once and never deleted, so no destructor runs at exit.
    static auto &instance = *new KVQEventDirectoryStore;
    return instance;
}

void KVQEventDirectoryStore::loadWithCompletion(EventTimeline::Completion completion) {
    m_httpClient.reset();
    const UserPtr user = User::applicationUser();
    const bool hasPreviews = user && user->isAuthenticated();
    {
        // The count must be set before the first fetch, since each reply lowers it and the one
        // that reaches zero ends the load.
        const std::scoped_lock lock(m_mutex);
        m_completion = std::move(completion);
        m_dependencyCount = hasPreviews ? 2 : 1;
    }
    m_httpClient.fetchPublishedEvents();
    if (hasPreviews)
        m_httpClient.fetchPreviewEvents();
}

void KVQEventDirectoryStore::loadSearch(const QString &text, SearchCompletion completion) {
    m_httpClient.reset();
    const std::scoped_lock lock(m_mutex);
    m_searchCompletion = std::move(completion);
    // An empty text sends no request; it answers with no events, though still through the main
    // queue.
    if (text.isEmpty())
        finishSearch({}, {});
    else
        m_httpClient.fetchSearchResults(text);
}

void KVQEventDirectoryStore::didReturnResults(const Value::Array &results, const KVQEventDirectoryRequestInfo &info) {
    Value::Array records;
    for (const Value &result : results)
        records.append(result["event"]);

    const std::scoped_lock lock(m_mutex);
    if (info.requestType == KVQEventDirectoryRequestType::Search) {
        finishSearch(records, {});
        return;
    }
    m_resultEvents.append(records);
    m_resultMarks.push_back(info.markAsRead);
    // With two listings the first reply lowers the count from 2 to 1 and only adds its records;
    // the second reaches 0 and saves both lists together.
    if (--m_dependencyCount == 0) {
        const auto marks = std::exchange(m_resultMarks, {});
        if (saveEvents(std::exchange(m_resultEvents, {})))
            std::ranges::for_each(marks, [](const std::function<void()> &markAsRead) { markAsRead(); });
        finishLoad({});
    }
}

void KVQEventDirectoryStore::didError(KVQEventDirectoryRequestType requestType, const Error &error) {
    const std::scoped_lock lock(m_mutex);
    if (requestType == KVQEventDirectoryRequestType::Search)
        finishSearch({}, error);
    else if (--m_dependencyCount == 0)
        finishLoad(error);
}

void KVQEventDirectoryStore::finishLoad(const MaybeError &error) {
    // Callers hold m_mutex. The completion is taken out, so it runs once, and the database is read
    // here on the calling thread; only the finished timeline travels to the main queue.
    mainQueue().async(std::bind_front(std::exchange(m_completion, {}), eventsFromDatabase(), error));
}

void KVQEventDirectoryStore::finishSearch(const Value::Array &records, const MaybeError &error) {
    mainQueue().async(std::bind_front(std::exchange(m_searchCompletion, {}), eventsFromSearchResults(records), error));
}

EventTimeline KVQEventDirectoryStore::eventsFromDatabase() {
    const QString today = KVQDateHelper::dbDateFormatterForEventStartEndDate().stringFromDate(EventTimeline::today());
    const auto select = [&](const QString &where) {
        return Event::findObjectsInDatabaseQueue(applicationDatabaseQueue(), where, {{"today", today}},
                                                 {{"startDate"}, {"endDate"}});
    };
    // Whole days are compared. On 10 June, an event of 8 to 9 June is past, one of 8 to 10 June
    // current and one starting 11 June future. An event with neither date matches none of the
    // three.
    return {select("date(end_date) < :today"), select("date(start_date) <= :today AND date(end_date) >= :today"),
            select("date(start_date) > :today")};
}

} // namespace qh

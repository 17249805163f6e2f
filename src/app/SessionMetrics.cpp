/*
 * Opens and closes two kinds of analytics session, one for the app and one for an event, through
 * the shared metrics manager. Each begin call also hands over a function that collects the
 * session's closing properties from the manager. Both ways of ending an event session meet in
 * endEventSession(), which adds the chat counts and the reason.
 */
#include "app/SessionMetrics.h"

#include "messaging/KVQMessagingManager.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

// The value is sent as the text "true" or "false", not as a boolean.
Value::Object firstTimeProperty(bool isFirstTime) {
    return {{"first_time", isFirstTime ? "true" : "false"}};
}

// The counts are copied before tracking stops, so that stopping cannot affect what is returned.
Value::Object closingPropertiesOfAppSession(KVQMetricsManager &metrics) {
    const Value::Object counts = metrics.appSessionPropertyCounts();
    metrics.stopTrackingAppSession();
    return counts;
}

Value::Object closingPropertiesOfEventSession(KVQMetricsManager &metrics) {
    Value::Object properties{{"banner_oids_viewed", metrics.valuesForBuffer(kEventSessionBannerViewsBuffer, true)}};
    // Each sync counter is read from the event session's metric and reported as an integer under
    // the same name.
    for (const char *counter : {"sync_total_records", "sync_total_time", "sync_min_time", "sync_max_time", "sync_count",
                                "sync_total_failures", "sync_total_big_syncs"})
        properties.insert(counter, metrics.valueOfProperty(kMetricEventSession, counter).toInteger());
    return properties;
}

// Takes the properties by value because it adds its own to them. Aggregation comes first and
// tracking stops last, so the session is ended with its figures gathered and still tracked.
void endEventSession(const char *context, Value::Object properties) {
    KVQMetricsManager &metrics = KVQMetricsManager::sharedInstance();
    metrics.aggregateEventMetrics();
    // The two counts are of chat messages.
    KVQMessagingManager &chat = KVQMessagingManager::sharedInstance();
    properties.insert({{"context", context},
                       {"total_unread_notifications", qint64(chat.numberOfUnviewedMessagesInSession())},
                       {"tapped_unread_notifications", qint64(chat.numberOfUnviewedMessagesTappedInSession())}});
    metrics.endSessionForMetric(kMetricEventSession, properties);
    metrics.stopTrackingEventSession();
}

} // namespace

void SessionMetrics::beginAppSession(bool isFirstTime) {
    KVQMetricsManager::sharedInstance().beginSessionForMetric(kMetricAppSession, firstTimeProperty(isFirstTime),
                                                              closingPropertiesOfAppSession);
}

void SessionMetrics::endAppSession(bool isFirstTime) {
    KVQMetricsManager::sharedInstance().endSessionForMetric(kMetricAppSession, firstTimeProperty(isFirstTime));
}

void SessionMetrics::startTrackingMetricsForEvent(const Event &event) {
    KVQMetricsManager &metrics = KVQMetricsManager::sharedInstance();
    // The event is named to the manager before its session begins; the session itself starts
    // without properties.
    metrics.startTrackingEvent(event.oid, event.shortName);
    metrics.beginSessionForMetric(kMetricEventSession, {}, closingPropertiesOfEventSession);
}

void SessionMetrics::endEventSessionByLeaving() {
    // Page views are ended only on leaving the event, and before its session; going to the
    // background does not end them here.
    KVQMetricsManager::sharedInstance().endPageViewsForContext();
    endEventSession("returned_to_event_directory", {});
}

void SessionMetrics::endEventSessionInBackground(bool isFirstTime) {
    // Unlike leaving, this also reports whether it is the first time.
    endEventSession("backgrounded", firstTimeProperty(isFirstTime));
}

} // namespace qh

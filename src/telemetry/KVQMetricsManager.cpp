/*
 * Gathers usage metrics, merges the open event's properties into them and hands them to
 * `m_client`. A page view is a timed metric: `pageView` closes the open one, then starts and
 * counts the next, and closing builds the final properties and logs them. The counts last as long
 * as the event, so `aggregateEventMetrics` has to add them to the app session's bag before
 * `stopTrackingEventSession` clears them. The manager's state sits behind one non-recursive mutex,
 * so methods copy what they need under it and release it before they log or run a block.
 */
#include "telemetry/KVQMetricsManager.h"

#include "foundation/strings/Strings.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/LogComponent.h"
#include "platform/Port.h"
#include "telemetry/LFCrashReporter.h"
#include "telemetry/TelemetryContext.h"

namespace qh {
namespace {

constexpr qsizetype kMostBannersReported = 20;
const QString kBannerImpressions = u"banner_impressions"_s;

/// Each counter of the app session, and the event metric that it counts.
const std::pair<QString, QString> kRollUp[] = {
    {u"page_views"_s, u"event_page_viewed"_s}, {u"bookmarks"_s, u"event_bookmark_created"_s},
    {u"reminders"_s, u"event_reminder_set"_s}, {u"scheduled_items"_s, u"event_schedule_item"_s},
    {u"notes_taken"_s, u"event_note_taken"_s}, {u"contacts_shared"_s, u"event_contact_shared"_s},
};

Value::Object withoutNulls(Value::Object properties) {
    properties.removeIf([](Value::Object::iterator entry) { return entry->isNull(); });
    return properties;
}

Value::Object applicationSuperProperties() {
    MaybeText appName = Bundle::infoText(u"CFBundleDisplayName"_s);
    // "Spring Fair" is sent as "Spring-Fair".
    if (appName)
        appName->replace(u' ', u'-');
    return withoutNulls({{"app_oid", port<TelemetryContext>().appOid()},
                         {"app_short_name", appName},
                         {"Language", Device::preferredLanguage().toLower()},
                         {"layout", Device::isTablet() ? "tablet" : "mobile"},
                         {"Release Version", Bundle::infoValue(kLanternFieldReleaseVersion)}});
}

MaybeText contextName(MetricContext context) {
    switch (context) {
    case MetricContext::EventGuide:
        return u"event_guide"_s;
    case MetricContext::List:
        return u"list"_s;
    case MetricContext::Detail:
        return u"detail"_s;
    case MetricContext::Banner:
        return u"banner"_s;
    // `None` has no name, which makes `logMetricForExternalUrl` log nothing.
    default:
        return std::nullopt;
    }
}

} // namespace

KVQMetricsManager &KVQMetricsManager::sharedInstance() {
    static auto &instance = *new KVQMetricsManager;
    return instance;
}

void KVQMetricsManager::startTracking() {
    logDebug("startTracking");
    const MaybeText token = tokenForCurrentEnvironment();
    if (!token) {
        logWarn("metrics tracking did not start");
        return;
    }
    // On a first start no id is in use yet, so this is the user's id or the device's. On a later
    // start, an id given through `assignMetricsId` is kept unless the user has one of their own.
    const QString identity = metricsID();
    m_client.start(*token, identity, applicationSuperProperties());
    logComponent(LogComponent::Metrics, "METRICS:Tracking metrics using metric id '%@'", identity);
    // Comes after the client's start, because `logPushMetricWithProperties` would otherwise just
    // store the metric again. The exchange empties the slot, so a held metric is logged once.
    if (const auto pending = locked([&] { return std::exchange(m_pendingPushProperties, std::nullopt); }))
        logPushMetricWithProperties(*pending);
}

MaybeText KVQMetricsManager::tokenForCurrentEnvironment() {
    const MaybeText environment = port<TelemetryContext>().deployEnvironment();
    return environment ? Bundle::infoValue(u"LF Analytics Tokens"_s)[*environment].asText() : std::nullopt;
}

QString KVQMetricsManager::metricsID() {
    for (const MaybeText &id : {port<TelemetryContext>().currentUserMetricsId(), sharedInstance().metricsId()}) {
        if (lf_hasText(id))
            return *id;
    }
    return Device::vendorId();
}

void KVQMetricsManager::logMetric(const QString &name) {
    const Value::Object properties = locked([&] { return m_eventSuperProperties; });
    if (properties.isEmpty())
        logComponent(LogComponent::Metrics, "METRICS:logMetric: %@", name);
    else
        logComponent(LogComponent::Metrics, "METRICS:logMetric: %@\n%@", name, properties);
    // Tracked even without properties, unlike in the overload below.
    m_client.track(name, properties);
}

void KVQMetricsManager::logMetric(const QString &name, const Value::Object &properties) {
    Value::Object merged = locked([&] { return m_eventSuperProperties; });
    // Nulls go before the merge, so a null leaves the event's value for that key standing. A blank
    // text is merged first and filtered out afterwards, so it takes the event's value with it.
    merged.insert(withoutNulls(properties));
    // Also looks at the properties as they were passed: outside an event, {"title": null} still
    // tracks the metric, with nothing attached, while an empty object tracks nothing.
    if (!merged.isEmpty() || !properties.isEmpty()) {
        merged.removeIf(
            [](Value::Object::iterator entry) { return entry->isText() && !lf_isStringWithAnyVisibleText(*entry); });
        m_client.track(name, merged);
    }
    logComponent(LogComponent::Metrics, "METRICS:logMetric: %@\n%@", name, merged);
}

void KVQMetricsManager::logCountedMetric(const QString &name, const std::optional<Value::Object> &properties) {
    incrementCountForMetric(name);
    // Absent and empty properties differ here: outside an event, absent ones still track the
    // metric and an empty object does not.
    properties ? logMetric(name, *properties) : logMetric(name);
}

void KVQMetricsManager::logPushMetricWithProperties(const Value::Object &properties) {
    // The check and the store share one hold of the lock. `startTracking` starts the client first
    // and empties the slot under this lock afterwards, so a push that arrives in between is either
    // found there or logged directly.
    std::unique_lock lock(m_mutex);
    if (!m_client.hasStarted()) {
        m_pendingPushProperties = properties;
        return;
    }
    // `logMetric` takes the lock again.
    lock.unlock();
    logMetric(u"event_push_viewed"_s, properties);
}

void KVQMetricsManager::logMetricForExternalUrl(const MaybeText &url, MetricContext context) {
    if (const MaybeText name = contextName(context); url && name)
        logMetric(u"event_external_link_viewed"_s, {{"link_url", url}, {"context", name}});
}

void KVQMetricsManager::incrementCountForMetric(const QString &name) {
    locked([&] { ++m_counts[name]; });
}

int KVQMetricsManager::countForMetric(const QString &name) const {
    return locked([&] { return m_counts.value(name); });
}

Value::Object KVQMetricsManager::dictionaryWithTitle(const MaybeText &title, const MaybeText &type,
                                                     const MaybeText &entity, const MaybeText &entityOid) {
    Value::Object properties{
        {"title", title}, {"type", type}, {"entity_table_name", entity}, {"entity_oid", entityOid}};
    properties.removeIf([](Value::Object::iterator entry) { return !lf_isStringWithAnyText(*entry); });
    return properties;
}

void KVQMetricsManager::pageView(const MaybeText &title, Value::Object properties, const QString &metric,
                                 PropertySetBlock block) {
    // Must come first. With the default metric both views share one timing, and beginning the new
    // one would reset the start before the old duration was worked out.
    endPageViewsForContext();
    beginTimedMetric(metric, std::move(block));

    // Taken only now, since both calls above lock the mutex themselves.
    const std::scoped_lock lock(m_mutex);
    // The flag is used up by one page view, whether or not it was set.
    if (std::exchange(m_nextPageViewFromMenu, false))
        properties.insert(u"from_menu"_s, "true");
    // The title is still the previous view's at this point, so it tells where the user came from.
    // A context given by the caller takes precedence.
    if (m_currentPageViewTitle && !properties.contains(u"context"_s))
        properties.insert(u"context"_s, m_currentPageViewTitle);
    if (!properties.isEmpty())
        m_timings[metric].bufferedProperties = properties;
    ++m_counts[metric];
    m_currentPageViewMetric = metric;
    m_currentPageViewTitle = title;
}

void KVQMetricsManager::endPageViewsForContext() {
    // Clearing the metric while reading it makes a second call do nothing. The title stays, as the
    // context of the next view.
    if (const MaybeText metric = locked([&] { return std::exchange(m_currentPageViewMetric, std::nullopt); }))
        endTimedMetric(*metric);
}

void KVQMetricsManager::setNextPageViewFromMenu(bool isFromMenu) {
    locked([&] { m_nextPageViewFromMenu = isFromMenu; });
}

MaybeText KVQMetricsManager::currentPageViewTitle() const {
    return locked([&] { return m_currentPageViewTitle; });
}

void KVQMetricsManager::beginTimedMetric(const QString &metric, PropertySetBlock block) {
    const std::scoped_lock lock(m_mutex);
    Timing &timing = m_timings[metric];
    timing.start = Clock::now();
    // Swapped, not assigned: the old block moves into the parameter, which is destroyed after
    // `lock`, so whatever it captured is released with the mutex free.
    if (block)
        timing.block.swap(block);
}

void KVQMetricsManager::endTimedMetric(const QString &metric) {
    Value::Object properties =
        closingProperties(metric, locked([&] { return m_timings.value(metric).bufferedProperties; }));
    // Read after the closing block has run, so banners which that block adds are included. Taking
    // the buffer empties it for the next view.
    const QStringList banners = Value(valuesForBuffer(kPageViewBannerViewsBuffer, true)).toTextList();
    // Sent as one text such as "a,b,c". Of 25 buffered oids the first 20 are sent and the other
    // five are discarded.
    if (!banners.isEmpty())
        properties.insert(u"banner_oids_viewed"_s, banners.mid(0, kMostBannersReported).join(u','));
    logMetric(metric, properties);
}

void KVQMetricsManager::beginSessionForMetric(const QString &session, const std::optional<Value::Object> &properties,
                                              PropertySetBlock block) {
    beginTimedMetric(session, std::move(block));
    const QString name = session + u"_started"_s;
    properties ? logMetric(name, *properties) : logMetric(name);
}

void KVQMetricsManager::endSessionForMetric(const QString &session, Value::Object properties) {
    logMetric(session + u"_ended"_s, closingProperties(session, std::move(properties)));
}

Value::Object KVQMetricsManager::closingProperties(const QString &metric, Value::Object properties) {
    // A copy, so that the block can run unlocked and call the manager. The stored timing stays,
    // and with it the block for a later session.
    const Timing timing = locked([&] { return m_timings.value(metric); });
    if (timing.block)
        properties.insert(timing.block(*this));
    // A metric that was never begun lasts 0 seconds, and so does one whose clock was set back in
    // the meantime.
    const qint64 seconds = timing.start ? std::max<qint64>(0, timing.start->secsTo(Clock::now())) : 0;
    // 13 seconds give 13 - 3 = 10, and anything under 5 gives 0.
    properties.insert(u"duration"_s, seconds - seconds % 5);
    return properties;
}

void KVQMetricsManager::startTrackingEvent(const MaybeText &eventOid, const MaybeText &shortName) {
    const bool isAuthenticated = port<TelemetryContext>().isSelectedEventUserAuthenticated();
    const Value::Object properties = withoutNulls({{"event_shortname", shortName},
                                                   {"event_oid", eventOid},
                                                   {"authentication_status", isAuthenticated ? "true" : "false"}});
    // Added to what is there, not put in its place: properties from `setSuperPropertyValue` stay,
    // and a null oid or name leaves the earlier one standing until `stopTrackingEventSession`
    // clears them.
    locked([&] { m_eventSuperProperties.insert(properties); });
}

void KVQMetricsManager::setSuperPropertyValue(const Value &value, const QString &key) {
    const std::scoped_lock lock(m_mutex);
    if (value.isNull())
        m_eventSuperProperties.remove(key);
    else
        m_eventSuperProperties.insert(key, value);
}

void KVQMetricsManager::stopTrackingEventSession() {
    const std::scoped_lock lock(m_mutex);
    m_eventSuperProperties.clear();
    // Timings, buffers and the app session's bag are left alone, so totals already rolled up
    // outlive the event.
    m_counts.clear();
    m_bags.remove(kMetricEventSession);
}

void KVQMetricsManager::stopTrackingAppSession() {
    locked([&] { m_bags.remove(kMetricAppSession); });
}

void KVQMetricsManager::setValue(const Value &value, const QString &session, const QString &property) {
    locked([&] { m_bags[session].insert(property, value); });
}

Value KVQMetricsManager::valueOfProperty(const QString &session, const QString &property) const {
    return locked([&] { return m_bags.value(session).value(property); });
}

Value::Object KVQMetricsManager::appSessionPropertyCounts() const {
    const Value::Object bag = locked([&] { return m_bags.value(kMetricAppSession); });
    // Each counter gets an entry, even if the bag has none for it yet.
    Value::Object counts{{kBannerImpressions, bag[kBannerImpressions].toInteger()}};
    for (const auto &[counter, metric] : kRollUp)
        counts.insert(counter, bag[counter].toInteger());
    return counts;
}

// With 4 "page_views" in the bag and a count of 3 for "event_page_viewed", the bag ends at 7. The
// counts are not reset here, so call it once for an event; a second call would add the same 3
// again.
void KVQMetricsManager::aggregateEventMetrics() {
    const std::scoped_lock lock(m_mutex);
    Value::Object &bag = m_bags[kMetricAppSession];
    const auto add = [&](const QString &counter, qint64 count) {
        bag.insert(counter, bag.value(counter).toInteger() + count);
    };
    for (const auto &[counter, metric] : kRollUp)
        add(counter, m_counts.value(metric));
    // Ending a timed metric empties the page view buffer, so that one adds at most the banners
    // seen since then.
    for (const QString &buffer : {kEventSessionBannerViewsBuffer, kPageViewBannerViewsBuffer})
        add(kBannerImpressions, m_buffers.value(buffer).size());
}

void KVQMetricsManager::addValue(const Value &value, const QString &buffer) {
    locked([&] { m_buffers[buffer].append(value); });
}

Value::Array KVQMetricsManager::valuesForBuffer(const QString &buffer, bool clearBuffer) {
    return locked([&] { return clearBuffer ? m_buffers.take(buffer) : m_buffers.value(buffer); });
}

void KVQMetricsManager::beginAuthentication() {
    // Replaces the whole record, so a method or action from an earlier attempt does not carry
    // over.
    locked([&] { m_authentication = {.source = m_currentPageViewTitle}; });
}

void KVQMetricsManager::setAuthenticationMethod(const MaybeText &method) {
    locked([&] { m_authentication.method = method; });
}

void KVQMetricsManager::setAuthenticationAction(const MaybeText &action) {
    locked([&] { m_authentication.action = action; });
}

void KVQMetricsManager::endAuthenticationWasIgnored(bool wasIgnored) {
    // Copied out because `logMetric` locks again. An ignored prompt is reported as "ignore",
    // whatever action was set.
    const auto [source, method, action] = locked([&] { return m_authentication; });
    logMetric(
        u"account_auth"_s,
        withoutNulls({{"auth_action", wasIgnored ? u"ignore"_s : action}, {"source", source}, {"provider", method}}));
}

} // namespace qh

/*
 * Keeps one template record behind a mutex and sends a filled-in copy of it for each metric.
 * `start` creates the template, `identify` and `setNameTag` alter it, and `track` works on the
 * copy from `stamp`, so the sink runs with the mutex free.
 */
#include "telemetry/AnalyticsClient.h"

#include "platform/Port.h"

namespace qh {

void AnalyticsClient::start(const QString &token, const QString &distinctId, const Value::Object &superProperties) {
    const std::scoped_lock lock(m_mutex);
    m_stamp = MetricRecord{.properties = superProperties, .token = token, .distinctId = distinctId};
}

bool AnalyticsClient::hasStarted() const {
    return stamp().has_value();
}

MaybeText AnalyticsClient::distinctId() const {
    const auto current = stamp();
    return current ? MaybeText(current->distinctId) : std::nullopt;
}

void AnalyticsClient::identify(const QString &distinctId) {
    const std::scoped_lock lock(m_mutex);
    // Before the start there is no template, so the id is dropped, not kept for later.
    if (m_stamp && !distinctId.isEmpty())
        m_stamp->distinctId = distinctId;
}

void AnalyticsClient::setNameTag(const QString &nameTag) {
    const std::scoped_lock lock(m_mutex);
    if (m_stamp)
        m_stamp->nameTag = nameTag;
}

void AnalyticsClient::track(const QString &name, const Value::Object &properties) const {
    auto metric = stamp();
    if (!metric || name.isEmpty())
        return;
    metric->name = name;
    metric->properties.insert(properties);
    port<TelemetrySink>().trackMetric(*metric);
}

std::optional<MetricRecord> AnalyticsClient::stamp() const {
    const std::scoped_lock lock(m_mutex);
    return m_stamp;
}

} // namespace qh

#pragma once

#include "telemetry/TelemetrySink.h"

#include <mutex>

namespace qh {

/// Stamps metrics with the user's identity and the app-wide properties, and hands them to the sink. Thread-safe.
/// Until it has started it tracks nothing and has no identity.
class AnalyticsClient {
public:
    void start(const QString &token, const QString &distinctId, const Value::Object &superProperties);
    bool hasStarted() const;

    MaybeText distinctId() const;
    void identify(const QString &distinctId);
    void setNameTag(const QString &nameTag);

    void track(const QString &name, const Value::Object &properties) const;

private:
    std::optional<MetricRecord> stamp() const;

    mutable std::mutex m_mutex;
    std::optional<MetricRecord> m_stamp;
};

} // namespace qh

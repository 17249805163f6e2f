#pragma once

#include "telemetry/TelemetryContext.h"
#include "telemetry/TelemetrySink.h"

#include <mutex>

namespace qh::test {

/// Facts for telemetry that a test sets: `installPort<TelemetryContext, FakeTelemetryContext>().eventOid = "e1";`
struct FakeTelemetryContext : TelemetryContext {
    MaybeText environment = u"production"_s;
    MaybeText eventOid;
    MaybeText metricsId;
    bool isAuthenticated = false;

    MaybeText deployEnvironment() override { return environment; }
    MaybeText appOid() override { return u"app1"_s; }
    MaybeText selectedEventOid() override { return eventOid; }
    bool isSelectedEventUserAuthenticated() override { return isAuthenticated; }
    MaybeText currentUserMetricsId() override { return metricsId; }
};

/// Keeps the metrics and reports that are logged, from any thread.
///
///     auto &telemetry = test::TelemetryRecorder::start();
///     ...
///     EXPECT_EQ(telemetry.lastMetric("event_bookmark_created")["entity_oid"], "s1");
class TelemetryRecorder : public TelemetrySink {
public:
    /// Becomes the sink, and starts analytics and the bug reporter unless the app has. Where no deploy environment
    /// with a token is known, it installs a `FakeTelemetryContext` first.
    static TelemetryRecorder &start();

    QList<MetricRecord> metrics() const;
    QStringList metricNames() const;
    /// The properties of each metric of that name, oldest first.
    QList<Value::Object> metricsNamed(const QString &name) const;
    /// The properties of the latest metric of that name; null when there is none.
    Value lastMetric(const QString &name) const;

    QList<ReportRecord> reports() const;
    /// The names reported in "errors", "exceptions" or "events".
    QStringList reportNames(const QString &category) const;

    void clear();

private:
    void trackMetric(const MetricRecord &metric) override;
    void recordReport(const ReportRecord &report) override;

    mutable std::mutex m_mutex;
    QList<MetricRecord> m_metrics;
    QList<ReportRecord> m_reports;
};

} // namespace qh::test

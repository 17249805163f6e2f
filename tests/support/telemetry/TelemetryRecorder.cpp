/*
 * Records telemetry behind a mutex, since it can be logged from any thread, and offers tests
 * copies to inspect. Starting installs the recorder before the metrics and bug reporter managers,
 * so whatever they log while starting is caught. The queries by name work on those copies and take
 * no lock themselves.
 */
#include "support/telemetry/TelemetryRecorder.h"

#include "foundation/Collections.h"
#include "platform/Port.h"
#include "telemetry/KVQBugReporterManager.h"
#include "telemetry/KVQMetricsManager.h"
#include "telemetry/LFCrashReporter.h"

namespace qh::test {

TelemetryRecorder &TelemetryRecorder::start() {
    auto &recorder = installPort<TelemetrySink, TelemetryRecorder>();
    // Asked before tracking starts, so that a token is known by then. A context that already has
    // one is kept.
    if (!KVQMetricsManager::tokenForCurrentEnvironment())
        installPort<TelemetryContext, FakeTelemetryContext>();
    // The managers are shared instances that outlive a recorder, so a later start in the same
    // process leaves a running one alone.
    if (auto &metrics = KVQMetricsManager::sharedInstance(); !metrics.metricsId())
        metrics.startTracking();
    if (auto &reporter = KVQBugReporterManager::sharedInstance(); !reporter.initializedAndStarted())
        reporter.initAndStartSession(LFCrashReporter::customCrashInfo());
    return recorder;
}

QList<MetricRecord> TelemetryRecorder::metrics() const {
    // The list is copied under the lock, so a caller can go through it while other threads append.
    const std::scoped_lock lock(m_mutex);
    return m_metrics;
}

QStringList TelemetryRecorder::metricNames() const {
    return lf_map(metrics(), &MetricRecord::name);
}

QList<Value::Object> TelemetryRecorder::metricsNamed(const QString &name) const {
    // The mutex is not recursive: taking it here as well would deadlock inside `metrics()`.
    return lf_map(lf_filter(metrics(), [&](const auto &metric) { return metric.name == name; }),
                  &MetricRecord::properties);
}

Value TelemetryRecorder::lastMetric(const QString &name) const {
    const QList<Value::Object> named = metricsNamed(name);
    // `last()` needs a list with entries, hence the check.
    return named.isEmpty() ? Value() : named.last();
}

QList<ReportRecord> TelemetryRecorder::reports() const {
    const std::scoped_lock lock(m_mutex);
    return m_reports;
}

QStringList TelemetryRecorder::reportNames(const QString &category) const {
    return lf_map(lf_filter(reports(), [&](const auto &report) { return report.category == category; }),
                  &ReportRecord::name);
}

void TelemetryRecorder::clear() {
    // One lock covers both lists, so a concurrent record falls wholly before or after the
    // clearing.
    const std::scoped_lock lock(m_mutex);
    m_metrics.clear();
    m_reports.clear();
}

void TelemetryRecorder::trackMetric(const MetricRecord &metric) {
    const std::scoped_lock lock(m_mutex);
    m_metrics.append(metric);
}

void TelemetryRecorder::recordReport(const ReportRecord &report) {
    const std::scoped_lock lock(m_mutex);
    m_reports.append(report);
}

} // namespace qh::test

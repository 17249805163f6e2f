#pragma once

#include "platform/Value.h"

namespace qh {

/// One usage metric, with the super properties merged in.
struct MetricRecord {
    QString name;
    Value::Object properties;
    QString token;
    QString distinctId;
    MaybeText nameTag;
};

/// One occurrence of a crash, handled error, exception or notable event.
struct ReportRecord {
    /// "errors", "exceptions", "events" or "crashes".
    QString category;
    QString name;
    QString token;
    QString version;
    QString build;
};

/// Port: where telemetry goes, from any thread. By default nothing leaves the device: each record becomes a line of
/// JSON, with secrets masked, in "metrics.jsonl" or "reports.jsonl".
struct TelemetrySink {
    virtual ~TelemetrySink() = default;
    virtual void trackMetric(const MetricRecord &metric);
    virtual void recordReport(const ReportRecord &report);

    /// The folder of those files. A file that has grown large is set aside as "<name>.1", replacing the one before.
    static QString folder();
};

} // namespace qh

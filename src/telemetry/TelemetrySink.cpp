/*
 * Appends each metric or report as one line of JSON to a local file. Both public methods build an
 * object and give it to appendLine(), which adds the time, has storable() mask and convert the
 * values, and writes under one lock shared by both files. A failed write is logged and the record
 * is dropped.
 */
#include "telemetry/TelemetrySink.h"

#include "foundation/Json.h"
#include "foundation/dates/KVQDateHelper.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/Secrets.h"

#include <QFile>

#include <mutex>

namespace qh {
namespace {

constexpr qint64 kLargestFileSize = 2 * 1024 * 1024;

/// The value as JSON can hold it, without secrets.
Value storable(const Value &value) {
    switch (value.type()) {
    case Value::Type::Text:
        return maskSecrets(value.toText());
    case Value::Type::Date:
        return KVQDateHelper::dbDateFormatterForAttendeeDates().stringFromDate(*value.asDate());
    case Value::Type::Bytes:
    case Value::Type::Boxed:
        return value.description();
    case Value::Type::Array: {
        // Works on a copy and calls itself for each element, so nested text and dates are
        // converted at any depth.
        Value::Array elements = value.toArray();
        std::ranges::transform(elements, elements.begin(), storable);
        return elements;
    }
    case Value::Type::Object: {
        Value::Object members = value.toObject();
        for (Value &member : members)
            member = storable(member);
        return members;
    }
    default:
        return value;
    }
}

void appendLine(const QString &fileName, Value::Object record) {
    // Inserted as a date before storable() runs, which turns it into text.
    record.insert(u"time"_s, Clock::now());
    const auto line = dataWithJsonObject(storable(record));

    static std::recursive_mutex mutex; // A crash may be reported from within.
    const std::scoped_lock lock(mutex);
    // Declared after the lock, so it is closed, and its buffer flushed, before the next thread may
    // write.
    QFile file(TelemetrySink::folder() + u'/' + fileName);
    makeFolder(TelemetrySink::folder());
    // Checked before the write: a file of exactly 2,097,152 bytes still takes one more line, and
    // the record after that starts a new file.
    if (file.size() > kLargestFileSize)
        movePath(file.fileName(), file.fileName() + u".1"_s);
    if (!line || !file.open(QIODevice::Append) || file.write(*line + '\n') < 0)
        logWarn("Could not add a record to %@", file.fileName());
}

} // namespace

void TelemetrySink::trackMetric(const MetricRecord &metric) {
    appendLine(u"metrics.jsonl"_s, {{"event", metric.name},
                                    {"properties", metric.properties},
                                    {"distinct_id", metric.distinctId},
                                    {"name_tag", metric.nameTag}});
}

void TelemetrySink::recordReport(const ReportRecord &report) {
    appendLine(
        u"reports.jsonl"_s,
        {{"category", report.category}, {"name", report.name}, {"version", report.version}, {"build", report.build}});
}

QString TelemetrySink::folder() {
    return Home::libraryFolder() + u"/Telemetry"_s;
}

} // namespace qh

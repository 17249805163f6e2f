#include "telemetry/KVQProfiler.h"

#include "foundation/Json.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "telemetry/TelemetryContext.h"

#include <QFileInfo>

namespace qh {
namespace {

constexpr quint64 kNanosecondsPerMillisecond = 1'000'000;

bool isTestEnvironment() {
    const MaybeText environment = port<TelemetryContext>().deployEnvironment();
    return environment == u"qa"_s || environment == u"development"_s;
}

} // namespace

quint64 KVQProfiler_Timestamp() {
    return std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void KVQProfiler_BeginProfileSection(const QString &section, quint64 time, const QString &note) {
    KVQProfiler::sharedInstance().beginProfileForIdentifier(section, time, note);
}

void KVQProfiler_EndProfileSection(const QString &section, quint64 time, const QString &note) {
    KVQProfiler::sharedInstance().endProfileForIdentifier(section, time, note);
}

void KVQProfiler_AbortProfileSection(const QString &section) {
    KVQProfiler::sharedInstance().abortProfileForIdentifer(section);
}

int KVQProfiler_ExportJSONToFilePath(const QString &path) {
    const KVQProfiler &profiler = KVQProfiler::sharedInstance();
    if (const MaybeError error = profiler.exportJSONToFilePath(path))
        return error->code;
    if (profiler.profilingEnabled())
        logInfo("Wrote results to \"%@\"", path);
    return 0;
}

void KVQProfilerItem::endRun(quint64 time) {
    const quint64 start = std::exchange(startTime, 0);
    if (start == 0 || time <= start)
        return;
    const quint64 elapsed = time - start;
    lowElapsed = ++count == 1 ? elapsed : std::min(lowElapsed, elapsed);
    highElapsed = std::max(highElapsed, elapsed);
    totalElapsed += elapsed;
}

Value::Object KVQProfilerItem::dictionary() const {
    const quint64 total = totalElapsed / kNanosecondsPerMillisecond;
    Value::Object entries{{"total elapsed", total}};
    if (count > 1) {
        entries.insert({{"average", total / count},
                        {"high", highElapsed / kNanosecondsPerMillisecond},
                        {"low", lowElapsed / kNanosecondsPerMillisecond},
                        {"count", count}});
    }
    if (!extras.isEmpty())
        entries.insert(u"extra"_s, extras);
    return entries;
}

KVQProfiler::KVQProfiler() : m_profilingEnabled(isTestEnvironment()), m_referenceDate(Clock::now()) {}

KVQProfiler &KVQProfiler::sharedInstance() {
    static auto &instance = *new KVQProfiler;
    return instance;
}

void KVQProfiler::beginProfileForIdentifier(const QString &section, quint64 time, const QString &note) {
    if (!m_profilingEnabled || time == 0)
        return;
    logVerbose("%@ %@", section, note);
    const std::scoped_lock lock(m_mutex);
    KVQProfilerItem &item = m_log[section];
    item.startTime = time;
    if (!note.isEmpty())
        item.extras.append(note);
}

void KVQProfiler::endProfileForIdentifier(const QString &section, quint64 time, const QString &note) {
    const std::scoped_lock lock(m_mutex);
    const auto item = m_log.find(section);
    if (item == m_log.end() || time == 0)
        return;
    item->endRun(time);
    if (!note.isEmpty())
        item->extras.append(note);
}

void KVQProfiler::abortProfileForIdentifer(const QString &section) {
    const std::scoped_lock lock(m_mutex);
    if (const auto item = m_log.find(section); item != m_log.end())
        item->startTime = 0;
}

Value::Object KVQProfiler::results() const {
    Value::Object results{
        {"system info", Value::Object{{"system version", Device::systemVersion()}, {"device model", Device::model()}}}};
    const std::scoped_lock lock(m_mutex);
    for (const auto &[section, item] : m_log.asKeyValueRange())
        results.insert(section, item.dictionary());
    return results;
}

MaybeError KVQProfiler::exportJSONToFilePath(const QString &path) const {
    if (!m_profilingEnabled)
        return std::nullopt;
    const qint64 seconds = QDate(2001, 1, 1).startOfDay(Qt::UTC).secsTo(m_referenceDate);
    const QString file = QFileInfo(path).isDir() ? formatText("%@/%llu.json", path, seconds) : path;
    return writeFileAtomically(file, dataWithJsonObject(results()).value_or(QByteArray()));
}

QString KVQProfiler::description() const {
    QString text;
    const std::scoped_lock lock(m_mutex);
    for (const auto &[section, item] : m_log.asKeyValueRange())
        text += formatText(">> %@: elapsed time: %llu ms.", section, item.totalElapsed / kNanosecondsPerMillisecond);
    return text;
}

} // namespace qh

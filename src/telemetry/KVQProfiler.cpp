/*
 * Times named sections of work and reports the totals as JSON. The free functions hand each call
 * to the shared profiler, which keeps one item per section in m_log and the names now running in
 * m_activeProfiles, both guarded by m_mutex. An end that leaves nothing running writes m_log to an
 * archive file, and an export lays memory over that file. Sections are told apart by name alone,
 * so a begin and its end must use the same text, and threads timing the same name share one start.
 */
#include "telemetry/KVQProfiler.h"

#include "foundation/Json.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "telemetry/TelemetryContext.h"

#include <QFileInfo>

#include <cerrno>

namespace qh {
namespace {

constexpr quint64 kNanosecondsPerMillisecond = 1'000'000;

bool isTestEnvironment() {
    const MaybeText environment = port<TelemetryContext>().deployEnvironment();
    return environment == u"qa"_s || environment == u"development"_s;
}

} // namespace

quint64 KVQProfiler_Timestamp() {
    // The steady clock does not jump when the wall clock is set. Its epoch means nothing by
    // itself, so only differences between two timestamps are useful.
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
    // A disabled profiler exports without an error and without a file, so success alone does not
    // prove that something was written.
    if (profiler.profilingEnabled())
        logInfo("Wrote results to \"%@\"", path);
    return 0;
}

// Runs of 5 ms and then 3 ms leave a count of 2, a low of 3 ms, a high of 5 ms and a total of 8
// ms, all held in nanoseconds.
void KVQProfilerItem::endRun(quint64 time) {
    // Taking the start away at once makes a second end without a begin find 0 and add nothing. A
    // time at or before the start is dropped too, as the unsigned subtraction would otherwise wrap
    // to a huge value.
    const quint64 start = std::exchange(startTime, 0);
    if (start == 0 || time <= start)
        return;
    const quint64 elapsed = time - start;
    // lowElapsed begins at 0, which would win every comparison, so the first run sets it outright.
    lowElapsed = ++count == 1 ? elapsed : std::min(lowElapsed, elapsed);
    highElapsed = std::max(highElapsed, elapsed);
    totalElapsed += elapsed;
}

Value::Object KVQProfilerItem::archived() const {
    return {
        {"Elasped", totalElapsed}, {"Low", lowElapsed}, {"High", highElapsed}, {"Count", count}, {"Extras", extras}};
}

KVQProfilerItem KVQProfilerItem::fromArchive(const Value &entry) {
    KVQProfilerItem item;
    // The keys must match those in archived(). Negative numbers become 0 before they reach the
    // unsigned fields.
    item.totalElapsed = std::max<qint64>(0, entry["Elasped"].toInteger());
    item.lowElapsed = std::max<qint64>(0, entry["Low"].toInteger());
    item.highElapsed = std::max<qint64>(0, entry["High"].toInteger());
    item.count = std::clamp<qint64>(entry["Count"].toInteger(), 0, std::numeric_limits<quint32>::max());
    for (const Value &note : entry["Extras"].toArray())
        item.extras.append(note.toText());
    return item;
}

Value::Object KVQProfilerItem::dictionary() const {
    // The total is cut to whole milliseconds before it is averaged: two runs totalling 5,500,000
    // ns give a total of 5 and an average of 2.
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
    // Never destroyed, so sections may still be timed while other statics are torn down at exit.
    static auto &instance = *new KVQProfiler;
    return instance;
}

void KVQProfiler::beginProfileForIdentifier(const QString &section, quint64 time, const QString &note) {
    // With profiling off m_log stays empty, so end and abort find no item and need no such check.
    if (!m_profilingEnabled || time == 0)
        return;
    logVerbose("%@ %@", section, note);
    const std::scoped_lock lock(m_mutex);
    KVQProfilerItem &item = m_log[section];
    m_activeProfiles.insert(section);
    // A second begin replaces the first: begins at 10 ms and 14 ms with an end at 20 ms count as
    // one run of 6 ms.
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
    m_activeProfiles.remove(section);
    if (item->count > 0 && m_activeProfiles.isEmpty())
        takeSnapshot();
}

void KVQProfiler::abortProfileForIdentifer(const QString &section) {
    const std::scoped_lock lock(m_mutex);
    // Runs already counted, and the notes, stay in the item.
    if (const auto item = m_log.find(section); item != m_log.end())
        item->startTime = 0;
    m_activeProfiles.remove(section);
}

QString KVQProfiler::fileName(const QString &extension) const {
    // A start at 00:00:30 UTC on 2 January 2001 gives 86430, hence "86430.profiling".
    const qint64 seconds = QDate(2001, 1, 1).startOfDay(Qt::UTC).secsTo(m_referenceDate);
    return formatText("%llu.%@", seconds, extension);
}

const MaybeText &KVQProfiler::snapshotFile() {
    // The outer optional tells whether the folder was tried, the inner one whether that worked. A
    // failure is remembered and not tried again.
    if (!m_snapshotFile) {
        const QString folder = Home::temporaryFolder() + u"/.Profiling"_s;
        if (const MaybeError error = makeFolder(folder)) {
            logError("Creating profiling archive directory failed with error: %@", error);
            m_snapshotFile = MaybeText();
        } else {
            m_snapshotFile = MaybeText(folder + u'/' + fileName(u"profiling"_s));
        }
    }
    return *m_snapshotFile;
}

void KVQProfiler::takeSnapshot() {
    // Runs with m_mutex held by endProfileForIdentifier, as it reads m_log and may set
    // m_snapshotFile.
    const MaybeText &file = snapshotFile();
    if (!file)
        return;
    Value::Object archive;
    for (const auto &[section, item] : m_log.asKeyValueRange())
        archive.insert(section, item.archived());
    if (const MaybeError error = writeFileAtomically(*file, dataWithJsonObject(archive).value_or(QByteArray())))
        logError("Unable to archive the profiler's sections: %@", error);
}

QMap<QString, KVQProfilerItem> KVQProfiler::archivedLog() const {
    QMap<QString, KVQProfilerItem> log;
    // Before the first snapshot there is no file name, and this const method does not make one.
    const std::optional<QByteArray> data =
        m_snapshotFile && *m_snapshotFile ? readFile(**m_snapshotFile) : std::nullopt;
    if (!data || data->isEmpty())
        return log;
    for (const auto &[section, entry] : jsonObject(*data).toObject().asKeyValueRange())
        log.insert(section, KVQProfilerItem::fromArchive(entry));
    return log;
}

Value::Object KVQProfiler::results() const {
    Value::Object results{
        {"system info", Value::Object{{"system version", Device::systemVersion()}, {"device model", Device::model()}}}};
    const std::scoped_lock lock(m_mutex);
    QMap<QString, KVQProfilerItem> log = archivedLog();
    // Inserting a map replaces entries with the same key, so the order of these two steps lets
    // memory win.
    log.insert(m_log);
    for (const auto &[section, item] : log.asKeyValueRange())
        results.insert(section, item.dictionary());
    return results;
}

MaybeError KVQProfiler::exportJSONToFilePath(const QString &path) const {
    if (!m_profilingEnabled)
        return std::nullopt;
    const QString file = QFileInfo(path).isDir() ? path + u'/' + fileName(u"json"_s) : path;
    // results() locks m_mutex, which is not recursive, so it must not be held here.
    const std::optional<QByteArray> json = dataWithJsonObject(results());
    if (!json)
        return fileError(EINVAL, file);
    return writeFileAtomically(file, *json);
}

QString KVQProfiler::description() const {
    QString text;
    const std::scoped_lock lock(m_mutex);
    for (const auto &[section, item] : m_log.asKeyValueRange())
        text += formatText(">> %@: elapsed time: %llu ms.", section, item.totalElapsed / kNanosecondsPerMillisecond);
    return text;
}

} // namespace qh

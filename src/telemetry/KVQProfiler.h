#pragma once

#include "platform/Error.h"

#include <QSet>

#include <mutex>

namespace qh {

/// Monotonic nanoseconds.
quint64 KVQProfiler_Timestamp();

// Bracket a named section of work, from any thread. They do nothing outside the "qa" and "development" environments.
void KVQProfiler_BeginProfileSection(const QString &section, quint64 time = KVQProfiler_Timestamp(),
                                     const QString &note = {});
void KVQProfiler_EndProfileSection(const QString &section, quint64 time = KVQProfiler_Timestamp(),
                                   const QString &note = {});
/// Drops the section's run uncounted.
void KVQProfiler_AbortProfileSection(const QString &section);
/// Answers 0, or the code of the error that kept the file from being written.
int KVQProfiler_ExportJSONToFilePath(const QString &path);

/// The measurements of one section, in nanoseconds.
struct KVQProfilerItem {
    quint64 totalElapsed = 0;
    quint64 lowElapsed = 0;
    quint64 highElapsed = 0;
    quint32 count = 0;
    QStringList extras;
    /// 0 while the section is not running.
    quint64 startTime = 0;

    void endRun(quint64 time);
    /// In milliseconds.
    Value::Object dictionary() const;

    /// As kept in the archive file, which holds no start.
    Value::Object archived() const;
    static KVQProfilerItem fromArchive(const Value &entry);
};

/// Keeps, for each section, how often it ran and how long that took. Thread-safe. Whenever no section runs, it writes
/// what it has to an archive file in the temporary folder.
class KVQProfiler {
public:
    /// Whether it profiles is decided on first use, by the deploy environment at that moment.
    static KVQProfiler &sharedInstance();

    bool profilingEnabled() const { return m_profilingEnabled; }

    void beginProfileForIdentifier(const QString &section, quint64 time, const QString &note);
    void endProfileForIdentifier(const QString &section, quint64 time, const QString &note);
    void abortProfileForIdentifer(const QString &section);

    /// Each section's dictionary under its name, and "system info": those of the archive file, and over them those of
    /// memory, which are never older.
    Value::Object results() const;
    /// Given a folder, writes a file inside it that is named after the profiler's start.
    MaybeError exportJSONToFilePath(const QString &path) const;
    QString description() const;

private:
    KVQProfiler();

    /// Made on first use; absent when its folder cannot be made.
    const MaybeText &snapshotFile();
    void takeSnapshot();
    QMap<QString, KVQProfilerItem> archivedLog() const;
    /// The reference date in whole seconds since 2001, which names the archive and the export.
    QString fileName(const QString &extension) const;

    const bool m_profilingEnabled;
    const QDateTime m_referenceDate;
    mutable std::mutex m_mutex;
    QMap<QString, KVQProfilerItem> m_log;
    QSet<QString> m_activeProfiles;
    std::optional<MaybeText> m_snapshotFile;
};

} // namespace qh

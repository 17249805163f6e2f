#pragma once

#include "platform/Value.h"

namespace qh {

struct SyncLogFile {
    QString filename;
    QString contents;
};

/// Keeps the server's replies to an event's last five down-syncs, a text file for each, for diagnostics.
struct LFEventSyncLogger {
    // Keys of the responses that describe the run. Every other key is a request's URL.
    static inline const QString kStartDateKey = u"start"_s;
    static inline const QString kEndDateKey = u"end"_s;
    static inline const QString kDurationKey = u"duration"_s;
    static inline const QString kSyncErrorKey = u"error"_s;

    static inline const QString kLoggingDirectoryName = u"sync_logs"_s;

    /// Answers whether the file was written. Secrets in it are masked.
    static bool writeSyncResponsesToFile(const MaybeText &eventOid, const Value::Object &responses,
                                         const QDateTime &startDate);
    /// Oldest first.
    static QList<SyncLogFile> contentsOfSyncFilesForEvent(const MaybeText &eventOid);

    /// The user-defaults key of the event's switch for keeping these logs.
    static QString createLoggingKey(const QString &eventOid);
    /// The user-defaults key of the event's switch for showing a notice when a sync starts and ends.
    static QString createNotificationsKey(const QString &eventOid);

    /// In the device's zone and locale.
    static QString formatDate(const QDateTime &date);
};

} // namespace qh

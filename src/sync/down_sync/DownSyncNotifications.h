#pragma once

#include "platform/Text.h"

namespace qh {

/// Posted on a worker when the open event's content is up to date, or, after a run that the services refused in part,
/// when the tables that they did answer have changed. The user info is empty when nothing had changed, and has only
/// `kTablesUpdatedAndNewKey` when the whole database was replaced.
inline const QString kKVQDownSyncSuceeded = u"KVQDownSyncSuceeded"_s;
// Each a list of table names.
inline const QString kTablesUpdatedAndNewKey = u"tablesUpdatedAndNew"_s;
inline const QString kTablesDeletedKey = u"tablesDeleted"_s;
inline const QString kTablesAllSetKey = u"tablesAllSet"_s;

/// Posted from any thread while the open event's database is being replaced.
inline const QString kKVQNotificationDownloadProgressUpdate = u"KVQNotificationDownloadProgressUpdate"_s;
/// The number of a `DatabaseDownloadState`.
inline const QString kDownloadStateKey = u"state"_s;
/// The boxed `Error` of a failure.
inline const QString kDownloadErrorKey = u"error"_s;

enum class DatabaseDownloadState { Started = 0, Downloaded = 2, Installed = 3, Finished = 4, Failed = 5 };

} // namespace qh

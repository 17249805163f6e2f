#pragma once

#include "platform/Text.h"

namespace qh {

inline const QString kApplicationDatabaseFileName = u"quillhaven.sqlite3"_s;

/// Where the database files live. An event has no paths when its oid is missing or unfit to be a file name.
struct DatabasePaths {
    static QString applicationDirectory();
    static QString applicationDatabase();
    /// The application database that ships in the bundle.
    static QString bundledApplicationDatabase();

    static MaybeText eventDirectory(const MaybeText &eventOid);
    static MaybeText eventDatabase(const MaybeText &eventOid);
    static MaybeText attendeeDatabase(const MaybeText &eventOid);
    static MaybeText gameDatabase(const MaybeText &eventOid);
    /// The zipped event database, as downloaded or as shipped in the bundle.
    static MaybeText downloadedEventPackage(const MaybeText &eventOid);
    static MaybeText bundledEventPackage(const MaybeText &eventOid);
};

} // namespace qh

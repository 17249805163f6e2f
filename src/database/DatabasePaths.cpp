/*
 * Builds the database paths from three roots: the private documents, the bundle and the temporary
 * folder. Paths that contain an event's oid go through eventPath, which gives nothing for an oid
 * that isUsable turns down. The oid serves as both folder and file name, so that check must come
 * before any joining.
 */
#include "database/DatabasePaths.h"

#include "platform/Bundle.h"
#include "platform/Home.h"
#include "platform/SafePath.h"

namespace qh {
namespace {

const QString kApplicationDirectoryName = u"app"_s;

QString databasesFolder() {
    return Home::privateDocumentsFolder() + u"/databases"_s;
}

QString bundledDatabasesFolder() {
    return Bundle::path() + u"/assets/databases"_s;
}

/// An event named like the application's folder would take that folder with it when it is removed.
bool isUsable(const MaybeText &eventOid) {
    return eventOid && isPlainPathComponent(*eventOid) && *eventOid != kApplicationDirectoryName;
}

// The folder is optional so that eventDirectory's result can be passed straight in; when that is
// nothing, so is the path.
MaybeText eventPath(const MaybeText &folder, const MaybeText &eventOid, const QString &suffix = {}) {
    if (!folder || !isUsable(eventOid))
        return std::nullopt;
    return *folder + u'/' + *eventOid + suffix;
}

} // namespace

QString DatabasePaths::applicationDirectory() {
    return databasesFolder() + u'/' + kApplicationDirectoryName;
}

QString DatabasePaths::applicationDatabase() {
    return applicationDirectory() + u'/' + kApplicationDatabaseFileName;
}

QString DatabasePaths::bundledApplicationDatabase() {
    return bundledDatabasesFolder() + u'/' + kApplicationDatabaseFileName;
}

MaybeText DatabasePaths::eventDirectory(const MaybeText &eventOid) {
    return eventPath(databasesFolder(), eventOid);
}

MaybeText DatabasePaths::eventDatabase(const MaybeText &eventOid) {
    // The oid "abc" gives databases/abc/abc.sqlite3 under the private documents.
    return eventPath(eventDirectory(eventOid), eventOid, u".sqlite3"_s);
}

MaybeText DatabasePaths::attendeeDatabase(const MaybeText &eventOid) {
    return eventPath(eventDirectory(eventOid), eventOid, u"-attendees.sqlite3"_s);
}

MaybeText DatabasePaths::gameDatabase(const MaybeText &eventOid) {
    return eventPath(eventDirectory(eventOid), eventOid, u"-game.sqlite3"_s);
}

MaybeText DatabasePaths::downloadedEventPackage(const MaybeText &eventOid) {
    // The package lies directly in the temporary folder, as abc.zip, and not in a folder of the
    // event's own.
    return eventPath(Home::temporaryFolder(), eventOid, u".zip"_s);
}

MaybeText DatabasePaths::bundledEventPackage(const MaybeText &eventOid) {
    return eventPath(bundledDatabasesFolder(), eventOid, u".zip"_s);
}

} // namespace qh

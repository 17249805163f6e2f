/*
 * Keeps an empty file for an action that was done, in one of four folders, so that the file's
 * presence is the whole record and nothing is held in memory. Every public test builds a path from
 * its scope and parts and ends in testMarker. Purges of a single key go through purgeMarker, while
 * those of an event or a user search the folder by name. Since files outlive the process, the two
 * session scopes begin afresh only when their purges are called before the session's first test.
 */
#include "foundation/KVQOneTimeAction.h"

#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace qh {
namespace {

constexpr QStringView kGlobal = u"global";
constexpr QStringView kGlobalSession = u"global-session";
constexpr QStringView kEventOnce = u"event-once";
constexpr QStringView kEventSession = u"event-session";

QString scopeFolder(QStringView scope) {
    return Home::privateDocumentsFolder() + u"/one-time-actions/"_s + scope.toString();
}

/// The marker whose name is these parts joined by dots. Oids come from the server, so each part is checked.
MaybeText markerPath(QStringView scope, const QStringList &parts) {
    if (!std::ranges::all_of(parts, isPlainPathComponent))
        return std::nullopt;
    // The key "visitedAttendeeList" for user "42:r" and event "e1" gives
    // event-once/e1.42.visitedAttendeeList. The event comes first so that purgeMarkersOfEvent can
    // find its markers by prefix.
    return childPath(scopeFolder(scope), parts.join(u'.'));
}

bool testMarker(const MaybeText &path, bool set) {
    if (!path)
        return true;
    if (set) {
        // Creating it exclusively leaves one winner when two threads ask at once.
        makeFolder(QFileInfo(*path).path());
        if (QFile(*path).open(QIODevice::NewOnly))
            return true;
    }
    // Reached without `set`, or when the file could not be created. If another call made it first,
    // it exists and the answer is false; if the folder cannot be written, nothing exists and the
    // answer stays true.
    return !QFile::exists(*path);
}

void purgeMarker(const MaybeText &path) {
    if (!path)
        return;
    // A marker that is not there could not be removed either.
    if (const MaybeError error = QFileInfo::exists(*path) ? removePath(*path) : fileError(ENOENT, *path))
        logDebug("Error removing one-time-action key: %@", error);
}

// The dot in the prefix keeps event "e1" from taking the markers of "e10". An empty `containing`
// is found in every name, so it selects all of the event's markers.
void purgeMarkersOfEvent(QStringView scope, const QString &eventOid, const QString &containing, const char *kind) {
    const QString prefix = eventOid + u'.';
    QDir folder(scopeFolder(scope));
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith(prefix) && name.sliced(prefix.size()).contains(containing) && !folder.remove(name))
            logDebug("Error removing one-time-action keys for %@!", kind);
    }
}

} // namespace

bool KVQOneTimeAction::testKey(const QString &key, bool set) {
    return testMarker(markerPath(kGlobal, {key}), set);
}

void KVQOneTimeAction::purgeGlobalKey(const QString &key) {
    purgeMarker(markerPath(kGlobal, {key}));
}

bool KVQOneTimeAction::testPerSessionKey(const QString &key, bool set) {
    return testMarker(markerPath(kGlobalSession, {key}), set);
}

void KVQOneTimeAction::purgeGlobalSessionKey(const QString &key) {
    purgeMarker(markerPath(kGlobalSession, {key}));
}

void KVQOneTimeAction::purgePerSessionGlobalKeys() {
    // The next marker set in this scope makes the folder again.
    if (removePath(scopeFolder(kGlobalSession)))
        logDebug("Error removing one-time-action keys for per-app-session!");
}

bool KVQOneTimeAction::testKey(const QString &key, bool set, const QString &eventOid) {
    return testMarker(markerPath(kEventOnce, {eventOid, key}), set);
}

void KVQOneTimeAction::purgeKey(const QString &key, const QString &eventOid) {
    purgeMarker(markerPath(kEventOnce, {eventOid, key}));
}

void KVQOneTimeAction::purgeKeysForEvent(const QString &eventOid) {
    purgeMarkersOfEvent(kEventOnce, eventOid, {}, "per-event-once");
}

bool KVQOneTimeAction::testKey(const QString &key, bool set, const MaybeText &userOid, const QString &eventOid) {
    return testMarker(markerPath(kEventOnce, {eventOid, keyForUser(userOid), key}), set);
}

void KVQOneTimeAction::purgeKey(const QString &key, const MaybeText &userOid, const QString &eventOid) {
    purgeMarker(markerPath(kEventOnce, {eventOid, keyForUser(userOid), key}));
}

void KVQOneTimeAction::purgeKeysForUser(const MaybeText &userOid, const QString &eventOid) {
    purgeMarkersOfEvent(kEventOnce, eventOid, keyForUser(userOid), "per-event-user");
}

// "42:r" and "42" share one key, while null, an empty text and a bare ":r" become the anonymous
// user, so that the user's part of a marker name is never empty.
QString KVQOneTimeAction::keyForUser(const MaybeText &userOid) {
    const QString key = userOid.value_or(QString()).remove(u":r"_s);
    return key.isEmpty() ? u"anonymous_user"_s : key;
}

bool KVQOneTimeAction::testAndSetPerSessionKey(const QString &key, const QString &eventOid) {
    return testMarker(markerPath(kEventSession, {eventOid, key}), true);
}

void KVQOneTimeAction::purgeSesssionKey(const QString &key, const QString &eventOid) {
    purgeMarker(markerPath(kEventSession, {eventOid, key}));
}

void KVQOneTimeAction::purgePerSessionKeysForEvent(const QString &eventOid) {
    purgeMarkersOfEvent(kEventSession, eventOid, {}, "per-event-session");
}

} // namespace qh

#pragma once

#include "platform/Text.h"

namespace qh {

// Once in the life of the installation.
inline const QString kOneTimeActionKeyFirstStartup = u"firstStartup"_s;
inline const QString kOneTimeActionKeyFirstBackground = u"firstBackground"_s;
inline const QString kOneTimeActionKeyEnableBluetoothPromptShown = u"enableBluetoothPrompt"_s;
/// A prefix of the bundle version.
inline const QString kOneTimeActionKeyLockDownVersionUnsupported = u"lockDownVersionUnsupported"_s;

// Once each time the app runs.
inline const QString kOneTimeActionKeyBookmarkLogin = u"bookmarkLogin"_s;
inline const QString kOneTimeActionKeyCreateScheduleItemLogin = u"createScheduleItemLogin"_s;
inline const QString kOneTimeActionKeyAddToScheduleLogin = u"addToScheduleLogin"_s;
inline const QString kOneTimeActionKeyRatingsLogin = u"ratingslogin"_s;
/// A prefix of the bundle version.
inline const QString kOneTimeActionKeyUpdateNoticeShownForVersion = u"updateNoticeShown"_s;

// Once an event, or once a user and event.
inline const QString kOneTimeActionKeyAttendeeList = u"visitedAttendeeList"_s;
inline const QString kOneTimeActionKeyBeaconScanningPromptShown = u"beaconScanningPrompt"_s;
/// Followed by "." and the user's identifier when somebody is signed in.
inline const QString kOneTimeActionUnconfirmedAttendeeKey = u"unconfirmedattendee"_s;
inline const QString kOneTimeActionCheckForNewAttendeeServiceUsage = u"newAttendeeServiceCheck"_s;
inline const QString kOneTimeActionKeyPhotoConnectivity = u"detailPhotoConnectivityPrompt"_s;

// Once each time an event is opened.
inline const QString kOneTimeActionKeyFailedAssetDownload = u"failedAssetDownload"_s;
inline const QString kOneTimeActionKeyOrganizerAccessRemovedOnPreview = u"organizerAccessRemovedOnPreviewEvent"_s;
inline const QString kOneTimeActionKeyAttendeeListAccessRemoved = u"attendeeListAccessRemoved"_s;

/// Remembers what must happen only once, as empty marker files in the private folder.
///
/// Every test answers whether this is the first time, that is, whether the marker is missing. A marker that cannot be
/// made, as for an oid that is unfit for a file name, leaves it the first time for ever.
class KVQOneTimeAction {
public:
    static bool testKey(const QString &key, bool set);
    static bool testAndSetKey(const QString &key) { return testKey(key, true); }
    static void purgeGlobalKey(const QString &key);

    static bool testPerSessionKey(const QString &key, bool set);
    static bool testAndSetPerSessionKey(const QString &key) { return testPerSessionKey(key, true); }
    static void purgeGlobalSessionKey(const QString &key);
    /// For the start of the app.
    static void purgePerSessionGlobalKeys();

    static bool testKey(const QString &key, bool set, const QString &eventOid);
    static bool testAndSetKey(const QString &key, const QString &eventOid) { return testKey(key, true, eventOid); }
    static void purgeKey(const QString &key, const QString &eventOid);
    /// Those of its users too.
    static void purgeKeysForEvent(const QString &eventOid);

    static bool testKey(const QString &key, bool set, const MaybeText &userOid, const QString &eventOid);
    static bool testAndSetKey(const QString &key, const MaybeText &userOid, const QString &eventOid) {
        return testKey(key, true, userOid, eventOid);
    }
    static void purgeKey(const QString &key, const MaybeText &userOid, const QString &eventOid);
    static void purgeKeysForUser(const MaybeText &userOid, const QString &eventOid);
    /// The oid without ":r", or "anonymous_user".
    static QString keyForUser(const MaybeText &userOid);

    static bool testAndSetPerSessionKey(const QString &key, const QString &eventOid);
    static void purgeSesssionKey(const QString &key, const QString &eventOid);
    /// For the opening of the event.
    static void purgePerSessionKeysForEvent(const QString &eventOid);
};

} // namespace qh

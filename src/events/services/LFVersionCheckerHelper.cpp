/*
 * Asks a server whether this version of the app is still supported, and keeps an "unsupported"
 * answer so that it holds without asking again. `loadVersionSupportInfo` goes from the feature
 * flag to the stored lock-down and only then to the network. A reply passes through
 * `sanitizeResponseDict`, so the rest of the code sees either a complete document or null, and
 * null counts as supported. Lock-down and notice flags are one-time actions whose keys carry the
 * bundle version, while the saved document has one key for all versions.
 */
#include "events/services/LFVersionCheckerHelper.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/http/ServiceSettings.h"

namespace qh {

namespace {

const QString kLFVersionStatusKey = u"status"_s;
const QString kLFVersionMessageTitleKey = u"title"_s;
const QString kLFVersionMessageKey = u"message"_s;
const QString kLFVersionDownloadURLKey = u"download_url"_s;

const QString kLFVersionStatusUnsupported = u"unsupported"_s;
const QString kLFVersionStatusNotice = u"notice"_s;

const QString kLFDefaultAppStoreURL = u"https://apps.lanternfield.example/quillhaven"_s;
const QString kSavedDocumentKey = u"saved_version_checker_response_dictionary"_s;

// With the version in the key, an update looks up a flag that was never set. A lock-down stored
// under a key ending in 120 has no effect on version 121, and nothing has to be cleared.
QString forThisVersion(const QString &key) {
    return key + Bundle::infoText(u"CFBundleVersion"_s).value_or(QString());
}

} // namespace

Value LFVersionSupportInfo::sanitizeResponseDict(const Value &response) {
    Value::Object document;
    for (const QString &key : {kLFVersionStatusKey, kLFVersionMessageTitleKey, kLFVersionMessageKey}) {
        // One missing or empty text voids the whole document, so an incomplete reply can neither
        // lock the app nor raise an alert.
        if (!lf_isStringWithAnyText(response[key]))
            return {};
        document[key] = response[key];
    }
    const Value url = response[kLFVersionDownloadURLKey];
    // A missing link does not void the document, because the update button has a default page to
    // open.
    document[kLFVersionDownloadURLKey] = lf_isStringWithAnyText(url) ? url : kLFDefaultAppStoreURL;
    return document;
}

SupportLevel LFVersionSupportInfo::supportLevel() const {
    const QString status = m_supportInfo[kLFVersionStatusKey].toText();
    if (status == kLFVersionStatusUnsupported)
        return SupportLevel::Unsupported;
    // An unknown status counts as supported, and so does the absent status of a null document.
    return status == kLFVersionStatusNotice ? SupportLevel::Notice : SupportLevel::Supported;
}

std::optional<AlertDescription> LFVersionSupportInfo::versionSupportAlertView() const {
    if (m_supportInfo.isNull())
        return {};

    AlertDescription alert{m_supportInfo[kLFVersionMessageTitleKey].toText(),
                           m_supportInfo[kLFVersionMessageKey].toText()};
    if (supportLevel() == SupportLevel::Notice)
        alert.buttons.append({.title = QuillhavenStrings::CancelButtonTitle(), .isCancel = true});
    const QString url = m_supportInfo[kLFVersionDownloadURLKey].toText();
    // The link is captured by value, because the button may be tapped after this object is gone.
    alert.buttons.append({QuillhavenStrings::UpdateButtonTitle(), [url] { port<UrlOpener>().openUrl(url); }});
    return alert;
}

void LFVersionCheckerHelper::loadVersionSupportInfo(std::function<void(const LFVersionSupportInfo &)> callback) {
    if (!callback) {
        logError("the callback block passed into checkIfAppIsSupported: should not be nil");
        return;
    }
    // Tested before the lock-down, so switching the feature off also frees a version that is
    // locked down.
    if (!KVQFeatureFlags::versionCheckerEnabled())
        return callback({});
    // A locked-down version gets the saved document and makes no request, so the answer is the
    // same offline. It stays that way until the flag is purged or the version changes.
    if (!isSupported())
        return callback(cachedSupportInfo());
    const MaybeText url = versionCheckUrl();
    if (!url)
        return callback({});

    KVQBaseHttpClient(QString()).get(ServiceSettings::atServiceOrigin(*url), {}, [callback](const HttpReply &reply) {
        // An error is turned into a null document, which reads as supported: a failed request does
        // not lock anybody out.
        const LFVersionSupportInfo info(reply.error ? Value() : reply.object);
        if (info.supportLevel() == SupportLevel::Unsupported) {
            // The document first: a lock-down without it could not tell the user why.
            userDefaults().set(kSavedDocumentKey, info.supportInfo());
            setLockedDownFileStatus(true);
        }
        callback(info);
    });
}

LFVersionSupportInfo LFVersionCheckerHelper::cachedSupportInfo() {
    return LFVersionSupportInfo(userDefaults().value(kSavedDocumentKey));
}

bool LFVersionCheckerHelper::checkIfLockedDownFileExists() {
    // The test answers whether the action is still to be done, hence the negation; `false` stands
    // for a flag that has been set.
    return !KVQOneTimeAction::testKey(forThisVersion(kOneTimeActionKeyLockDownVersionUnsupported), false);
}

void LFVersionCheckerHelper::setLockedDownFileStatus(bool isLockedDown) {
    const QString key = forThisVersion(kOneTimeActionKeyLockDownVersionUnsupported);
    if (isLockedDown)
        KVQOneTimeAction::testAndSetKey(key);
    else
        KVQOneTimeAction::purgeGlobalKey(key);
}

bool LFVersionCheckerHelper::checkIfNoticeAlertWasShown() {
    return !KVQOneTimeAction::testPerSessionKey(forThisVersion(kOneTimeActionKeyUpdateNoticeShownForVersion), false);
}

void LFVersionCheckerHelper::setNoticeAlertWasShown(bool wasShown) {
    const QString key = forThisVersion(kOneTimeActionKeyUpdateNoticeShownForVersion);
    // Uses the per-session keys, unlike the lock-down, so the two flags do not affect each other.
    if (wasShown)
        KVQOneTimeAction::testAndSetPerSessionKey(key);
    else
        KVQOneTimeAction::purgeGlobalSessionKey(key);
}

MaybeText LFVersionCheckerHelper::versionCheckUrl() {
    const QString scheme = Bundle::infoText(u"LF Version Check Scheme"_s).value_or(QString());
    const QString location = Bundle::infoText(u"LF Version Check URL"_s).value_or(QString());
    // The location is split at its first slash: "host/a/b" gives "host" and "a/b". Both "host/"
    // and "/a" are refused, as one half is empty.
    const bool hasHostAndPath = !location.section(u'/', 0, 0).isEmpty() && !location.section(u'/', 1).isEmpty();
    // The prefix admits "https" as well as "http". A missing scheme is empty text and fails here.
    if (!scheme.startsWith(u"http") || !hasHostAndPath)
        return {};
    return scheme + u"://"_s + location;
}

} // namespace qh

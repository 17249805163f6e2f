#pragma once

#include "platform/Value.h"
#include "sync/ScreenPorts.h"
#include "sync/operations/LFVersionSupportCheckOperation.h"

namespace qh {

using SupportLevel = VersionVerdict::Level;

/// What the maker says about this version of the app. Without a document, it is supported.
class LFVersionSupportInfo {
public:
    LFVersionSupportInfo() = default;
    explicit LFVersionSupportInfo(const Value &response) : m_supportInfo(sanitizeResponseDict(response)) {}

    /// Exactly "status", "title", "message" and "download_url"; null unless the first three have text.
    static Value sanitizeResponseDict(const Value &response);

    const Value &supportInfo() const { return m_supportInfo; }
    SupportLevel supportLevel() const;

    /// Only a notice can be cancelled. Nothing without a document.
    std::optional<AlertDescription> versionSupportAlertView() const;

private:
    Value m_supportInfo;
};

/// Fetches that document, and remembers a lock-down until the version changes.
struct LFVersionCheckerHelper {
    /// Calls back once: on the main thread after a request, else at once. A failed check answers "supported".
    static void loadVersionSupportInfo(std::function<void(const LFVersionSupportInfo &)> callback);
    /// The document that caused the lock-down.
    static LFVersionSupportInfo cachedSupportInfo();

    static bool isSupported() { return !checkIfLockedDownFileExists(); }
    static bool checkIfLockedDownFileExists();
    static void setLockedDownFileStatus(bool isLockedDown);

    /// In this run of the app.
    static bool checkIfNoticeAlertWasShown();
    static void setNoticeAlertWasShown(bool wasShown);

    /// From Info.plist; nothing unless that names a web scheme, a host and a path.
    static MaybeText versionCheckUrl();
};

} // namespace qh

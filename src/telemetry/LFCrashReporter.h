#pragma once

#include "foundation/Errors.h"

#include <atomic>
#include <exception>

namespace qh {

// Keys of both Info.plist and the crash info.
inline const QString kAppOid = u"LF App Oid"_s;
inline const QString kLanternFieldReleaseVersion = u"LF Release Version"_s;
inline const QString kBuildSHA = u"LF Build Sha"_s;
inline const QString kBuildEnvironment = u"LF Build Environment"_s;

/// In a terminate handler, what was thrown.
Exception uncaughtException();

/// Leaves a plain-text report when the app dies of an uncaught exception, so that a later run can offer to mail it.
class LFCrashReporter {
public:
    static LFCrashReporter &sharedInstance();

    /// The four build values; a missing one is empty.
    static Value::Object customCrashInfo();
    /// Only the last crash is kept.
    static QString crashReportPath();

    /// Becomes the process's terminate handler, and passes every crash on to the handler it replaces.
    /// Call it first of all, and again once the bug reporter has started.
    void install();

    /// Writes the report, then calls that other handler.
    void handleException(const Exception &exception) const;

    /// What the diagnostics menu's crash button does.
    [[noreturn]] static void raiseTestException();

private:
    [[noreturn]] static void uncaughtExceptionHandler();

    std::atomic<std::terminate_handler> m_thirdPartyExceptionHandler = nullptr;
};

} // namespace qh

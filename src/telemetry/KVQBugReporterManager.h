#pragma once

#include "foundation/Errors.h"
#include "telemetry/TelemetrySink.h"

#include <QSet>

#include <functional>
#include <mutex>

namespace qh {

/// Counts crashes, handled errors, exceptions and notable events. Any code may report, from any thread; what comes
/// before the start, or in a build whose environment has no token, is dropped.
class KVQBugReporterManager {
public:
    static KVQBugReporterManager &sharedInstance();

    /// Starts with `LFCrashReporter::customCrashInfo()`. The token is the entry of the Info value
    /// "LF Bug Reporter Tokens" for the build's environment. Once started, the reporter is the process's terminate
    /// handler. The completion is called either way.
    void initAndStartSession(const Value::Object &buildValues, const std::function<void()> &completion = {});
    bool initializedAndStarted() const;

    /// Recorded under the tag, or else under the error's description.
    void logErrorObject(const MaybeError &error, const MaybeText &tag = {});
    void logExceptionAsync(const Exception &exception);
    void logEventAsyncWithTag(const QString &tag);

    /// A named span of work, recorded under "transactions" as it opens and as it ends. Only an open one can end,
    /// and only once.
    void transactionStartedWithIdentifier(const QString &identifier);
    void transactionCompletedWithIdentifier(const QString &identifier);
    void transactionFailedWithIdentifier(const QString &identifier, const QString &reason);

private:
    [[noreturn]] static void reportCrash();
    void record(const QString &category, const QString &name);

    mutable std::mutex m_mutex;
    /// What every record carries; absent until started.
    std::optional<ReportRecord> m_session;
    QSet<QString> m_openTransactions;
};

} // namespace qh

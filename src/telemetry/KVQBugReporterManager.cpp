/*
 * Holds one session record and stamps each report with a copy of it on the way to the telemetry
 * sink. The logging methods, the transactions and the terminate handler all end in `record`, which
 * takes the mutex itself, so a caller must have released it by then.
 */
#include "telemetry/KVQBugReporterManager.h"

#include "foundation/strings/Strings.h"
#include "platform/Bundle.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "telemetry/LFCrashReporter.h"

namespace qh {
namespace {

// Matches by substring, case-sensitively and in list order: "staging-qa" gets the staging token,
// since "staging" is tried before "qa". The first name found decides, even if it has no entry.
MaybeText tokenForEnvironment(const QString &environment) {
    for (const QString &name : {u"production"_s, u"staging"_s, u"hotfix"_s, u"qa"_s}) {
        if (environment.contains(name))
            return Bundle::infoValue(u"LF Bug Reporter Tokens"_s)[name].asText();
    }
    return std::nullopt;
}

// Each part is followed by a dash, the last one too: "a" and "b" give "a-b-".
QString buildText(const Value::Object &buildValues) {
    QString text;
    for (const Value &value : buildValues) {
        if (lf_isStringWithAnyText(value))
            text += value.toText() + u'-';
    }
    return text;
}

} // namespace

KVQBugReporterManager &KVQBugReporterManager::sharedInstance() {
    // Allocated once and never deleted, so it can still be used while static objects are being
    // destroyed.
    static auto &instance = *new KVQBugReporterManager;
    return instance;
}

void KVQBugReporterManager::initAndStartSession(const Value::Object &buildValues,
                                                const std::function<void()> &completion) {
    if (const MaybeText token = tokenForEnvironment(buildValues[kBuildEnvironment].toText())) {
        const std::scoped_lock lock(m_mutex);
        m_session = ReportRecord{.token = *token,
                                 .version = buildValues[kLanternFieldReleaseVersion].toText(),
                                 .build = buildText(buildValues)};
        std::set_terminate(reportCrash);
    }
    if (completion)
        completion();
}

bool KVQBugReporterManager::initializedAndStarted() const {
    const std::scoped_lock lock(m_mutex);
    return m_session.has_value();
}

void KVQBugReporterManager::logErrorObject(const MaybeError &error, const MaybeText &tag) {
    // A tag is enough without an error; with neither, nothing is recorded.
    if (tag || error)
        record(u"errors"_s, tag ? *tag : error->localizedDescription());
}

void KVQBugReporterManager::logExceptionAsync(const Exception &exception) {
    record(u"exceptions"_s, exception.name);
}

void KVQBugReporterManager::logEventAsyncWithTag(const QString &tag) {
    record(u"events"_s, tag);
}

void KVQBugReporterManager::transactionStartedWithIdentifier(const QString &identifier) {
    {
        // The inner scope ends before `record`, which would deadlock on this non-recursive mutex
        // if it were still held.
        const std::scoped_lock lock(m_mutex);
        if (!m_session)
            return;
        // Starting an open identifier again is recorded again, but the set holds it once, so one
        // end closes both.
        m_openTransactions.insert(identifier);
    }
    record(u"transactions"_s, identifier + u" started"_s);
}

void KVQBugReporterManager::transactionCompletedWithIdentifier(const QString &identifier) {
    {
        const std::scoped_lock lock(m_mutex);
        // Test and removal are one step under the lock, so if two threads end the same
        // transaction, one of them reports it.
        if (!m_openTransactions.remove(identifier))
            return;
    }
    record(u"transactions"_s, identifier + u" completed"_s);
}

void KVQBugReporterManager::transactionFailedWithIdentifier(const QString &identifier, const QString &reason) {
    {
        const std::scoped_lock lock(m_mutex);
        if (!m_openTransactions.remove(identifier))
            return;
    }
    record(u"transactions"_s, identifier + u" failed: "_s + reason);
}

void KVQBugReporterManager::reportCrash() {
    const Exception exception = uncaughtException();
    logError("Terminating on %@", exception);
    sharedInstance().record(u"crashes"_s, exception.name);
    // A terminate handler must not return.
    std::abort();
}

void KVQBugReporterManager::record(const QString &category, const QString &name) {
    std::unique_lock lock(m_mutex);
    // Category and name go on this copy, so the session record stays as it was and the sink is
    // called unlocked.
    std::optional<ReportRecord> report = m_session;
    lock.unlock();
    if (!report)
        return;
    report->category = category;
    report->name = name;
    port<TelemetrySink>().recordReport(*report);
}

} // namespace qh

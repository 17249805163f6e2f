#pragma once

#include "platform/Dispatch.h"
#include "platform/Signal.h"
#include "platform/Timer.h"
#include "sync/scheduler/KVQBackgroundOperation.h"

#include <map>

namespace qh {

/// Runs named background processes: on request, by timer, or upon a notification. Thread-safe.
///
/// A process never runs twice at once. Requests that arrive during a run are served after it, newest first. A timed
/// process runs one interval after the end of its last run, and only while the application is active. An identifier
/// that is not registered is ignored.
class KVQBackgroundManager {
public:
    /// Makes the operations of one run, such as `KVQUpSyncOperation::operations`.
    using ProcessClass = std::function<BackgroundOperations()>;

    // A new registration is disabled, and replaces any earlier one.
    void addManualBackgroundProcessClass(ProcessClass processClass, const QString &identifier);
    void addTimedBackgroundProcessClass(ProcessClass processClass, const QString &identifier,
                                        std::chrono::seconds interval);
    void addNotificationTriggeredBackgroundProcess(ProcessClass processClass, const QString &identifier,
                                                   const QString &notificationName);
    /// A run in progress goes on.
    void removeBackgroundProcessWithIdentifier(const QString &identifier);
    QStringList processIdentifiers() const;

    /// A timed process runs at once if the application is active, and otherwise waits for its timer.
    void enableBackgroundProcessWithIdentifier(const QString &identifier);
    /// Cancels the current run and calls `completion` when it has ended; at once when there is none.
    void disableBackgroundProcessWithIdentifier(const QString &identifier, Job completion = {});
    bool isBackgroundProcessWithIdentifierEnabled(const QString &identifier) const;
    bool isBackgroundProcessWithIdentifierRunning(const QString &identifier) const;

    /// Runs the process now, even when it is disabled or the manager is stopped.
    void runBackgroundProcessWithIdentifier(const QString &identifier, const Value::Object &userInfo = {});

    /// Enables every process that is not enabled, also when the manager runs already.
    void startProcessing();
    /// Disables every process, and calls `completion` on the main queue when all runs have ended. When the manager is
    /// stopped already and nothing runs, it is called at once.
    void stopProcessing(Job completion = {});
    bool isRunning() const;

    /// While the database is being replaced, nothing may run, not even on request or after `startProcessing`. In
    /// between these two calls, runs are held back. Those in progress are not affected: stop the manager for that.
    void holdRuns();
    void releaseRuns();

private:
    struct Process {
        ProcessClass processClass;
        /// Present for a timed process.
        std::optional<std::chrono::seconds> interval;
        Connection trigger;
        bool enabled = false;
        bool queued = false;
        QList<Value::Object> queuedUserInfos;
        Timer timer;

        Value::Object takeQueuedRequest();
    };

    /// Kept apart from its process, which may be removed or replaced meanwhile.
    struct Run {
        BackgroundOperations operations;
        std::vector<Job> completions;
    };

    Process &add(ProcessClass processClass, const QString &identifier);
    Process *find(const QString &identifier);
    void beginRun(const QString &identifier, const BackgroundOperations &operations, const Value::Object &userInfo);
    void cleanUpRun(const QString &identifier);
    void scheduleNextRun(const QString &identifier);
    void timerFired(const QString &identifier);

    mutable std::recursive_mutex m_mutex;
    std::map<QString, Process> m_processes;
    QStringList m_identifiers;
    std::map<QString, Run> m_runs;
    bool m_isRunning = false;
    bool m_holdsRuns = false;
    Lifetime m_lifetime;
};

/// Port: the application's two managers, for asking for a run. Either is null while it does not exist.
struct BackgroundManagers {
    virtual ~BackgroundManagers() = default;
    virtual std::shared_ptr<KVQBackgroundManager> appBackgroundManager() { return nullptr; }
    virtual std::shared_ptr<KVQBackgroundManager> eventBackgroundManager() { return nullptr; }
};

} // namespace qh

#pragma once

#include "platform/Operation.h"
#include "platform/Value.h"

#include <atomic>

namespace qh {

class KVQBackgroundOperation;
using BackgroundOperations = std::vector<std::shared_ptr<KVQBackgroundOperation>>;

/// The base of every operation that a background process runs.
///
/// A subclass overrides `execute`, and has a static `operations()` that makes the new operations of one run. Its
/// constructor must not touch a database, since runs are requested from inside database jobs.
class KVQBackgroundOperation : public Operation {
public:
    explicit KVQBackgroundOperation(QString operationName, bool showActivityIndicator = true);

    const QString &operationName() const { return m_operationName; }
    /// What the run was requested with; empty for a plain run.
    const Value::Object &userInfo() const { return m_userInfo; }
    void setUserInfo(Value::Object userInfo) { m_userInfo = std::move(userInfo); }

    const QDateTime &executionStartTime() const { return m_executionStartTime; }
    /// Valid once the operation has finished.
    const QDateTime &executionEndTime() const { return m_executionEndTime; }
    double executionTimeInMs() const { return double(m_executionStartTime.msecsTo(m_executionEndTime)); }
    QString performanceLogMessage() const;

    /// The rows or items handled, for the performance log and for metrics.
    std::atomic<qint64> totalRecordsProcessed = 0;

protected:
    /// Starts the work, on a worker that it may block. It is also called after a cancel. Every path must lead to
    /// `finishedExecuting`.
    virtual void execute() = 0;

    /// Ends the operation, from any thread. Further calls do nothing.
    void finishedExecuting();
    /// A callback that keeps the operation alive and ends it when called, or when its last copy is dropped uncalled.
    /// So an operation cannot hang on a completion that dies with its owner.
    std::function<void()> finisher();

private:
    void start() final;

    QString m_operationName;
    bool m_showActivityIndicator;
    Value::Object m_userInfo;
    QDateTime m_executionStartTime;
    QDateTime m_executionEndTime;
    std::atomic<bool> m_hasEnded = false;
};

} // namespace qh

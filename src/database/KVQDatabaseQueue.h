#pragma once

#include "database/KVQDatabase.h"

#include <functional>

namespace qh {

/// The serial queue that owns a file's one connection. This is a handle: copies share the queue, and the file closes
/// with the last of them.
///
/// An empty handle stands for a missing database. It runs no jobs and answers empty results, so callers need not test
/// it. When the file cannot be reopened, a job gets a closed connection. A job must not enter its own queue again.
class KVQDatabaseQueue {
public:
    using DatabaseJob = std::function<void(KVQDatabase &)>;
    using TransactionJob = std::function<void(KVQDatabase &, bool &rollback)>;
    /// Identifies a deferred job; never 0 for one that was queued.
    using DeferredJobId = quint64;

    KVQDatabaseQueue() = default;
    /// Opens the file, creating a missing one. Empty when that fails.
    static KVQDatabaseQueue databaseQueueWithPath(const QString &path);

    explicit operator bool() const { return m_state != nullptr; }
    friend bool operator==(const KVQDatabaseQueue &, const KVQDatabaseQueue &) = default;
    QString path() const;

    /// Waits for its turn, runs the job on the calling thread, and answers what the job answers.
    template <class Job, class Result = std::invoke_result_t<Job &, KVQDatabase &>>
    Result inDatabase(Job &&job) const {
        if constexpr (std::is_void_v<Result>) {
            run(std::ref(job));
        } else {
            Result result{};
            run([&](KVQDatabase &database) { result = job(database); });
            return result;
        }
    }

    /// An exclusive transaction. Answers whether it was committed; the job does not run when it cannot begin.
    bool inTransaction(const TransactionJob &job) const;
    bool inDeferredTransaction(const TransactionJob &job) const;
    MaybeError inSavePoint(const TransactionJob &job) const;

    /// Runs the job later on a worker, after the deferred jobs before it, and not while callers are queuing up.
    DeferredJobId asyncInDatabase(DatabaseJob job) const;
    /// Answers whether the job was still waiting.
    bool cancelAsyncBlock(DeferredJobId id) const;
    /// Whether a job is waiting behind the running one.
    bool isBusy() const;

    /// Calls `job(database, stop, item)` with one transaction for each batch; a size of 0 means 10. Setting `stop`
    /// rolls the current batch back and ends the run. Answers whether every batch was committed.
    template <class Items, class Job>
    bool batchItemsInTransaction(const Items &items, qsizetype batchSize, Job &&job) const {
        return runBatchesInTransaction(
            std::ssize(items), batchSize,
            [&](KVQDatabase &database, bool &stop, qsizetype index) { job(database, stop, items[index]); });
    }
    /// Calls `job(database, item)` with one turn of the queue for each batch.
    template <class Items, class Job>
    void batchItemsInDatabase(const Items &items, qsizetype batchSize, Job &&job) const {
        runBatches(std::ssize(items), batchSize,
                   [&](KVQDatabase &database, qsizetype index) { job(database, items[index]); });
    }

    /// Closes the connection; the next job opens the file again.
    void close() const;
    /// Takes a turn with the connection closed, so that the job may replace the file. An empty handle runs it too.
    void whileClosed(const std::function<void()> &job) const;

private:
    struct State;

    void run(const DatabaseJob &job) const;
    void takeTurn(const std::function<void()> &job) const;
    bool runTransaction(const QString &begin, const TransactionJob &job) const;
    bool runBatchesInTransaction(qsizetype count, qsizetype batchSize,
                                 const std::function<void(KVQDatabase &, bool &, qsizetype)> &job) const;
    void runBatches(qsizetype count, qsizetype batchSize,
                    const std::function<void(KVQDatabase &, qsizetype)> &job) const;
    void startDeferredJobs() const;

    std::shared_ptr<State> m_state;
};

} // namespace qh

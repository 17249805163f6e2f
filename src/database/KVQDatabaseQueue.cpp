#include "database/KVQDatabaseQueue.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QScopeGuard>

#include <atomic>

namespace qh {
namespace {

constexpr int kOpenFlags = KVQDatabase::ReadWrite | KVQDatabase::Create;
constexpr qsizetype kDefaultBatchSize = 10;

qsizetype effectiveBatchSize(qsizetype batchSize) {
    return batchSize > 0 ? batchSize : kDefaultBatchSize;
}

} // namespace

struct KVQDatabaseQueue::State {
    explicit State(const QString &path) : turns(path), database(path) {}

    /// The oldest deferred job. When there is none, the run of deferred jobs is over.
    DatabaseJob takeDeferredJob() {
        const std::scoped_lock lock(deferredMutex);
        isRunningDeferredJobs = !deferredJobs.empty();
        return isRunningDeferredJobs ? std::move(deferredJobs.extract(deferredJobs.begin()).mapped()) : nullptr;
    }

    SerialQueue turns;
    KVQDatabase database;
    std::atomic<int> jobCount = 0;

    std::mutex deferredMutex;
    std::map<DeferredJobId, DatabaseJob> deferredJobs;
    DeferredJobId lastDeferredJobId = 0;
    bool isRunningDeferredJobs = false;
};

KVQDatabaseQueue KVQDatabaseQueue::databaseQueueWithPath(const QString &path) {
    KVQDatabaseQueue queue;
    auto state = std::make_shared<State>(path);
    if (state->database.openWithFlags(kOpenFlags))
        queue.m_state = std::move(state);
    return queue;
}

QString KVQDatabaseQueue::path() const {
    return m_state ? m_state->database.sqlitePath() : QString();
}

void KVQDatabaseQueue::takeTurn(const std::function<void()> &job) const {
    // The job may well overwrite the handle that it was called on.
    const KVQDatabaseQueue self = *this;
    Q_ASSERT_X(!m_state->turns.isCurrent(), "KVQDatabaseQueue", "a job entered its own queue");
    ++m_state->jobCount;
    const auto finish = qScopeGuard([&] {
        --self.m_state->jobCount;
        self.startDeferredJobs();
    });
    m_state->turns.sync(job);
}

void KVQDatabaseQueue::run(const DatabaseJob &job) const {
    if (!m_state)
        return;
    takeTurn([&job, &database = m_state->database] {
        if (!database.openWithFlags(kOpenFlags))
            logError("Could not reopen the database at %@", database.sqlitePath());
        job(database);
    });
}

bool KVQDatabaseQueue::inTransaction(const TransactionJob &job) const {
    return runTransaction(u"BEGIN EXCLUSIVE"_s, job);
}

bool KVQDatabaseQueue::inDeferredTransaction(const TransactionJob &job) const {
    return runTransaction(u"BEGIN DEFERRED"_s, job);
}

bool KVQDatabaseQueue::runTransaction(const QString &begin, const TransactionJob &job) const {
    return inDatabase([&](KVQDatabase &db) {
        if (!db.executeUpdate(begin)) {
            logError("Could not begin a transaction: %@", db.lastError());
            return false;
        }
        bool rollback = false;
        job(db, rollback);
        if (!rollback) {
            if (db.executeUpdate(u"COMMIT"_s))
                return true;
            logError("Could not commit a transaction: %@", db.lastError());
        }
        db.executeUpdate(u"ROLLBACK"_s);
        return false;
    });
}

MaybeError KVQDatabaseQueue::inSavePoint(const TransactionJob &job) const {
    return inDatabase([&](KVQDatabase &db) {
        if (db.executeUpdate(u"SAVEPOINT job"_s)) {
            bool rollback = false;
            job(db, rollback);
            db.executeStatements(rollback ? u"ROLLBACK TO job; RELEASE job"_s : u"RELEASE job"_s);
        }
        return db.lastError();
    });
}

KVQDatabaseQueue::DeferredJobId KVQDatabaseQueue::asyncInDatabase(DatabaseJob job) const {
    if (!m_state || !job)
        return 0;
    std::unique_lock lock(m_state->deferredMutex);
    const DeferredJobId id = ++m_state->lastDeferredJobId;
    m_state->deferredJobs.emplace(id, std::move(job));
    lock.unlock();
    startDeferredJobs();
    return id;
}

bool KVQDatabaseQueue::cancelAsyncBlock(DeferredJobId id) const {
    if (!m_state)
        return false;
    const std::scoped_lock lock(m_state->deferredMutex);
    return m_state->deferredJobs.erase(id) > 0;
}

bool KVQDatabaseQueue::isBusy() const {
    return m_state && m_state->jobCount > 1;
}

void KVQDatabaseQueue::startDeferredJobs() const {
    const std::scoped_lock lock(m_state->deferredMutex);
    if (isBusy() || m_state->deferredJobs.empty() || std::exchange(m_state->isRunningDeferredJobs, true))
        return;
    globalQueue().async([self = *this] {
        while (const DatabaseJob job = self.m_state->takeDeferredJob())
            self.run(job);
    });
}

bool KVQDatabaseQueue::runBatchesInTransaction(qsizetype count, qsizetype batchSize,
                                               const std::function<void(KVQDatabase &, bool &, qsizetype)> &job) const {
    for (qsizetype index = 0; index < count;) {
        const qsizetype end = std::min(count, index + effectiveBatchSize(batchSize));
        const bool isCommitted = inTransaction([&](KVQDatabase &db, bool &stop) {
            while (index < end && !stop)
                job(db, stop, index++);
        });
        if (!isCommitted)
            return false;
    }
    return true;
}

void KVQDatabaseQueue::runBatches(qsizetype count, qsizetype batchSize,
                                  const std::function<void(KVQDatabase &, qsizetype)> &job) const {
    for (qsizetype index = 0; m_state && index < count;) {
        const qsizetype end = std::min(count, index + effectiveBatchSize(batchSize));
        run([&](KVQDatabase &db) {
            while (index < end)
                job(db, index++);
        });
    }
}

void KVQDatabaseQueue::close() const {
    whileClosed([] {});
}

void KVQDatabaseQueue::whileClosed(const std::function<void()> &job) const {
    if (!m_state)
        return job();
    takeTurn([&] {
        m_state->database.close();
        job();
    });
}

} // namespace qh

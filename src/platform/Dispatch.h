#pragma once

#include "platform/Owner.h"

#include <QString>

#include <chrono>

namespace qh {

using Job = std::function<void()>;

/// Somewhere to run jobs.
class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;

    /// Runs the job later, never inside this call.
    void async(Job job) { enqueue(std::move(job)); }
    /// The same, unless the owner is gone by then.
    void async(Owner owner, Job job);

private:
    virtual void enqueue(Job job) = 0;
};

/// The main thread's event loop, first in, first out.
DispatchQueue &mainQueue();
/// Worker threads. Jobs may block on one another, so there is always a thread for the next.
DispatchQueue &globalQueue();

bool isMainThread();
/// Runs the job at once on the main thread, and sends it there from any other.
void LFPerformOnMainThread(Job job);

/// Waits until no worker has a job, for an orderly end of the process. Answers false when the time ran out.
bool waitForWorkers(std::chrono::milliseconds limit);
/// How many worker jobs have ended so far: it rises for as long as the workers move on.
qint64 finishedWorkerJobs();

/// Runs its jobs one at a time, in order. Jobs already queued still run after it is destroyed.
class SerialQueue final : public DispatchQueue {
public:
    explicit SerialQueue(QString label);

    /// Waits for its turn and runs the job on the calling thread. A job of this queue must not call it.
    void sync(const Job &job);
    /// Whether the caller is inside a job of this queue.
    bool isCurrent() const;
    const QString &label() const { return m_label; }

private:
    struct State;
    void enqueue(Job job) override;

    QString m_label;
    std::shared_ptr<State> m_state;
};

/// Counts unfinished work. Copies share one count.
class DispatchGroup {
public:
    DispatchGroup();

    void enter() const;
    void leave() const;
    /// Runs the job on the queue, counted until it returns.
    void async(DispatchQueue &queue, Job job) const;
    /// Queues the job as soon as the count is zero. The queue must live until then.
    void notify(DispatchQueue &queue, Job job) const;
    /// Blocks a worker until the count is zero.
    void wait() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace qh

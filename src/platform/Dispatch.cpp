#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace qh {
namespace {

constexpr int kMostWorkers = 1024;

class MainQueue final : public DispatchQueue {
    void enqueue(Job job) override {
        if (auto *application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, std::move(job), Qt::QueuedConnection);
    }
};

class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue() { pool.setMaxThreadCount(kMostWorkers); }

    QThreadPool pool;
    std::atomic<int> unfinished = 0;
    std::atomic<qint64> finished = 0;

private:
    void enqueue(Job job) override {
        ++unfinished;
        pool.start([this, job = std::move(job)]() mutable {
            std::exchange(job, nullptr)();
            ++finished;
            --unfinished;
        });
    }
};

GlobalQueue &workers() {
    static auto &queue = *new GlobalQueue;
    return queue;
}

} // namespace

void DispatchQueue::async(Owner owner, Job job) {
    enqueue([owner = std::move(owner), job = std::move(job)]() mutable { owner.run(std::move(job)); });
}

DispatchQueue &mainQueue() {
    static auto &queue = *new MainQueue;
    return queue;
}

DispatchQueue &globalQueue() {
    return workers();
}

bool isMainThread() {
    const auto *application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread();
}

void LFPerformOnMainThread(Job job) {
    if (isMainThread())
        job();
    else
        mainQueue().async(std::move(job));
}

bool waitForWorkers(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (workers().unfinished > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

qint64 finishedWorkerJobs() {
    return workers().finished;
}

/// Every job draws a ticket. A synchronous caller waits for its own; a queued job is started when its ticket is up.
struct SerialQueue::State : std::enable_shared_from_this<State> {
    void runTurn(const Job &job) {
        runner = std::this_thread::get_id();
        const auto passOn = qScopeGuard([this] {
            runner = std::thread::id();
            std::optional<Job> next;
            {
                const std::scoped_lock lock(mutex);
                ++serving;
                next = takeQueuedJobIfDue();
                turnChanged.notify_all();
            }
            start(std::move(next));
        });
        job();
    }

    /// Under the lock. The job is started once the lock is released: a thread that is put off while it starts it
    /// would otherwise hold up every thread that queues a job, the main thread among them.
    std::optional<Job> takeQueuedJobIfDue() {
        if (queued.empty() || queued.front().first != serving)
            return std::nullopt;
        Job job = std::move(queued.front().second);
        queued.pop_front();
        return job;
    }

    void start(std::optional<Job> job) {
        if (job)
            globalQueue().async([self = shared_from_this(), job = std::move(*job)] { self->runTurn(job); });
    }

    std::mutex mutex;
    std::condition_variable turnChanged;
    quint64 nextTicket = 0;
    quint64 serving = 0;
    std::deque<std::pair<quint64, Job>> queued;
    std::atomic<std::thread::id> runner;
};

SerialQueue::SerialQueue(QString label) : m_label(std::move(label)), m_state(std::make_shared<State>()) {}

void SerialQueue::sync(const Job &job) {
    if (isCurrent())
        qFatal("A job of the queue \"%s\" waits for that same queue", qUtf8Printable(m_label));
    const auto state = m_state;
    std::unique_lock lock(state->mutex);
    const quint64 ticket = state->nextTicket++;
    state->turnChanged.wait(lock, [&] { return state->serving == ticket; });
    lock.unlock();
    state->runTurn(job);
}

bool SerialQueue::isCurrent() const {
    return m_state->runner == std::this_thread::get_id();
}

void SerialQueue::enqueue(Job job) {
    std::optional<Job> due;
    {
        const std::scoped_lock lock(m_state->mutex);
        m_state->queued.emplace_back(m_state->nextTicket++, std::move(job));
        due = m_state->takeQueuedJobIfDue();
    }
    m_state->start(std::move(due));
}

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable emptied;
    int count = 0;
    std::vector<std::pair<DispatchQueue *, Job>> waiting;
};

DispatchGroup::DispatchGroup() : m_state(std::make_shared<State>()) {}

void DispatchGroup::enter() const {
    const std::scoped_lock lock(m_state->mutex);
    ++m_state->count;
}

void DispatchGroup::leave() const {
    const auto state = m_state;
    std::unique_lock lock(state->mutex);
    Q_ASSERT(state->count > 0);
    if (--state->count > 0)
        return;
    auto due = std::exchange(state->waiting, {});
    state->emptied.notify_all();
    lock.unlock();
    for (auto &[queue, job] : due)
        queue->async(std::move(job));
}

void DispatchGroup::async(DispatchQueue &queue, Job job) const {
    enter();
    queue.async([group = *this, job = std::move(job)] {
        job();
        group.leave();
    });
}

void DispatchGroup::notify(DispatchQueue &queue, Job job) const {
    const std::scoped_lock lock(m_state->mutex);
    if (m_state->count == 0)
        queue.async(std::move(job));
    else
        m_state->waiting.emplace_back(&queue, std::move(job));
}

void DispatchGroup::wait() const {
    std::unique_lock lock(m_state->mutex);
    m_state->emptied.wait(lock, [this] { return m_state->count == 0; });
}

} // namespace qh

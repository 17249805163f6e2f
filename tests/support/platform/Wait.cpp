/*
 * Polls conditions while the calling thread's event loop keeps turning, so work that finishes
 * through queued events can complete during a wait. One wait is bounded by total time, the other
 * by time without progress. The worker helper uses the first, so its job may itself depend on the
 * main thread.
 */
#include "support/platform/Wait.h"

#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace qh::test {
namespace {

void turnEventLoop() {
    QCoreApplication::processEvents();
    // `processEvents` leaves deferred deletions alone, so objects given to `deleteLater` need this
    // second step to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit) {
    const QDeadlineTimer deadline(limit);
    // The condition is asked before the deadline, so one that already holds succeeds even with a
    // limit of zero.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        turnEventLoop();
        QThread::usleep(500);
    }
    return true;
}

bool waitForCount(const std::function<qint64()> &count, qint64 goal, std::chrono::milliseconds stall) {
    constexpr std::chrono::milliseconds kRest{20};
    qint64 reached = count();
    QDeadlineTimer progressDeadline(stall);
    while (reached < goal) {
        if (progressDeadline.hasExpired())
            return false;
        const QDeadlineTimer rest(kRest);
        while (!rest.hasExpired()) {
            turnEventLoop();
            QThread::usleep(500);
        }
        if (const qint64 now = count(); now > reached) {
            reached = now;
            // Only a rise renews the time. With a stall of 30 s, a count that grows by one every
            // 20 s may take an hour and still succeed.
            progressDeadline.setRemainingTime(stall);
        }
    }
    return true;
}

void drainMainQueue() {
    constexpr int kTurns = 10;
    for (int turn = 0; turn < kTurns; ++turn)
        turnEventLoop();
}

void runOnWorker(const std::function<void()> &job) {
    std::atomic<bool> isDone = false;
    globalQueue().async([&] {
        job();
        isDone = true;
    });
    // The job refers to locals of this frame, so giving up has to end the process: returning would
    // leave a running job with dangling references.
    if (!waitUntil([&] { return isDone.load(); }, std::chrono::seconds(100)))
        qFatal("The worker's job never returned");
}

} // namespace qh::test

/*
 * Keeps background processes by identifier and runs each one's operations as a batch, with at most
 * one run per identifier at a time. A run comes from a direct call, a timer or a notification; a
 * request that meets a run or a hold is queued, and `scheduleNextRun` serves it after the run or
 * the hold ends. Registrations and runs are kept apart, so a run outlives the removal of its
 * process. One mutex guards all of this, and it has to be recursive, since many methods call each
 * other while they hold it.
 */
#include "sync/scheduler/KVQBackgroundManager.h"

#include "foundation/tasks/KVQQueueManager.h"
#include "platform/ApplicationState.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

namespace qh {

// The newest request comes out first: with A and then B waiting, this returns B and leaves
// `queued` set, and the next call returns A and clears it. Requests without user info leave no
// entry, so several of them end in a single run with an empty object.
Value::Object KVQBackgroundManager::Process::takeQueuedRequest() {
    const Value::Object userInfo = queuedUserInfos.isEmpty() ? Value::Object() : queuedUserInfos.takeLast();
    queued = !queuedUserInfos.isEmpty();
    return userInfo;
}

void KVQBackgroundManager::addManualBackgroundProcessClass(ProcessClass processClass, const QString &identifier) {
    const std::scoped_lock lock(m_mutex);
    add(std::move(processClass), identifier);
}

void KVQBackgroundManager::addTimedBackgroundProcessClass(ProcessClass processClass, const QString &identifier,
                                                          std::chrono::seconds interval) {
    // Held until the interval is written, since `add` returns a reference into `m_processes`.
    const std::scoped_lock lock(m_mutex);
    add(std::move(processClass), identifier).interval = interval;
}

void KVQBackgroundManager::addNotificationTriggeredBackgroundProcess(ProcessClass processClass,
                                                                     const QString &identifier,
                                                                     const QString &notificationName) {
    const std::scoped_lock lock(m_mutex);
    add(std::move(processClass), identifier).trigger =
        notifications().observe(notificationName, m_lifetime, [this, identifier](const Notice &) {
            // A notification that arrives while the process is disabled is dropped, not queued.
            if (isBackgroundProcessWithIdentifierEnabled(identifier))
                runBackgroundProcessWithIdentifier(identifier);
        });
}

// An earlier registration under the same identifier is replaced, and its queued requests go with
// it. A run that it began carries on, and the new process has to wait for that run's end.
KVQBackgroundManager::Process &KVQBackgroundManager::add(ProcessClass processClass, const QString &identifier) {
    removeBackgroundProcessWithIdentifier(identifier);
    m_identifiers.append(identifier);
    Process &process = m_processes[identifier];
    process.processClass = std::move(processClass);
    return process;
}

// To be called with the lock held; the pointer is good only until the entry is removed.
KVQBackgroundManager::Process *KVQBackgroundManager::find(const QString &identifier) {
    const auto entry = m_processes.find(identifier);
    return entry == m_processes.end() ? nullptr : &entry->second;
}

// A run under way is not cancelled. It stays in `m_runs` until its batch ends, and
// `scheduleNextRun` then finds no process and stops there.
void KVQBackgroundManager::removeBackgroundProcessWithIdentifier(const QString &identifier) {
    const std::scoped_lock lock(m_mutex);
    if (Process *process = find(identifier))
        process->trigger.disconnect();
    m_processes.erase(identifier);
    m_identifiers.removeOne(identifier);
}

QStringList KVQBackgroundManager::processIdentifiers() const {
    const std::scoped_lock lock(m_mutex);
    return m_identifiers;
}

void KVQBackgroundManager::enableBackgroundProcessWithIdentifier(const QString &identifier) {
    const std::scoped_lock lock(m_mutex);
    Process *process = find(identifier);
    if (!process)
        return;
    process->enabled = true;
    // A timed process runs straight away, and its interval counts from the end of that run.
    // Otherwise a queued request is served or the timer is started.
    if (process->interval && applicationIsActive())
        runBackgroundProcessWithIdentifier(identifier);
    else
        scheduleNextRun(identifier);
}

void KVQBackgroundManager::disableBackgroundProcessWithIdentifier(const QString &identifier, Job completion) {
    std::unique_lock lock(m_mutex);
    if (Process *process = find(identifier)) {
        // Queued requests are kept, and are served once the process is enabled again.
        process->enabled = false;
        process->timer.stop();
    }
    BackgroundOperations operations;
    if (const auto run = m_runs.find(identifier); run != m_runs.end()) {
        operations = run->second.operations;
        // The exchange leaves `completion` empty, so the call at the end happens only when no run
        // was found. Otherwise `cleanUpRun` passes it on when the run has ended.
        if (completion)
            run->second.completions.push_back(std::exchange(completion, {}));
    }
    // The cancelling and the completion call other code, which must not run under the lock. The
    // operations were copied, so the run may end in the meantime.
    lock.unlock();

    // Last first, or the end of one operation could start a dependent one that is not cancelled yet.
    for (auto operation = operations.rbegin(); operation != operations.rend(); ++operation)
        (*operation)->cancel();
    if (completion)
        completion();
}

bool KVQBackgroundManager::isBackgroundProcessWithIdentifierEnabled(const QString &identifier) const {
    const std::scoped_lock lock(m_mutex);
    return m_processes.contains(identifier) && m_processes.at(identifier).enabled;
}

bool KVQBackgroundManager::isBackgroundProcessWithIdentifierRunning(const QString &identifier) const {
    const std::scoped_lock lock(m_mutex);
    return m_runs.contains(identifier);
}

// Looks at neither `enabled` nor `m_isRunning`: a direct request starts even a disabled process.
// Only a request that has to be queued depends on both, through `scheduleNextRun`.
void KVQBackgroundManager::runBackgroundProcessWithIdentifier(const QString &identifier,
                                                              const Value::Object &userInfo) {
    const std::scoped_lock lock(m_mutex);
    Process *process = find(identifier);
    if (!process)
        return;
    process->timer.stop();
    if (!m_holdsRuns && !m_runs.contains(identifier)) {
        beginRun(identifier, process->processClass(), userInfo);
        return;
    }
    process->queued = true;
    if (!userInfo.isEmpty())
        process->queuedUserInfos.append(userInfo);
}

void KVQBackgroundManager::beginRun(const QString &identifier, const BackgroundOperations &operations,
                                    const Value::Object &userInfo) {
    for (const auto &operation : operations)
        operation->setUserInfo(userInfo);
    // Entered before the batch is handed over, because the batch's end expects to find it. That
    // end clears the run first and schedules second, as `scheduleNextRun` does nothing while the
    // identifier is still in `m_runs`.
    m_runs[identifier].operations = operations;
    KVQQueueManager::sharedInstance().enqueueBatchOfOperations({operations.begin(), operations.end()},
                                                               guarded(m_lifetime, [this, identifier] {
                                                                   cleanUpRun(identifier);
                                                                   scheduleNextRun(identifier);
                                                               }));
}

void KVQBackgroundManager::cleanUpRun(const QString &identifier) {
    std::unique_lock lock(m_mutex);
    // The entry must exist, as it does once for each batch. Taking it out whole means that the
    // process no longer counts as running when the completions are called.
    const Run run = std::move(m_runs.extract(identifier).mapped());
    lock.unlock();

    QString lines;
    for (const auto &operation : run.operations)
        lines += operation->performanceLogMessage() + u'\n';
    logDebug("\n---- Performance Log for '%@' background process ----\n%@", identifier, lines);

    // On a later turn, since a completion may destroy the manager.
    for (const Job &completion : run.completions)
        mainQueue().async(completion);
}

void KVQBackgroundManager::scheduleNextRun(const QString &identifier) {
    const std::scoped_lock lock(m_mutex);
    Process *process = find(identifier);
    if (!m_isRunning || !process || !process->enabled || m_holdsRuns || m_runs.contains(identifier))
        return;
    // Queued requests go before the timer, one for each run. As every run's end leads back here,
    // three waiting requests with user info give three runs in a row. With an interval of 60
    // seconds and runs of 10, the starts are about 70 seconds apart.
    if (process->queued)
        runBackgroundProcessWithIdentifier(identifier, process->takeQueuedRequest());
    else if (process->interval)
        process->timer.start(*process->interval, guarded(m_lifetime, [this, identifier] { timerFired(identifier); }));
}

void KVQBackgroundManager::timerFired(const QString &identifier) {
    const std::scoped_lock lock(m_mutex);
    // While the application is inactive the tick is skipped and the timer starts over. If the
    // manager has stopped or the process is disabled, `scheduleNextRun` starts nothing.
    if (m_isRunning && isBackgroundProcessWithIdentifierEnabled(identifier) && applicationIsActive())
        runBackgroundProcessWithIdentifier(identifier);
    else
        scheduleNextRun(identifier);
}

void KVQBackgroundManager::startProcessing() {
    const std::scoped_lock lock(m_mutex);
    // Set before the loop, since enabling a process may go through `scheduleNextRun`, which does
    // nothing while this is false.
    m_isRunning = true;
    // Those enabled already go on as they are. A process registered while the manager ran, as an event context made
    // anew registers its own, would otherwise stay disabled: it would never run on its timer, nor serve a request
    // made during a run.
    for (const QString &identifier : processIdentifiers()) {
        // A process that was disabled on its own, and not by `stopProcessing`, is enabled here
        // too.
        if (!m_processes.at(identifier).enabled)
            enableBackgroundProcessWithIdentifier(identifier);
    }
}

void KVQBackgroundManager::stopProcessing(Job completion) {
    std::unique_lock lock(m_mutex);
    // True only if the manager had already stopped and no run was left.
    const bool wasIdle = !std::exchange(m_isRunning, false) && m_runs.empty();
    QStringList identifiers = m_identifiers;
    // Adds runs whose process has been removed, so that they are cancelled and waited for as well.
    for (const auto &[identifier, run] : m_runs)
        identifiers.append(identifier);
    identifiers.removeDuplicates();
    // Released before the loop: `disableBackgroundProcessWithIdentifier` gives up only its own
    // hold on the mutex, so its cancelling would otherwise still happen under this one.
    lock.unlock();

    const DispatchGroup runs;
    for (const QString &identifier : identifiers) {
        runs.enter();
        disableBackgroundProcessWithIdentifier(identifier, [runs] { runs.leave(); });
    }
    // An idle manager calls back before this method returns. In the other case the completion goes
    // to the main queue once every identifier has left the group, even if nothing was running.
    if (completion && wasIdle)
        completion();
    else if (completion)
        runs.notify(mainQueue(), std::move(completion));
}

bool KVQBackgroundManager::isRunning() const {
    const std::scoped_lock lock(m_mutex);
    return m_isRunning;
}

void KVQBackgroundManager::holdRuns() {
    const std::scoped_lock lock(m_mutex);
    // Runs under way go on; new requests and timer ticks are queued. This is a flag and not a
    // count, so one release ends any number of holds.
    m_holdsRuns = true;
}

void KVQBackgroundManager::releaseRuns() {
    const std::scoped_lock lock(m_mutex);
    // Cleared first, because `scheduleNextRun` returns early while runs are held.
    m_holdsRuns = false;
    for (const QString &identifier : processIdentifiers())
        scheduleNextRun(identifier);
}

} // namespace qh

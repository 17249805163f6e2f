/*
 * Times an operation's run and shows it as network activity: `start` notes the time and raises the
 * count before `execute`, and `finishedExecuting`, reached directly or through a `finisher`
 * callback, closes both once and ends the operation.
 */
#include "sync/scheduler/KVQBackgroundOperation.h"

#include "platform/Clock.h"
#include "platform/Format.h"
#include "sync/http/NetworkActivityIndicator.h"

namespace qh {
namespace {

constexpr qsizetype kNameColumnWidth = 30;

} // namespace

KVQBackgroundOperation::KVQBackgroundOperation(QString operationName, bool showActivityIndicator)
    : m_operationName(std::move(operationName)), m_showActivityIndicator(showActivityIndicator) {}

void KVQBackgroundOperation::start() {
    m_executionStartTime = Clock::now();
    if (m_showActivityIndicator)
        NetworkActivityIndicator::incrementActivityCount();
    execute();
}

void KVQBackgroundOperation::finishedExecuting() {
    if (m_hasEnded.exchange(true))
        return;
    m_executionEndTime = Clock::now();
    if (m_showActivityIndicator)
        NetworkActivityIndicator::decrementActivityCount();
    finish();
}

std::function<void()> KVQBackgroundOperation::finisher() {
    // The deleter ends the operation instead of deleting it, and its `self` keeps the object
    // alive. After a normal call, dropping the last copy calls `finishedExecuting` again, which
    // `m_hasEnded` turns into nothing.
    const std::shared_ptr<KVQBackgroundOperation> guard(
        this, [self = shared_from_this()](KVQBackgroundOperation *operation) { operation->finishedExecuting(); });
    return [guard] { guard->finishedExecuting(); };
}

QString KVQBackgroundOperation::performanceLogMessage() const {
    return formatText("%@,%@,%@,%.2f ms,%@,%@", m_operationName.leftJustified(kNameColumnWidth, u' ', true),
                      m_executionStartTime, m_executionEndTime, executionTimeInMs(), totalRecordsProcessed.load(),
                      m_userInfo.isEmpty() ? QString() : Value(m_userInfo).description());
}

} // namespace qh

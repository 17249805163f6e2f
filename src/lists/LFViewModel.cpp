/*
 * Runs a view model's loads one at a time and reports them on the main thread. A reload wraps a
 * task in an executor and starts it on the operation queue; the task passes its result to a
 * publisher, which stores it and tells the delegate.
 */
#include "lists/LFViewModel.h"

namespace qh {

void LFViewModel::setActive(bool isActive) {
    m_isActive = isActive;
    if (isActive)
        didBecomeActive();
    else
        didBecomeInactive();
}

void LFViewModel::reloadData() {
    executeExecutor(loadDataExecutor());
}

LFTaskPtr LFViewModel::loadTask() {
    return LFTask::taskWithBlock([publish = publisher()](const Value &) {
        publish({});
        return Value();
    });
}

LFTaskExecutorPtr LFViewModel::loadDataExecutor() {
    return LFTaskOperationExecutor::withTask(loadTask());
}

void LFViewModel::executeExecutor(const LFTaskExecutorPtr &executor) {
    // Tests and sets the flag in one step. A call during a load is dropped, not queued.
    if (m_isLoading->exchange(true))
        return;
    // Captures the shared flag instead of `this`, so the block stays valid if the view model is
    // destroyed before the load ends.
    executor->setExecutorFinishedBlock(
        [isLoading = m_isLoading](const Value &, const MaybeError &) { *isLoading = false; });
    executor->executeWithInput({}, m_opQueue);
}

std::function<void(Job)> LFViewModel::publisher() {
    return [weakSelf = weak_from_this()](Job storeResult) {
        mainQueue().async([weakSelf, storeResult = std::move(storeResult)] {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            if (storeResult)
                storeResult();
            self->m_delegate->viewModelDidChange(*self);
        });
    };
}

} // namespace qh

#pragma once

#include "foundation/tasks/LFTaskOperationExecutor.h"
#include "kit/scrolling/Delegate.h"
#include "platform/Dispatch.h"

namespace qh {

class LFViewModel;

struct LFViewModelDelegate : Delegate {
    /// Called on the main thread.
    virtual void viewModelDidChange(LFViewModel &) {}
};

/// The base of view models that load their content on a worker: one load at a time, and a new one whenever the view
/// model is made active. Make it with `std::make_shared`, and use it on the main thread.
class LFViewModel : public std::enable_shared_from_this<LFViewModel> {
public:
    virtual ~LFViewModel() = default;

    LFViewModelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LFViewModelDelegate *delegate) { m_delegate = delegate; }

    bool isActive() const { return m_isActive; }
    /// Calls one of the two hooks, also when nothing changes.
    void setActive(bool isActive);

    /// Does nothing while a load is running.
    void reloadData();
    bool isLoading() const { return *m_isLoading; }

protected:
    /// The work of one load. It is made on the main thread and runs on a worker, so let it capture copies of what it
    /// reads and hand its result to a `publisher`. By default it only tells the delegate.
    virtual LFTaskPtr loadTask();
    virtual LFTaskExecutorPtr loadDataExecutor();
    virtual void didBecomeActive() { reloadData(); }
    virtual void didBecomeInactive() {}

    /// Drops the executor while another is running.
    void executeExecutor(const LFTaskExecutorPtr &executor);

    /// For a load to call from its worker. Unless the view model is gone, it runs the job (which may be empty, and may
    /// capture `this`) on the main thread and then tells the delegate.
    std::function<void(Job storeResult)> publisher();

private:
    DelegateRef<LFViewModelDelegate> m_delegate;
    bool m_isActive = false;
    /// Shared with the running load, which ends on a worker.
    std::shared_ptr<std::atomic<bool>> m_isLoading = std::make_shared<std::atomic<bool>>(false);
    OperationQueue m_opQueue;
};

} // namespace qh

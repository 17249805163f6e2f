#pragma once

#include "foundation/IndexPath.h"
#include "kit/scrolling/Delegate.h"
#include "model/event/Event.h"
#include "platform/Dispatch.h"

namespace qh {

/// One row of a list view model. A change of its values reaches `saveHandler` once, and only when something changed.
class LFListCellViewModel {
public:
    using Ptr = std::shared_ptr<LFListCellViewModel>;
    using SaveHandler = std::function<void(const Ptr &updated)>;

    virtual ~LFListCellViewModel() = default;
    virtual void valuesChanged(const Value::Object &values) = 0;

    SaveHandler saveHandler;
};

/// A group of rows, under a header when it has a title, even an empty one.
struct LFSectionViewModel {
    MaybeText title;
    QList<LFListCellViewModel::Ptr> items;
};

class LFListViewModel;

/// The screen of a list view model. Called on the main thread.
struct LFListViewModelDelegate : Delegate {
    virtual void viewModelDidFinishLoading(LFListViewModel &) {}
    /// Absent lists change nothing.
    virtual void viewModel(LFListViewModel &, const std::optional<QList<IndexPath>> & /*shouldAdd*/,
                           const std::optional<QList<IndexPath>> & /*shouldRemove*/,
                           const std::optional<QList<IndexPath>> & /*shouldUpdate*/) {}
};

/// A list built once on the view model's own serial queue, and handed to the screen on the main thread.
class LFListViewModel : public std::enable_shared_from_this<LFListViewModel> {
public:
    explicit LFListViewModel(Event::Ptr event, const QString &queueName);
    virtual ~LFListViewModel() = default;

    /// Starts the build; make the view model with `std::make_shared` first.
    void createListOnBackgroundThread();

    const Event::Ptr &event() const { return m_event; }
    const QList<LFSectionViewModel> &sections() const { return m_sections; }
    bool loaded() const { return m_loaded; }
    LFListViewModelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LFListViewModelDelegate *delegate) { m_delegate = delegate; }

protected:
    /// Runs on the serial queue. `handOver`, if given, runs on the main thread as the sections are taken over.
    virtual QList<LFSectionViewModel> createList(Job & /*handOver*/) { return {}; }
    SerialQueue &backgroundQueue() { return m_queue; }
    QList<LFSectionViewModel> &mutableSections() { return m_sections; }

private:
    Event::Ptr m_event;
    SerialQueue m_queue;
    QList<LFSectionViewModel> m_sections;
    bool m_loaded = false;
    DelegateRef<LFListViewModelDelegate> m_delegate;
};

} // namespace qh

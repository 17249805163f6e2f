#pragma once

#include "foundation/IndexPath.h"
#include "kit/Image.h"
#include "kit/scrolling/Delegate.h"
#include "model/event/Event.h"

class QWidget;

namespace qh {

class LFGameDatasource;
class LFGameEntityCellViewModel;
class LFGameListViewModel;
class LFGameTableSection;

/// How far a game tab's content has come. The values are those the tabs have always stored; 0 is none.
enum class LFGameListViewModelState { Unknown = -1, Online = 1, Offline = 2, GameOptOut = 3, Error = 4 };
std::optional<LFGameListViewModelState> gameListViewModelState(int rawValue);

/// The cell that shows a row's view model. Called on the main thread.
struct LFGameEntityCellViewModelDelegate : Delegate {
    virtual void didFetchAvatar(LFGameEntityCellViewModel &, const Image & /*avatarImage*/) {}
    virtual void didFetchData(LFGameEntityCellViewModel &) {}
};

/// The view model of one row or one section header of a game tab.
class LFGameEntityCellViewModel : public std::enable_shared_from_this<LFGameEntityCellViewModel> {
public:
    using Ptr = std::shared_ptr<LFGameEntityCellViewModel>;

    virtual ~LFGameEntityCellViewModel() = default;
    /// Starts loading what the row needs beyond what it was made with. Called on the main thread.
    virtual void fetchData() {}

    LFGameEntityCellViewModelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LFGameEntityCellViewModelDelegate *delegate) { m_delegate = delegate; }

private:
    DelegateRef<LFGameEntityCellViewModelDelegate> m_delegate;
};

/// The controller that shows a list view model. Called on the main thread.
struct LFGameListViewModelDelegate : Delegate {
    virtual void addRows(LFGameListViewModel &, const QList<IndexPath> & /*rows*/) {}
    virtual void removeRows(LFGameListViewModel &, const QList<IndexPath> & /*rows*/) {}
    /// The sections were replaced.
    virtual void didLoadData() {}
    /// The sections were replaced by ones of the same shape, each row and header where one of its kind was, and folded
    /// alike: what the rows and headers show may have changed.
    virtual void didUpdateData() { didLoadData(); }
};

struct LFGameTableSectionDelegate : Delegate {
    virtual void sectionShouldExpand(LFGameTableSection &) {}
    virtual void sectionShouldCollapse(LFGameTableSection &) {}
    virtual void allSectionsShouldCollapse() {}
};

/// One section of a game table: its rows, its header and whether it is folded away.
class LFGameTableSection {
public:
    using Ptr = std::shared_ptr<LFGameTableSection>;

    LFGameTableSection(int section, LFGameEntityCellViewModel::Ptr headerViewModel,
                       QList<LFGameEntityCellViewModel::Ptr> viewModels);
    virtual ~LFGameTableSection() = default;

    /// A new header view each time, on the main thread; the table owns and recycles it. The table moves headers between
    /// places as rows come and go, so a view kept here would be hidden by the place it left.
    QWidget *headerView() { return createHeaderView(); }
    QList<IndexPath> indexPathsForCells() const;

    LFGameTableSectionDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LFGameTableSectionDelegate *delegate) { m_delegate = delegate; }

    QList<LFGameEntityCellViewModel::Ptr> cellViewModels;
    int section = 0;
    LFGameEntityCellViewModel::Ptr viewModel;
    /// While set, the section reports no rows.
    bool sectionCollapsed = false;

protected:
    virtual QWidget *createHeaderView() { return nullptr; }

private:
    DelegateRef<LFGameTableSectionDelegate> m_delegate;
};

using LFGameTableSections = QList<LFGameTableSection::Ptr>;

/// The content of one game tab as sections of row view models. A subclass loads in `fetchData`, which may run on any
/// thread, and hands its sections over with `publish`; the table reads them on the main thread only.
class LFGameListViewModel : public std::enable_shared_from_this<LFGameListViewModel> {
public:
    using Ptr = std::shared_ptr<LFGameListViewModel>;

    explicit LFGameListViewModel(Event::Ptr event) : m_event(std::move(event)) {}
    virtual ~LFGameListViewModel() = default;

    virtual void fetchData() {}
    virtual QColor separatorColor() const;

    int numberOfSections() const { return int(m_tableSections.size()); }
    int numberOfItemsInSection(int section) const;
    /// Also for the rows of a collapsed section.
    LFGameEntityCellViewModel::Ptr viewModelForCell(IndexPath indexPath) const;
    /// A header view for the section, given the header's view model; none for a section without one.
    QWidget *headerForSection(int section) const;
    bool hasHeaderForSection(int section) const;

    const LFGameTableSections &tableSections() const { return m_tableSections; }
    const Event::Ptr &event() const { return m_event; }
    /// The game of the tab's event; null without an event or a game.
    std::shared_ptr<LFGameDatasource> game() const;
    LFGameListViewModelState state() const { return m_state; }
    LFGameListViewModelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(LFGameListViewModelDelegate *delegate) { m_delegate = delegate; }

protected:
    struct Content {
        LFGameTableSections sections;
        std::optional<LFGameListViewModelState> state;
    };
    /// Builds the content on a worker, then on the main thread replaces the sections and the state with it and tells
    /// the delegate, unless the view model is gone by then. Content of the same shape, folds and state as the one shown
    /// is told as an update.
    void publish(std::function<Content()> build);
    /// Tells the delegate on the main thread that loading ended, and keeps the sections.
    void finishWithoutChange();

private:
    Event::Ptr m_event;
    LFGameTableSections m_tableSections;
    LFGameListViewModelState m_state = LFGameListViewModelState::Unknown;
    DelegateRef<LFGameListViewModelDelegate> m_delegate;
};

/// A section's header view that shows a view model.
class LFSectionHeaderViewProtocol {
public:
    virtual ~LFSectionHeaderViewProtocol() = default;
    virtual void setViewModel(const LFGameEntityCellViewModel::Ptr &viewModel) = 0;
};

} // namespace qh

/*
 * Holds the sections of a game tab and answers the table's questions about them, giving zero or
 * null for places that do not exist. New content is built on a worker and swapped in on the main
 * thread, where it is compared with what is shown to choose between a full reload and an update in
 * place. Sections and state change only in that swap, apart from folding, which alters a section
 * directly.
 */
#include "features/game_screen/LFGameListViewModel.h"

#include "game/LFGameDatasource.h"
#include "platform/Dispatch.h"

#include <QWidget>

namespace qh {

// A plain cast would accept any number. Here 3 gives GameOptOut and 5 gives none; a new enumerator
// needs a case too, or its stored value is lost on reading.
std::optional<LFGameListViewModelState> gameListViewModelState(int rawValue) {
    switch (rawValue) {
    case -1:
    case 1:
    case 2:
    case 3:
    case 4:
        return LFGameListViewModelState(rawValue);
    default:
        return std::nullopt;
    }
}

LFGameTableSection::LFGameTableSection(int section, LFGameEntityCellViewModel::Ptr headerViewModel,
                                       QList<LFGameEntityCellViewModel::Ptr> viewModels)
    : cellViewModels(std::move(viewModels)), section(section), viewModel(std::move(headerViewModel)) {}

// Ignores sectionCollapsed, so a caller can fold first and still learn which rows go. Section 2
// with three rows gives {2, 0}, {2, 1} and {2, 2}, which is right only while the section's number
// equals its index in the model's list.
QList<IndexPath> LFGameTableSection::indexPathsForCells() const {
    QList<IndexPath> indexPaths;
    for (int row = 0; row < cellViewModels.size(); ++row)
        indexPaths.append({section, row});
    return indexPaths;
}

QColor LFGameListViewModel::separatorColor() const {
    return QColor(242, 242, 242);
}

int LFGameListViewModel::numberOfItemsInSection(int section) const {
    if (section < 0 || section >= m_tableSections.size() || m_tableSections[section]->sectionCollapsed)
        return 0;
    return int(m_tableSections[section]->cellViewModels.size());
}

LFGameEntityCellViewModel::Ptr LFGameListViewModel::viewModelForCell(IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= m_tableSections.size())
        return nullptr;
    const auto &rows = m_tableSections[indexPath.section]->cellViewModels;
    return indexPath.row >= 0 && indexPath.row < rows.size() ? rows[indexPath.row] : nullptr;
}

QWidget *LFGameListViewModel::headerForSection(int section) const {
    if (section < 0 || section >= m_tableSections.size())
        return nullptr;
    const LFGameTableSection::Ptr &tableSection = m_tableSections[section];
    QWidget *view = tableSection->headerView();
    auto *header = dynamic_cast<LFSectionHeaderViewProtocol *>(view);
    // Also reached when the section made no view, as the cast of null is null and deleting null
    // does nothing. A view that cannot take a view model is deleted here, since no one else would
    // own it.
    if (!header) {
        delete view;
        return nullptr;
    }
    header->setViewModel(tableSection->viewModel);
    return view;
}

bool LFGameListViewModel::hasHeaderForSection(int section) const {
    return section >= 0 && section < m_tableSections.size() && m_tableSections[section]->viewModel;
}

namespace {

template <class Object>
bool isOfTheSameKind(const std::shared_ptr<Object> &left, const std::shared_ptr<Object> &right) {
    return left && right ? typeid(*left) == typeid(*right) : !left && !right;
}

// Compares kinds and counts, not contents: three achievements replaced by three others match, a
// fourth one does not. An empty table never matches, so a first load is told as a full one.
bool haveTheSameShape(const LFGameTableSections &shown, const LFGameTableSections &made) {
    if (shown.isEmpty() || shown.size() != made.size())
        return false;
    for (int section = 0; section < shown.size(); ++section) {
        const LFGameTableSection &was = *shown[section], &is = *made[section];
        if (typeid(was) != typeid(is) || !isOfTheSameKind(was.viewModel, is.viewModel) ||
            was.cellViewModels.size() != is.cellViewModels.size() || was.sectionCollapsed != is.sectionCollapsed)
            return false;
        for (int row = 0; row < was.cellViewModels.size(); ++row) {
            if (!isOfTheSameKind(was.cellViewModels[row], is.cellViewModels[row]))
                return false;
        }
    }
    return true;
}

} // namespace

void LFGameListViewModel::publish(std::function<Content()> build) {
    // The build function runs without a strong reference to the model, so it must bring along all
    // it needs and not rely on the model being alive.
    globalQueue().async([weakSelf = weak_from_this(), build = std::move(build)] {
        if (weakSelf.expired())
            return;
        auto content = std::make_shared<Content>(build());
        mainQueue().async([weakSelf, content] {
            // Held until the delegate has been told, so the model survives even if the controller
            // lets go of it during that call.
            const Ptr self = weakSelf.lock();
            if (!self)
                return;
            // New sections come folded as they start, whatever the user opened or closed meanwhile.
            const bool inPlace = (!content->state || *content->state == self->m_state) &&
                                 haveTheSameShape(self->m_tableSections, content->sections);
            // The comparison has to come before this move, which replaces the shown sections and
            // takes the new ones out of the content.
            self->m_tableSections = std::move(content->sections);
            // Content without a state keeps the present one, and so counts as unchanged in the
            // comparison.
            if (content->state)
                self->m_state = *content->state;
            if (inPlace)
                self->m_delegate->didUpdateData();
            else
                self->m_delegate->didLoadData();
        });
    });
}

std::shared_ptr<LFGameDatasource> LFGameListViewModel::game() const {
    return m_event ? LFGameDatasource::forEvent(*m_event) : nullptr;
}

void LFGameListViewModel::finishWithoutChange() {
    LFPerformOnMainThread([weakSelf = weak_from_this()] {
        if (const Ptr self = weakSelf.lock())
            self->m_delegate->didLoadData();
    });
}

} // namespace qh

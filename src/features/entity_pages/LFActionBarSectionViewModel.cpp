/*
 * Produces the action bar row of a page, or no row when the chooser offers no actions.
 */
#include "features/entity_pages/LFActionBarSectionViewModel.h"

#include "detail/actions/LFDetailActionBarCell.h"
#include "detail/actions/LFDetailActionBarViewModel.h"

namespace qh {

LFActionBarSectionViewModel::LFActionBarSectionViewModel(DetailSubject subject, TypeChooser chooseTypes)
    : LFDetailSectionViewModel(std::move(subject)), m_chooseTypes(std::move(chooseTypes)) {}

LFDetailSectionViewModel::RowMaker LFActionBarSectionViewModel::loadData() {
    // The job only fetches the record; the chooser runs after it has ended, so it may start
    // database jobs of its own. A missing record gives no types, which keeps `updateBar` from
    // handing the bar a null entity.
    const EntityPtr entity =
        subject().dbQueue.inDatabase([this](KVQDatabase &db) { return subject().findInDatabase(db); });
    const DetailActionTypes types = entity ? m_chooseTypes(*entity, *subject().event) : DetailActionTypes();
    return [this, entity, types] { return updateBar(entity, types); };
}

LFDetailCellViewModels LFActionBarSectionViewModel::updateBar(const EntityPtr &entity, const DetailActionTypes &types) {
    if (types.isEmpty())
        return {};
    // The bar is created once and kept across reloads, even through one without actions. Later
    // loads give it the fresh entity before its actions are rebuilt.
    if (!m_bar)
        m_bar = std::make_shared<LFDetailActionBarViewModel>(subject().event, entity);
    m_bar->setEntity(entity);
    m_bar->refreshActionsWithTypes(types);
    return {m_bar};
}

void LFActionBarSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFDetailActionBarCell>(LFDetailActionBarViewModel::kTypeName);
}

} // namespace qh

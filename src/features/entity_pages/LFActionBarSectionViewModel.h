#pragma once

#include "detail/actions/LFDetailAction.h"
#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

class LFDetailActionBarViewModel;

/// The row of actions under a page's header.
class LFActionBarSectionViewModel : public LFDetailSectionViewModel {
public:
    /// Runs on a worker, outside any database job.
    using TypeChooser = std::function<DetailActionTypes(const LFEntity &, const Event &)>;

    LFActionBarSectionViewModel(DetailSubject subject, TypeChooser chooseTypes);

    QString uniqueIdentifier() const override { return u"ActionBarSection"_s; }
    RowMaker loadData() override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

private:
    LFDetailCellViewModels updateBar(const EntityPtr &entity, const DetailActionTypes &types);

    const TypeChooser m_chooseTypes;
    std::shared_ptr<LFDetailActionBarViewModel> m_bar;
};

} // namespace qh

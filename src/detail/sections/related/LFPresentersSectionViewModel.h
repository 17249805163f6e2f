/*
 * Declares the presenters section, which supplies its title, cell type, query and row models
 * through overrides, while the base class is left to call them and to hold the subject whose
 * presenters are listed.
 */
#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

/// Who presents a session, in the organiser's order.
class LFPresentersSectionViewModel : public LFRelatedSectionViewModel {
public:
    using LFRelatedSectionViewModel::LFRelatedSectionViewModel;

    QString uniqueIdentifier() const override { return u"PresentersSection"_s; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

protected:
    Entities relatedItemsInDatabase(KVQDatabase &db) const override;
    RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const override;
};

} // namespace qh

#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

/// The documents that are attached to the page's record, by caption.
class LFDetailDocumentsSectionViewModel : public LFRelatedSectionViewModel {
public:
    using LFRelatedSectionViewModel::LFRelatedSectionViewModel;

    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

protected:
    Entities relatedItemsInDatabase(KVQDatabase &db) const override;
    RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const override;
};

} // namespace qh

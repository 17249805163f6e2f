#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

/// The record's tags as chips, each of which opens the list of all that carries it.
class LFDetailTagsSectionViewModel : public LFRelatedSectionViewModel {
public:
    using LFRelatedSectionViewModel::LFRelatedSectionViewModel;

    QString uniqueIdentifier() const override { return u"TagsSection"_s; }
    LFDetailLayoutSectionLayout sectionLayout() const override { return LFDetailLayoutSectionLayout::Grid; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

protected:
    RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const override;
    Entities relatedItemsInDatabase(KVQDatabase &db) const override;
};

} // namespace qh

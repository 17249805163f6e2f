#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

/// One row with a button for each of the record's social profiles, if it has any.
class LFDetailSocialSectionViewModel : public LFRelatedSectionViewModel {
public:
    using LFRelatedSectionViewModel::LFRelatedSectionViewModel;

    QString uniqueIdentifier() const override { return u"SocialLinksSection"_s; }
    void registerCells(LFDetailReusableViewTypeMap &map) const override;

protected:
    Entities relatedItemsInDatabase(KVQDatabase &db) const override;
    RowPtr cellViewModelForEntity(const std::shared_ptr<LFEntity> &entity) const override;
};

} // namespace qh

#pragma once

#include "detail/engine/LFDetailSectionViewModel.h"

namespace qh {

/// A record's address, phone numbers, mail addresses and websites, in that order.
class LFContactInfoSectionViewModel : public LFDetailSectionViewModel {
public:
    using LFDetailSectionViewModel::LFDetailSectionViewModel;

    QString uniqueIdentifier() const override { return u"ContactInfoSection"_s; }
    LFLocalizationAndAccessibility localizationAndAccessibility() const override;
    RowMaker loadData() override;
    void registerCells(LFDetailReusableViewTypeMap &map) const override;
};

} // namespace qh

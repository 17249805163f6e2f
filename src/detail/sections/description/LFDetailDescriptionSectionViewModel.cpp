/*
 * Gives a record's description one row, shown by LFDetailDescriptionCellView. The section looks
 * the record up, checks that it is describable and has visible text, and passes its folding choice
 * on to the new row.
 */
#include "detail/sections/description/LFDetailDescriptionSectionViewModel.h"

#include "database/LFEntity.h"
#include "detail/sections/description/LFDetailDescriptionCellView.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "model/RecordProtocols.h"

namespace qh {

// The record must be an LFEntityHTMLDescribable, which relatedItemsInDatabase has checked by the
// time a row exists. A missing description reads as an empty string.
QString LFDetailDescriptionCellViewModel::htmlDescription() const {
    return entityAs<LFEntityHTMLDescribable>().htmlDescription().value_or(QString());
}

// Leaves the folding at its default, Collapsible.
LFDetailDescriptionSectionViewModel::LFDetailDescriptionSectionViewModel(DetailSubject subject)
    : LFDetailDescriptionSectionViewModel(std::move(subject),
                                          LFLocalizationAndAccessibilityManager::SessionDetailDescriptionTitle()) {}

LFDetailDescriptionSectionViewModel::LFDetailDescriptionSectionViewModel(DetailSubject subject,
                                                                         LFLocalizationAndAccessibility title,
                                                                         Folding folding)
    : LFRelatedSectionViewModel(std::move(subject)), m_title(std::move(title)), m_folding(folding) {}

void LFDetailDescriptionSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFDetailDescriptionCellView>(LFDetailDescriptionCellViewModel::kTypeName);
}

auto LFDetailDescriptionSectionViewModel::relatedItemsInDatabase(KVQDatabase &db) const -> Entities {
    const EntityPtr entity = subject().findInDatabase(db);
    // A record that was not found casts to null like one of another type, and both leave the
    // section without a row.
    const auto *describable = dynamic_cast<const LFEntityHTMLDescribable *>(entity.get());
    if (describable && lf_hasVisibleText(describable->htmlDescription()))
        return {entity};
    return {};
}

auto LFDetailDescriptionSectionViewModel::cellViewModelForEntity(const EntityPtr &entity) const -> RowPtr {
    auto row = std::make_shared<LFDetailDescriptionCellViewModel>(entity);
    // Set before the row is handed out, since the cell reads it when it refreshes. isExpanded
    // starts as false, so a collapsible text begins folded.
    row->shouldForceExpandDescription = m_folding == Folding::AlwaysExpanded;
    return row;
}

} // namespace qh

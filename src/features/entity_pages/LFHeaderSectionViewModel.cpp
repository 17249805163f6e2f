/*
 * Reads a page's header inside one database job and turns it into a single row, whose style
 * decides which cell class draws it.
 */
#include "features/entity_pages/LFHeaderSectionViewModel.h"

#include "features/entity_pages/HeaderCells.h"

namespace qh {

QString LFHeaderCellViewModel::typeName() const {
    return header.style == PageHeader::Style::Banner ? kBannerTypeName : kPortraitTypeName;
}

LFHeaderSectionViewModel::LFHeaderSectionViewModel(DetailSubject subject, Reader reader)
    : LFDetailSectionViewModel(std::move(subject)), m_reader(std::move(reader)) {}

LFDetailSectionViewModel::RowMaker LFHeaderSectionViewModel::loadData() {
    // A record that is not found gives no header, and the section then has no rows.
    const auto header = subject().dbQueue.inDatabase([this](KVQDatabase &db) -> std::optional<PageHeader> {
        const auto entity = subject().findInDatabase(db);
        return entity ? std::optional(m_reader(*entity, db)) : std::nullopt;
    });
    // The closure holds its own copy of the header, so it needs neither the database nor the
    // section when it runs.
    return [header] {
        return header ? LFDetailCellViewModels{std::make_shared<LFHeaderCellViewModel>(*header)}
                      : LFDetailCellViewModels();
    };
}

// Both kinds are registered up front, because the style is known only once the record has been
// read.
void LFHeaderSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFBannerHeaderCell>(LFHeaderCellViewModel::kBannerTypeName);
    map.add<LFPortraitHeaderCell>(LFHeaderCellViewModel::kPortraitTypeName);
}

} // namespace qh

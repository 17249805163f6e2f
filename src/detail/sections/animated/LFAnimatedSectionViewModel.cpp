/*
 * Supplies the demo section with two rows that it makes once and keeps, and pairs each row type
 * with the cell class that shows it.
 */
#include "detail/sections/animated/LFAnimatedSectionViewModel.h"

#include "detail/sections/animated/LFAnimatedCellView.h"
#include "foundation/texts/QuillhavenStrings.h"

namespace qh {

LFLocalizationAndAccessibility LFAnimatedSectionViewModel::localizationAndAccessibility() const {
    return {QuillhavenStrings::AnimatedSectionTitle(), {}};
}

LFDetailSectionViewModel::RowMaker LFAnimatedSectionViewModel::loadData() {
    return [this] {
        // Filled when the maker first runs, not when loadData is called. Later runs hand out the
        // same row objects.
        if (m_rows.isEmpty())
            m_rows = {std::make_shared<LFAnimatedAutolayoutCellViewModel>(u"autolayout-animation"_s),
                      std::make_shared<LFanimatedResizeMaskCellViewModel>(u"resizemask-animation"_s)};
        return m_rows;
    };
}

void LFAnimatedSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    // These cells read their row as an LFAnimatedCellViewModel, so a row type registered for them
    // must derive from it.
    map.add<LFAnimatedCellView>(LFAnimatedCellViewModel::kTypeName);
    map.add<LFAnimatedAutolayoutCellView>(LFAnimatedAutolayoutCellViewModel::kTypeName);
    map.add<LFAnimatedResizeMaskCellView>(LFanimatedResizeMaskCellViewModel::kTypeName);
}

} // namespace qh

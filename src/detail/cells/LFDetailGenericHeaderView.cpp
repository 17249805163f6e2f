/*
 * Shows a section's title under a line across the full width; the constructor builds the layout
 * once, and setViewModel() only changes the label's text and object name.
 */
#include "detail/cells/LFDetailGenericHeaderView.h"

#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/DetailConstants.h"
#include "detail/engine/LFDetailSectionViewModel.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"

namespace qh {

LFDetailGenericHeaderView::LFDetailGenericHeaderView()
    : m_titleLabel(new Label({}, lf_sessionHeaderFont(), lf_darkGrayColor())) {
    setObjectName(u"detail_section_header"_s);
    setBackgroundColor(lf_detailViewBackgroundColor());
    // The margins are 1 + 24 = 25 above the title and 24 - 18 = 6 below. A LFDetailSectionCellView
    // underneath adds 19 of its own, which makes the gap 25 on both sides.
    row({grow(m_titleLabel)})
        .margins({kDetailViewDefaultHorizontalPadding, kDetailHorizontalLineHeight + kDetailViewLargePadding,
                  kDetailViewDefaultHorizontalPadding, kDetailViewLargePadding - kDetailViewDefaultVerticalPadding})
        .into(this);
}

void LFDetailGenericHeaderView::draw(QPainter &painter) {
    Cell::draw(painter);
    drawDetailTopLine(painter, rect());
}

void LFDetailGenericHeaderView::setViewModel(const LFDetailSectionViewModel &section) {
    const LFLocalizationAndAccessibility title = section.localizationAndAccessibility();
    m_titleLabel->setText(section.name());
    // Falls back to a fixed name when the section supplies no identifier.
    m_titleLabel->setObjectName(title.accessibilityIdentifier.value_or(u"detail_section_header_label"_s));
}

} // namespace qh

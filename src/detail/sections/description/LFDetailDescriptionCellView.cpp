/*
 * Lays out a description as rich text with a button under it that folds and unfolds it.
 * refreshViews takes the text and the folding state from the row and sets the line limit;
 * sizeThatFits and layoutSubviews then measure and place the views by that limit. The button
 * changes the state in the row and asks for a new size. Link taps are run as an LFURLIntent.
 */
#include "detail/sections/description/LFDetailDescriptionCellView.h"

#include "detail/sections/description/LFDetailDescriptionSectionViewModel.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/Button.h"
#include "kit/controls/HtmlLabel.h"
#include "navigation/routes/LFURLIntent.h"

namespace qh {
namespace {

constexpr int kCollapsedLines = 5;

// Measuring and layout must share this width; with different widths the text would wrap
// differently and no longer fit the height asked for.
int textWidthFor(int cellWidth) {
    return cellWidth - 2 * kDetailViewDefaultHorizontalPadding;
}

} // namespace

LFDetailDescriptionCellView::LFDetailDescriptionCellView()
    : m_text(new HtmlLabel(this)), m_showMoreButton(new Button(QuillhavenStrings::DetailPageShowButtonTitle(), this)) {
    m_text->setObjectName(u"detail_description_body_text"_s);
    m_text->setFont(lf_bodyTextFont());
    m_text->setTextColor(lf_mediumDarkGrayColor());
    m_text->setLinkColor(lf_hyperlinkBlueColor());
    // A pressed link pales where it stands.
    m_text->setPressedLinkColor(style::faded(lf_hyperlinkBlueColor(), 0.3));
    m_text->linkTapped.connect(
        this, [](const QString &link) { LFURLIntent(link).runActionWithPresenter(LFIntentPresenter()); });

    m_showMoreButton->setObjectName(u"detail_show_more_button"_s);
    m_showMoreButton->setTitle(QuillhavenStrings::DetailPageHideButtonTitle(), ControlState::Selected);
    m_showMoreButton->setTitleColor(lf_darkGrayColor());
    m_showMoreButton->setTitleColor(style::faded(lf_darkGrayColor(), 0.3), ControlState::Highlighted);
    m_showMoreButton->setFont(lf_bodyTextFont());
    m_showMoreButton->setContentsMargins(0, 0, 0, 0);
    m_showMoreButton->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_showMoreButton->tapped.connect(this, [this] { showHideTapped(); });
}

void LFDetailDescriptionCellView::refreshViews() {
    const auto &row = viewModel<LFDetailDescriptionCellViewModel>();
    // Unchanged text is not set again, so folding and unfolding does not hand the label the same
    // HTML anew.
    if (const QString html = row.htmlDescription(); html != m_text->html())
        m_text->setHtml(html);
    m_isCollapsible = !row.shouldForceExpandDescription;
    // Zero lifts the limit: it is used for an unfolded text and for one that is never folded.
    m_text->setNumberOfLines(m_isCollapsible && !row.isExpanded ? kCollapsedLines : 0);
    m_showMoreButton->setSelected(row.isExpanded);
    setNeedsLayout();
}

// Five lines need no button, six do. The folding state plays no part, so the button stays on an
// unfolded text to fold it again.
bool LFDetailDescriptionCellView::needsShowHideButton(int textWidth) const {
    return m_isCollapsible && m_text->lineCount(textWidth) > kCollapsedLines;
}

// The button's line is kept under the text whether or not the button shows, so that a text that needs none ends as
// far above the next section as one that does.
QSize LFDetailDescriptionCellView::sizeThatFits(int width) {
    return {width, kDetailViewDefaultVerticalPadding + m_text->heightForWidth(textWidthFor(width)) +
                       m_showMoreButton->sizeHint().height() + kDetailViewDefaultVerticalPadding};
}

void LFDetailDescriptionCellView::layoutSubviews() {
    const int textWidth = textWidthFor(width());
    m_text->setGeometry(kDetailViewDefaultHorizontalPadding, kDetailViewDefaultVerticalPadding, textWidth,
                        m_text->heightForWidth(textWidth));
    m_showMoreButton->setVisible(needsShowHideButton(textWidth));
    // Placed from the text's geometry, which must therefore be set first.
    m_showMoreButton->setGeometry({QPoint(m_text->x(), m_text->y() + m_text->height()), m_showMoreButton->sizeHint()});
}

// The state lives in the row and not in the cell, so it is kept when the cell is reused. The line
// limit itself follows at the next refreshViews.
void LFDetailDescriptionCellView::showHideTapped() {
    auto &row = viewModel<LFDetailDescriptionCellViewModel>();
    row.isExpanded = !row.isExpanded;
    needsResize.notify();
}

} // namespace qh

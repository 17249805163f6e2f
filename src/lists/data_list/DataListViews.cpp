#include "lists/data_list/DataListViews.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/Theming.h"

namespace qh {

void KVQDataListCell::setViewModel(DataListRowPtr viewModel) {
    m_viewModel = std::move(viewModel);
    refreshViews();
}

KVQDataListSectionHeaderView::KVQDataListSectionHeaderView(QWidget *parent)
    : Cell(parent), m_sectionTitleLabel(new Label({}, style::boldFont(13))) {
    m_sectionTitleLabel->setObjectName(u"list_header_title"_s);
    setBackgroundColorWithThemeKey(this, themeKey::kListSectionHeaderBase);
    setTextColorWithThemeKey(m_sectionTitleLabel, themeKey::kListSectionHeaderText);
    fill(this, m_sectionTitleLabel, {style::kMargin, 0, style::kMargin, 0});
}

void KVQDataListSectionHeaderView::setViewModel(const DataListSectionPtr &viewModel) {
    m_sectionTitleLabel->setText(viewModel->sectionName());
}

KVQDataListEmptyStateView::KVQDataListEmptyStateView(QWidget *parent)
    : View(style::kBackground, parent), m_imageView(new ImageView),
      m_messageLabel(new Label(QuillhavenStrings::MissingContentString(), style::font(15), style::kSecondaryText, 0)) {
    m_imageView->setTintColor(style::faded(style::kPlaceholder, 0.7));
    m_messageLabel->setAlignment(Qt::AlignHCenter);
    m_messageLabel->setLineSpacing(3);
    column({stretch(2), centered(m_imageView), space(16), m_messageLabel, stretch(3)}).margins(40, 16).into(this);
}

} // namespace qh

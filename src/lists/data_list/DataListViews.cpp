/*
 * Connects data list cells and headers to their view models, and lays out the picture and message
 * that stand in for an empty list.
 */
#include "lists/data_list/DataListViews.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"

namespace qh {

void KVQDataListCell::setViewModel(DataListRowPtr viewModel) {
    m_viewModel = std::move(viewModel);
    // A reused cell still shows its former row, so the refresh has to follow the assignment.
    refreshViews();
}

KVQDataListSectionHeaderView::KVQDataListSectionHeaderView(QWidget *parent) : KVQSectionTitleExtendedLabel({}, parent) {
    titleLabel()->setObjectName(u"list_header_title"_s);
}

void KVQDataListSectionHeaderView::setViewModel(const DataListSectionPtr &viewModel) {
    // The section must not be null; `KVQDataListController` checks that before it asks for a
    // header.
    setSectionTitle(viewModel->sectionName());
}

KVQDataListEmptyStateView::KVQDataListEmptyStateView(QWidget *parent)
    : View(style::kBackground, parent), m_imageView(new ImageView),
      m_messageLabel(new Label(QuillhavenStrings::MissingContentString(), style::font(15), style::kSecondaryText, 0)) {
    m_imageView->setTintColor(style::faded(style::kPlaceholder, 0.7));
    m_messageLabel->setAlignment(Qt::AlignHCenter);
    m_messageLabel->setLineSpacing(3);
    // Spare height is split 2 to 3: of 100 spare pixels, 40 go above the picture and 60 below the
    // message, which puts the content a little above the middle.
    QWidget *content = column({stretch(2), centered(m_imageView), space(16), m_messageLabel, stretch(3)}).toWidget();
    content->setMaximumWidth(style::kReadableWidth);
    // The large factor lets the content take the width up to its maximum; beyond that, the
    // stretches at both sides centre it.
    row({stretch(), grow(content, 100), stretch()}).margins(40, 16).into(this);
}

} // namespace qh

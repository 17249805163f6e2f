#include "detail/actions/LFDetailActionBarCell.h"

#include "detail/actions/LFDetailActionBarViewModel.h"
#include "detail/actions/LFDetailActionButton.h"

#include <QBoxLayout>

namespace qh {
namespace {

/// The room between the buttons of a bar of two, which stand apart in the middle rather than share the row.
constexpr int kPairSpacing = 40;

} // namespace

LFDetailActionBarCell::LFDetailActionBarCell() {
    setObjectName(u"detail_action_button_bar"_s);
    setBackgroundColor(Qt::white);
    const Stack buttons = row().margins(0, kDetailViewDefaultVerticalPadding);
    m_row = buttons.layout();
    column({buttons})
        .margins(
            {kDetailViewDefaultHorizontalPadding, kDetailHorizontalLineHeight, kDetailViewDefaultHorizontalPadding, 0})
        .into(this);
}

void LFDetailActionBarCell::draw(QPainter &painter) {
    LFDetailCellView::draw(painter);
    drawDetailTopLine(painter,
                      rect().adjusted(kDetailViewDefaultHorizontalPadding, 0, -kDetailViewDefaultHorizontalPadding, 0));
}

void LFDetailActionBarCell::refreshViews() {
    const auto &bar = viewModel<LFDetailActionBarViewModel>();
    if (bar.actionTypes() != m_types)
        rebuildButtons(bar.actionTypes());
    for (auto *button : std::as_const(m_buttons)) {
        if (const auto action = bar.actionWithType(button->type()))
            button->showStateOf(*action);
    }
}

void LFDetailActionBarCell::rebuildButtons(const DetailActionTypes &types) {
    m_types = types;
    qDeleteAll(std::exchange(m_buttons, {}));
    while (const auto *spacer = m_row->takeAt(0))
        delete spacer;

    for (const DetailActionType type : types) {
        if (auto *button = LFDetailActionButton::actionButtonWithActionType(type)) {
            button->tapped.connect(button, [this, button] {
                viewModel<LFDetailActionBarViewModel>().performAction(button->type(), button);
            });
            m_buttons.append(button);
        }
    }
    // Once a bar has held two buttons it keeps them apart, whatever it holds later.
    m_spacesEqually = m_spacesEqually || m_buttons.size() == 2;
    m_row->setSpacing(m_spacesEqually ? kPairSpacing : 0);
    if (m_spacesEqually)
        m_row->addStretch();
    for (auto *button : std::as_const(m_buttons)) {
        // Sharing the row, a longer title for the selected state must not move the neighbours.
        button->setSizePolicy(m_spacesEqually ? QSizePolicy::Fixed : QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_row->addWidget(button, m_spacesEqually ? 0 : 1);
        button->show();
    }
    if (m_spacesEqually)
        m_row->addStretch();
}

} // namespace qh

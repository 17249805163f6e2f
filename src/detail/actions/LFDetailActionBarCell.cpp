#include "detail/actions/LFDetailActionBarCell.h"

#include "detail/actions/LFDetailActionBarViewModel.h"
#include "detail/actions/LFDetailActionButton.h"

#include <QBoxLayout>

namespace qh {
namespace {

/// Buttons share the row equally up to this width, so that a few of them stay together in the middle.
constexpr int kMaximumButtonWidth = 96;
constexpr int kButtonHeight = 52;

} // namespace

LFDetailActionBarCell::LFDetailActionBarCell() {
    setObjectName(u"detail_action_button_bar"_s);
    setBackgroundColor(Qt::white);
    const Stack buttons = row().margins(0, kDetailViewSmallPadding);
    m_row = buttons.layout();
    column({View::separator(Qt::Horizontal, lf_lightGrayColor()), buttons})
        .margins(kDetailViewDefaultHorizontalPadding, 0)
        .into(this);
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

    m_row->addStretch();
    for (const DetailActionType type : types) {
        auto *button = LFDetailActionButton::actionButtonWithActionType(type);
        if (!button)
            continue;
        // A longer title for the selected state must not move the neighbours.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setMaximumWidth(kMaximumButtonWidth);
        button->setFixedHeight(kButtonHeight);
        button->tapped.connect(
            button, [this, button] { viewModel<LFDetailActionBarViewModel>().performAction(button->type(), button); });
        m_row->addWidget(button, 1);
        button->show();
        m_buttons.append(button);
    }
    m_row->addStretch();
}

} // namespace qh

#pragma once

#include "detail/actions/LFDetailAction.h"
#include "views/LFFlexiButton.h"

namespace qh {

/// The icon and title that stand for an action.
class LFDetailActionButton : public LFFlexiButton {
public:
    /// Null for a type that has no button.
    static LFDetailActionButton *actionButtonWithActionType(DetailActionType type);

    DetailActionType type() const { return m_type; }
    /// Shows the action's present state.
    void showStateOf(const LFDetailAction &action);

private:
    struct Definition;

    explicit LFDetailActionButton(const Definition &definition);
    void refreshThemedColors();

    DetailActionType m_type;
    Image m_activeIcon;
    /// The active icon follows the theme unless this is set.
    std::optional<QColor> m_activeColor;
};

} // namespace qh

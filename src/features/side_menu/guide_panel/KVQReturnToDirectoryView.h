#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

class Button;

/// The bar with the way back to the directory, and beside it the signed-in user or the way to sign in.
class KVQReturnToDirectoryView : public View {
public:
    KVQReturnToDirectoryView();

    /// The user's button was tapped.
    Signal<> didTogglePopover;

    /// The user's button, or the one that signs in.
    Button *accountButton() const { return m_accountButton; }

protected:
    void layoutSubviews() override;
    /// On a phone, the drawer's picture lies over the bar's colour.
    void draw(QPainter &painter) override;

private:
    void resetUserButton();
    void applyTheme();

    Button *m_eventDirectoryButton;
    Button *m_accountButton = nullptr;
};

} // namespace qh

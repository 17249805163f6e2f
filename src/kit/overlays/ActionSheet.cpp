/*
 * Builds the card of choices and puts it in an overlay, at the bottom on a phone and anchored
 * otherwise. showFrom() picks the look, has makeCard() build the content, and connects Escape and
 * outside taps to the cancel answer. The sheet must be owned by a shared_ptr, as those connections
 * and the showing again after a turn rely on it.
 */
#include "kit/overlays/ActionSheet.h"

#include "kit/Layout.h"
#include "kit/controllers/Window.h"
#include "kit/controls/Button.h"
#include "kit/overlays/Overlay.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace qh {

ActionSheet::ActionSheet(QString title, QString message)
    : Prompt(std::move(title), std::move(message), u"action_sheet"_s) {}

QWidget *ActionSheet::makeCard(bool showsCancelButton) {
    const Stack content = column();
    QWidget *heading = makeHeading(15);
    if (heading)
        content.add(column({heading}).margins({16, 10, 16, 16}));

    const auto choice = [this](int index, const QColor &color) {
        Button *button = makeButton(index);
        button->setFixedHeight(52);
        button->setCornerRadius(14);
        button->setTitleColor(color);
        button->setBackgroundColor(style::kHighlight, ControlState::Highlighted);
        return button;
    };
    // With a heading, each choice has a separator above it; without one, the first choice has
    // none.
    bool needsSeparator = heading;
    for (int index = 0; index < buttons().size(); ++index) {
        // The cancel button never stands among the choices; it gets its own place below them or is
        // left out.
        if (index == cancelButtonIndex())
            continue;
        if (std::exchange(needsSeparator, true))
            content.add(column({View::separator()}).margins(12, 0));
        content.add(
            choice(index, buttons()[index].role == ButtonRole::Destructive ? style::kDestructive : style::kTint));
    }
    const Stack card = column({scrolling(content.toWidget())}).margins(8);
    if (showsCancelButton && cancelButtonIndex() != kNoButton) {
        Button *cancel = choice(cancelButtonIndex(), style::kText);
        cancel->setFont(style::boldFont(style::kBodySize));
        cancel->setBackgroundColor(style::kFill);
        card.add(column({cancel}).margins(4));
    }
    return card.toWidget();
}

void ActionSheet::showFrom(QWidget *anchor, QRect rect, bool animated) {
    if (isVisible())
        return;
    if (!Window::current()) {
        logWarn("There is no window to show \"%@\" in", title());
        dismissUnshown();
        return;
    }
    // A tablet without an anchor shares the anchored look but is no popover: it keeps the cancel
    // button and does not come back after a turn.
    const bool isPopover = Device::isTablet() && anchor;
    const Overlay::Look look =
        Device::isPhone()
            ? Overlay::Look{Overlay::Placement::Bottom, Overlay::Motion::Slide, 0.4, 24, {480, 0}}
            : Overlay::Look{Overlay::Placement::Anchored, Overlay::Motion::Zoom, isPopover ? 0.12 : 0.4, 20, {320, 0}};
    auto *overlay = new Overlay(Window::current(), makeCard(!isPopover), look, {anchor, rect});
    const auto cancel = [this] { dismiss(cancelButtonIndex()); };
    overlay->escaped.connect(weak_from_this(), cancel);
    overlay->tappedOutside.connect(weak_from_this(), cancel);
    showIn(overlay, animated);
    if (isPopover && m_showsAgainAfterTurn) {
        // Tied to the overlay, so each showing reacts to turns only while its own overlay exists.
        Window::current()->rotated.connect(overlay, [this, overlay, anchor = QPointer(anchor), rect, animated] {
            // Not once it is answered and leaving, nor where its anchor has gone with the turn.
            if (this->overlay() != overlay || !anchor)
                return;
            // Holds the sheet through the change, even if withdraw() lets go of another owner.
            // Withdrawing comes first, since showFrom() does nothing while the sheet is visible.
            const auto self = shared_from_this();
            withdraw();
            showFrom(anchor, rect, animated);
        });
    }
}

} // namespace qh

#pragma once

#include "platform/Dispatch.h"

class QWidget;

namespace qh {

/// How a presented controller is framed.
enum class ModalStyle {
    /// Slides up over the whole window. The screen beneath disappears.
    FullScreen,
    /// A rounded card in the middle of a dimmed tablet window; full screen on a phone.
    FormSheet,
    /// Covers just the stack or popover that the presenter is in.
    CurrentContext,
    /// Fades in over the whole window. The screen beneath stays, and shows where the view is transparent.
    OverFullScreen,
    /// Set by `presentPopover`.
    Popover,
    /// Set by `setModalTransition`.
    Custom,
};

/// The ways in which a popover's arrow may point at its anchor, as bits: up at an anchor above the popover, down at
/// one below it, left at one on its left, right at one on its right.
struct PopoverArrow {
    enum : int { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15 };
};

/// One direction of a custom presentation.
struct TransitionContext {
    /// Transparent, as large as the window. It and its other children are deleted after the dismissal.
    QWidget *container = nullptr;
    /// The presented view, which fills the container. The transition may hide it meanwhile.
    QWidget *view = nullptr;
    bool isPresenting = true;
    bool isAnimated = true;
    /// To be called once, at the end.
    Job complete;
};

/// Animates a presentation and its dismissal in a way of its own.
class ModalTransition {
public:
    virtual ~ModalTransition() = default;
    virtual void animateTransition(const TransitionContext &context) = 0;
};

} // namespace qh

/*
 * Takes a snapshot of the stack's visible controller and the window's topmost one, and later
 * compares both with what is there now. It holds weak references, so waiting for an answer keeps
 * no screen alive.
 */
#include "kit/controllers/ScreenInFront.h"

#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"

namespace qh {
namespace {

const Window *windowOf(const ViewController &controller) {
    // Asks without loading the view; an unloaded one counts as having no window.
    const QWidget *view = controller.viewIfLoaded();
    return view ? dynamic_cast<const Window *>(view->window()) : nullptr;
}

ViewControllerPtr visibleIn(const ViewController &controller) {
    const NavigationController *stack = controller.navigationController();
    return stack ? stack->visibleViewController() : nullptr;
}

ViewControllerPtr topmostIn(const ViewController &controller) {
    const Window *window = windowOf(controller);
    return window ? window->topmostViewController() : nullptr;
}

} // namespace

// The flags tell "there was none" from "it has gone since", which an expired weak pointer alone
// cannot.
ScreenInFront::ScreenInFront(ViewController &from)
    : m_from(from.weak_from_this()), m_visible(visibleIn(from)), m_topmost(topmostIn(from)),
      m_hadStack(from.navigationController()), m_hadWindow(windowOf(from)) {}

bool ScreenInFront::holds() const {
    const ViewControllerPtr from = m_from.lock();
    if (!from || !from->isOnScreen())
        return false;
    const ViewControllerPtr visible = m_visible.lock();
    const ViewControllerPtr topmost = m_topmost.lock();
    return (!m_hadStack || (visible && visibleIn(*from) == visible)) &&
           (!m_hadWindow || (topmost && topmostIn(*from) == topmost));
}

} // namespace qh

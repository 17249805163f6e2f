/*
 * Keeps a stack of screens and shows the last one between a navigation bar and a toolbar. Pushing,
 * popping and setting the stack first finish a running transition and then meet in changeStack(),
 * which either slides or swaps the screens at once. Both ways end with children outside the stack
 * dropped and willShow and didShow sent. Loading a view or notifying a handler can change the
 * stack again, so the code reads the top anew after such calls.
 */
#include "kit/containers/NavigationController.h"

#include "kit/Cover.h"
#include "kit/Layout.h"
#include "kit/containers/InputShield.h"
#include "kit/containers/Scrim.h"

namespace qh {

/// Holds the top screen and, during a transition, the one it slides over.
class NavigationController::Stage : public View {
public:
    /// `overlap` is how much of the upper screen has come in from the right.
    void arrange(QWidget *lower, QWidget *upper, qreal overlap) {
        constexpr qreal kParallax = 0.28;
        // At 400 wide and an overlap of 0.25 the upper screen is at 300, the lower one at -28, and
        // the scrim covers the 300 between at an opacity of 0.03.
        const int edge = qRound(width() * (1 - overlap));
        lower->move(qRound(-width() * kParallax * overlap), 0);
        upper->move(edge, 0);
        upper->raise();
        m_scrim->showOver({0, 0, edge, height()}, 0.12 * overlap, Qt::RightEdge, overlap);
    }

    void endTransition() { m_scrim->hide(); }

private:
    Scrim *m_scrim = new Scrim(this);
};

NavigationController::NavigationController(const ViewControllerPtr &root) {
    // Works without a loaded view. The announcement is queued, which matters here because
    // shared_from_this() cannot work inside a constructor.
    if (root)
        changeStack({root}, false);
}

NavigationController::~NavigationController() = default;

QWidget *NavigationController::loadView() {
    auto *view = new View(style::kBackground);
    m_navigationBar = new NavigationBar(view);
    m_stage = new Stage;
    m_toolbar = new Toolbar(view);
    column({m_navigationBar, grow(m_stage), m_toolbar}).into(view);
    m_navigationBar->setHidden(m_isNavigationBarHidden);
    m_toolbar->hide();
    // Created last and kept out of the column, so it can cover the bars as well as the stage.
    m_inputShield = new InputShield(view);
    return view;
}

ViewControllers NavigationController::visibleChildren() const {
    return m_stack.isEmpty() ? ViewControllers() : ViewControllers{m_stack.last()};
}

ViewControllerPtr NavigationController::visibleViewController() const {
    const ViewControllerPtr presented = presentedController();
    if (!presented)
        return topViewController();
    // Follows a presented navigation stack down to the screen it shows itself.
    const auto stack = std::dynamic_pointer_cast<NavigationController>(presented);
    return stack ? stack->visibleViewController() : presented;
}

void NavigationController::setViewControllers(const ViewControllers &controllers, bool animated) {
    // Copied before finish(), whose handlers may alter the list that was passed by reference.
    const ViewControllers stack = controllers;
    m_transition.finish();
    changeStack(stack, animated);
}

void NavigationController::pushViewController(const ViewControllerPtr &controller, bool animated) {
    m_transition.finish();
    // Checked after finish(), when the stack has settled. Null and a controller already on the
    // stack are ignored.
    if (controller && !m_stack.contains(controller))
        changeStack(m_stack + ViewControllers{controller}, animated);
}

ViewControllerPtr NavigationController::popViewController(bool animated) {
    m_transition.finish();
    // From A, B, C this goes to B and returns C. With one controller the index is -1, value()
    // yields null, and nothing is popped.
    return popToViewController(m_stack.value(m_stack.size() - 2), animated).value(0);
}

ViewControllers NavigationController::popToViewController(const ViewControllerPtr &controller, bool animated) {
    m_transition.finish();
    // The number of controllers that stay, or 0 if the target is not on the stack. With A, B, C
    // and the target A it is 1, and B and C are returned in that order.
    const qsizetype kept = m_stack.indexOf(controller) + 1;
    if (kept == 0 || kept == m_stack.size())
        return {};
    const ViewControllers popped = m_stack.mid(kept);
    changeStack(m_stack.first(kept), animated);
    return popped;
}

ViewControllers NavigationController::popToRootViewController(bool animated) {
    return popToViewController(m_stack.value(0), animated);
}

void NavigationController::changeStack(ViewControllers stack, bool animated) {
    const ViewControllerPtr from = topViewController();
    const ViewControllerPtr to = stack.value(stack.size() - 1);
    // Must be worked out from the old stack: a controller already on it is returned to, any other
    // comes in from the right.
    const bool isForward = !m_stack.contains(to);
    m_stack = std::move(stack);
    // Loops over a copy, so that a change to m_stack during adoption does not disturb the loop.
    for (const ViewControllerPtr &controller : ViewControllers(m_stack))
        adoptChild(controller);

    // Slides only between two different screens that can be seen. A change further down the stack
    // leaves the top as it is and takes the path below.
    if (animated && from && to && from != to && isOnScreen() && view()->isVisible()) {
        slide(from, to, isForward);
        return;
    }
    if (from && from != to) {
        concealChild(from);
        // Asking for the view would load it, merely to hide it.
        if (from->isViewLoaded())
            from->view()->hide();
    }
    dropChildrenOutsideStack();
    installChildViews();
    if (const ViewControllerPtr top = topViewController())
        revealChild(top);
    announceLater();
}

void NavigationController::slide(const ViewControllerPtr &from, const ViewControllerPtr &to, bool isForward) {
    // Withdraws a queued announcement, since the slide sends its own signals.
    m_needsAnnouncement = false;
    // Has to come before installChildViews(), which refreshes the bars; the picture must show the
    // old title.
    m_navigationBar->crossFade();
    installChildViews();
    if (topViewController() != to) { // It changed the stack while it loaded.
        concealChild(from);
        from->view()->hide();
        return;
    }
    const auto step = [=, this](qreal progress) {
        // A controller removed in mid-slide no longer has a view that this stage may move.
        if (from->parentController() != this || to->parentController() != this)
            return;
        if (isForward)
            m_stage->arrange(from->view(), to->view(), progress);
        else
            m_stage->arrange(to->view(), from->view(), 1 - progress);
    };
    m_inputShield->cover();
    m_transition.start(kTransitionDuration, step, [=, this] {
        const ViewControllerPtr self = shared_from_this();
        m_inputShield->hide();
        m_stage->endTransition();
        if (from->parentController() == this)
            from->view()->hide();
        // The leaving controller ends its transition before it is dropped, while it is still a
        // child if it was popped.
        from->endAppearanceTransition();
        dropChildrenOutsideStack();
        to->endAppearanceTransition();
        didShow.notify(to);
    });
    // Any of these may change the stack again, which finishes this transition.
    from->beginAppearanceTransition(false, true);
    if (topViewController() == to)
        willShow.notify(to);
    if (topViewController() == to)
        to->beginAppearanceTransition(true, true);
}

void NavigationController::installChildViews() {
    if (!m_stage)
        return;
    if (const ViewControllerPtr top = topViewController()) {
        // Loading the page may change the stack, hence the second look at the top. Screens further
        // down are not loaded here.
        QWidget *page = top->view();
        if (top == topViewController())
            cover(m_stage, page);
    }
    refreshBars();
}

void NavigationController::announceLater() {
    m_needsAnnouncement = true;
    mainQueue().async(this, [this] {
        const ViewControllerPtr self = shared_from_this();
        const ViewControllerPtr top = topViewController();
        // Several changes in a row queue several jobs, but the first clears the flag and announces
        // the final top, and the rest do nothing.
        if (std::exchange(m_needsAnnouncement, false) && top) {
            willShow.notify(top);
            didShow.notify(top);
        }
    });
}

void NavigationController::dropChildrenOutsideStack() {
    // A copy, because removal changes the list of children.
    for (const ViewControllerPtr &child : ViewControllers(childControllers())) {
        if (!m_stack.contains(child))
            child->removeFromParent();
    }
}

void NavigationController::childWasRemoved(ViewController *child) {
    // Finds nothing when the stack had already let the child go, as in dropChildrenOutsideStack().
    // Otherwise the child left by itself, and the new top has to be shown.
    if (m_stack.removeIf([child](const ViewControllerPtr &entry) { return entry.get() == child; }) == 0)
        return;
    installChildViews();
    if (const ViewControllerPtr top = topViewController())
        revealChild(top);
}

void NavigationController::refreshBars() {
    if (!m_stage)
        return;
    const ViewControllerPtr top = topViewController();
    const auto back = m_stack.size() > 1
                          ? BarButtonItem::system(BarButtonItem::System::Back, this, [this] { popViewController(); })
                          : nullptr;
    // The pointer refers to the item but shares ownership of its controller, so the bar keeps the
    // controller alive for as long as it shows the item.
    m_navigationBar->setTopItem(top ? std::shared_ptr<NavigationItem>(top, &top->navigationItem()) : nullptr, back);
    m_toolbar->setItems(top ? top->toolbarItems() : BarButtonItems());
}

NavigationBar *NavigationController::navigationBar() {
    view();
    return m_navigationBar;
}

void NavigationController::setNavigationBarHidden(bool isHidden) {
    // Remembered for loadView(), in case the bar does not exist yet.
    m_isNavigationBarHidden = isHidden;
    if (m_navigationBar)
        m_navigationBar->setHidden(isHidden);
}

Toolbar *NavigationController::toolbar() {
    view();
    return m_toolbar;
}

bool NavigationController::goBack() {
    // During a transition the request is used up without effect, so a second one in quick
    // succession does not pop another screen.
    if (isTransitioning() || ViewController::goBack())
        return true;
    const ViewControllerPtr top = topViewController();
    // Answers false at the root, where nothing is popped, and where the top screen hides its back
    // button.
    return top && !top->navigationItem().hidesBackButton() && popViewController();
}

std::optional<QSize> NavigationController::preferredContentSize() const {
    if (const std::optional<QSize> own = ViewController::preferredContentSize())
        return own;
    std::optional<QSize> size = m_stack.isEmpty() ? std::nullopt : m_stack.last()->preferredContentSize();
    if (size && !m_isNavigationBarHidden)
        size->rheight() += NavigationBar::kHeight;
    return size;
}

} // namespace qh

/*
 * Keeps a tree of controllers, makes their views on first use and passes appearance changes down
 * the tree. A transition has two halves: `beginAppearanceTransition` sets the state and calls
 * `viewWill…`, and `endAppearanceTransition` settles it and calls `viewDid…`. `m_transitionCount`
 * numbers the transitions, so that a pass or a queued end that has been overtaken by a newer one
 * stops. Modal calls are handed to the `Presentation` that the presenter owns.
 */
#include "kit/controllers/ViewController.h"

#include "kit/Cover.h"
#include "kit/containers/NavigationController.h"
#include "kit/containers/TabBarController.h"
#include "kit/controllers/Presentation.h"

#include <QEvent>

namespace qh {
namespace {

/// Left to itself, the focus would go from a view that is hidden to the next text field, and start editing that.
void releaseFocus(QWidget *view) {
    if (!view->isAncestorOf(view->window()->focusWidget()))
        return;
    Overlay *overlay = Overlay::topmost();
    (overlay ? overlay : view->window())->setFocus();
}

} // namespace

ViewController::ViewController() = default;

// The order matters: children are detached before the view is deleted, since Qt would delete their
// views with it, and lose their plain pointer to this parent before they can outlive it.
ViewController::~ViewController() {
    if (m_presentation)
        m_presentation->tearDown();
    // A child may outlive this controller, and keeps its view.
    for (const ViewControllerPtr &child : std::as_const(m_children)) {
        child->m_parent = nullptr;
        child->detachView();
    }
    m_children.clear();
    delete m_view;
}

// `m_view` is set before `viewDidLoad`, so that may call `view()` freely, whereas a `loadView`
// that did so would recurse. If the widget is deleted from outside, the next call loads a new one.
QWidget *ViewController::view() {
    if (!m_view) {
        m_view = loadView();
        m_view->installEventFilter(this);
        viewDidLoad();
        installChildViews();
    }
    return m_view;
}

QWidget *ViewController::loadView() {
    return new View(style::kBackground);
}

// Without a parent the widget is hidden, and it is left to this controller to delete.
void ViewController::detachView() {
    if (m_view)
        m_view->setParent(nullptr);
}

void ViewController::setBackgroundColor(const QColor &color) {
    if (auto *surface = dynamic_cast<Surface *>(view()))
        surface->setBackgroundColor(color);
}

bool ViewController::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_view && event->type() == QEvent::Resize)
        viewDidLayoutSubviews();
    // Lets the event go on to the view.
    return false;
}

void ViewController::setTitle(const QString &title) {
    m_title = title;
    m_navigationItem.setTitle(title);
    m_tabBarItem.setTitle(title);
}

void ViewController::setToolbarItems(BarButtonItems items) {
    m_toolbarItems = std::move(items);
    if (NavigationController *stack = navigationController())
        stack->refreshBars();
}

// Containment

void ViewController::adoptChild(const ViewControllerPtr &child) {
    if (child->m_parent == this)
        return;
    // Leaves the old parent first, so that a child is in one list at a time.
    child->removeFromParent();
    child->m_parent = this;
    m_children.append(child);
}

void ViewController::addChild(const ViewControllerPtr &child) {
    adoptChild(child);
    revealChild(child);
}

void ViewController::embedChild(const ViewControllerPtr &child, QWidget *host) {
    adoptChild(child);
    // Placed before it is revealed, so `viewWillAppear` finds the view in its host.
    cover(host, child->view());
    revealChild(child);
}

void ViewController::removeFromParent() {
    if (!m_parent)
        return;
    // The parent's list may hold the last reference, which goes below.
    const ViewControllerPtr self = shared_from_this();
    ViewController *parent = m_parent;
    // While `m_parent` is still set, so that `viewWillDisappear` can reach its containers.
    parent->concealChild(self);
    parent->m_children.removeOne(self);
    m_parent = nullptr;
    detachView();
    parent->childWasRemoved(this);
    // The empty job holds the controller for one more turn, so one that removes itself from its
    // own callback is not destroyed while that callback runs.
    mainQueue().async([self] {});
}

NavigationController *ViewController::navigationController() const {
    return ancestor<NavigationController>();
}

TabBarController *ViewController::tabBarController() const {
    return ancestor<TabBarController>();
}

// Appearance

void ViewController::revealChild(const ViewControllerPtr &child) {
    if (!isOnScreen() || child->isOnScreen())
        return;
    child->beginAppearanceTransition(true, false);
    // If this controller is still appearing, its own `endAppearanceTransition` will end the
    // child's transition too.
    if (m_appearance == Appearance::Appeared)
        child->endAppearanceTransitionLater();
}

void ViewController::concealChild(const ViewControllerPtr &child) {
    child->beginAppearanceTransition(false, false);
    child->endAppearanceTransitionLater();
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // Based on the direction, not on completion: a controller that is still appearing may turn
    // round, and then gets `viewWillDisappear` without a `viewDidAppear`.
    if (isAppearing == isOnScreen())
        return;
    view();
    if (!isAppearing)
        releaseFocus(m_view);
    // A callback may start the opposite transition. If this one is number 5 and `viewWillAppear`
    // starts number 6, the loop below stops, since number 6 has already dealt with the children.
    const int count = ++m_transitionCount;
    m_isTransitionAnimated = animated;
    m_appearance = isAppearing ? Appearance::Appearing : Appearance::Disappearing;
    isAppearing ? viewWillAppear(animated) : viewWillDisappear(animated);
    // On the way out all children are told, as the visible ones may have changed since; those off
    // screen ignore it. Both lists are copies, so callbacks may add or remove children.
    for (const ViewControllerPtr &child : isAppearing ? visibleChildren() : ViewControllers(m_children)) {
        if (count == m_transitionCount)
            child->beginAppearanceTransition(isAppearing, animated);
    }
}

void ViewController::endAppearanceTransition() {
    const bool isAppearing = m_appearance == Appearance::Appearing;
    // Nothing is under way, so a surplus call does nothing.
    if (!isAppearing && m_appearance != Appearance::Disappearing)
        return;
    const int count = m_transitionCount;
    m_appearance = isAppearing ? Appearance::Appeared : Appearance::Disappeared;
    // Children finish before their parent, the reverse of the `viewWill…` order.
    for (const ViewControllerPtr &child : ViewControllers(m_children)) {
        if (count == m_transitionCount)
            child->endAppearanceTransition();
    }
    if (count == m_transitionCount)
        isAppearing ? viewDidAppear(m_isTransitionAnimated) : viewDidDisappear(m_isTransitionAnimated);
}

void ViewController::endAppearanceTransitionLater() {
    // Holds the controller until the job runs. A changed count means that a newer transition has
    // begun, which has its own end.
    mainQueue().async([self = shared_from_this(), count = m_transitionCount] {
        if (self->m_transitionCount == count)
            self->endAppearanceTransition();
    });
}

// Modal presentation

void ViewController::present(const ViewControllerPtr &controller, bool animated, Job completion) {
    Presentation::start(this, controller, {}, animated, std::move(completion));
}

void ViewController::presentPopover(const ViewControllerPtr &controller, QWidget *anchor, QRect rect, int arrows,
                                    bool animated, Job completion) {
    controller->setModalStyle(ModalStyle::Popover);
    Presentation::start(this, controller, {anchor, rect, arrows}, animated, std::move(completion));
}

// If A presents B and B presents C, then B and C both dismiss C, while A dismisses B and C goes
// with it. The presenter is taken from the presented controller, because a container further up
// may own the presentation.
void ViewController::dismiss(bool animated, Job completion) {
    const ViewControllerPtr presented = presentedController();
    if (ViewController *presenter = presented ? presented->m_presenter : presentingController())
        presenter->m_presentation->dismiss(animated, std::move(completion));
    else if (completion)
        mainQueue().async(std::move(completion));
}

ViewControllerPtr ViewController::presentedController() const {
    if (m_presentation)
        return m_presentation->presented();
    return m_parent ? m_parent->presentedController() : nullptr;
}

ViewController *ViewController::presentingController() const {
    return m_parent ? m_parent->presentingController() : m_presenter;
}

// In a presented stack the screens below the top answer false.
bool ViewController::isModalViewController() const {
    const auto *stack = dynamic_cast<NavigationController *>(m_parent);
    return m_presenter || (stack && m_parent->m_presenter && stack->topViewController().get() == this);
}

bool ViewController::isBeingDismissed() const {
    const ViewController *presenter = presentingController();
    // `Presentation` sets and clears both links together, so a presenter has a presentation here.
    return presenter && presenter->m_presentation->isDismissing();
}

// Null goes back to FullScreen, whatever the style was before.
void ViewController::setModalTransition(std::shared_ptr<ModalTransition> transition) {
    m_modalTransition = std::move(transition);
    m_modalStyle = m_modalTransition ? ModalStyle::Custom : ModalStyle::FullScreen;
}

bool ViewController::goBack() {
    const ViewControllers children = visibleChildren();
    // The last child is asked first, and the search stops at the first one that acts.
    if (std::any_of(children.rbegin(), children.rend(), [](const auto &child) { return child->goBack(); }))
        return true;
    // Escape must not load a view.
    if (!m_view)
        return false;
    return std::ranges::any_of(m_view->findChildren<QWidget *>(), [](QWidget *widget) {
        auto *bar = dynamic_cast<Bar *>(widget);
        return bar && bar->isVisible() && bar->triggerBackItem();
    });
}

} // namespace qh

#pragma once

#include "kit/Animation.h"
#include "kit/containers/Bars.h"
#include "kit/controllers/ViewController.h"

namespace qh {

class InputShield;

/// A stack of screens under a navigation bar.
///
/// The stack changes at once and the views follow. A change made during a transition finishes that one first.
class NavigationController : public ViewController {
public:
    explicit NavigationController(const ViewControllerPtr &root = {});
    ~NavigationController() override;

    /// Bottom first.
    const ViewControllers &viewControllers() const { return m_stack; }
    ViewControllerPtr topViewController() const { return m_stack.value(m_stack.size() - 1); }
    /// What is presented over the stack (the top of it, if that is a stack too), or else the top controller.
    ViewControllerPtr visibleViewController() const;

    virtual void setViewControllers(const ViewControllers &controllers, bool animated = false);
    /// Ignores a controller that is in the stack already.
    virtual void pushViewController(const ViewControllerPtr &controller, bool animated = true);
    /// Answers the controller popped; the last one stays.
    ViewControllerPtr popViewController(bool animated = true);
    ViewControllers popToViewController(const ViewControllerPtr &controller, bool animated = true);
    ViewControllers popToRootViewController(bool animated = true);
    bool isTransitioning() const { return m_transition.isRunning(); }

    NavigationBar *navigationBar();
    bool isNavigationBarHidden() const { return m_isNavigationBarHidden; }
    void setNavigationBarHidden(bool isHidden);
    Toolbar *toolbar();
    /// It is hidden at first.
    void setToolbarHidden(bool isHidden) { toolbar()->setHidden(isHidden); }

    bool goBack() override;
    std::optional<QSize> preferredContentSize() const override;

    /// A controller is about to become the top one. For an animated change on screen this comes inside the call
    /// that made it. Other changes are told together, just before `didShow`.
    Signal<ViewControllerPtr> willShow;
    /// Follows every `willShow`, on a later turn than the change.
    Signal<ViewControllerPtr> didShow;

protected:
    QWidget *loadView() override;
    ViewControllers visibleChildren() const override;
    void installChildViews() override;
    void childWasRemoved(ViewController *child) override;

private:
    friend class ViewController;
    class Stage;

    void changeStack(ViewControllers stack, bool animated);
    void slide(const ViewControllerPtr &from, const ViewControllerPtr &to, bool isForward);
    void announceLater();
    void dropChildrenOutsideStack();
    void refreshBars();

    ViewControllers m_stack;
    bool m_needsAnnouncement = false;
    bool m_isNavigationBarHidden = false;
    NavigationBar *m_navigationBar = nullptr;
    Toolbar *m_toolbar = nullptr;
    Stage *m_stage = nullptr;
    InputShield *m_inputShield = nullptr;
    Animation m_transition;
};

} // namespace qh

#pragma once

#include "kit/controllers/BarItems.h"
#include "kit/controllers/ModalTransition.h"

namespace qh {

class NavigationController;
class Presentation;
class TabBarController;
class ViewController;
using ViewControllerPtr = std::shared_ptr<ViewController>;
using ViewControllers = QList<ViewControllerPtr>;

/// One screen, or one part of a screen. Main thread only.
///
/// Make it with `std::make_shared`. It owns its view, its children and what it presents; every reference upward is
/// plain. It can pass `this` as an `Owner`. A container lets go of a controller on a later turn of the event loop, so
/// a screen may close itself from one of its own callbacks.
///
/// `viewWill…` is called as a transition starts. `viewDid…` and all completions come on a later turn, also without
/// animation. Overrides need not call this class's life-cycle methods, which do nothing.
class ViewController : public QObject, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;

    /// Loads the view on first use.
    QWidget *view();
    QWidget *viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view; }
    /// True from `viewWillAppear` until `viewWillDisappear`.
    bool isOnScreen() const { return m_appearance == Appearance::Appearing || m_appearance == Appearance::Appeared; }
    /// Fills the view behind its children, if it is a `Surface`.
    void setBackgroundColor(const QColor &color);

    const QString &title() const { return m_title; }
    /// Also titles the navigation item and the tab bar item.
    void setTitle(const QString &title);
    NavigationItem &navigationItem() { return m_navigationItem; }
    TabBarItem &tabBarItem() { return m_tabBarItem; }
    /// Shown by the navigation controller while its toolbar is not hidden.
    const BarButtonItems &toolbarItems() const { return m_toolbarItems; }
    void setToolbarItems(BarButtonItems items);
    /// The route that opened the screen.
    const std::optional<QString> &lf_url() const { return m_url; }
    void setLf_url(std::optional<QString> url) { m_url = std::move(url); }

    // Containment

    ViewController *parentController() const { return m_parent; }
    const ViewControllers &childControllers() const { return m_children; }
    /// Takes a child, whose view the caller then places. From now on it appears and disappears with this controller.
    void addChild(const ViewControllerPtr &child);
    /// The same, and keeps the child's view as large as `host`.
    void embedChild(const ViewControllerPtr &child, QWidget *host);
    /// Takes this controller and its view out of the parent.
    void removeFromParent();

    /// The nearest container of that class around this controller, or null.
    template <class Container>
    Container *ancestor() const {
        for (ViewController *candidate = m_parent; candidate; candidate = candidate->m_parent) {
            if (auto *container = dynamic_cast<Container *>(candidate))
                return container;
        }
        return nullptr;
    }
    NavigationController *navigationController() const;
    TabBarController *tabBarController() const;

    // Modal presentation

    /// Shows the controller above everything that is presented already.
    void present(const ViewControllerPtr &controller, bool animated = true, Job completion = {});
    /// Shows it on a card beside `rect` of `anchor`, or beside all of it, on a side that `arrows` (`PopoverArrow`
    /// bits) allows. A tap outside dismisses it.
    void presentPopover(const ViewControllerPtr &controller, QWidget *anchor, QRect rect = {},
                        int arrows = PopoverArrow::Any, bool animated = true, Job completion = {});
    /// Dismisses all that this controller presents or, when that is nothing, the presentation it is part of. The
    /// completion runs even when there is nothing to dismiss.
    virtual void dismiss(bool animated = true, Job completion = {});
    /// What this controller, or a container around it, presents.
    ViewControllerPtr presentedController() const;
    /// What presents this controller, or a container around it.
    ViewController *presentingController() const;
    /// Whether it is presented, itself or as the top of a presented stack.
    bool isModalViewController() const;
    bool isBeingDismissed() const;

    ModalStyle modalStyle() const { return m_modalStyle; }
    void setModalStyle(ModalStyle style) { m_modalStyle = style; }
    const std::shared_ptr<ModalTransition> &modalTransition() const { return m_modalTransition; }
    void setModalTransition(std::shared_ptr<ModalTransition> transition);
    /// The size of its popover or form sheet.
    virtual std::optional<QSize> preferredContentSize() const { return m_preferredContentSize; }
    void setPreferredContentSize(QSize size) { m_preferredContentSize = size; }
    /// When set, neither a tap outside nor Escape dismisses it; Escape still triggers a bar item with the role `Back`.
    bool isModalInPresentation() const { return m_isModalInPresentation; }
    void setModalInPresentation(bool isModal) { m_isModalInPresentation = isModal; }
    /// A tap outside or Escape has dismissed this presented controller.
    Signal<> dismissedByUser;

    /// Answers Escape; true when it did something. By default the visible children are asked, and then a bar in the
    /// view that shows an item with the role `Back`.
    virtual bool goBack();

    // For containers

    /// Announces that the view is about to come or go. It does nothing when that is the state already.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();

protected:
    /// Makes the view; by default an empty one in the standard background colour.
    virtual QWidget *loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    /// The view has a new size, also because the device was turned.
    virtual void viewDidLayoutSubviews() {}

    /// The children that appear and disappear with this controller: by default all.
    virtual ViewControllers visibleChildren() const { return m_children; }
    /// Where a container puts its children's views into its own: after `viewDidLoad`, so that they find it ready.
    virtual void installChildViews() {}
    /// Takes a child without showing it. A container that has the child already gives it up.
    void adoptChild(const ViewControllerPtr &child);
    /// Lets a container forget a child that has just left it, whoever took it out.
    virtual void childWasRemoved(ViewController * /*child*/) {}
    /// Lets a child appear, if this controller is on screen.
    void revealChild(const ViewControllerPtr &child);
    /// Lets a child disappear.
    void concealChild(const ViewControllerPtr &child);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Presentation;
    friend class Window;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    /// Ends the transition that is under way on a later turn, unless another has begun by then.
    void endAppearanceTransitionLater();
    void detachView();

    QPointer<QWidget> m_view;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_isTransitionAnimated = false;
    int m_transitionCount = 0;

    QString m_title;
    NavigationItem m_navigationItem;
    TabBarItem m_tabBarItem;
    BarButtonItems m_toolbarItems;
    std::optional<QString> m_url;

    ViewController *m_parent = nullptr;
    ViewControllers m_children;

    ViewController *m_presenter = nullptr;
    std::shared_ptr<Presentation> m_presentation;
    ModalStyle m_modalStyle = ModalStyle::FullScreen;
    std::shared_ptr<ModalTransition> m_modalTransition;
    std::optional<QSize> m_preferredContentSize;
    bool m_isModalInPresentation = false;
};

} // namespace qh

#pragma once

#include "kit/containers/Bars.h"
#include "kit/controllers/ViewController.h"

namespace qh {

/// Shows one of several screens above a tab bar. A tab's view is loaded when it is first selected.
class TabBarController : public ViewController {
public:
    const ViewControllers &viewControllers() const { return m_tabs; }
    /// The selected controller stays selected if it is among them; otherwise the first is.
    void setViewControllers(const ViewControllers &controllers);

    const ViewControllerPtr &selectedViewController() const { return m_selected; }
    virtual void setSelectedViewController(const ViewControllerPtr &controller);
    /// -1 without tabs.
    int selectedIndex() const { return int(m_tabs.indexOf(m_selected)); }
    void setSelectedIndex(int index) { setSelectedViewController(m_tabs.value(index)); }

    TabBar *tabBar();
    void setTabBarHidden(bool isHidden) { tabBar()->setHidden(isHidden); }

    /// The user tapped a tab, be it the selected one.
    Signal<ViewControllerPtr> didSelectViewController;

protected:
    QWidget *loadView() override;
    ViewControllers visibleChildren() const override;
    void installChildViews() override;
    void childWasRemoved(ViewController *child) override;
    /// Whether the user may switch to that tab.
    virtual bool shouldSelectViewController(const ViewControllerPtr &) { return true; }

private:
    void refreshTabs();

    ViewControllers m_tabs;
    ViewControllerPtr m_selected;
    QWidget *m_content = nullptr;
    TabBar *m_tabBar = nullptr;
};

} // namespace qh

/*
 * Keeps a list of tabs with one selected among them, and shows the selected one's view above the
 * bar. Taps, changes of the list and removed children all go through the two setters, which update
 * m_tabs and m_selected first and then call installChildViews to bring the bar and the content
 * into line. Before loadView has made the bar, installChildViews does nothing.
 */
#include "kit/containers/TabBarController.h"

#include "kit/Cover.h"
#include "kit/Layout.h"

namespace qh {

QWidget *TabBarController::loadView() {
    auto *view = new View(style::kBackground);
    m_content = new View;
    m_tabBar = new TabBar;
    column({grow(m_content), m_tabBar}).into(view);
    m_tabBar->tabTapped.connect(this, [this](int index) {
        const ViewControllerPtr tab = m_tabs.value(index);
        if (tab && shouldSelectViewController(tab)) {
            setSelectedViewController(tab);
            didSelectViewController.notify(tab);
        }
    });
    refreshTabs();
    return view;
}

TabBar *TabBarController::tabBar() {
    view();
    return m_tabBar;
}

ViewControllers TabBarController::visibleChildren() const {
    return m_selected ? ViewControllers{m_selected} : ViewControllers();
}

void TabBarController::setViewControllers(const ViewControllers &controllers) {
    for (const ViewControllerPtr &former : std::exchange(m_tabs, controllers)) {
        if (!m_tabs.contains(former))
            former->removeFromParent();
    }
    for (const ViewControllerPtr &tab : ViewControllers(m_tabs))
        adoptChild(tab);
    if (!m_tabs.contains(m_selected))
        m_selected = m_tabs.value(0);
    refreshTabs();
    installChildViews();
}

void TabBarController::childWasRemoved(ViewController *child) {
    // Works on a copy, because setViewControllers compares the shorter list with m_tabs; it also
    // moves the selection to the first tab if the selected one left.
    ViewControllers tabs = m_tabs;
    if (tabs.removeIf([child](const ViewControllerPtr &tab) { return tab.get() == child; }))
        setViewControllers(tabs);
}

void TabBarController::setSelectedViewController(const ViewControllerPtr &controller) {
    if (controller == m_selected || !m_tabs.contains(controller))
        return;
    // The former tab is not null here: while the list has tabs, one of them is selected.
    const ViewControllerPtr former = std::exchange(m_selected, controller);
    concealChild(former);
    if (former->isViewLoaded())
        former->view()->hide();
    installChildViews();
}

void TabBarController::refreshTabs() {
    if (!m_tabBar)
        return;
    QList<std::shared_ptr<TabBarItem>> items;
    // Each pointer shares ownership of the controller, so an item the bar holds keeps its
    // controller alive.
    for (const ViewControllerPtr &tab : std::as_const(m_tabs))
        items.append({tab, &tab->tabBarItem()});
    m_tabBar->setItems(items);
}

void TabBarController::installChildViews() {
    const ViewControllerPtr selected = m_selected;
    if (!m_tabBar || !selected)
        return;
    m_tabBar->setSelectedIndex(selectedIndex());
    cover(m_content, selected->view());
    revealChild(selected);
}

} // namespace qh

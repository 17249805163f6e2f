/*
 * Lays out one or two panes in fixed hosts: the last pane is the detail, and with two the first is
 * the master. setViewControllers and childWasRemoved both change m_panes and then call
 * installChildViews, which hides the master side when there is no master and embeds each pane in
 * its host.
 */
#include "kit/containers/SplitViewController.h"

#include "kit/Cover.h"
#include "kit/Layout.h"
#include "kit/View.h"

namespace qh {

QWidget *SplitViewController::loadView() {
    auto *view = new View(style::kBackground);
    m_masterHost = new View;
    m_masterHost->setFixedWidth(kMasterWidth);
    m_divider = View::separator(Qt::Vertical);
    m_detailHost = new View;
    row({m_masterHost, m_divider, grow(m_detailHost)}).into(view);
    return view;
}

void SplitViewController::setViewControllers(const ViewControllers &controllers) {
    // m_panes holds the new list before a former pane leaves, so childWasRemoved finds nothing to
    // take out.
    for (const ViewControllerPtr &former : std::exchange(m_panes, controllers)) {
        if (!m_panes.contains(former))
            former->removeFromParent();
    }
    for (const ViewControllerPtr &pane : ViewControllers(m_panes))
        adoptChild(pane);
    installChildViews();
}

void SplitViewController::childWasRemoved(ViewController *child) {
    if (m_panes.removeIf([child](const ViewControllerPtr &pane) { return pane.get() == child; }))
        installChildViews();
}

void SplitViewController::installChildViews() {
    if (!m_detailHost)
        return;
    m_masterHost->setHidden(!masterController());
    m_divider->setHidden(!masterController());
    for (const ViewControllerPtr &pane : ViewControllers(m_panes))
        embedChild(pane, pane == detailController() ? m_detailHost : m_masterHost);
}

} // namespace qh

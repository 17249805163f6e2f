#pragma once

#include "kit/controllers/ViewController.h"

namespace qh {

/// The tablet layout: a narrow master beside the detail, or the detail alone.
class SplitViewController : public ViewController {
public:
    static constexpr int kMasterWidth = 276;

    /// [master, detail], [detail] or none.
    const ViewControllers &viewControllers() const { return m_panes; }
    void setViewControllers(const ViewControllers &controllers);
    ViewControllerPtr masterController() const { return m_panes.size() > 1 ? m_panes.first() : nullptr; }
    ViewControllerPtr detailController() const { return m_panes.value(m_panes.size() - 1); }

protected:
    QWidget *loadView() override;
    ViewControllers visibleChildren() const override { return m_panes; }
    void installChildViews() override;
    void childWasRemoved(ViewController *child) override;

private:
    ViewControllers m_panes;
    QWidget *m_masterHost = nullptr;
    QWidget *m_divider = nullptr;
    QWidget *m_detailHost = nullptr;
};

} // namespace qh

#pragma once

#include "features/settings/LFSettingsViewModel.h"
#include "lists/LFListViewController.h"

namespace qh {

class LFSettingsViewController;

struct LFSettingsViewControllerDelegate : Delegate {
    virtual void settingsViewControllerIsDone(LFSettingsViewController &) {}
};

/// The open event's settings, shown modally with a Done button.
class LFSettingsViewController : public LFListViewController {
public:
    /// The screen for the event in its own navigation stack, ready to be presented.
    static ViewControllerPtr inNavigationController(const Event::Ptr &event,
                                                    LFSettingsViewControllerDelegate *delegate);

    explicit LFSettingsViewController(Event::Ptr event);
    void setDelegate(LFSettingsViewControllerDelegate *delegate) { m_delegate = delegate; }
    void doneButtonPressed();

protected:
    void viewDidLoad() override;
    CellIdentifiers createViewModelToCellMappings() const override;
    QWidget *viewForHeader(TableView &table, int section) override;

private:
    Event::Ptr m_event;
    DelegateRef<LFSettingsViewControllerDelegate> m_delegate;
};

} // namespace qh

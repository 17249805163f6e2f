#pragma once

#include "features/appointments/KVQAppointmentInviteesModel.h"
#include "features/appointments/KVQRecipientBar.h"
#include "kit/controllers/ViewController.h"
#include "kit/scrolling/TableView.h"

namespace qh {

class Label;

/// Whom to ask to a meeting: a recipient bar of those chosen, with a search field, over the matching attendees. It
/// edits the list it is given, and leaves it to its presenter to close it.
class KVQAppointmentInviteePickerController : public ViewController,
                                              private TableViewDataSource,
                                              private TableViewDelegate,
                                              private KVQRecipientBarDataSource,
                                              private KVQRecipientBarDelegate {
public:
    KVQAppointmentInviteePickerController();

    Signal<> didCancel;
    Signal<std::shared_ptr<KVQScheduleItemInvitees>> didFinish;

    const std::shared_ptr<KVQScheduleItemInvitees> &invitees() const { return m_invitees; }
    void setInvitees(std::shared_ptr<KVQScheduleItemInvitees> invitees) { m_invitees = std::move(invitees); }
    KVQAppointmentInviteesModel &model() { return m_model; }
    TableView *tableView() const { return m_tableView; }
    KVQRecipientBar *recipientBar() const { return m_recipientBar; }

    void reloadData();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    /// Gives the bar the theme's colour of its text, of its background, or both.
    void applyBarTheme(bool text, bool background);

    void updateWithSearchText(const QString &text);
    void updateDoneButton();
    void reloadBar();

    int numberOfRows(TableView &, int) override { return int(m_model.numberOfFilteredAttendees()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return m_model.canAddInvitee(); }
    void didSelectRow(TableView &table, IndexPath indexPath) override;

    int numberOfItemsInRecipientBar(KVQRecipientBar &) override { return int(m_model.numberOfInvitees()); }
    KVQRecipientCell *recipientBarCellAtIndex(KVQRecipientBar &, int index) override;
    void recipientBarDidChangeText(KVQRecipientBar &, const QString &text) override { updateWithSearchText(text); }
    void recipientBarDidDeleteItem(KVQRecipientBar &bar, int index) override;
    bool recipientBarShouldSelectItem(KVQRecipientBar &, int index) override;

    std::shared_ptr<KVQScheduleItemInvitees> m_invitees;
    KVQAppointmentInviteesModel m_model;
    KVQRecipientBar *m_recipientBar = nullptr;
    TableView *m_tableView = nullptr;
    Label *m_searchBanner = nullptr;
    BarButtonItemPtr m_doneButton;
};

} // namespace qh

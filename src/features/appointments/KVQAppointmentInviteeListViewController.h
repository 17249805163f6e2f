#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/scrolling/TableView.h"
#include "model/schedule/KVQScheduleItemInvitees.h"
#include "platform/Signal.h"

namespace qh {

class KVQAppointmentInviteePickerController;

/// The invitees of a meeting with their answers. Editable, it lets the organizer add people and take back those not
/// yet asked. It reports its list when left, and leaves closing to its host.
class KVQAppointmentInviteeListViewController : public ViewController,
                                                private TableViewDataSource,
                                                private TableViewDelegate {
public:
    explicit KVQAppointmentInviteeListViewController(KVQScheduleItemInvitees invitees);
    static std::shared_ptr<KVQAppointmentInviteeListViewController>
    appointmentInviteeListViewControllerWithInviteesInScheduleItem(const ScheduleItem &item);

    Signal<KVQScheduleItemInvitees> didFinish;

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    const KVQScheduleItemInvitees &invitees() const { return m_invitees; }
    TableView *tableView() const { return m_tableView; }

    bool goBack() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void finish();
    void addInvitees();

    int numberOfRows(TableView &, int) override { return int(m_invitees.numberOfInvitees()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }
    bool canDeleteRow(TableView &, IndexPath indexPath) override;
    void deleteRow(TableView &table, IndexPath indexPath) override;

    bool m_editable = false;
    KVQScheduleItemInvitees m_invitees;
    TableView *m_tableView = nullptr;
};

} // namespace qh

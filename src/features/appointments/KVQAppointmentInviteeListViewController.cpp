/*
 * Lists the invitees held in m_invitees and, when editable, lets rows be deleted and people be
 * added through a picker. The cells read from that list, and deleteRow and the picker's result
 * change it. The back button, goBack and a list that has become empty lead to finish, which
 * reports the current list through didFinish and closes nothing itself. Call setEditable before
 * the page appears, because the add button is set up in viewWillAppear.
 */
#include "features/appointments/KVQAppointmentInviteeListViewController.h"

#include "features/appointments/KVQAppointmentInviteePickerController.h"
#include "features/appointments/KVQAppointmentInviteeTableViewCell.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "model/people/Attendee.h"
#include "navigation/screens/BarButtons.h"
#include "theme/images/Images.h"

namespace qh {

namespace Strings = QuillhavenStrings;

KVQAppointmentInviteeListViewController::KVQAppointmentInviteeListViewController(KVQScheduleItemInvitees invitees)
    : m_invitees(std::move(invitees)) {}

// The page it returns is read-only until setEditable(true) is called on it, since m_editable
// starts as false.
std::shared_ptr<KVQAppointmentInviteeListViewController>
KVQAppointmentInviteeListViewController::appointmentInviteeListViewControllerWithInviteesInScheduleItem(
    const ScheduleItem &item) {
    return std::make_shared<KVQAppointmentInviteeListViewController>(
        KVQScheduleItemInvitees::scheduleItemInviteesForScheduleItem(item));
}

void KVQAppointmentInviteeListViewController::viewDidLoad() {
    m_tableView = new TableView(TableView::Style::Plain);
    m_tableView->setObjectName(u"invitee_list_table"_s);
    m_tableView->setEstimatedRowHeight(64);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    fill(view(), m_tableView);
}

void KVQAppointmentInviteeListViewController::viewWillAppear(bool) {
    setTitle(Strings::AppointmentInviteeListInviteesTitle());
    navigationItem().setLeftBarButtonItem(BarButtonItem::withIcon(
        lf_bundleImageNamed(u"nav/icons/nav-back.png"_s), Strings::BackButtonTitle(), view(), [this] { finish(); }));
    // Chosen again on each appearance, so a change of m_editable shows the next time the page
    // appears. A null item leaves the right side without a button.
    navigationItem().setRightBarButtonItem(m_editable ? addButtonWithTarget(view(), [this] { addInvitees(); })
                                                      : nullptr);
    m_tableView->reloadData();
}

void KVQAppointmentInviteeListViewController::viewDidAppear(bool) {
    m_tableView->flashScrollIndicator();
}

// Takes the same way out as the back button, so the host gets the list in both cases.
bool KVQAppointmentInviteeListViewController::goBack() {
    finish();
    return true;
}

void KVQAppointmentInviteeListViewController::finish() {
    didFinish.notify(m_invitees);
}

// Dequeued cells can be ones used before, so attendee and status are set even when they are
// missing: a null attendee empties the lines and nullopt hides the status icon.
Cell *KVQAppointmentInviteeListViewController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQAppointmentInviteeTableViewCell>();
    cell->setHighlightColor(style::kClear);
    const auto invitee = m_invitees.inviteeAtIndex(indexPath.row);
    const auto attendee = invitee ? invitee->attendee() : nullptr;
    cell->setAttendee(attendee.get());
    cell->setStatus(invitee ? std::optional(invitee->status()) : std::nullopt);
    return cell;
}

// A row can be deleted only on an editable page and only while isInvited() is false for that
// person. An index without an invitee is refused too.
bool KVQAppointmentInviteeListViewController::canDeleteRow(TableView &, IndexPath indexPath) {
    const auto invitee = m_invitees.inviteeAtIndex(indexPath.row);
    return m_editable && invitee && !invitee->isInvited();
}

void KVQAppointmentInviteeListViewController::deleteRow(TableView &table, IndexPath indexPath) {
    // The row leaves the table only after the list has dropped the invitee, because numberOfRows
    // reads the list: of 3 invitees 2 remain, which matches one removed path.
    if (m_invitees.removeInvitee(m_invitees.inviteeAtIndex(indexPath.row))) {
        Changeset changes;
        changes.removedIndexPaths = {indexPath};
        table.applyChanges(changes);
    }
    // With nobody left there is nothing to show, so the page reports the empty list at once.
    if (m_invitees.numberOfInvitees() == 0)
        finish();
}

void KVQAppointmentInviteeListViewController::addInvitees() {
    const auto picker = std::make_shared<KVQAppointmentInviteePickerController>();
    picker->setTitle(Strings::AppointmentInviteeListAddInvitees());
    // The picker edits a copy, so that cancelling leaves this list as it was.
    picker->setInvitees(std::make_shared<KVQScheduleItemInvitees>(m_invitees));
    const auto stack = std::make_shared<NavigationController>(picker);
    // Over this list's own stack, so that on a tablet it stays within the editor's popover.
    stack->setModalStyle(ModalStyle::CurrentContext);
    // The handler captures a plain pointer to the stack. The stack holds the picker and the picker
    // holds this handler, so a shared pointer here would form a cycle that keeps them alive.
    picker->didCancel.connect(view(), [this, stack = stack.get()] {
        m_tableView->reloadData();
        stack->dismiss();
    });
    // The picker's edited copy replaces the list only here. If it comes back empty, the host is
    // told through finish before the picker is dismissed.
    picker->didFinish.connect(view(), [this, stack = stack.get()](const auto &invitees) {
        m_invitees = *invitees;
        if (m_invitees.numberOfInvitees() == 0)
            finish();
        m_tableView->reloadData();
        stack->dismiss();
    });
    present(stack);
}

} // namespace qh

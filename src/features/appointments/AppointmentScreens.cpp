/*
 * Opens the pages for appointment invitations and for choosing invitees. Invitation pages go
 * straight onto the presenter's navigation stack, and the result tells whether one was pushed.
 * Editing invitees either pushes the editable list or presents the picker in a modal of its own,
 * which then hands over to the list. Edits come back through the changed callback.
 */
#include "features/appointments/AppointmentScreens.h"

#include "features/appointments/KVQAppointmentInvitationDetailViewController.h"
#include "features/appointments/KVQAppointmentInviteeListViewController.h"
#include "features/appointments/KVQAppointmentInviteePickerController.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/NavigationController.h"

namespace qh {
namespace {

// False means nothing was shown, either for want of a presenter or because it isn't in a
// navigation controller.
bool push(const ViewControllerPtr &page, ViewController *presenter) {
    NavigationController *stack = presenter ? presenter->navigationController() : nullptr;
    if (!stack)
        return false;
    stack->pushViewController(page);
    return true;
}

} // namespace

bool PushedInvitationPages::showInvitation(const KVQMyScheduleInvitation &invitation, ViewController *presenter) {
    return push(std::make_shared<KVQAppointmentInvitationDetailViewController>(invitation), presenter);
}

bool PushedInvitationPages::showInvitationOfUser(const QString &ident, const QString &scheduleItemOid,
                                                 ViewController *presenter) {
    // The lookup comes first so that no page is pushed for an invitation that can't be found.
    if (!KVQMyScheduleInvitation::invitationForIdent(ident, scheduleItemOid))
        return false;
    return push(std::make_shared<KVQAppointmentInvitationDetailViewController>(ident, scheduleItemOid), presenter);
}

namespace {

void pushInviteeList(const KVQScheduleItemInvitees &invitees, NavigationController *stack, bool animated,
                     const std::function<void(const KVQScheduleItemInvitees &)> &changed) {
    const auto list = std::make_shared<KVQAppointmentInviteeListViewController>(invitees);
    list->setEditable(true);
    // The edit is reported before the pop, so the caller has the new invitees by the time the list
    // leaves the stack.
    list->didFinish.connect(stack, [stack, changed](const KVQScheduleItemInvitees &edited) {
        changed(edited);
        stack->popViewController();
    });
    stack->pushViewController(list, animated);
}

} // namespace

// A meeting, even one whose invitees were all removed, opens on its list; only an item that never had any starts with
// the picker, and then lands on the list of those picked.
void PushedInviteeScreens::editInvitees(const std::optional<KVQScheduleItemInvitees> &invitees, ViewController *editor,
                                        std::function<void(const KVQScheduleItemInvitees &)> changed) {
    if (!editor)
        return;
    NavigationController *stack = editor->navigationController();
    if (invitees) {
        if (stack)
            pushInviteeList(*invitees, stack, true, changed);
        return;
    }
    const auto picker = std::make_shared<KVQAppointmentInviteePickerController>();
    picker->setTitle(QuillhavenStrings::AddScheduleItemAddInviteesTitle());
    picker->view()->setObjectName(
        *LFLocalizationAndAccessibilityManager::AddScheduleItemAddInviteesTitle().accessibilityIdentifier);
    picker->setInvitees(std::make_shared<KVQScheduleItemInvitees>());
    const auto modal = std::make_shared<NavigationController>(picker);
    // Over the editor's own stack, so that on a tablet it stays within the editor's popover.
    modal->setModalStyle(ModalStyle::CurrentContext);
    picker->didCancel.connect(modal.get(), [modal = modal.get()] { modal->dismiss(); });
    // The stack is held through a QPointer because it can go away while the picker is open; the
    // choice is then still reported, but no list is pushed.
    picker->didFinish.connect(modal.get(), [modal = modal.get(), stack = QPointer(stack), changed](const auto &chosen) {
        // The list goes onto the stack under the modal without animation, so that it is already in
        // place when the modal is dismissed. Choosing two people pushes the list and reports both;
        // choosing nobody pushes nothing, yet still reports the empty set.
        if (stack && chosen->numberOfInvitees() > 0)
            pushInviteeList(*chosen, stack, false, changed);
        changed(*chosen);
        modal->dismiss();
    });
    editor->present(modal);
}

} // namespace qh

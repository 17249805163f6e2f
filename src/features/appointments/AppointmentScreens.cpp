#include "features/appointments/AppointmentScreens.h"

#include "features/appointments/KVQAppointmentInvitationDetailViewController.h"
#include "features/appointments/KVQAppointmentInviteeListViewController.h"
#include "features/appointments/KVQAppointmentInviteePickerController.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/NavigationController.h"

namespace qh {
namespace {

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
    if (!KVQMyScheduleInvitation::invitationForIdent(ident, scheduleItemOid))
        return false;
    return push(std::make_shared<KVQAppointmentInvitationDetailViewController>(ident, scheduleItemOid), presenter);
}

void PushedInviteeScreens::editInvitees(const std::optional<KVQScheduleItemInvitees> &invitees, ViewController *editor,
                                        std::function<void(const KVQScheduleItemInvitees &)> changed) {
    NavigationController *stack = editor ? editor->navigationController() : nullptr;
    if (!editor)
        return;
    if (invitees && invitees->numberOfInvitees() > 0 && stack) {
        const auto list = std::make_shared<KVQAppointmentInviteeListViewController>(*invitees);
        list->setEditable(true);
        list->didFinish.connect(stack, [stack, changed](const KVQScheduleItemInvitees &edited) {
            changed(edited);
            stack->popViewController();
        });
        stack->pushViewController(list);
        return;
    }
    const auto picker = std::make_shared<KVQAppointmentInviteePickerController>();
    picker->setTitle(QuillhavenStrings::AddScheduleItemAddInviteesTitle());
    auto edited = std::make_shared<KVQScheduleItemInvitees>(invitees.value_or(KVQScheduleItemInvitees()));
    picker->setInvitees(edited);
    const auto modal = std::make_shared<NavigationController>(picker);
    // Over the editor's own stack, so that on a tablet it stays within the editor's popover.
    modal->setModalStyle(ModalStyle::CurrentContext);
    picker->didCancel.connect(modal.get(), [modal = modal.get()] { modal->dismiss(); });
    picker->didFinish.connect(modal.get(), [modal = modal.get(), changed](const auto &chosen) {
        changed(*chosen);
        modal->dismiss();
    });
    editor->present(modal);
}

} // namespace qh

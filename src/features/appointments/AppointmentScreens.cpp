#include "features/appointments/AppointmentScreens.h"

#include "features/appointments/KVQAppointmentInvitationDetailViewController.h"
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

void PushedInviteeScreens::editInvitees(const std::optional<KVQScheduleItemInvitees> &, ViewController *,
                                        std::function<void(const KVQScheduleItemInvitees &)>) {}

} // namespace qh

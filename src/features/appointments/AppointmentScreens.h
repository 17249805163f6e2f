#pragma once

#include "features/agenda/editor/KVQScheduleItemViewController.h"
#include "features/agenda/invitations/InvitationPages.h"

namespace qh {

/// Pushes an invitation's page onto the presenter's stack.
struct PushedInvitationPages final : InvitationPages {
    bool showInvitation(const KVQMyScheduleInvitation &invitation, ViewController *presenter) override;
    bool showInvitationOfUser(const QString &ident, const QString &scheduleItemOid, ViewController *presenter) override;
};

/// The invitee list when the meeting has invitees, else the picker straight away.
struct PushedInviteeScreens final : InviteeScreens {
    void editInvitees(const std::optional<KVQScheduleItemInvitees> &invitees, ViewController *editor,
                      std::function<void(const KVQScheduleItemInvitees &)> changed) override;
};

} // namespace qh

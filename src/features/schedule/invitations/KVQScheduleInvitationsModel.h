#pragma once

#include "model/schedule/KVQMyScheduleInvitation.h"
#include "platform/Signal.h"

namespace qh {

/// The invitations that wait for the user's answer.
class KVQScheduleInvitationsModel {
public:
    /// Without an ident there are none. Announces the rows at once.
    void reloadWithIdent(const MaybeText &ident);
    qsizetype numberOfInvitations() const { return m_pendingInvitations.size(); }
    /// Null outside the rows.
    KVQMyScheduleInvitation *invitationAtIndex(qsizetype index);

    Signal<> modelDidLoadData;

private:
    /// The newest first.
    QList<KVQMyScheduleInvitation> m_pendingInvitations;
};

} // namespace qh

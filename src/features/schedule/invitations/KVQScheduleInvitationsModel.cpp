/*
 * Holds the rows of one user's pending invitations. A reload replaces the list before it notifies,
 * so a pointer from invitationAtIndex must not outlive it.
 */
#include "features/schedule/invitations/KVQScheduleInvitationsModel.h"

namespace qh {

void KVQScheduleInvitationsModel::reloadWithIdent(const MaybeText &ident) {
    m_pendingInvitations = ident ? KVQMyScheduleInvitation::invitations(*ident) : QList<KVQMyScheduleInvitation>();
    modelDidLoadData.notify();
}

KVQMyScheduleInvitation *KVQScheduleInvitationsModel::invitationAtIndex(qsizetype index) {
    return index >= 0 && index < m_pendingInvitations.size() ? &m_pendingInvitations[index] : nullptr;
}

} // namespace qh

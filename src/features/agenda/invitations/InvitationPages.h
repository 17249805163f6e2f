#pragma once

#include "model/schedule/KVQMyScheduleInvitation.h"

namespace qh {

class ViewController;

/// Port: the page of one invitation, pushed onto the presenter's stack. Answers whether it was shown. Main thread only.
struct InvitationPages {
    virtual ~InvitationPages() = default;
    virtual bool showInvitation(const KVQMyScheduleInvitation &, ViewController * /*presenter*/) { return false; }
    /// The invitation of that user to that appointment, in whatever state.
    virtual bool showInvitationOfUser(const QString & /*ident*/, const QString & /*scheduleItemOid*/,
                                      ViewController * /*presenter*/) {
        return false;
    }
};

} // namespace qh

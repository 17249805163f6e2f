#pragma once

#include "kit/scrolling/Cell.h"
#include "kit/scrolling/Delegate.h"
#include "model/schedule/KVQMyScheduleInvitation.h"

namespace qh {

class KVQMyScheduleInvitationTableViewCell;
class Label;
class SegmentedControl;

struct KVQMyScheduleInvitationTableViewCellDelegate : Delegate {
    /// The user accepted or declined.
    virtual void scheduleInvitationTableViewCell(KVQMyScheduleInvitationTableViewCell &, InviteeStatus /*status*/) {}
};

/// A received invitation: what, when and from whom, with a choice to accept or decline it on the spot.
class KVQMyScheduleInvitationTableViewCell : public Cell {
public:
    KVQMyScheduleInvitationTableViewCell();

    Label *titleLabel() const { return m_titleLabel; }
    Label *dateLabel() const { return m_dateLabel; }
    Label *timeLabel() const { return m_timeLabel; }
    Label *fromLabel() const { return m_fromLabel; }
    SegmentedControl *responseSelector() const { return m_responseSelector; }

    void setDelegate(KVQMyScheduleInvitationTableViewCellDelegate *delegate) { m_delegate = delegate; }
    /// "From: " and the sender's name, or nothing for a sender not in the attendee directory.
    static QString senderLine(const MaybeText &ident);

    /// Shows the invitation's name, day, times and answer, and the sender's line unless it is empty.
    void setInvitation(const KVQMyScheduleInvitation &invitation, const QString &sender = {});
    /// Shows the answer, or none for a pending invitation.
    void setStatus(InviteeStatus status);

private:
    void responseSelectorValueDidChange(int segment);
    void showSelection();

    Label *m_titleLabel;
    Label *m_dateLabel;
    Label *m_timeLabel;
    Label *m_fromLabel;
    SegmentedControl *m_responseSelector;
    DelegateRef<KVQMyScheduleInvitationTableViewCellDelegate> m_delegate;
};

} // namespace qh

#pragma once

#include "kit/scrolling/Cell.h"
#include "kit/scrolling/Delegate.h"
#include "model/schedule/ScheduleItemInvitee.h"

namespace qh {

class ImageView;
class KVQAppointmentInvitationDetailTableViewCell;
class Label;
class SegmentedControl;

struct KVQAppointmentInvitationDetailTableViewCellDelegate : Delegate {
    virtual void appointmentInvitationDetailTableViewCell(KVQAppointmentInvitationDetailTableViewCell &,
                                                          InviteeStatus /*status*/) {}
};

/// The head of an invitation's page: what, when and where, and the choice to accept or decline.
class KVQAppointmentInvitationDetailTableViewCell : public Cell {
public:
    KVQAppointmentInvitationDetailTableViewCell();

    Label *titleLabel() const { return m_titleLabel; }
    Label *dateLabel() const { return m_dateLabel; }
    Label *timeLabel() const { return m_timeLabel; }
    Label *locationLabel() const { return m_locationLabel; }
    ImageView *locationIconImageView() const { return m_locationIconImageView; }
    SegmentedControl *responseSelector() const { return m_responseSelector; }

    bool shouldShowSelector() const { return m_shouldShowSelector; }
    /// An appointment that the event's planner made cannot be declined, and shows no choice.
    void setShouldShowSelector(bool shows);
    void setDelegate(KVQAppointmentInvitationDetailTableViewCellDelegate *delegate) { m_delegate = delegate; }

private:
    void responseSelectorValueChanged(int segment);

    Label *m_titleLabel;
    Label *m_dateLabel;
    Label *m_timeLabel;
    Label *m_locationLabel;
    SegmentedControl *m_responseSelector;
    QWidget *m_selectorRow;
    ImageView *m_locationIconImageView;
    bool m_shouldShowSelector = true;
    DelegateRef<KVQAppointmentInvitationDetailTableViewCellDelegate> m_delegate;
};

} // namespace qh

#pragma once

#include "features/agenda/timeline/KVQMyScheduleCardView.h"

namespace qh {

class ImageView;

/// The card of a personal item or an appointment: the plain card with a fourth line for the user's answer, and an
/// icon in the top right corner for a meeting that the user hosts with invitees.
class KVQMyScheduleAppointmentCardView : public KVQMyScheduleCardView {
public:
    KVQMyScheduleAppointmentCardView();

    static QSize defaultSize() { return KVQMyScheduleCardView::defaultSize() + QSize(0, 20); }

    QSize cardDefaultSize() const override { return defaultSize(); }

    Label *statusLabel() const { return m_statusLabel; }
    ImageView *groupImageView() const { return m_groupImageView; }

    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    Label *m_statusLabel;
    ImageView *m_groupImageView;
};

} // namespace qh

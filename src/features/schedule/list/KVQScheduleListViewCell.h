#pragma once

#include "lists/data_list/DataListViews.h"

namespace qh {

class KVQScheduleListItemViewModel;
class LFAddToScheduleButton;

/// A row of a schedule list: its times, what and where it is, and the add button or the state of an invitation.
class KVQScheduleListViewCell : public Cell, public KVQDataListCell {
public:
    KVQScheduleListViewCell();
    void refreshViews() override;

protected:
    void prepareForReuse() override { m_isFilled = false; }

private:
    void showTexts(const KVQScheduleListItemViewModel &item);
    void showPicture(const KVQScheduleListItemViewModel &item);

    Label *m_startTimeLabel, *m_startDateLabel, *m_endTimeLabel, *m_endDateLabel;
    Label *m_titleLabel, *m_trackLabel, *m_locationLabel;
    View *m_trackDot;
    ImageView *m_iconImageView, *m_statusImageView;
    LFAddToScheduleButton *m_addToScheduleButton;
    QWidget *m_startDateGap, *m_endDateGap, *m_locationGap;
    bool m_isFilled = false;
};

} // namespace qh

#pragma once

#include "kit/View.h"
#include "model/event/Event.h"

namespace qh {

class Button;
class KVQDatePager;

/// The dark bar above the day timeline: the strip of the event's days, with an arrow to the day before at the left
/// and one to the day after at the right, over its ends. The arrows never leave the event's days.
class KVQMyScheduleHeaderView : public View {
public:
    explicit KVQMyScheduleHeaderView(QWidget *parent = nullptr);

    Button *leftButton() const { return m_leftButton; }
    Button *rightButton() const { return m_rightButton; }
    KVQDatePager *datePager() const { return m_datePager; }

    /// The day before, unless that is before the event. The timeline calls it for a swipe to the right.
    void leftButtonPushed();
    /// The day after, unless that is after the event. The timeline calls it for a swipe to the left.
    void rightButtonPushed();

protected:
    void layoutSubviews() override;

private:
    KVQDatePager *setupDatePager();
    void setupLeftRightArrowButtons();
    /// Moves the pager a day on or back, unless that day lies `outside` the event.
    void moveByDays(int days, Event::RangePosition outside);

    Button *m_leftButton = nullptr;
    Button *m_rightButton = nullptr;
    KVQDatePager *m_datePager = nullptr;
};

} // namespace qh

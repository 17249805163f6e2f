#pragma once

#include <QDateTime>

namespace qh {

class Event;

/// The hour proposed for a new meeting: from the next quarter hour while the event is on, else from 8:00 on its
/// nearest day. Both times are real instants.
class LFMeetingDefaultSchedule {
public:
    explicit LFMeetingDefaultSchedule(const Event &event);

    QDateTime determineStartTime() const { return m_startDate; }
    QDateTime determineEndTime() const;

private:
    QDateTime m_startDate;
};

} // namespace qh

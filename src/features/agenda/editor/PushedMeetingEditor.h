#pragma once

#include "detail/actions/AttendeeActions.h"

namespace qh {

/// Opens the schedule item editor for a meeting with one attendee.
struct PushedMeetingEditor final : MeetingEditor {
    void editNewMeeting(const std::shared_ptr<Attendee> &invitee, const LFMeetingDefaultSchedule &schedule,
                        ViewController *presenter, Job completion) override;
};

} // namespace qh

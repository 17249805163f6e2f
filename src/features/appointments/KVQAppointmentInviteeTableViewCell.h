#pragma once

#include "kit/scrolling/Cell.h"
#include "model/schedule/ScheduleItemInvitee.h"

namespace qh {

class Attendee;
class ImageView;
class Label;

/// One person in the appointment screens: avatar, name, job title and organisation, and where it matters the answer to
/// the invitation. Every fill replaces all of it, so a reused row never shows the person before.
class KVQAppointmentInviteeTableViewCell : public Cell {
public:
    static constexpr QSize kAvatarImageSize{32, 32};

    explicit KVQAppointmentInviteeTableViewCell(QWidget *parent = nullptr);

    Label *nameLabel() const { return m_nameLabel; }
    Label *jobTitleLabel() const { return m_jobTitleLabel; }
    Label *organizationLabel() const { return m_organizationLabel; }
    ImageView *imageView() const { return m_imageView; }
    ImageView *statusView() const { return m_statusView; }

    /// Shows that person, or nobody for a person not in the directory. Lines without text take no room.
    void setPerson(const MaybeText &name, const MaybeText &jobTitle, const MaybeText &organization,
                   const MaybeText &avatarUrl);
    void setAttendee(const Attendee *attendee);
    /// Shows nobody at all: no lines, no picture and no answer.
    void clear();
    /// The icon of the answer at the row's end; none without a status.
    void setStatus(std::optional<InviteeStatus> status);
    std::optional<InviteeStatus> status() const { return m_status; }

private:
    ImageView *m_imageView;
    Label *m_nameLabel;
    Label *m_jobTitleLabel;
    Label *m_organizationLabel;
    ImageView *m_statusView;
    std::optional<InviteeStatus> m_status;
};

} // namespace qh

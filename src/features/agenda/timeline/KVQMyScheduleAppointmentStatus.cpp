/*
 * Works out what an appointment's card says of the user's part in it and writes that to the card's
 * views. An invitation to the signed-in user decides the case by its status; without one, the
 * number of invitees tells a hosted meeting from a private item. Each case changes only what
 * differs from the struct's defaults.
 */
#include "features/agenda/timeline/KVQMyScheduleAppointmentStatus.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/event/Event.h"
#include "model/schedule/KVQMyScheduleInvitation.h"
#include "model/users/User.h"

namespace qh {
namespace {

std::optional<KVQMyScheduleInvitation> invitationOfUser(const QString &oid) {
    const auto event = Event::selectedEvent();
    const auto user = event ? event->user() : nullptr;
    const MaybeText ident = user ? user->ident() : std::nullopt;
    // A missing event, user or ident counts as no invitation, which leads forScheduleItemOid to
    // the host or private text.
    if (!lf_hasText(ident))
        return std::nullopt;
    return KVQMyScheduleInvitation::invitationForIdent(*ident, oid);
}

} // namespace

KVQMyScheduleAppointmentStatus KVQMyScheduleAppointmentStatus::forScheduleItemOid(const QString &oid) {
    KVQMyScheduleAppointmentStatus status;
    const auto invitation = invitationOfUser(oid);
    if (!invitation) {
        // Three invitees give the host text with the group icon; none gives the private text
        // without it. Both stay italic in the default grey.
        status.showsGroupIcon = ScheduleItemInvitee::numberOfScheduleItemInviteesForScheduleItemWithOid(oid) > 0;
        status.text = status.showsGroupIcon ? QuillhavenStrings::MyScheduleAppointmentHost()
                                            : QuillhavenStrings::MyScheduleAppointmentPrivate();
        return status;
    }
    switch (invitation->status) {
    case InviteeStatus::Accepted:
        status.isItalic = false;
        // An accepted invitation that the planner created reads as prescheduled, in grey instead
        // of the green of the user's own acceptance.
        if (invitation->plannerCreated()) {
            status.text = QuillhavenStrings::MySchedulePrescheduledAppointmnent();
            status.textColor = plannerCreatedScheduleAppointmentStatusTextColor();
        } else {
            status.text = QuillhavenStrings::MyScheduleAppointmentAccepted();
            status.textColor = acceptedScheduleAppointmentStatusTextColor();
        }
        break;
    case InviteeStatus::Declined:
        status.isItalic = false;
        status.text = QuillhavenStrings::MyScheduleAppointmentDeclined();
        status.textColor = declinedScheduleAppointmentStatusTextColor();
        status.titleColor = QColor(110, 110, 110);
        status.backgroundColor = declinedScheduleAppointmentBackgroundColor();
        break;
    // Both count as unanswered and keep the default italics, which sets them apart from the
    // upright answers above.
    case InviteeStatus::Created:
    case InviteeStatus::Pending:
        status.text = QuillhavenStrings::MyScheduleAppointmentPendingResponse();
        status.textColor = pendingScheduleAppointmentStatusTextColor();
        break;
    }
    return status;
}

// Sets every property on each call, defaults included: a card that last showed a declined item
// gets its white background, title colour and italics back when it next shows a pending one.
void KVQMyScheduleAppointmentStatus::apply(Label &statusLabel, ImageView &groupImageView, Label &titleLabel,
                                           View &card) const {
    statusLabel.setText(text);
    statusLabel.setTextColor(textColor);
    // The font is built anew from the pixel size, so that size has to be read before setFont
    // replaces the old font.
    QFont font = style::font(statusLabel.font().pixelSize());
    font.setItalic(isItalic);
    statusLabel.setFont(font);
    groupImageView.setVisible(showsGroupIcon);
    titleLabel.setTextColor(titleColor);
    card.setBackgroundColor(backgroundColor);
}

} // namespace qh

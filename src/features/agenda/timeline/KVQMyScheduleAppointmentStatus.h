#pragma once

#include "kit/Style.h"

#include <QString>

namespace qh {

class ImageView;
class Label;
class View;

// The colours of an appointment card's answer.
constexpr QColor declinedScheduleAppointmentStatusTextColor() {
    return {208, 2, 27};
}
constexpr QColor acceptedScheduleAppointmentStatusTextColor() {
    return {60, 198, 73};
}
constexpr QColor defaultScheduleAppointmentStatusTextColor() {
    return {106, 106, 106};
}
constexpr QColor pendingScheduleAppointmentStatusTextColor() {
    return defaultScheduleAppointmentStatusTextColor();
}
constexpr QColor plannerCreatedScheduleAppointmentStatusTextColor() {
    return defaultScheduleAppointmentStatusTextColor();
}
constexpr QColor declinedScheduleAppointmentBackgroundColor() {
    return {216, 216, 216};
}
constexpr QColor defaultScheduleAppointmentBackgroundColor() {
    return {255, 255, 255};
}

/// What the card of a personal item or an appointment says of the signed-in user's part in it: an answer to an
/// invitation, a meeting the planner set up, one the user hosts, or one of the user's own.
struct KVQMyScheduleAppointmentStatus {
    /// Reads the selected event. Without a signed-in user who has an ident, nobody has invited the user.
    static KVQMyScheduleAppointmentStatus forScheduleItemOid(const QString &oid);

    QString text;
    QColor textColor = defaultScheduleAppointmentStatusTextColor();
    bool isItalic = true;
    bool showsGroupIcon = false;
    /// A declined appointment greys its title out; the others give a reused card its usual title back.
    QColor titleColor = style::kText;
    QColor backgroundColor = defaultScheduleAppointmentBackgroundColor();

    /// Dresses a card's parts in it. The status keeps its size of type.
    void apply(Label &statusLabel, ImageView &groupImageView, Label &titleLabel, View &card) const;
};

/// Fills the status of an appointment's card, after its title, time and place, for the item it shows.
template <class AppointmentCard>
void updateWithScheduleItemOid(AppointmentCard &card, const QString &oid) {
    KVQMyScheduleAppointmentStatus::forScheduleItemOid(oid).apply(*card.statusLabel(), *card.groupImageView(),
                                                                  *card.titleLabel(), card);
}

} // namespace qh

/*
 * Shows one person as a row: avatar, up to three lines of text and an optional status icon.
 * setAttendee passes its values to setPerson, which fills the lines and loads the avatar;
 * setStatus handles the icon separately. Cells are reused, so the setters also overwrite or hide
 * what has no value this time. Whoever fills a cell must set both person and status, or one of
 * them may remain from the row before.
 */
#include "features/appointments/KVQAppointmentInviteeTableViewCell.h"

#include "foundation/strings/Strings.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/people/Attendee.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

namespace qh {
namespace {

/// The job title and the organization, in the light grey of a phone's own lists.
constexpr QColor kLightGray{170, 170, 170};

// Missing text both empties and hides the label, so the lines left close up in the column and no
// old text stays behind.
void showLine(Label *label, const MaybeText &text) {
    label->setText(text.value_or(QString()));
    label->setHidden(!lf_hasText(text));
}

} // namespace

KVQAppointmentInviteeTableViewCell::KVQAppointmentInviteeTableViewCell(QWidget *parent)
    : Cell(parent), m_imageView(new ImageView), m_nameLabel(new Label({}, style::font(16), style::kText)),
      m_jobTitleLabel(new Label({}, style::font(13), kLightGray)),
      m_organizationLabel(new Label({}, style::font(13), kLightGray)), m_statusView(new ImageView) {
    setBackgroundColor(style::kBackground);
    m_imageView->setObjectName(u"invitee_avatar"_s);
    // The same constant is passed to the avatar loader in setPerson, so view and picture agree in
    // size.
    m_imageView->setFixedSize(kAvatarImageSize);
    m_nameLabel->setObjectName(u"invitee_name_label"_s);
    m_jobTitleLabel->setObjectName(u"invitee_job_title_label"_s);
    m_organizationLabel->setObjectName(u"invitee_organization_label"_s);
    // Long texts end in an ellipsis instead of pushing the status icon out of the row.
    for (Label *label : {m_nameLabel, m_jobTitleLabel, m_organizationLabel})
        label->setElideMode(Qt::ElideRight);
    m_statusView->setObjectName(u"invitee_status"_s);
    m_statusView->setFixedSize(20, 20);
    m_statusView->hide();
    const Stack texts = column({m_nameLabel, m_jobTitleLabel, m_organizationLabel}).spacing(2);
    // The texts take the width left over between the two pictures, which keeps the icon at the
    // right edge. While the icon is hidden, the layout gives its space to the texts.
    row({aligned(m_imageView, Qt::AlignVCenter), grow(texts), aligned(m_statusView, Qt::AlignVCenter)})
        .spacing(12)
        .margins({style::kMargin, 10, style::kMargin, 10})
        .into(this);
}

// Leaves the status alone. With four empty values it hides the three lines and passes the loader
// just the default picture.
void KVQAppointmentInviteeTableViewCell::setPerson(const MaybeText &name, const MaybeText &jobTitle,
                                                   const MaybeText &organization, const MaybeText &avatarUrl) {
    showLine(m_nameLabel, name);
    showLine(m_jobTitleLabel, jobTitle);
    showLine(m_organizationLabel, organization);
    // A picture still on its way for the person shown before is dropped by the loader.
    KVQAvatarImageFactory::loadAvatar(m_imageView, avatarUrl, kAvatarImageSize, lf_defaultAvatarImage());
}

// Null is allowed and blanks the row. The attendee is read during the call and the pointer is not
// kept.
void KVQAppointmentInviteeTableViewCell::setAttendee(const Attendee *attendee) {
    if (!attendee)
        return setPerson({}, {}, {}, {});
    setPerson(attendee->displayableName(), attendee->jobTitle, attendee->organizationName, attendee->avatarUrl);
}

// Goes further than setPerson with empty values: it asks for no default picture and also removes
// the status.
void KVQAppointmentInviteeTableViewCell::clear() {
    for (Label *line : {m_nameLabel, m_jobTitleLabel, m_organizationLabel})
        showLine(line, std::nullopt);
    // Also drops a picture still on its way for the person shown before.
    loadImage(m_imageView, std::nullopt);
    setStatus(std::nullopt);
}

// nullopt means there is no answer to show: image and accessible name are emptied and the icon is
// hidden. With a value, the accessible name puts into words what the icon shows, for screen
// readers.
void KVQAppointmentInviteeTableViewCell::setStatus(std::optional<InviteeStatus> status) {
    m_status = status;
    m_statusView->setImage(status ? lf_bundleImageNamed(imageNameWithScheduleItemInviteeStatus(*status)) : Image());
    m_statusView->setAccessibleName(status ? ScheduleItemInvitee::statusStringForStatus(*status) : QString());
    m_statusView->setHidden(!status);
}

} // namespace qh

#include "features/agenda/timeline/KVQMyScheduleAppointmentCardView.h"

#include "features/agenda/timeline/KVQMyScheduleAppointmentStatus.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

constexpr int kInset = 15;
constexpr int kIconSize = 18;

} // namespace

KVQMyScheduleAppointmentCardView::KVQMyScheduleAppointmentCardView()
    : KVQMyScheduleCardView(defaultSize()),
      m_statusLabel(new Label({}, style::font(13), defaultScheduleAppointmentStatusTextColor())),
      m_groupImageView(new ImageView(lf_bundleImageNamed(u"appointment_invitees/icon-appointment.png"_s))) {
    m_statusLabel->setParent(this);
    m_statusLabel->setObjectName(u"my_schedule_card_view_status_label"_s);
    m_groupImageView->setParent(this);
    m_groupImageView->setTintColor(defaultScheduleAppointmentStatusTextColor());
    m_groupImageView->hide();
    setNeedsLayout();
}

void KVQMyScheduleAppointmentCardView::layoutSubviews() {
    KVQMyScheduleCardView::layoutSubviews();
    if (!m_groupImageView->isHidden()) {
        QRect title = titleLabel()->geometry();
        title.setRight(title.right() - kIconSize - 4);
        titleLabel()->setGeometry(title);
    }
    m_groupImageView->setGeometry(width() - kInset - kIconSize, kInset, kIconSize, kIconSize);
    // Without a place the status moves up into its line, instead of leaving a gap in the card.
    const QRect location = locationLabel()->geometry();
    const int statusTop = locationLabel()->text().isEmpty() ? location.top() : location.bottom() + 1;
    m_statusLabel->setGeometry(kInset, statusTop, width() - 2 * kInset, lineHeight());
}

void KVQMyScheduleAppointmentCardView::prepareForReuse() {
    KVQMyScheduleCardView::prepareForReuse();
    m_statusLabel->setText({});
    m_groupImageView->hide();
}

} // namespace qh

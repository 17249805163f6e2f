#include "features/agenda/timeline/KVQMyScheduleAppointmentCardView.h"

#include "features/agenda/timeline/KVQMyScheduleAppointmentStatus.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

constexpr QColor kLightGray{170, 170, 170};
/// Between the text lines and the group icon.
constexpr int kIconGap = 8;

} // namespace

KVQMyScheduleAppointmentCardView::KVQMyScheduleAppointmentCardView()
    : KVQMyScheduleCardView(defaultSize()),
      m_statusLabel(
          new Label(QuillhavenStrings::MyScheduleAppointmentStatusPlaceholder(), style::font(13), kLightGray)),
      m_groupImageView(new ImageView(lf_bundleImageNamed(u"myschedule/group-icon.png"_s))) {
    // The status line takes the place line's frame, until the layout puts it under that line.
    m_statusLabel->setGeometry(locationLabel()->geometry());
    m_statusLabel->setElideMode(Qt::ElideRight);
    m_statusLabel->setParent(this);
    m_statusLabel->setObjectName(u"my_schedule_card_view_status_label"_s);
    m_groupImageView->setParent(this);
    m_groupImageView->setTintColor(defaultScheduleAppointmentStatusTextColor());
    m_groupImageView->resize(m_groupImageView->image().size().toSize());
    m_groupImageView->hide();
    setNeedsLayout();
}

void KVQMyScheduleAppointmentCardView::layoutSubviews() {
    KVQMyScheduleCardView::layoutSubviews();
    Label *title = titleLabel();
    const int top = title->y();
    // The status line is as wide as the base has just made the lines above it, whatever the card's width.
    m_statusLabel->setGeometry(title->x(), title->y() + title->height(), locationLabel()->width(),
                               m_statusLabel->height());
    m_groupImageView->move(width() - top - m_groupImageView->width(), top);
    const int limit = m_groupImageView->isHidden() ? m_groupImageView->x() + m_groupImageView->width()
                                                   : m_groupImageView->x() - kIconGap;
    // Each line under the one before, and none under the icon.
    int running = top;
    for (Label *line : {title, startEndTimeLabel(), locationLabel(), m_statusLabel}) {
        QRect frame = line->geometry();
        frame.moveTop(running);
        if (frame.x() + frame.width() >= limit)
            frame.setWidth(limit - frame.x());
        line->setGeometry(frame);
        running = frame.y() + frame.height();
    }
}

void KVQMyScheduleAppointmentCardView::prepareForReuse() {
    KVQMyScheduleCardView::prepareForReuse();
    m_statusLabel->setText(QuillhavenStrings::MyScheduleAppointmentStatusPlaceholder());
    m_groupImageView->hide();
}

} // namespace qh

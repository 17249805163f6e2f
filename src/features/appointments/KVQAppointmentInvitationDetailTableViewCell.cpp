/*
 * Draws the head row of an invitation and reports the answer chosen in it. The constructor stacks
 * the title, the date and time, the place, and the accept and decline control; the texts are
 * filled in from outside through the cell's accessors. A change of segment recolours the control
 * and is then passed to the delegate as an InviteeStatus.
 */
#include "features/appointments/KVQAppointmentInvitationDetailTableViewCell.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/SegmentedControl.h"

namespace qh {
namespace {

/// Where the lowest line ends, from the row's bottom.
constexpr int kBottomMargin = -10;

/// The answer of each segment, in order.
constexpr InviteeStatus kSegmentStatuses[] = {InviteeStatus::Accepted, InviteeStatus::Declined};

// The role becomes part of the object name, so "title" gives invitation_detail_title_label. The
// label starts without text.
Label *makeLabel(const char *role, const QFont &font, const QColor &color, int lines = 1) {
    auto *label = new Label({}, font, color, lines);
    label->setObjectName(u"invitation_detail_%1_label"_s.arg(QLatin1StringView(role)));
    return label;
}

} // namespace

KVQAppointmentInvitationDetailTableViewCell::KVQAppointmentInvitationDetailTableViewCell()
    : m_titleLabel(makeLabel("title", style::mediumFont(20), style::kText, 3)),
      m_dateLabel(makeLabel("date", style::mediumFont(15), style::kText)),
      m_timeLabel(makeLabel("time", style::font(15), style::kSecondaryText)),
      m_locationLabel(makeLabel("location", style::font(15), style::kSecondaryText, 2)),
      m_responseSelector(new SegmentedControl(
          {QuillhavenStrings::MyScheduleInvitationAccept(), QuillhavenStrings::MyScheduleInvitationDecline()})),
      m_locationIconImageView(new ImageView) {
    setBackgroundColor(style::kBackground);
    setHighlightColor(style::kClear);
    m_responseSelector->setObjectName(u"invitation_response_selector"_s);
    // Segment 0 is accept and 1 is decline, in the order of the titles given to the control and of
    // kSegmentStatuses; all three must change together.
    m_responseSelector->segment(0)->setObjectName(u"invitation_accept_button"_s);
    m_responseSelector->segment(1)->setObjectName(u"invitation_decline_button"_s);
    m_responseSelector->setBackgroundColor(style::kFill);
    m_responseSelector->changed.connect(this, [this](int segment) { responseSelectorValueChanged(segment); });
    m_locationIconImageView->setObjectName(u"invitation_detail_location_icon"_s);
    m_locationIconImageView->setFixedSize(18, 18);

    QWidget *when = row({m_dateLabel, m_timeLabel, stretch()}).spacing(8).toWidget();
    // Top alignment keeps the icon beside the first line when the place takes two.
    QWidget *where = row({aligned(m_locationIconImageView, Qt::AlignTop), grow(m_locationLabel)}).spacing(6).toWidget();
    // The choice brings its own room above it, so that without it the row ends under the place.
    m_selectorRow = column({m_responseSelector}).margins({0, 10, 0, 0}).toWidget();
    // kBottomMargin is an offset up from the row's bottom and so negative, while the layout takes
    // a positive margin: -10 becomes 10.
    column({m_titleLabel, space(4), when, where, m_selectorRow})
        .spacing(6)
        .margins({style::kMargin, 16, style::kMargin, -kBottomMargin})
        .into(this);
}

void KVQAppointmentInvitationDetailTableViewCell::setShouldShowSelector(bool shows) {
    m_shouldShowSelector = shows;
    // The control is hidden along with its row so that its own hidden flag is right too, which
    // hiding only the parent wouldn't set.
    m_responseSelector->setHidden(!shows);
    m_selectorRow->setHidden(!shows);
}

void KVQAppointmentInvitationDetailTableViewCell::responseSelectorValueChanged(int segment) {
    const bool isAccepted = segment == 0;
    m_responseSelector->setColors(isAccepted ? style::kPositive : style::kDestructive, style::kBackground);
    // An index outside the table, such as -1 for no choice, reports no answer. The delegate must
    // be set before a segment can be chosen.
    if (segment >= 0 && segment < int(std::size(kSegmentStatuses)))
        m_delegate->appointmentInvitationDetailTableViewCell(*this, kSegmentStatuses[segment]);
}

} // namespace qh

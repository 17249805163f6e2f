/*
 * Shows one invitation as a row of texts with a two-part selector for the answer. Data comes in
 * through `setInvitation()`, which also sets the selector from the invitation's status. A choice
 * made by the user goes the other way, from the selector's signal to the delegate, which is given
 * the row and the status. Both directions rely on one table of statuses, whose order must match
 * that of the selector's segments.
 */
#include "features/agenda/invitations/KVQMyScheduleInvitationTableViewCell.h"

#include "database/DatabaseContexts.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/SegmentedControl.h"
#include "model/people/Attendee.h"
#include "platform/Device.h"
#include "platform/Format.h"

namespace qh {
namespace {

constexpr int kSelectorWidth = 216;

/// The answer of each segment, in order.
constexpr InviteeStatus kSegmentStatuses[] = {InviteeStatus::Accepted, InviteeStatus::Declined};

// The role becomes part of the object name: "title" gives `invitation_title_label`.
Label *makeLabel(const char *role, const QFont &font, const QColor &color, int lines = 1) {
    auto *label = new Label({}, font, color, lines);
    label->setObjectName(u"invitation_%1_label"_s.arg(QLatin1StringView(role)));
    return label;
}

} // namespace

KVQMyScheduleInvitationTableViewCell::KVQMyScheduleInvitationTableViewCell()
    : m_titleLabel(makeLabel("title", style::mediumFont(17), style::kText, 2)),
      m_dateLabel(makeLabel("date", style::mediumFont(14), style::kText)),
      m_timeLabel(makeLabel("time", style::font(14), style::kSecondaryText)),
      m_fromLabel(makeLabel("from", style::font(14), style::kSecondaryText)),
      m_responseSelector(new SegmentedControl(
          {QuillhavenStrings::MyScheduleInvitationAccept(), QuillhavenStrings::MyScheduleInvitationDecline()})) {
    setBackgroundColor(style::kBackground);
    m_responseSelector->setObjectName(u"invitation_response_selector"_s);
    m_responseSelector->segment(0)->setObjectName(u"invitation_accept_button"_s);
    m_responseSelector->segment(1)->setObjectName(u"invitation_decline_button"_s);
    m_responseSelector->setBackgroundColor(style::kFill);
    m_responseSelector->setFixedWidth(kSelectorWidth);
    m_responseSelector->changed.connect(this, [this](int segment) { responseSelectorValueDidChange(segment); });
    // Pending belongs to no segment, so a new row starts with neither answer chosen.
    setStatus(InviteeStatus::Pending);

    // The stretch takes up the spare width, which keeps the time right beside the date.
    QWidget *when = row({m_dateLabel, m_timeLabel, stretch()}).spacing(8).toWidget();
    const Stack texts = column({m_titleLabel, when, m_fromLabel}).spacing(4);
    const QMargins margins{style::kMargin, 14, style::kMargin, 14};
    // A tablet's row has room for the choice beside the texts.
    if (Device::isTablet())
        row({grow(texts), aligned(m_responseSelector, Qt::AlignVCenter)}).spacing(24).margins(margins).into(this);
    else
        column({texts, space(6), m_responseSelector}).spacing(4).margins(margins).into(this);
}

// Gives an empty text when there is no ident or no attendee is found for it, and `setInvitation()`
// hides the label for such a text. The lookup goes to the attendee database, so the caller does it
// and passes the finished line in.
QString KVQMyScheduleInvitationTableViewCell::senderLine(const MaybeText &ident) {
    if (!lf_hasText(ident))
        return {};
    const auto sender = Attendee::findByIdent(currentAttendeeDatabaseQueue(), ident);
    return sender ? formatText(QuillhavenStrings::FromFullName(), sender->fullName()) : QString();
}

void KVQMyScheduleInvitationTableViewCell::setInvitation(const KVQMyScheduleInvitation &invitation,
                                                         const QString &sender) {
    // A missing date gives an empty text, so the other time still shows in its place in the
    // format.
    const auto time = [](const std::optional<QDateTime> &date) {
        return date ? KVQActivityDateHelper::timeStringFromDate(*date) : QString();
    };
    m_titleLabel->setText(invitation.name.value_or(QString()));
    m_dateLabel->setText(invitation.startDate ? KVQActivityDateHelper::dateStringFromDate(*invitation.startDate)
                                              : QString());
    m_timeLabel->setText(
        formatText(QuillhavenStrings::DateDashDate(), time(invitation.startDate), time(invitation.endDate)));
    m_fromLabel->setText(sender);
    m_fromLabel->setHidden(sender.isEmpty());
    // A reused row would otherwise show the answer given in another.
    setStatus(invitation.status);
}

void KVQMyScheduleInvitationTableViewCell::setStatus(InviteeStatus status) {
    // Accepted gives index 0 and Declined 1. A status outside the table ends the search at its end
    // and gives -1, which selects nothing.
    const auto *segment = std::ranges::find(kSegmentStatuses, status);
    m_responseSelector->setSelectedIndex(
        segment == std::end(kSegmentStatuses) ? -1 : int(segment - std::begin(kSegmentStatuses)));
    // Called here as well as after a user's choice, so that the colour fits the selection however
    // it was made.
    showSelection();
}

void KVQMyScheduleInvitationTableViewCell::responseSelectorValueDidChange(int segment) {
    showSelection();
    // The index is checked before it is used on the table, so a cleared selection of -1 reports no
    // answer. The delegate has to be set before the user can choose, as it is called without a
    // test.
    if (segment >= 0 && segment < int(std::size(kSegmentStatuses)))
        m_delegate->scheduleInvitationTableViewCell(*this, kSegmentStatuses[segment]);
}

// The marker takes the colour of the answer.
void KVQMyScheduleInvitationTableViewCell::showSelection() {
    // Any index but 0 takes the colour of a refusal, including the -1 of an unanswered invitation.
    const bool isAccepted = m_responseSelector->selectedIndex() == 0;
    m_responseSelector->setColors(isAccepted ? style::kPositive : style::kDestructive, style::kBackground);
}

} // namespace qh

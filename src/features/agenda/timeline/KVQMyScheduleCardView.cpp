/*
 * Builds a white card with three lines of text, in the order title, time and location, and passes
 * a tap on to its delegate. Construction sets size, look and labels, and layoutSubviews() places
 * the lines. Setting the item only stores it for the stack's sorting; the label texts are set
 * separately.
 */
#include "features/agenda/timeline/KVQMyScheduleCardView.h"

#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"

#include <QGraphicsDropShadowEffect>

#include <cmath>

namespace qh {
namespace {

// Margin at the left, the right and the top: a card 260 wide leaves 230 for its text.
constexpr int kInset = 15;
constexpr QColor kDetailTextColor{110, 110, 110};
constexpr QColor kBorderColor{128, 128, 128};
/// Black at half strength, cast at half opacity, one point down and blurred over one point.
constexpr QColor kShadowColor{0, 0, 0, 64};
constexpr QPointF kShadowOffset{0, 1};
constexpr qreal kShadowRadius = 1;

} // namespace

KVQMyScheduleCardView::KVQMyScheduleCardView() : KVQMyScheduleCardView(defaultSize()) {}

KVQMyScheduleCardView::KVQMyScheduleCardView(QSize size) {
    // The size comes first, because setupLabels() derives the label widths from it.
    resize(size);
    configureCard();
}

void KVQMyScheduleCardView::configureCard() {
    setObjectName(u"my_schedule_card_view"_s);
    onTap(this, [this] { tapped(); });
    setCornerRadius(4);
    setBackgroundColor(Qt::white);
    setBorder(kBorderColor, 0.5);
    // The shadow falls outside the card, onto what lies under it.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(kShadowColor);
    shadow->setOffset(kShadowOffset);
    shadow->setBlurRadius(kShadowRadius);
    setGraphicsEffect(shadow);
    setupLabels();
}

void KVQMyScheduleCardView::setupLabels() {
    const QFont titleFont = style::boldFont(15);
    const QFont detailFont = style::font(13);
    // One height serves the three lines. A font height of 15.2 is rounded up to 16 and gives 18.
    m_lineHeight = int(std::ceil(QFontMetricsF(detailFont).height())) + 2;
    m_titleLabel = new Label({}, titleFont);
    m_locationLabel = new Label({}, detailFont, kDetailTextColor);
    m_startEndTimeLabel = new Label({}, detailFont, kDetailTextColor);
    m_startEndTimeLabel->setObjectName(u"my_schedule_card_view_time_label"_s);
    for (Label *label : {m_titleLabel, m_locationLabel, m_startEndTimeLabel}) {
        label->setParent(this);
        label->setElideMode(Qt::ElideRight);
        label->setGeometry(0, 0, width() - 2 * kInset, m_lineHeight);
    }
    setNeedsLayout();
}

void KVQMyScheduleCardView::layoutSubviews() {
    const int textWidth = width() - 2 * kInset;
    m_titleLabel->setGeometry(kInset, kInset, textWidth, m_lineHeight);
    // Each line starts right below the one before. At a line height of 18 the title starts at 15,
    // the time at 33 and the location at 51.
    m_startEndTimeLabel->setGeometry(kInset, m_titleLabel->geometry().bottom() + 1, textWidth, m_lineHeight);
    m_locationLabel->setGeometry(kInset, m_startEndTimeLabel->geometry().bottom() + 1, textWidth, m_lineHeight);
}

void KVQMyScheduleCardView::tapped() {
    if (KVQMyScheduleCardViewDelegate *receiver = delegate())
        receiver->cardViewWasTapped(*this);
}

// Look and size stay as they are. The delegate goes too, so that a card waiting in a pool cannot
// report a tap to its former receiver.
void KVQMyScheduleCardView::prepareForReuse() {
    for (Label *label : {m_titleLabel, m_startEndTimeLabel, m_locationLabel})
        label->setText({});
    m_scheduleItem.reset();
    m_delegate = nullptr;
    setNeedsLayout();
}

} // namespace qh

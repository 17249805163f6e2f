/*
 * Draws the round toggle from two pieces of state: a progress between plus and minus, which
 * setScheduled animates, and a busy flag, which only dims it. Each change asks for a repaint, and
 * the painting derives colours, outline and sign from the progress alone.
 */
#include "features/schedule/list/LFAddToScheduleButton.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "theme/Stylesheet.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

#include <QMouseEvent>
#include <QPainter>

namespace qh {
namespace {

constexpr qreal kRadius = 13;
// The arm is 5.2 long, which makes the sign 10.4 wide in a circle of 26.
constexpr qreal kArm = 0.4 * kRadius;
constexpr QColor kOutline{0xdb, 0xdb, 0xdb};

} // namespace

LFAddToScheduleButton::LFAddToScheduleButton() {
    setObjectName(u"add_to_schedule_button"_s);
    setAccessibleName(QuillhavenStrings::AddToScheduleButtonTitle());
    setFixedWidth(style::kTouchTarget);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    followTheme(this, [this] { update(); });
}

// An animated call for the state already shown is dropped, so that a mere refresh doesn't replay
// the turn. An unanimated one goes through and sets the look directly.
void LFAddToScheduleButton::setScheduled(bool isScheduled, bool animated) {
    if (animated && isScheduled == isSelected())
        return;
    setSelected(isScheduled);
    m_turn.start(durationIf(animated, kFadeDuration), [this, isScheduled](qreal progress) {
        // Towards the plus the progress runs backwards: a quarter of the way in, it is 0.75.
        m_progress = isScheduled ? progress : 1 - progress;
        update();
    });
}

void LFAddToScheduleButton::setCommandExecuting(bool isExecuting) {
    m_isCommandExecuting = isExecuting;
    update();
}

void LFAddToScheduleButton::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
}

void LFAddToScheduleButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() || m_isCommandExecuting ? 0.6 : 1);
    // With the origin at the centre, the rotation below turns the sign on the spot.
    painter.translate(QRectF(rect()).center());
    const QRectF circle(-kRadius, -kRadius, 2 * kRadius, 2 * kRadius);
    if (style::showsFocus(this))
        style::drawFocusRing(painter, circle.adjusted(-3, -3, 3, 3), kRadius + 3);

    painter.setPen(style::faded(kOutline, 1 - m_progress));
    painter.setBrush(style::mixed(lf_lightGrayColor(), themeColor(themeKey::kListSectionHeaderBase), m_progress));
    painter.drawEllipse(circle);

    const QColor sign = style::mixed(lf_darkGrayColor(), themeColor(themeKey::kListSectionHeaderText), m_progress);
    // The upright shrinks while the sign turns: at 0.5 it is 2.6 long at 45 degrees, and at 1 only
    // the level line is left.
    const qreal upright = kArm * (1 - m_progress);
    painter.setPen(QPen(sign, 1, Qt::SolidLine, Qt::RoundCap));
    painter.rotate(-90 * (1 - m_progress));
    painter.drawLine(QLineF(-kArm, 0, kArm, 0));
    painter.drawLine(QLineF(0, -upright, 0, upright));
}

} // namespace qh

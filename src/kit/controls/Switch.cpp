/*
 * Draws a sliding knob on a checkable button. A click, an activation key and a sideways flick all
 * end in the button's clicked signal, whose handler starts the slide and notifies changed. setOn()
 * never emits clicked, so calls from code stay silent. m_position runs from 0 to 1 and drives both
 * the knob's place and the track's colour.
 */
#include "kit/controls/Switch.h"

#include "kit/gestures/Gesture.h"

#include <QKeyEvent>
#include <QPainter>

namespace qh {

namespace {

constexpr QColor kOffColor{0xdf, 0xdf, 0xe4};

} // namespace

Switch::Switch(const QString &accessibleName, bool isOn, QWidget *parent) : QAbstractButton(parent) {
    setAccessibleName(accessibleName);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOn(isOn);
    connect(this, &QAbstractButton::clicked, this, [this](bool on) {
        setOn(on, true);
        changed.notify(on);
    });

    auto *flick = new PanGesture(this, Qt::Horizontal);
    flick->ended.connect(this, [this, flick] {
        // A flick to the right means on and one to the left means off; one towards the present
        // state does nothing.
        if ((flick->translation().x() > 0) != this->isOn())
            click();
    });
}

void Switch::setOn(bool on, bool animated) {
    setChecked(on);
    m_slide.stop();
    // Starts from the knob's present place, so flipping it back halfway does not make it jump.
    m_slide.start(durationIf(animated, kFadeDuration), [this, from = m_position, on](qreal progress) {
        m_position = std::lerp(from, on ? 1.0 : 0.0, progress);
        update();
    });
}

void Switch::setOnColor(const QColor &color) {
    m_onColor = color;
    update();
}

void Switch::paintEvent(QPaintEvent *) {
    QRectF track({}, sizeHint());
    track.moveCenter(QRectF(rect()).center());
    const qreal radius = track.height() / 2;
    // At 50 by 30 the knob's centre travels 20, from 15 to 35 within the track.
    const QPointF knob(track.left() + radius + m_position * (track.width() - track.height()), track.center().y());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::faded(style::mixed(kOffColor, m_onColor, m_position), isEnabled() ? 1 : 0.45));
    painter.drawRoundedRect(track, radius, radius);
    painter.setBrush(style::kHighlight);
    painter.drawEllipse(knob + QPointF(0, 1), radius - 1.5, radius - 1.5);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob, radius - 2, radius - 2);
    if (style::showsFocus(this))
        style::drawFocusRing(painter, track, radius - 1);
}

void Switch::keyPressEvent(QKeyEvent *event) {
    // The base class is left out: it would hold the button down on Space and click on release, not
    // on press.
    event->setAccepted(isActivationKey(event));
    if (event->isAccepted())
        click();
}

} // namespace qh

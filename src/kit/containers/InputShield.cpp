/*
 * Swallows mouse, wheel and touch input over its parent while it is shown.
 */
#include "kit/containers/InputShield.h"

#include <QEvent>

namespace qh {

InputShield::InputShield(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("input_shield"));
    // Without this attribute Qt does not deliver touch events to the widget.
    setAttribute(Qt::WA_AcceptTouchEvents);
    hide();
}

void InputShield::cover() {
    setGeometry(parentWidget()->rect());
    raise();
    show();
}

bool InputShield::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        // Accepting the event and returning true keeps it from travelling on to the parent. Other
        // events, such as keys, are handled as usual.
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

} // namespace qh

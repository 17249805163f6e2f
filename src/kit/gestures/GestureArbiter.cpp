/*
 * Filters the application's mouse events and feeds them to the gestures around the touched widget.
 * A press collects the candidates into m_running, innermost first; moves and the release are then
 * told to those still in it. A gesture that claims becomes the sole entry, the others are
 * cancelled, and the widgets no longer get the left button's events. Handlers run in the middle of
 * all this and may delete gestures or widgets, hence the QPointers and the copied lists.
 */
#include "kit/gestures/GestureArbiter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextEdit>

namespace qh {

namespace {

constexpr quint64 kVelocityWindow = 100;
constexpr qreal kTopSpeed = 7000;

// Qt sends the second press of a quick pair as a double click, so without that type every other
// fast tap would go missing.
bool isPress(const QEvent &event) {
    return event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
}

bool isControl(const QWidget *widget) {
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QTextEdit *>(widget);
}

/// A release far away makes any control let go without acting.
void cancelPress(QWidget *widget) {
    const QPointF nowhere(-100'000, -100'000);
    QMouseEvent release(QEvent::MouseButtonRelease, nowhere, nowhere, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // An event sent this way is not spontaneous, so eventFilter() lets it through to the widget
    // even though the pointer is claimed.
    QCoreApplication::sendEvent(widget, &release);
}

/// Qt marks a window once a Tab moves its focus, and leaves the mark there for good; a finger or the mouse ends the
/// keyboard's turn, until a key moves the focus again.
void endKeyboardFocus(QWidget *window) {
    if (!window->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    window->setAttribute(Qt::WA_KeyboardFocusChange, false);
    if (QWidget *focused = window->focusWidget())
        focused->update();
}

} // namespace

GestureArbiter &GestureArbiter::shared() {
    // The arbiter belongs to the application object and goes with it; the QPointer then turns null
    // and the next call makes a new one.
    static QPointer<GestureArbiter> arbiter;
    if (!arbiter) {
        arbiter = new GestureArbiter;
        arbiter->setParent(qApp);
        qApp->installEventFilter(arbiter);
    }
    return *arbiter;
}

bool GestureArbiter::claim(Gesture *gesture) {
    // A gesture that was cancelled, withdrew or never took part cannot claim, such as one whose
    // timer fires late.
    if (!m_running.contains(gesture))
        return false;
    const QPointer winner(gesture);
    if (gesture->shouldBegin && !gesture->shouldBegin()) {
        withdraw(winner);
        return false;
    }
    m_isClaimed = true;
    // The list is replaced before the others hear of it, so that none of them can claim from
    // within onCancel().
    for (const auto &other : std::exchange(m_running, {winner})) {
        if (other && other != winner)
            other->onCancel();
    }
    if (m_pointer.touched)
        cancelPress(m_pointer.touched);
    // Null, and so false, if a handler deleted the winner on the way.
    return winner;
}

void GestureArbiter::withdraw(Gesture *gesture) {
    m_running.removeAll(gesture);
}

bool GestureArbiter::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) && event->spontaneous() &&
        watched->isWidgetType())
        endKeyboardFocus(static_cast<QWidget *>(watched)->window());
    if (type == QEvent::TouchCancel || type == QEvent::ApplicationDeactivate)
        cancel();
    // The copies that travel up to a widget's parents are not spontaneous.
    if ((!isPress(*event) && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) || !event->spontaneous())
        return false;

    const auto &mouse = static_cast<const QMouseEvent &>(*event);
    if (watched->isWidgetType())
        return filterWidgetEvent(static_cast<QWidget *>(watched), mouse);
    // Qt stops delivering to a pressed widget once that is hidden, as a row is that scrolls away. Its window still
    // hears.
    if (isPress(mouse))
        m_isWindowPressPending = true;
    else if (m_followsWindow)
        follow(mouse);
    return false;
}

bool GestureArbiter::filterWidgetEvent(QWidget *widget, const QMouseEvent &event) {
    const QPointer alive(widget);
    if (isPress(event)) {
        const bool cameThroughWindow = std::exchange(m_isWindowPressPending, false);
        // A right press counts only while no other button is down, and leaves a left press under
        // way alone otherwise.
        if (event.button() != Qt::LeftButton)
            return event.buttons() == Qt::RightButton && secondaryPress(widget, event);
        m_followsWindow = cameThroughWindow;
        press(widget, event);
    } else if (!m_followsWindow) {
        follow(event);
    }
    // True swallows the event: the widget may be gone, or a gesture owns the left button. On a
    // release that button is missing from buttons(), so button() is looked at too.
    return !alive || (m_isClaimed && ((event.buttons() | event.button()) & Qt::LeftButton));
}

GestureArbiter::Gestures GestureArbiter::gesturesAround(QWidget *touched) const {
    Gestures gestures;
    const QWidget *control = nullptr;
    for (QWidget *view = touched; view; view = view->isWindow() ? nullptr : view->parentWidget()) {
        // Copied, as shouldReceive may run code that changes the children.
        for (QObject *child : QObjectList(view->children())) {
            auto *gesture = child->isWidgetType() ? nullptr : dynamic_cast<Gesture *>(child);
            if (!gesture || !gesture->isEnabled() || !view->isEnabled() ||
                (control && !gesture->reachesThrough(control)))
                continue;
            // Handed over before shouldReceive is asked, so that location() is already right
            // there.
            gesture->m_pointer = m_pointer;
            if (!gesture->shouldReceive || gesture->shouldReceive(m_pointer))
                gestures << gesture;
        }
        // A disabled control takes no press, so the gestures around it do, as they would on the view beneath.
        if (!control && isControl(view) && view->isEnabled())
            control = view;
        if (view->testAttribute(Qt::WA_NoMousePropagation))
            break;
    }
    return gestures;
}

void GestureArbiter::press(QWidget *touched, const QMouseEvent &event) {
    // Ends whatever an earlier press left running, in case its release never came.
    cancel();
    // Reset here and not at the release, which itself still has to be swallowed after a claim.
    m_isClaimed = false;
    m_pointer = {event.globalPosition(), event.globalPosition(), {}, touched};
    m_samples = {{event.globalPosition(), event.timestamp()}};
    m_running = gesturesAround(touched);
    // An outer tap cannot win, so it must not light up either.
    bool hasTap = false;
    // The list runs from the inside out, and the exchange is false for the first tap alone, so
    // that one stays and later taps go.
    m_running.removeIf(
        [&](const auto &gesture) { return dynamic_cast<TapGesture *>(gesture.data()) && std::exchange(hasTap, true); });
    tell(&Gesture::onPress);
}

bool GestureArbiter::secondaryPress(QWidget *touched, const QMouseEvent &event) {
    cancel();
    m_pointer = {event.globalPosition(), event.globalPosition(), {}, touched};
    // Stops at the first gesture that makes use of the press. They are not in m_running, so no
    // further steps follow.
    return std::ranges::any_of(gesturesAround(touched),
                               [](const auto &gesture) { return gesture && gesture->onSecondaryPress(); });
}

void GestureArbiter::follow(const QMouseEvent &event) {
    const bool isRelease = event.type() == QEvent::MouseButtonRelease;
    if (m_running.isEmpty() || (isRelease && event.button() != Qt::LeftButton))
        return;
    if (!isRelease && !(event.buttons() & Qt::LeftButton)) {
        cancel(); // The release went astray.
        return;
    }

    m_samples.push_back({event.globalPosition(), event.timestamp()});
    // The sample just added has an age of zero, so the deque never runs empty. After a rest of 150
    // ms only the release itself is left, and the velocity is zero; 40 pixels within 80 ms give
    // 500 pixels a second.
    while (event.timestamp() - m_samples.front().milliseconds > kVelocityWindow)
        m_samples.pop_front();
    const qreal seconds = qreal(event.timestamp() - m_samples.front().milliseconds) / 1000;
    const QPointF velocity = seconds > 0 ? (event.globalPosition() - m_samples.front().position) / seconds : QPointF();
    m_pointer.velocity = {std::clamp(velocity.x(), -kTopSpeed, kTopSpeed),
                          std::clamp(velocity.y(), -kTopSpeed, kTopSpeed)};

    // A release at a new place is told as a move first, so gestures see the final position before
    // they end.
    if (std::exchange(m_pointer.position, event.globalPosition()) != event.globalPosition())
        tell(&Gesture::onMove);
    if (isRelease) {
        tell(&Gesture::onRelease);
        m_running.clear();
    }
}

void GestureArbiter::cancel() {
    m_pointer.velocity = {};
    tell(&Gesture::onCancel);
    m_running.clear();
}

void GestureArbiter::tell(void (Gesture::*step)()) {
    // A step may claim, withdraw or delete, so this walks a copy and skips whatever has left
    // m_running meanwhile.
    for (const auto &gesture : Gestures(m_running)) {
        if (gesture && m_running.contains(gesture)) {
            gesture->m_pointer = m_pointer;
            (gesture->*step)();
        }
    }
}

} // namespace qh

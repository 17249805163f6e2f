/*
 * Turns the press, move, release and cancel steps that the arbiter hands out into the signals of
 * taps, long presses, pans and swipes. A gesture watches the pointer until its travel or a timer
 * decides, then calls claim(); only when that succeeds does it go on to report itself. Handlers
 * may delete the gesture, so code that continues after a notification checks a QPointer first.
 */
#include "kit/gestures/Gesture.h"

#include "kit/gestures/GestureArbiter.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineF>

namespace qh {

namespace {

constexpr qreal kSlop = 8;
constexpr qreal kSwipeDistance = 48;
constexpr qreal kSwipeSpeed = 400;
constexpr std::chrono::milliseconds kLongPressDuration{500};

// Lets an activation key on the focused view count as a tap. It notifies the signal directly,
// without pressedChanged or a claim, and swallows the key so that the view does not handle it as
// well.
class KeyboardTap : public QObject {
public:
    explicit KeyboardTap(TapGesture *tap) : QObject(tap), m_tap(tap) { tap->view()->installEventFilter(this); }

    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::KeyPress || !m_tap->isEnabled() || !m_tap->view()->hasFocus() ||
            !isActivationKey(static_cast<QKeyEvent *>(event)))
            return false;
        m_tap->tapped.notify();
        return true;
    }

private:
    TapGesture *m_tap;
};

} // namespace

bool Pointer::hasTravelled() const {
    return QLineF(start, position).length() > kSlop;
}

Qt::Orientation Pointer::direction() const {
    return std::abs(translation().x()) > std::abs(translation().y()) ? Qt::Horizontal : Qt::Vertical;
}

Gesture::Gesture(QWidget *view) : QObject(view) {
    // Creates the arbiter with the first gesture; without its event filter no step would ever
    // arrive.
    GestureArbiter::shared();
}

bool Gesture::claim() {
    return GestureArbiter::shared().claim(this);
}

bool Gesture::reachesThrough(const QWidget *) const {
    return false;
}

void TapGesture::onMove() {
    if (pointer().hasTravelled())
        setPressed(false);
}

void TapGesture::onRelease() {
    const QPointer alive(this);
    // Travel beyond the slop has already cleared m_isPressed, so such a release claims nothing.
    // The highlight goes out before tapped is notified, as a handler may delete this gesture.
    const bool isTap = m_isPressed && claim();
    if (alive)
        setPressed(false);
    if (alive && isTap)
        tapped.notify();
}

void TapGesture::setPressed(bool pressed) {
    if (std::exchange(m_isPressed, pressed) != pressed)
        pressedChanged.notify(pressed);
}

LongPressGesture::LongPressGesture(QWidget *view) : Gesture(view) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kLongPressDuration);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_isActive = claim();
        if (m_isActive)
            began.notify();
    });
}

void LongPressGesture::onMove() {
    // Once active, the press may wander any distance; before that, travel beyond 8 pixels stops
    // the timer.
    if (m_isActive)
        moved.notify();
    else if (pointer().hasTravelled())
        m_timer.stop();
}

void LongPressGesture::onCancel() {
    m_timer.stop();
    // Release and cancel both come here, and the exchange makes ended follow only a began, and
    // only once.
    if (std::exchange(m_isActive, false))
        ended.notify();
}

bool LongPressGesture::onSecondaryPress() {
    if (shouldBegin && !shouldBegin())
        return false;
    const QPointer alive(this);
    // Set without claim(), which would fail: the arbiter has emptied its running list before it
    // asks. With no hold to follow, began and ended come in the same call.
    m_isActive = true;
    began.notify();
    if (alive)
        onCancel();
    return true;
}

// A sideways drag in a field selects text.
bool PanGesture::reachesThrough(const QWidget *control) const {
    // The whole set is compared, so a pan along both axes is stopped by a field just as a
    // horizontal one is.
    return m_axes == Qt::Vertical || qobject_cast<const QAbstractButton *>(control);
}

void PanGesture::onPress() {
    if (beginsAtPress && beginsAtPress())
        begin();
}

void PanGesture::onMove() {
    const QPointer alive(this);
    if (!m_isActive && pointer().hasTravelled()) {
        // The direction is judged once, when the travel first exceeds the slop. A vertical pan
        // moved by (9, 3) withdraws and stays out for the rest of this press, even if the pointer
        // then turns downwards.
        if (m_axes & pointer().direction())
            begin();
        else
            GestureArbiter::shared().withdraw(this);
    }
    // The move that begins the pan is reported as moved too, so the first 8 pixels are not lost to
    // the translation.
    if (alive && m_isActive)
        moved.notify();
}

void PanGesture::onCancel() {
    if (std::exchange(m_isActive, false))
        ended.notify();
}

void PanGesture::begin() {
    m_isActive = claim();
    if (m_isActive)
        began.notify();
}

qreal SwipeGesture::along(QPointF vector) const {
    switch (m_direction) {
    case SwipeDirection::Left:
        return -vector.x();
    case SwipeDirection::Right:
        return vector.x();
    case SwipeDirection::Up:
        return -vector.y();
    case SwipeDirection::Down:
        return vector.y();
    }
    return 0;
}

void SwipeGesture::onMove() {
    if (m_isTracking || !pointer().hasTravelled())
        return;
    const QPointF travel = pointer().translation();
    // More than half of the travel must go the right way. For a swipe to the right, (10, 6) passes
    // as 10 > 8, while (6, 10) withdraws.
    if (along(travel) > travel.manhattanLength() / 2)
        m_isTracking = claim();
    else
        GestureArbiter::shared().withdraw(this);
}

void SwipeGesture::onRelease() {
    // Either is enough: a flick of 30 pixels at 500 pixels a second counts, and so does a slow
    // stroke of 50.
    if (m_isTracking && (along(pointer().translation()) > kSwipeDistance || along(pointer().velocity) > kSwipeSpeed))
        swiped.notify();
}

TapGesture *onTap(QWidget *view, std::function<void()> action) {
    auto *tap = new TapGesture(view);
    tap->tapped.connect(view, std::move(action));
    new KeyboardTap(tap);
    // The keyboard tap needs focus, so a view without any gets it by Tab; a policy chosen earlier
    // is kept.
    if (view->focusPolicy() == Qt::NoFocus)
        view->setFocusPolicy(Qt::TabFocus);
    view->setCursor(Qt::PointingHandCursor);
    return tap;
}

LongPressGesture *onLongPress(QWidget *view, std::function<void()> action) {
    auto *press = new LongPressGesture(view);
    press->began.connect(view, std::move(action));
    return press;
}

SwipeGesture *onSwipe(QWidget *view, SwipeDirection direction, std::function<void()> action) {
    auto *swipe = new SwipeGesture(view, direction);
    swipe->swiped.connect(view, std::move(action));
    return swipe;
}

bool isActivationKey(const QKeyEvent *event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
}

} // namespace qh

#pragma once

#include "platform/Signal.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qh {

/// One finger or the left mouse button, from its press to its release. Positions are global.
struct Pointer {
    QPointF start;
    QPointF position;
    /// Pixels a second.
    QPointF velocity;
    QPointer<QWidget> touched;

    QPointF translation() const { return position - start; }
    /// Whether it has gone too far to be a tap.
    bool hasTravelled() const;
    Qt::Orientation direction() const;
};

/// Recognises something the pointer does on a widget or its descendants, and belongs to that widget.
///
/// Gestures compete, the innermost first. The one that claims the pointer cancels the others, and the press of
/// whatever was touched: a drag that starts on a button scrolls and does not tap.
class Gesture : public QObject {
public:
    /// Asked at the press; a gesture that is refused sits this one out.
    std::function<bool(const Pointer &)> shouldReceive;
    /// Asked just before it claims the pointer.
    std::function<bool()> shouldBegin;

    QWidget *view() const { return static_cast<QWidget *>(parent()); }
    bool isEnabled() const { return m_isEnabled; }
    void setEnabled(bool enabled) { m_isEnabled = enabled; }

    const Pointer &pointer() const { return m_pointer; }
    /// Where the pointer is, and where it went down, in the view's coordinates.
    QPoint location() const { return view()->mapFromGlobal(m_pointer.position).toPoint(); }
    QPoint startLocation() const { return view()->mapFromGlobal(m_pointer.start).toPoint(); }

protected:
    explicit Gesture(QWidget *view);

    /// Takes the pointer for this gesture alone. False when it may not have it.
    bool claim();

    /// Whether it takes part in a press on a button or field that lies within its view.
    virtual bool reachesThrough(const QWidget *control) const;
    virtual void onPress() {}
    virtual void onMove() {}
    virtual void onRelease() {}
    virtual void onCancel() {}
    /// The right mouse button went down. True when that was of use.
    virtual bool onSecondaryPress() { return false; }

private:
    friend class GestureArbiter;

    Pointer m_pointer;
    bool m_isEnabled = true;
};

/// A press and release in one place. Only the innermost tap counts, and none over a button or field.
class TapGesture : public Gesture {
public:
    explicit TapGesture(QWidget *view) : Gesture(view) {}

    Signal<> tapped;
    /// For highlighting: true at the press, false once it has ended in whatever way.
    Signal<bool> pressedChanged;

private:
    void onPress() override { setPressed(true); }
    void onMove() override;
    void onRelease() override;
    void onCancel() override { setPressed(false); }
    void setPressed(bool pressed);

    bool m_isPressed = false;
};

/// A press held still, or a click of the right button.
class LongPressGesture : public Gesture {
public:
    explicit LongPressGesture(QWidget *view);

    Signal<> began;
    Signal<> moved;
    Signal<> ended;

    void setDuration(std::chrono::milliseconds duration) { m_timer.setInterval(duration); }

private:
    void onPress() override { m_timer.start(); }
    void onMove() override;
    void onRelease() override { onCancel(); }
    void onCancel() override;
    bool onSecondaryPress() override;

    QTimer m_timer;
    bool m_isActive = false;
};

/// A drag that sets out along one of the given axes.
class PanGesture : public Gesture {
public:
    explicit PanGesture(QWidget *view, Qt::Orientations axes = Qt::Horizontal | Qt::Vertical)
        : Gesture(view), m_axes(axes) {}

    Signal<> began;
    Signal<> moved;
    /// Follows every `began`; a cancelled pan ends without velocity.
    Signal<> ended;
    /// Lets the pan begin with the press itself, to catch something in motion.
    std::function<bool()> beginsAtPress;

    void setAxes(Qt::Orientations axes) { m_axes = axes; }
    bool isActive() const { return m_isActive; }
    QPointF translation() const { return pointer().translation(); }
    QPointF velocity() const { return pointer().velocity; }

private:
    bool reachesThrough(const QWidget *control) const override;
    void onPress() override;
    void onMove() override;
    void onRelease() override { onCancel(); }
    void onCancel() override;
    void begin();

    Qt::Orientations m_axes;
    bool m_isActive = false;
};

enum class SwipeDirection { Left, Right, Up, Down };

/// A stroke in one direction.
class SwipeGesture : public Gesture {
public:
    SwipeGesture(QWidget *view, SwipeDirection direction) : Gesture(view), m_direction(direction) {}

    Signal<> swiped;

private:
    bool reachesThrough(const QWidget *) const override { return true; }
    void onPress() override { m_isTracking = false; }
    void onMove() override;
    void onRelease() override;
    qreal along(QPointF vector) const;

    SwipeDirection m_direction;
    bool m_isTracking = false;
};

/// Makes any widget act as a button, for the keyboard too. The action lives as long as the widget.
TapGesture *onTap(QWidget *view, std::function<void()> action);
LongPressGesture *onLongPress(QWidget *view, std::function<void()> action);
SwipeGesture *onSwipe(QWidget *view, SwipeDirection direction, std::function<void()> action);

/// Return, Enter or Space.
bool isActivationKey(const QKeyEvent *event);

} // namespace qh

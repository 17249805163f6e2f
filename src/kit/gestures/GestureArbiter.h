#pragma once

#include "kit/gestures/Gesture.h"

#include <deque>

class QMouseEvent;

namespace qh {

/// Follows the pointer for the whole application and decides which gesture gets it. Touches arrive as the mouse
/// events that Qt makes of them. A press or a touch also ends the keyboard's focus rings in its window.
class GestureArbiter : public QObject {
public:
    static GestureArbiter &shared();

    bool claim(Gesture *gesture);
    /// Takes a gesture out of the running until the next press.
    void withdraw(Gesture *gesture);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Gestures = QList<QPointer<Gesture>>;

    struct Sample {
        QPointF position;
        quint64 milliseconds;
    };

    bool filterWidgetEvent(QWidget *widget, const QMouseEvent &event);
    Gestures gesturesAround(QWidget *touched) const;
    void press(QWidget *touched, const QMouseEvent &event);
    bool secondaryPress(QWidget *touched, const QMouseEvent &event);
    void follow(const QMouseEvent &event);
    void cancel();
    void tell(void (Gesture::*step)());

    Gestures m_running;
    Pointer m_pointer;
    std::deque<Sample> m_samples;
    bool m_isClaimed = false;
    bool m_isWindowPressPending = false;
    bool m_followsWindow = false;
};

} // namespace qh

#pragma once

#include <QtGlobal>

namespace qh {

/// Motion along one axis that slows down as it nears its end, and springs back from beyond a limit.
class Glide {
public:
    /// Covers the distance, about two thirds of what is left in each time constant (in seconds).
    void start(qreal distance, qreal timeConstant);
    void stop() { m_remaining = 0; }
    void extend(qreal distance) { m_remaining += distance; }

    qreal remaining() const { return m_remaining; }
    qreal speed() const { return qAbs(m_remaining) / m_timeConstant; }
    bool isAtRest(qreal position, qreal minimum, qreal maximum) const;
    /// The position after some more seconds.
    qreal advance(qreal position, qreal seconds, qreal minimum, qreal maximum);

private:
    qreal m_remaining = 0;
    qreal m_timeConstant = 1;
};

} // namespace qh

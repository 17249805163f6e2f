/*
 * Moves a position by exponential decay of the distance that remains, so that steps of uneven
 * length still follow one curve. Beyond a limit, advance() first brakes outward motion, then aims
 * the glide back at the limit through start().
 */
#include "kit/scrolling/Glide.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qh {

namespace {

constexpr qreal kBrakingTime = 0.025;
constexpr qreal kSpringTime = 0.09;
constexpr qreal kTurningSpeed = 80;
/// Cuts off the tail, in which the motion would creep on unseen.
constexpr qreal kLowestSpeed = 24;

} // namespace

void Glide::start(qreal distance, qreal timeConstant) {
    m_remaining = distance;
    m_timeConstant = timeConstant;
}

bool Glide::isAtRest(qreal position, qreal minimum, qreal maximum) const {
    return m_remaining == 0 && position >= minimum && position <= maximum;
}

qreal Glide::advance(qreal position, qreal seconds, qreal minimum, qreal maximum) {
    const qreal limit = std::clamp(position, minimum, maximum);
    const qreal excess = position - limit;
    // Outward speed has to fall to 80 before the return begins. A return under way is left alone:
    // 30 beyond the limit with -30 remaining gives a sum of 0.
    if (excess * m_remaining > 0 && speed() > kTurningSpeed)
        m_remaining *= std::exp(-seconds / kBrakingTime);
    else if (excess != 0 && excess * (excess + m_remaining) > 0)
        start(-excess, kSpringTime);

    const qreal distance = std::abs(m_remaining);
    const qreal step = std::max(distance * (1 - std::exp(-seconds / m_timeConstant)), kLowestSpeed * seconds);
    if (step >= distance)
        return std::round(position + std::exchange(m_remaining, 0));
    const qreal directedStep = std::copysign(step, m_remaining);
    m_remaining -= directedStep;
    return position + directedStep;
}

} // namespace qh

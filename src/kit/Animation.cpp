/*
 * Runs timed steps from 0 to 1 on a Qt animation and works out spring curves. Each run has its own
 * driver, and the pointer to it doubles as the sign that a run is on. A run ends through complete,
 * which takes the last step and reports, or through stop, which does neither. The free functions
 * animate and dissolve tie a run's life to a QObject.
 */
#include "kit/Animation.h"

#include "kit/View.h"

#include <QLabel>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace qh {
namespace {

// Read when a run starts, so a change leaves one already under way as it is.
bool animationsAreEnabled = true;

// As a child of its owner it dies with it, and the member's destructor then stops the run without
// its completion.
struct OwnedAnimation : QObject {
    using QObject::QObject;
    Animation animation;
};

} // namespace

void Animation::setEnabled(bool isEnabled) {
    animationsAreEnabled = isEnabled;
}

bool Animation::isEnabled() {
    return animationsAreEnabled;
}

Animation::Animation() = default;

Animation::~Animation() {
    stop();
}

void Animation::start(Seconds duration, Step step, Job completion, const QEasingCurve &curve) {
    finish();
    m_driver = new QVariantAnimation;
    m_completion = std::move(completion);
    QObject::connect(m_driver, &QAbstractAnimation::finished, m_driver, [this] { complete(); });
    if (!isEnabled() || duration <= Seconds::zero()) {
        // The driver never runs, but carries the completion so that `stop` cuts it off all the same.
        mainQueue().async(m_driver, [driver = m_driver] { driver->finished(); });
        step(1);
        return;
    }
    // Kept so that complete can take the last step. The branch above has taken it already and
    // leaves m_step empty, so it is not taken twice.
    m_step = step;
    m_driver->setStartValue(0.0);
    m_driver->setEndValue(1.0);
    // Whole milliseconds, at least 1: 0.32 s gives 320, while 0.0002 s would round to 0.
    m_driver->setDuration(qMax(1, qRound(duration.count() * 1000)));
    m_driver->setEasingCurve(curve);
    QObject::connect(m_driver, &QVariantAnimation::valueChanged, m_driver,
                     [step](const QVariant &value) { step(value.toReal()); });
    m_driver->start();
    step(0);
}

void Animation::finish() {
    // A completion may start the next run, so one pass is not always enough.
    while (isRunning())
        complete();
}

void Animation::stop() {
    if (QVariantAnimation *driver = std::exchange(m_driver, nullptr)) {
        // Cuts off a finished signal still to come. The driver is deleted later because this may
        // run inside its own signal.
        driver->disconnect();
        driver->stop();
        driver->deleteLater();
    }
    m_step = {};
    m_completion = {};
}

void Animation::complete() {
    // Moved to locals before stop clears the members. No member is used after stop, so the
    // completion may start a new run or destroy this object.
    const Step step = std::move(m_step);
    const Job completion = std::move(m_completion);
    stop();
    if (step)
        step(1);
    if (completion)
        completion();
}

void animate(QObject *owner, Seconds duration, Animation::Step step, Job completion, const QEasingCurve &curve) {
    auto *holder = new OwnedAnimation(owner);
    const auto finish = [holder, completion = std::move(completion)] {
        // Deferred, because this runs from within the animation that the holder owns.
        holder->deleteLater();
        if (completion)
            completion();
    };
    holder->animation.start(duration, std::move(step), finish, curve);
}

qreal Spring::valueAt(qreal progress, Seconds duration) const {
    if (progress >= 1 || duration <= Seconds::zero())
        return 1;
    // Stiff enough for the swing to have died down to a thousandth of the distance when the time is up.
    const qreal ratio = std::clamp(damping, 0.01, 1.0);
    const qreal seconds = duration.count();
    // Makes the decay exp(-ln 1000) = 0.001 at the end. With damping 1, no initial velocity and
    // 0.5 s, the frequency is about 13.8 and the spring stands at about 0.86 halfway.
    const qreal frequency = std::log(1000.0) / (ratio * seconds);
    const qreal t = std::max(progress, 0.0) * seconds;
    const qreal decay = std::exp(-ratio * frequency * t);
    // The distance still to go starts at -1 and moves at the initial velocity.
    if (ratio >= 1)
        return 1 + decay * (-1 + (initialVelocity - frequency) * t);
    // The ratio is below 1 here, so the swing is above zero and can be divided by.
    const qreal swing = frequency * std::sqrt(1 - ratio * ratio);
    return 1 + decay * (-std::cos(swing * t) + (initialVelocity - ratio * frequency) / swing * std::sin(swing * t));
}

void dissolve(QWidget *host, const QPixmap &outgoing, Seconds duration, const QEasingCurve &curve) {
    if (!host || outgoing.isNull() || !Animation::isEnabled())
        return;
    auto *cover = new QLabel(host);
    cover->setPixmap(outgoing);
    cover->setGeometry(host->rect());
    cover->show();
    // The cover owns its own fade, so if the host goes early, both go with it.
    animate(
        cover, duration, [cover](qreal progress) { setAlpha(cover, 1 - progress); }, [cover] { cover->deleteLater(); },
        curve);
}

} // namespace qh

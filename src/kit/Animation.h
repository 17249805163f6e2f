#pragma once

#include "platform/Clock.h"
#include "platform/Dispatch.h"

#include <QEasingCurve>

class QPixmap;
class QVariantAnimation;
class QWidget;

namespace qh {

inline constexpr Seconds kTransitionDuration{0.32};
inline constexpr Seconds kFadeDuration{0.2};

/// Drives a value from 0 to 1. It stops when destroyed, so as a member it may capture `this`.
///
/// Without a duration, or with animations off, the last step is taken at once. The completion never runs inside the
/// `start` that set it.
class Animation {
public:
    using Step = std::function<void(qreal progress)>;

    /// Tests switch animations off, for the whole process.
    static void setEnabled(bool isEnabled);
    static bool isEnabled();

    Animation();
    ~Animation();

    /// Finishes what is running, then starts anew.
    void start(Seconds duration, Step step, Job completion = {}, const QEasingCurve &curve = QEasingCurve::OutCubic);
    /// Jumps to the end and runs the completion now, as well as that of any run which the completion starts.
    void finish();
    /// Stays where it is and drops the completion.
    void stop();
    /// True from `start` until the completion runs.
    bool isRunning() const { return m_driver; }

private:
    void complete();

    QVariantAnimation *m_driver = nullptr;
    Step m_step;
    Job m_completion;
};

/// An animation that nobody needs to stop. It ends with its owner.
void animate(QObject *owner, Seconds duration, Animation::Step step, Job completion = {},
             const QEasingCurve &curve = QEasingCurve::OutCubic);

/// A cross-dissolve: a picture of what the host showed fades out over what it shows now. Without a picture, or with
/// animations off, nothing is drawn.
void dissolve(QWidget *host, const QPixmap &outgoing, Seconds duration,
              const QEasingCurve &curve = QEasingCurve::InQuad);

/// The course of a damped spring from 0 to 1 that comes to rest at the end of its time. The damping is the ratio to
/// critical damping (below 1 it swings a little past the end), the initial velocity is in whole distances a second.
struct Spring {
    qreal damping = 1;
    qreal initialVelocity = 0;

    /// Where the spring stands after that fraction of its time.
    qreal valueAt(qreal progress, Seconds duration) const;
};

/// The duration, or none when not animated.
constexpr Seconds durationIf(bool animated, Seconds duration = kTransitionDuration) {
    return animated ? duration : Seconds::zero();
}

} // namespace qh

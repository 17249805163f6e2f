#pragma once

#include <QAbstractAnimation>

namespace qh::test {

/// Moves animations on only when told, so that a test can look at them part-way, however busy the machine is.
class SteppedAnimations : public QAnimationDriver {
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    void step(int milliseconds) {
        m_elapsed += milliseconds;
        advance();
    }
    qint64 elapsed() const override { return m_elapsed; }

protected:
    // The animations' clock starts again from naught whenever they start again after a pause.
    void start() override {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace qh::test

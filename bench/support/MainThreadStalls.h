#pragma once

#include "ProcessorWait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace qh::bench {

/// Measures, from its making until `stop`, the longest time that the main thread went without a turn of its event
/// loop: what a user sees as a frozen screen. A time that the thread was ready to run and had no processor is the
/// machine's other work, not the app's, and is left out; the time that it works or waits for anything else counts.
class MainThreadStalls {
public:
    MainThreadStalls() : m_waitAtTick(processorWaitOfThisThread()) {
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const std::int64_t wait = processorWaitOfThisThread();
            const std::int64_t stall = m_sinceTick.nsecsElapsed() - (wait - std::exchange(m_waitAtTick, wait));
            m_sinceTick.restart();
            m_longest = std::max(m_longest, stall);
        });
        m_sinceTick.start();
        m_ticker.start(kTickMs);
    }

    /// In milliseconds.
    double stop() {
        m_ticker.stop();
        return double(m_longest) / 1e6;
    }

private:
    /// A quarter of a frame.
    static constexpr int kTickMs = 4;

    std::int64_t m_waitAtTick;
    QElapsedTimer m_sinceTick;
    QTimer m_ticker;
    std::int64_t m_longest = 0;
};

} // namespace qh::bench

#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace qh::bench {

/// Measures, from its making until `stop`, the longest time that the main thread went without a turn of its event
/// loop: what a user sees as a frozen screen.
class MainThreadStalls {
public:
    MainThreadStalls() {
        QObject::connect(&m_ticker, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_ticker.start(kTickMs);
    }

    /// In milliseconds.
    double stop() {
        m_ticker.stop();
        return double(m_longest);
    }

private:
    /// A quarter of a frame.
    static constexpr int kTickMs = 4;

    QElapsedTimer m_sinceTick;
    QTimer m_ticker;
    qint64 m_longest = 0;
};

} // namespace qh::bench

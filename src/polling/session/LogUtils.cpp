/*
 * Subtracts two steady clock readings, so setting the wall clock cannot distort the result.
 */
#include "polling/session/LogUtils.h"

#include <chrono>

namespace qh {

using Ticks = std::chrono::steady_clock::duration;

qint64 LogUtils::debugTimeMarker() {
    return qint64(std::chrono::steady_clock::now().time_since_epoch().count());
}

QString LogUtils::debugTime(qint64 marker) {
    return debugTimeElapsed(debugTimeMarker() - marker);
}

QString LogUtils::debugTimeElapsed(qint64 ticks) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(Ticks(Ticks::rep(ticks)));
    // The 3 is a minimum width, not a precision: 1500000 nanoseconds print as "1.500000 ms".
    return QString::asprintf("%3f ms", double(nanoseconds.count()) / 1'000'000);
}

} // namespace qh

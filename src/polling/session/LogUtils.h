#pragma once

#include <QString>

namespace qh {

/// Times a stretch of work for a debugging line: a marker now, then the time since it in milliseconds.
struct LogUtils {
    /// The monotonic clock now, in its ticks.
    static qint64 debugTimeMarker();
    /// The time since the marker, as `debugTimeElapsed` writes it.
    static QString debugTime(qint64 marker);
    /// Ticks of the monotonic clock as milliseconds, "%3f ms".
    static QString debugTimeElapsed(qint64 ticks);
};

} // namespace qh

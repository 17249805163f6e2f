/*
 * Passes one frame at a time to a worker; the busy flag is set before the hand-over and cleared on
 * delivery.
 */
#include "platform/codes/CodeScanner.h"

#include "platform/Dispatch.h"

namespace qh {

CodeScanner::CodeScanner(std::shared_ptr<CodeReader> reader) : m_reader(std::move(reader)) {}

bool CodeScanner::scan(const QImage &frame) {
    // With kThoroughEvery at 3, counts 0 and 1 read quickly and count 2 thoroughly.
    return read(frame, m_framesWithoutCode % kThoroughEvery == kThoroughEvery - 1);
}

bool CodeScanner::scanPicture(const QImage &picture) {
    return read(picture, true);
}

bool CodeScanner::read(const QImage &frame, bool thorough) {
    if (m_isBusy || !m_reader || frame.isNull())
        return false;
    m_isBusy = true;
    const auto delivered = guarded(this, [this](const QList<ReadCode> &codes, QSize size) {
        // Cleared before the listener runs, so the listener may start the next scan itself.
        m_isBusy = false;
        m_framesWithoutCode = codes.isEmpty() ? m_framesWithoutCode + 1 : 0;
        if (m_listener)
            m_listener(codes, size);
    });
    globalQueue().async([reader = m_reader, frame, thorough, delivered] {
        // The slower thorough pass runs only when the quick one finds nothing.
        QList<ReadCode> codes = reader->read(frame, false);
        if (codes.isEmpty() && thorough)
            codes = reader->read(frame, true);
        delivered(codes, frame.size());
    });
    return true;
}

} // namespace qh

#pragma once

#include "platform/Value.h"

namespace qh {

class Event;

/// Made-up texts of the right shapes for test data: nothing in them means anything.
struct KVQPlaceholderText {
    static QString title();
    static QString sentences(int count);
    static QString words(int count);
    static QString word();
    static QString firstName();
    static QString lastName();
};

/// Test data for the open event, written in transactions of a hundred. Run on a worker.
struct KVQDebugMockData {
    static constexpr qsizetype kBatchSize = 100;

    /// `perDay` sessions on the event's first day and on every later day whose midnight comes before its end; on the
    /// first day alone when it has no end. Answers how many it stored; none for an event without a start.
    static qsizetype generateActivities(const Event &event, int perDay);
    /// People in the event's attendee directory. Answers how many it stored.
    static qsizetype generateAttendees(const Event &event, int count);
};

} // namespace qh

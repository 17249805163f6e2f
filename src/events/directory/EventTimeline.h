#pragma once

#include "model/event/Event.h"
#include "platform/Error.h"

namespace qh {

/// Events as the directory groups them.
struct EventTimeline {
    using Completion = std::function<void(const EventTimeline &events, const MaybeError &error)>;

    Event::List past;
    Event::List current;
    Event::List future;

    bool isEmpty() const { return past.isEmpty() && current.isEmpty() && future.isEmpty(); }
    /// The start of the device's day, as a floating date like the events' own days.
    static QDateTime today();
};

} // namespace qh

#pragma once

#include "model/event/Event.h"
#include "platform/Error.h"

namespace qh {

/// Asks whether an event code opens a private event.
struct KVQCheckAccessHttpClient {
    /// An accepted code gives an object with "database_url", a web address, and "event_secret"; a refused one, or an
    /// answer without them, neither reply nor error.
    using Completion = std::function<void(const Value &reply, const MaybeError &error)>;

    static QString pathForEvent(const Event &event);
    /// Completes on the main thread.
    static void checkAccessForEvent(const Event &event, const QString &password, Completion completion);
};

} // namespace qh

#pragma once

#include "support/sync/SampleEvent.h"

namespace qh::test {

/// The app before its first listing: the local services run, no event is stored or open, and nobody is signed in.
struct FreshInstallation : ConnectedServices {
    explicit FreshInstallation(const LocalServices::Options &options = {.sessions = 20});

    /// Stores the services' record of the event, as a listing would. `changes` replaces some of its fields.
    Event::Ptr addEvent(const QString &oid = sample::kEvent, const Value::Object &changes = {}) const;
    /// Null when it is not stored.
    static Event::Ptr storedEvent(const QString &oid);
    void signInToApplication(const QString &ident) const;
};

} // namespace qh::test

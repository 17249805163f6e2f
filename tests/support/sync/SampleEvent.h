#pragma once

#include "support/model/TestEvent.h"
#include "support/platform/LocalServices.h"
#include "sync/scheduler/KVQBackgroundManager.h"

namespace qh::test {

/// Starts the operations and turns the event loop until all have finished.
void runOperations(const BackgroundOperations &operations);

/// Runs the local services and points every client at them.
struct ConnectedServices {
    explicit ConnectedServices(const LocalServices::Options &options = {});

    LocalServices services;
};

/// `SampleEvent sample;` gives a test the local services, their sample event installed and open, and Maya signed in to
/// it. Nothing syncs until the test says so, and the request log starts empty.
///
///     SampleEvent sample({.ident = test::sample::kPatron});
///     sample.services.putRow("activities", {{"oid", "talk-1"}, {"name", "Renamed"}});
///     runOperations(KVQDownSyncOperation::operations());
class SampleEvent : public ConnectedServices, public TestEvent {
public:
    struct Options {
        /// Who is signed in; absent for nobody.
        MaybeText ident = sample::kAttendee;
        int sessions = 200;
        /// The event's middle day, when it is not the real day.
        std::optional<QDate> today{};
    };

    SampleEvent();
    explicit SampleEvent(const Options &options);

    /// Signs an account in to the event with a token that the services accept, as a stored sign-in would.
    UserPtr signIn(const QString &ident = sample::kAttendee) const;
    UserPtr user() const { return event->user(); }

    /// What the `BackgroundManagers` port answers, and `ProcessRunner` asks. They have no processes until a test adds
    /// some.
    std::shared_ptr<KVQBackgroundManager> appManager = std::make_shared<KVQBackgroundManager>();
    std::shared_ptr<KVQBackgroundManager> eventManager = std::make_shared<KVQBackgroundManager>();
};

} // namespace qh::test

/*
 * Shared base for attendee tests: it opens the attendee directory against a sample event and lets
 * a test decide when the attendee download ends. Building the fixture creates the navigator and
 * registers the directory route, so `openDirectory` works from the first line of a test. The rows
 * from `addAttendees` go straight into the sample's database, past any download. `startDownload`
 * and `finishDownload` form a pair that meets in the static `HeldDownload::finish`.
 */
#pragma once

#include "features/attendees/center/KVQAttendeeCenterViewController.h"
#include "features/attendees/list/KVQAttendeeListController.h"
#include "model/event/GameActions.h"
#include "platform/Port.h"
#include "support/navigation/NavigationTest.h"
#include "support/sync/SampleEvent.h"
#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh::test {

/// The sample event with its attendee directory route, and attendees written straight into its attendee database.
class AttendeeTest : public NavigationTest {
protected:
    struct RecordedGame final : GameActions {
        void actionOccured(GameTrigger trigger, const std::shared_ptr<Event> &) override { triggers.append(trigger); }
        QList<GameTrigger> triggers;
    };

    /// A download that runs until `finishDownload`.
    class HeldDownload final : public KVQBackgroundOperation {
    public:
        HeldDownload() : KVQBackgroundOperation(u"held download"_s) {}
        // Static because the operation is created inside a factory lambda and the test never holds
        // it. Empty means no download is being held.
        static inline std::function<void()> finish;

    private:
        void execute() override { finish = finisher(); }
    };

    explicit AttendeeTest(const SampleEvent::Options &options = {.ident = {}, .sessions = 20}) : sample(options) {
        navigator();
        routes().from("kv://attendees").toViewController<KVQAttendeeCenterViewController>();
    }

    /// `count` attendees named "First<n> Last<n>", or those given as {first name, last name, organization}.
    void addAttendees(int count) const {
        QList<Value::Array> rows;
        for (int n = 0; n < count; ++n) {
            // Padding to five digits makes text order equal number order: 2 becomes "00002" and
            // sorts before "00010", where plain "2" would follow "10".
            const QString number = QString::number(n).rightJustified(5, u'0');
            rows.append({"a" + number, "First" + number, "Last" + number, "Company " + number});
        }
        sample.insert("attendees", {"oid", "first_name", "last_name", "organization_name"}, rows);
    }
    void addAttendees(const QList<Value::Array> &people) const {
        QList<Value::Array> rows;
        // The oid is derived from the last name, so {"Bea", "Lindqvist", ...} becomes
        // "a-lindqvist". Two people sharing a last name would get the same oid.
        for (const Value::Array &person : people)
            rows.append(Value::Array{"a-" + person[1].toText().toLower()} + person);
        sample.insert("attendees", {"oid", "first_name", "last_name", "organization_name"}, rows);
    }

    std::shared_ptr<KVQAttendeeCenterViewController> openDirectory(const QString &query = {}) {
        return open<KVQAttendeeCenterViewController>("kv://attendees" + query);
    }
    KVQAttendeeListController &list(const std::shared_ptr<KVQAttendeeCenterViewController> &center) {
        return *center->attendeeListController();
    }

    /// Makes the attendee download count as running until `finishDownload`.
    void startDownload() {
        sample.eventManager->addManualBackgroundProcessClass(
            [] { return BackgroundOperations{std::make_shared<HeldDownload>()}; }, u"attendee_list_sync"_s);
        sample.eventManager->runBackgroundProcessWithIdentifier(u"attendee_list_sync"_s);
        ASSERT_TRUE(waitUntil([] { return bool(HeldDownload::finish); }));
    }
    // Emptying `finish` before calling it makes the next `startDownload` wait for its own
    // operation. Without a held download this calls an empty std::function, which throws.
    void finishDownload() { std::exchange(HeldDownload::finish, nullptr)(); }

    SampleEvent sample;
    RecordedGame &game = installPort<GameActions, RecordedGame>();
};

} // namespace qh::test

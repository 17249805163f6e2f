/*
 * Drives the event directory from the server's listing through the stored events to the rows on
 * screen, with a local server whose replies can be changed, damaged, stalled or refused. Much of
 * it guards incremental listing: a request carries the date of the newest change already taken in,
 * so a record that was passed over must not let that date move beyond it. Other tests cover
 * grouping by day, what a row offers, search, access codes and the refreshing of stored events.
 * Tests that go on after a load often wait for the background workers first, because saving can
 * outlast the moment at which the rows are ready.
 */
#include "database/DatabaseContexts.h"
#include "events/directory/KVQCheckAccessHttpClient.h"
#include "events/directory/KVQEventDetailsWrapper.h"
#include "events/directory/KVQEventDirectoryBaseModel.h"
#include "events/directory/KVQEventDirectoryStore.h"
#include "events/directory/KVQEventDirectorySyncOperation.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "foundation/Json.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "support/events/FreshInstallation.h"
#include "support/foundation/FeatureFlags.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/RecordingScreens.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::ElementsAre;

const QString kListingPath = u"/client/v3/apps/quillhaven/events"_s;

Value::Object record(const QString &oid, const char *start, const char *end) {
    return {{"oid", oid}, {"name", oid}, {"start_date", start}, {"end_date", end}, {"published", true}};
}

// The same records go out twice, wrapped in an "event" object under "search_results" and bare
// under "events", so that one reply can serve either kind of directory model.
QByteArray listingOf(const Value::Array &records) {
    Value::Array results;
    for (const Value &each : records)
        results.append(Value::Object{{"event", each}});
    return *dataWithJsonObject(Value::Object{{"search_results", results}, {"events", records}});
}

// The fixture is the model's own delegate: errors and empty results leave a word in calls, in the
// order in which they came, and the last scroll request stays in position.
class Directory : public testing::Test, public FreshInstallation, public EventDirectoryModelDelegate {
protected:
    void tableViewModelDidError(const MaybeError &) override { calls.append("error"); }
    void showOfflineErrorImage() override { calls.append("offline"); }
    void showNoResultsMessage(const LFLocalizationAndAccessibility &) override { calls.append("no results"); }
    void scrollToInitialPosition(const DirectoryScrollPosition &wanted) override { position = wanted; }

    /// The oids of the past, current and future rows, with "-" for today's mark.
    QString rows() {
        // Rows are read once loading has ended, so load() and search() return a settled list and
        // need no waiting of their own.
        EXPECT_TRUE(waitUntil([&] { return !model->isLoading(); }));
        QStringList sections;
        // Section 0 is left out, and the three that follow are joined with bars: "a|-|" reads as
        // one past event, today's mark and nothing to come.
        for (int section = 1; section < model->numberOfSections(); ++section) {
            QStringList oids;
            for (int row = 0; row < model->numberOfRows(section); ++row) {
                const Event::Ptr event = model->objectAtIndexPath({section, row})->event();
                oids.append(event ? *event->oid : "-");
            }
            sections.append(oids.join(' '));
        }
        return sections.join('|');
    }
    QString load() {
        model->loadData();
        return rows();
    }
    QString search(const QString &text) {
        model->reloadWithSearch(text);
        return rows();
    }
    // The event must be listed, since value() throws when there is no row for the oid.
    IndexPath rowOf(const QString &oid) const { return model->indexPathForEventOid(oid).value(); }

    // The model is declared after calls and position, so both exist before it can report anything
    // and outlive it when the fixture is destroyed.
    QStringList calls;
    DirectoryScrollPosition position;
    std::unique_ptr<KVQEventDirectoryBaseModel> model = KVQEventDirectoryBaseModel::make(*this);
};

TEST_F(Directory, AsksOnlyForChangesAndStillListsOffline) {
    const QString listed = load();
    // The two future events may come in either order; the load that follows must then repeat the
    // order seen here.
    EXPECT_THAT(listed.toStdString(), testing::MatchesRegex(R"(tidewater\|northlight\|(canopy ember|ember canopy))"));
    EXPECT_EQ(position.topRow, (IndexPath{2, 0}));
    EXPECT_EQ(position.hint, 40);

    // Read before the rename, because the second request has to ask from the newest change known
    // at that time, not from the one it is about to fetch.
    const QString newest = KVQDateHelper::restUrlDateStringWithDate(*storedEvent(sample::kEvent)->lastUpdate);
    services.changeEvent({{"name", "Renamed"}});
    EXPECT_EQ(load(), listed);
    EXPECT_EQ(model->objectAtIndexPath(rowOf(sample::kEvent))->text, "Renamed");
    // The third load starts after the second has finished its background work, so that it is the
    // setting below that decides what it asks for.
    ASSERT_TRUE(waitForWorkers(30s));
    KVQSettingsHelper::setValue("fullsync", "eventDirectorySyncType");
    load();

    const auto requests = services.requests(kListingPath);
    ASSERT_EQ(requests.size(), 3);
    // Comparing the whole query also proves that the first request, made with nothing stored,
    // carries no "since".
    EXPECT_EQ(requests[0].query, (Value::Object{{"timeframe", "timeline"}}));
    EXPECT_EQ(requests[1].query["since"], newest);
    EXPECT_FALSE(requests[2].query.contains("since"));

    // Offline, the same rows come from the database, and the delegate hears of neither an error
    // nor a missing network.
    Reachability::setAirplaneMode(true);
    EXPECT_EQ(load(), listed);
    EXPECT_THAT(calls, testing::IsEmpty());
}

TEST_F(Directory, AnEventUpdatedFarAheadHoldsBackNoLaterChange) {
    load();
    Value::Object changed = storedEvent(sample::kEvent)->lf_JSONObject().toObject();
    // Taken as the newest change, this date would make later requests ask from 2099 on, and a
    // change made today would never be listed.
    changed["last_update"] = "2099-01-01 00:00:00.000";
    services.answer({.path = kListingPath}, listingOf({changed}));
    load();
    ASSERT_TRUE(waitForWorkers(30s));

    services.changeEvent({{"name", "Renamed"}});
    load();
    EXPECT_EQ(model->objectAtIndexPath(rowOf(sample::kEvent))->text, "Renamed");
    EXPECT_FALSE(services.requests(kListingPath).last().query["since"].toText().startsWith("2099"));
}

// Events in another shape than the listing's would be passed over, while a newer event beside them moved the date from
// which the next listing asks past their change.
TEST_F(Directory, AListingInAnotherShapeKeepsTheDateUntilItsEventsArrive) {
    const QString listed = load();
    ASSERT_TRUE(waitForWorkers(30s));
    // This is the stored date that the next request would ask from, read straight from the
    // settings rather than from a request.
    const auto since = [] { return KVQSettingsHelper::settingValueForName("eventSyncSinceDate", SettingsType::App); };
    const auto name = [&](const QString &oid) { return model->objectAtIndexPath(rowOf(oid))->text; };
    using Shape = std::function<Value(const Value &)>;
    // The first shape wraps the whole result in a list; the second keeps the "event" key but puts
    // a list behind it.
    const struct {
        const char *name;
        Shape shape;
    } cases[] = {
        {"a list inside the list", [](const Value &result) { return Value(Value::Array{result}); }},
        {"an event inside a list",
         [](const Value &result) {
             return Value::Object{{"event", Value::Array{result["event"]}}};
         }},
    };
    int round = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString renamed = u"Renamed %1"_s.arg(++round);
        // Both events change, but only the reply for "tidewater" is bent out of shape below; the
        // other one stays readable beside it.
        services.changeEvent({{"name", renamed}}, "tidewater");
        services.changeEvent({{"name", renamed}});
        Value::Array results;
        // The server's true reply is fetched first and then rebuilt, so the listing differs from a
        // real one in nothing but the shape under test.
        for (const Value &result : services.send("GET", kListingPath).json["search_results"].toArray())
            results.append(result["event"]["oid"] == "tidewater" ? test.shape(result) : result);
        const MaybeText before = since();
        services.answer({.path = kListingPath, .times = 2},
                        *dataWithJsonObject(Value::Object{{"search_results", results}}));
        load();
        ASSERT_TRUE(waitForWorkers(30s));
        // The listing is refused as a whole: the date stays, and even the readable event keeps its
        // old name. Taking that one in would be harmless only if the date still stood.
        EXPECT_EQ(since(), before);
        EXPECT_NE(name(sample::kEvent), renamed);

        // With the true listing back, the unmoved date brings both renames at once.
        services.clearFaults();
        EXPECT_EQ(load(), listed);
        EXPECT_EQ(name("tidewater"), renamed);
        EXPECT_EQ(name(sample::kEvent), renamed);
    }
}

TEST_F(Directory, AListingThatTakesAnEventsDatesAwayLeavesItListed) {
    const QString listed = load();
    // Each damaged record is built from this copy, taken before the loop, so one round's damage
    // does not carry over into the next.
    const Value stored = storedEvent(sample::kEvent)->lf_JSONObject();
    // Two keys and two values make four rounds: either date is once null and once text that names
    // no day. The event must keep its place in the list each time.
    for (const char *key : {"start_date", "end_date"}) {
        for (const Value &damaged : {Value(nullptr), Value("9999-99-99 99:99:99")}) {
            Value::Object changed = stored.toObject();
            changed[key] = damaged;
            changed["name"] = "Damaged";
            services.answer({.path = kListingPath}, listingOf({changed}));
            EXPECT_EQ(load(), listed) << key << " " << damaged.toText().toStdString();
        }
    }
    services.clearFaults();
    EXPECT_EQ(load(), listed);
    // The name "Damaged" does not outlast the faults: the next true listing restores the one
    // stored at the start.
    EXPECT_EQ(storedEvent(sample::kEvent)->name, stored["name"].toText());
}

TEST_F(Directory, AnEventListedWithAnUnreadableNameTakesItsNewNameFromTheNextListing) {
    const QString listed = load();
    ASSERT_TRUE(waitForWorkers(30s));
    const auto name = [&] { return model->objectAtIndexPath(rowOf(sample::kEvent))->text; };
    const QString stored = name();
    int round = 0;
    // No value stands for a name left out.
    for (const std::optional<Value> &unreadable :
         {std::optional<Value>(""), std::optional<Value>(7), std::optional<Value>(), std::optional<Value>(nullptr)}) {
        SCOPED_TRACE(round);
        const QString renamed = u"Renamed %1"_s.arg(++round);
        services.changeEvent({{"name", renamed}});
        Value::Array results;
        for (Value result : services.send("GET", kListingPath).json["search_results"].toArray()) {
            Value::Object event = result["event"].toObject();
            if (event["oid"] == sample::kEvent) {
                event.remove(u"name"_s);
                // The name is removed first and put back only when there is a value, which keeps a
                // missing name apart from one that is null.
                if (unreadable)
                    event["name"] = *unreadable;
            }
            results.append(Value::Object{{"event", event}});
        }
        services.answer({.path = kListingPath}, *dataWithJsonObject(Value::Object{{"search_results", results}}));
        EXPECT_EQ(load(), listed);
        ASSERT_TRUE(waitForWorkers(30s));
        // The round was already counted up, so the third one expects "Renamed 2", the name that
        // the second round's true listing brought. The first round has no such name and falls back
        // to the stored one.
        EXPECT_EQ(name(), round == 1 ? stored : u"Renamed %1"_s.arg(round - 1));

        services.clearFaults();
        EXPECT_EQ(load(), listed);
        EXPECT_EQ(name(), renamed);
    }
}

// An event beside it that changed later would have moved the date from which the next listing asks past the record
// left out, and later listings, which bring only what changed since, would never bring that event again.
TEST_F(Directory, AnEventLeftOutOfAListingArrivesWithTheNextAlsoBesideALaterChange) {
    load();
    ASSERT_TRUE(waitForWorkers(30s));
    // An event that is not listed gives no value instead of a failure, which the case of a new
    // event needs.
    const auto name = [&](const QString &oid) -> MaybeText {
        const std::optional<IndexPath> row = model->indexPathForEventOid(oid);
        return row ? MaybeText(model->objectAtIndexPath(*row)->text) : std::nullopt;
    };
    using Damage = std::function<void(Value::Object &)>;
    const auto unreadableName = [](Value::Object &event) { event["name"] = 7; };
    const struct {
        const char *name;
        // Changes the event's record in the reply; the database case leaves the record whole and
        // relies on its trigger instead.
        Damage damage;
        // The stored event is deleted beforehand, so the listing would have to insert it rather
        // than update it.
        bool isNew = false;
        // SQL that makes the database refuse updates of this one event, while the event beside it
        // can still be written.
        const char *trigger = nullptr;
        // Nothing in the loop signs out again, so a case placed after this one would run signed in
        // as well.
        bool isSignedIn = false;
        bool isFull = false;
    } cases[] = {
        {.name = "a name that cannot be read", .damage = unreadableName},
        {.name = "no name", .damage = [](Value::Object &event) { event.remove(u"name"_s); }},
        {.name = "no end date", .damage = [](Value::Object &event) { event["end_date"] = nullptr; }},
        {.name = "a start date that cannot be read",
         .damage = [](Value::Object &event) { event["start_date"] = "9999-99-99 99:99:99"; }},
        {.name = "no oid", .damage = [](Value::Object &event) { event.remove(u"oid"_s); }},
        {.name = "a write that the database refuses",
         .damage = [](Value::Object &) {},
         .trigger = "CREATE TRIGGER refuse BEFORE UPDATE ON events WHEN NEW.oid = 'northlight' "
                    "BEGIN SELECT RAISE(ABORT, 'full'); END"},
        {.name = "a new event with an empty name",
         .damage = [](Value::Object &event) { event["name"] = ""; },
         .isNew = true},
        {.name = "a full listing asked for", .damage = unreadableName, .isFull = true},
        {.name = "beside a listing of previews", .damage = unreadableName, .isSignedIn = true},
    };
    const auto execute = [](const QString &sql) {
        ASSERT_TRUE(applicationDatabaseQueue().inDatabase([&](KVQDatabase &db) { return db.executeStatements(sql); }));
    };
    int round = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        if (test.isNew)
            ASSERT_TRUE(storedEvent(sample::kEvent)->deleteInDatabaseQueue(applicationDatabaseQueue()));
        if (test.isSignedIn)
            signInToApplication(sample::kOrganizer);
        if (test.isFull)
            KVQSettingsHelper::setValue("fullsync", "eventDirectorySyncType");
        // A new event has no earlier name, so after the damaged listing it must not be listed at
        // all.
        const MaybeText before = test.isNew ? MaybeText() : name(sample::kEvent);
        const QString renamed = u"Renamed %1"_s.arg(++round);
        services.changeEvent({{"name", renamed}});
        // This event stays intact and is changed second, so its date is the later one that could
        // carry the next request past the damaged record.
        services.changeEvent({{"name", renamed}}, sample::kPastEvent);
        Value::Array results;
        for (const Value &result : services.send("GET", kListingPath).json["search_results"].toArray()) {
            Value::Object event = result["event"].toObject();
            if (event["oid"] == sample::kEvent)
                test.damage(event);
            results.append(Value::Object{{"event", event}});
        }
        // Signed in, the listing of previews brings the same.
        services.answer({.path = kListingPath, .times = test.isSignedIn ? 2 : 1},
                        *dataWithJsonObject(Value::Object{{"search_results", results}}));
        // The trigger goes in after the set-up, so it can refuse nothing but what the load and its
        // workers write.
        if (test.trigger)
            execute(test.trigger);
        load();
        ASSERT_TRUE(waitForWorkers(30s));
        // Dropping it before the workers had finished could let a late write through; leaving it
        // in place would block the rename expected below.
        if (test.trigger)
            execute(u"DROP TRIGGER refuse"_s);
        // The intact event is taken in although its neighbour is left out, so one bad record does
        // not cost the others their changes.
        EXPECT_EQ(name(sample::kPastEvent), renamed);
        EXPECT_EQ(name(sample::kEvent), before);

        services.clearFaults();
        load();
        EXPECT_EQ(name(sample::kEvent), renamed);
        // A full listing that lost a record does not count as done: the next request again asks
        // for everything.
        if (test.isFull)
            EXPECT_FALSE(services.requests(kListingPath).last().query.contains("since"));
    }
}

TEST_F(Directory, AListingWhoseListsCannotBeReadKeepsTheStoredOnes) {
    load();
    const Event::Ptr installed = storedEvent(sample::kEvent);
    // Without this check the comparison at the end could pass with two empty lists.
    ASSERT_FALSE(installed->features.isEmpty());
    Value::Object changed = installed->lf_JSONObject().toObject();
    // A list holding a null cannot be read as feature names. The stored features stay, while the
    // new name in the same record is still taken.
    changed["features"] = Value::Array{Value()};
    changed["name"] = "Renamed";
    services.answer({.path = kListingPath}, listingOf({changed}));
    load();
    EXPECT_EQ(storedEvent(sample::kEvent)->name, "Renamed");
    EXPECT_EQ(storedEvent(sample::kEvent)->features, installed->features);
}

TEST_F(Directory, AnEventWithoutAnOidIsPassedOverAndTheRestListed) {
    const QString listed = load();
    for (const Value &oid : {Value(""), Value(), Value(7)}) {
        SCOPED_TRACE(oid.toText().toStdString());
        Value::Object nameless = storedEvent(sample::kEvent)->lf_JSONObject().toObject();
        nameless["oid"] = oid;
        nameless["name"] = "Nameless";
        // The reply is served twice, once for the load and once for the search.
        services.answer({.path = kListingPath, .times = 2}, listingOf({nameless}));
        EXPECT_EQ(load(), listed);
        // With the bars removed, the result is empty only if no section shows an event or today's
        // mark.
        EXPECT_EQ(search("Nameless").remove(u'|'), "");
        EXPECT_FALSE(Event::findInDatabaseQueue(applicationDatabaseQueue(), oid.toText()));
    }
}

TEST_F(Directory, WithNothingStoredAFailureOrAStrangeReplyShowsTheOfflineImage) {
    services.fail({.path = kListingPath});
    EXPECT_EQ(load(), "");
    // The reply is valid JSON but an array where the listing is an object, and it is treated just
    // like the refused request before it.
    services.answer({.path = kListingPath}, "[]");
    EXPECT_EQ(load(), "");
    EXPECT_THAT(calls, ElementsAre("error", "offline", "error", "offline"));
    EXPECT_TRUE(model->shouldShowFooterForSection(0));
}

TEST_F(Directory, BothKindsGroupEventsByTheDevicesDay) {
    // At this instant it is still 19:00 on 2 May in Los Angeles. "ending", whose last day is 2
    // May, is therefore current, and "next" on 3 May lies ahead, although UTC has already reached
    // that day.
    FakeClock clock(instant("2016-05-03T02:00:00Z"));
    clock.setDeviceZone("America/Los_Angeles");
    // The last two records, one without dates and one empty, must be passed over without
    // disturbing the four before them.
    const QByteArray listing =
        listingOf({record("over", "2016-04-30", "2016-05-01"), record("ending", "2016-05-01", "2016-05-02"),
                   record("forever", "2016-05-01", "9999-12-31"), record("next", "2016-05-03", "2016-05-03"),
                   Value::Object{{"oid", "undated"}}, Value::Object()});
    for (const bool isLightWeight : {false, true}) {
        setFeatureFlag("Event Directory Optimization", isLightWeight);
        // The flag is set before the model is made, because make() is where the kind of model is
        // chosen.
        model = KVQEventDirectoryBaseModel::make(*this);
        services.answer({}, listing);
        // An organiser's "no end" is a day like any other, brought to the last that the app counts to.
        EXPECT_EQ(load(), "over|ending forever|next");
        EXPECT_EQ(model->objectAtIndexPath({1, 0})->header, "Apr 30, 2016 - May 1, 2016");
        EXPECT_EQ(model->objectAtIndexPath({2, 1})->header, "May 1, 2016 - Jan 1, 2200");
        EXPECT_EQ(model->objectAtIndexPath({3, 0})->header, "May 3, 2016");
    }
}

TEST_F(Directory, MarksTodayWhenNothingIsCurrentAndKeepsASinglePastEventInSight) {
    const FakeClock clock(instant("2016-05-03T12:00:00Z"));
    Clock::setDeviceZone(QTimeZone::utc());
    services.answer({}, listingOf({record("a", "2016-04-01", "2016-04-02")}));
    // With nothing current, the middle section holds a row for today that has no event; its height
    // is fixed at 30, while an ordinary row names none.
    EXPECT_EQ(load(), "a|-|");
    EXPECT_EQ(model->objectAtIndexPath({2, 0})->header, "Today, May 3, 2016");
    EXPECT_EQ(model->heightForRow({2, 0}), 30);
    EXPECT_EQ(model->heightForRow({1, 0}), std::nullopt);
    // A single past event stays in sight; once a second one joins it below, the past events are
    // scrolled away.
    EXPECT_FALSE(position.hidesPastEvents);
    EXPECT_TRUE(model->shouldShowHeaderForSection(2));
    EXPECT_FALSE(model->shouldShowHeaderForSection(3));
    EXPECT_TRUE(model->shouldShowFooterForSection(3));

    services.answer({}, listingOf({record("b", "2016-03-01", "2016-03-02")}));
    // The first listing's event is still there, as a listing adds to what is stored, and the
    // earlier dates put "b" before "a".
    EXPECT_EQ(load(), "b a|-|");
    EXPECT_TRUE(position.hidesPastEvents);
    EXPECT_EQ(position.hint, 0);
}

TEST_F(Directory, RowsShowWhatATapWouldDo) {
    // An event that is not published shows as a preview to someone signed in, so the change is
    // made before the sign-in and the load.
    services.changeEvent({{"published", false}}, sample::kFutureEvent);
    signInToApplication(sample::kOrganizer);
    addEvent(sample::kPastEvent, {{"is_downloaded", 1}});
    load();
    const auto accessory = [&](const QString &oid) { return model->stateForRow(rowOf(oid)).accessory; };
    const auto status = [&](const QString &oid) { return model->objectAtIndexPath(rowOf(oid))->tertiaryText; };
    EXPECT_EQ(accessory(sample::kEvent), EventAccessory::Download);
    EXPECT_EQ(accessory(sample::kPastEvent), EventAccessory::Empty);
    EXPECT_EQ(accessory(sample::kFutureEvent), EventAccessory::Preview);
    EXPECT_EQ(status(sample::kFutureEvent), "Event is preview only");
    EXPECT_EQ(accessory(sample::kPrivateEvent), EventAccessory::Lock);
    EXPECT_EQ(status(sample::kPrivateEvent), "Event is password protected");

    KVQEventModuleManager::sharedInstance().setupAndEnqueueDownloadForEvent(storedEvent(sample::kEvent));
    EXPECT_EQ(accessory(sample::kEvent), std::nullopt);
    // While it unpacks, the event shows as not on the device yet.
    const auto module = KVQEventModuleManager::sharedInstance().moduleForEventOid(sample::kEvent);
    // The real status is kept and put back after the checks, so that the manager goes on with the
    // download as it left it.
    const ModuleStatus downloading = std::exchange(module->status, ModuleStatus::Unpacking);
    EXPECT_EQ(accessory(sample::kEvent), EventAccessory::Download);
    EXPECT_FALSE(model->stateForRow(rowOf(sample::kEvent)).isDownloaded);
    module->status = downloading;
    KVQEventModuleManager::sharedInstance().pauseAllDownloads();
    // In delete mode a downloaded event offers the trash, but a paused download still shows its
    // own state.
    model->setDeleteMode(true);
    EXPECT_EQ(accessory(sample::kEvent), EventAccessory::Pause);
    EXPECT_EQ(accessory(sample::kPastEvent), EventAccessory::Trash);

    addEvent(sample::kPrivateEvent, {{"is_downloaded", 1}});
    // The row has to be told to update before it reflects the stored event; once downloaded, the
    // event no longer says that it is password protected.
    model->updateItemAtIndexPath(rowOf(sample::kPrivateEvent));
    EXPECT_EQ(status(sample::kPrivateEvent), std::nullopt);
}

TEST_F(Directory, ASearchTakesOverFromALoadAndSavesNothing) {
    services.stall({.path = kListingPath});
    model->loadData();
    // The load must have reached the server before the search begins, or there would be nothing
    // for the search to take over from.
    ASSERT_TRUE(waitUntil([&] { return !services.requests(kListingPath).isEmpty(); }));
    // The blanks around the text are trimmed before it is sent, as the query checked next shows.
    EXPECT_EQ(search(" northlight "), "|northlight|");
    EXPECT_EQ(services.requests(kListingPath).last().query["search"], "northlight");
    // Neither the abandoned load nor the search result was written to the database.
    EXPECT_EQ(storedEvent(sample::kEvent), nullptr);
}

TEST_F(Directory, AFailedSearchStillFindsHiddenEventsOnTheDevice) {
    auto &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    addEvent(sample::kPrivateEvent, {{"name", "Secret Summit"}, {"is_hidden", true}, {"is_downloaded", 1}});
    EXPECT_EQ(search("nowhere"), "||");
    EXPECT_THAT(calls, ElementsAre("no results"));

    services.stop();
    // With the server gone, the search runs over the stored events: "summit" finds "Secret Summit"
    // without regard to case, although the event is hidden, and the alert still tells of the
    // failed connection.
    EXPECT_EQ(search("summit"), "|ember|");
    EXPECT_THAT(alerts.titles, ElementsAre("Connection Failure"));
}

TEST_F(Directory, TheLightWeightListingShowsLocksAndStoresNothing) {
    setFeatureFlag("Event Directory Optimization", true);
    model = KVQEventDirectoryBaseModel::make(*this);
    services.changeEvent({{"is_private", true}});
    load();
    EXPECT_EQ(model->objectAtIndexPath({2, 0})->tertiaryText, "Event is password protected");
    EXPECT_EQ(model->stateForRow({2, 0}).accessory, EventAccessory::Lock);
    EXPECT_EQ(model->stateForRow({1, 0}).accessory, EventAccessory::Download);
    // This kind of listing has rows without a stored event behind them, so asking for the event
    // gives null even where the row is shown.
    EXPECT_EQ(model->eventForIndexPath({2, 0}), nullptr);
    EXPECT_EQ(services.requests("/directory").last().query["window"], "surrounding");
}

TEST_F(Directory, TellsAWrongEventCodeFromAFailure) {
    const auto check = [&](const QString &code) {
        std::optional<std::pair<Value, MaybeError>> outcome;
        KVQCheckAccessHttpClient::checkAccessForEvent(
            *addEvent(sample::kPrivateEvent), code,
            [&](const Value &reply, const MaybeError &error) { outcome.emplace(reply, error); });
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value();
    };
    EXPECT_TRUE(check(sample::kPrivateEventCode).first.contains("event_secret"));
    // A wrong code gives neither a reply nor an error, which is how callers tell it from a failed
    // request. The signs in this code have a meaning in a query: unescaped, "&" would start
    // another parameter and "+" could be read as a blank.
    EXPECT_EQ(check("kindling&x=+ é"), std::pair(Value(), MaybeError()));
    EXPECT_EQ(services.requests("check_access").last().query["short_code"], "kindling&x=+ é");
    services.fail({});
    EXPECT_TRUE(check(sample::kPrivateEventCode).second);
}

// An accepted code gives the web address of the event's database and its secret. An answer without either, or whose
// address leads nowhere the app downloads from, opens nothing, and the event keeps what it had.
TEST_F(Directory, AnAccessAnswerWithoutAWebAddressOrASecretOpensNothing) {
    const Event::Ptr event = addEvent(sample::kPrivateEvent);
    const auto check = [&] {
        std::optional<Value> reply;
        KVQCheckAccessHttpClient::checkAccessForEvent(*event, sample::kPrivateEventCode,
                                                      [&](const Value &answer, const MaybeError &) { reply = answer; });
        EXPECT_TRUE(waitUntil([&] { return reply.has_value(); }));
        return reply.value_or(Value());
    };
    const Value::Object accepted = check().toObject();
    ASSERT_TRUE(accepted.contains(u"event_secret"_s));
    const QString url = accepted.value(u"database_url"_s).toText();
    // Each entry spoils one field of an accepted answer and leaves the other valid, so a refusal
    // can be traced to that field.
    const std::pair<const char *, Value> odd[] = {
        {"database_url", u""_s},
        {"database_url", u"no address"_s},
        {"database_url", u"/databases/x.zip"_s},
        {"database_url", u"file:///tmp/x.zip"_s},
        {"database_url", u"ftp://127.0.0.1/x.zip"_s},
        {"database_url", 7},
        {"event_secret", u""_s},
        {"event_secret", Value()},
    };
    for (const auto &[field, value] : odd) {
        Value::Object changed = accepted;
        changed.insert(QString::fromLatin1(field), value);
        services.answer({.path = u"/check_access"_s}, *dataWithJsonObject(changed));
        EXPECT_EQ(check(), Value()) << field << " " << value.description().toStdString();
    }
    // With the altered answers used up, the true one is accepted again with the same address.
    EXPECT_EQ(check().toObject().value(u"database_url"_s).toText(), url);
}

// A route that names the event says whether it cannot be had, as only it knows whether the user is still where it came
// from; the client tells nobody.
TEST_F(Directory, FetchesOneEventOrNoneWithoutSayingSo) {
    auto &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    KVQEventDirectoryHttpClient client;
    Event::List fetched;
    const auto collect = [&](const Event::Ptr &event) { fetched.append(event); };
    for (const QString &oid : {sample::kEvent, u"unknown"_s}) {
        const auto before = fetched.size();
        client.fetchEventWithOid(oid, guarded(Owner::forever().onMainThread(), collect));
        // The count is watched rather than the event, because an unknown oid is also answered,
        // with null.
        ASSERT_TRUE(waitUntil([&] { return fetched.size() > before; }));
    }
    // An alert still waiting on the main queue would otherwise appear after the check and go
    // unnoticed.
    drainMainQueue();
    EXPECT_THAT(fetched, ElementsAre(testing::NotNull(), nullptr));
    EXPECT_THAT(alerts.titles, ElementsAre());
}

TEST_F(Directory, RefreshesDownloadedEventsAndPreviewsOnlyForTheSignedIn) {
    const KVQEventDetailsWrapper wrapper(addEvent(sample::kEvent, {{"is_downloaded", 1}, {"name", "Old"}}));
    // Downloaded but not published: signed out, this event is not asked for, and the one below is
    // not either, as it is not on the device.
    addEvent(sample::kFutureEvent, {{"is_downloaded", 1}, {"published", false}});
    addEvent(sample::kPastEvent);
    runOperations(KVQEventDirectorySyncOperation::operations());
    EXPECT_THAT(services.requestLines(), ElementsAre("GET /client/v3/events/northlight"));
    EXPECT_EQ(wrapper.event()->name, services.eventRecord()["name"].asText());
    EXPECT_EQ(storedEvent(sample::kEvent)->isDownloaded, true);

    signInToApplication(sample::kOrganizer);
    // One event's refresh fails, and the preview must still be refreshed, now with the user's
    // token.
    services.fail({.path = "events/northlight"});
    runOperations(KVQEventDirectorySyncOperation::operations());
    EXPECT_TRUE(services.requests("events/canopy").last().query.contains("access_token"));
    EXPECT_EQ(storedEvent(sample::kFutureEvent)->published, true);

    const NoticeRecorder updates{kEventUpdatedNotification};
    // The held archive keeps a download open during the last sync, which must then post no update
    // notice.
    services.stall({.path = "/databases/"});
    KVQEventModuleManager::sharedInstance().setupAndEnqueueDownloadForEvent(storedEvent(sample::kPastEvent));
    runOperations(KVQEventDirectorySyncOperation::operations());
    EXPECT_EQ(updates.count(), 0);
}

// Every row of an event follows its refresh, also with others of it gone; a row of another event keeps its own.
TEST_F(Directory, EachRowOfARefreshedEventFollowsIt) {
    const Event::Ptr event = addEvent(sample::kEvent, {{"name", "Old"}});
    const Event::Ptr other = addEvent(sample::kPastEvent);
    const KVQEventDetailsWrapper first(event), otherRow(other);
    // Held in an optional so that it can be destroyed between the others: losing one listener must
    // not cut off those registered before or after it.
    std::optional<KVQEventDetailsWrapper> gone(std::in_place, event);
    const KVQEventDetailsWrapper second(event);
    gone.reset();
    const Event::Ptr refreshed = addEvent(sample::kEvent, {{"name", "New"}});
    notifications().post(kEventUpdatedNotification, {{"event", refreshed}});
    // The comparison is by pointer: the rows take over the very object that was posted, not a copy
    // of its values.
    ASSERT_TRUE(waitUntil([&] { return first.event() == refreshed; }));
    EXPECT_EQ(second.event(), refreshed);
    EXPECT_EQ(otherRow.event(), other);
}

TEST_F(Directory, RefreshesTheOpenEventInPlace) {
    const Event::Ptr event = addEvent(sample::kEvent, {{"is_downloaded", 1}});
    // With no event selected, this sync has nothing to refresh and sends no request.
    runOperations(KVQEventSyncOperation::operations());
    EXPECT_THAT(services.requestLines(), testing::IsEmpty());

    Event::setSelectedEvent(event);
    services.changeEvent({{"features", QStringList{"polls"}}});
    runOperations(KVQEventSyncOperation::operations());
    // The feature shows through the pointer held since before the sync, so the open event was
    // changed in place and not replaced.
    EXPECT_TRUE(event->pollingEnabled());
}

} // namespace
} // namespace qh::test

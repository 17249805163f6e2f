/*
 * Runs the up-sync and the down-sync of a user's own data against the fixture's services, then
 * compares the event's database, the rows on the service and the requests, notices and reports in
 * between. Edits made through the helpers leave rows marked as the client's; an up-sync sends
 * these, while a down-sync merges the service's aggregate and moves the basis from which the next
 * one asks. Faults, stalls and altered answers have to be set up before the sync they are meant
 * for. The last test plays random edits on two databases of one user until both agree with the
 * service.
 */
#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/schedule/Activity.h"
#include "model/schedule/KVQMyScheduleInvitation.h"
#include "model/schedule/ScheduleItem.h"
#include "model/schedule/ScheduleItemInvitee.h"
#include "model/user_data/Bookmark.h"
#include "model/user_data/Rating.h"
#include "model/user_data/TesselItem.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "sync/user_data/KVQUpSyncOperation.h"
#include "sync/user_data/LFUserAggregateSyncController.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace qh::test {
namespace {

const QString kUploads = u"/client/v3/user/events/northlight/"_s;
const QString kSessions = u"activities"_s;

class UserDataSync : public testing::Test, public SampleEvent {
protected:
    // False means that the operation holds an error, even if some tables went up: a refused rating
    // gives false although the note before it has arrived.
    bool upSync() {
        const auto operation = std::make_shared<KVQUpSyncOperation>();
        runOperations({operation});
        return !operation->syncError();
    }
    bool downSync() {
        const auto operation = std::make_shared<KVQSyncDownUserAggregateOperation>();
        runOperations({operation});
        return !operation->didFail();
    }
    /// Runs `meanwhile` when the services have acted on a request of the sync, and before their reply arrives.
    void interrupt(const BackgroundOperations &sync, const QString &path, const Job &meanwhile) {
        // Earlier requests are forgotten first, or one for the same path would end the wait below
        // before this sync has sent anything.
        services.clearRequests();
        services.stall({.path = path});
        // Starts just the first operation of the list. The queue is a temporary, so the end is
        // read from the operation itself, which the caller's list keeps alive.
        OperationQueue().addOperation(sync[0]);
        // A failed ASSERT leaves this helper alone; the test that called it carries on with its
        // own checks.
        ASSERT_TRUE(waitUntil([&] { return !services.requests(path).isEmpty(); }));
        meanwhile();
        services.release();
        ASSERT_TRUE(waitUntil([&] { return sync[0]->isFinished(); }));
    }

    void setBookmark(const QString &session, bool isSet = true) {
        database.inDatabase([&](KVQDatabase &db) {
            (isSet ? Bookmark::addBookmarkWithTableName : Bookmark::removeBookmarkWithTableName)(kSessions, session,
                                                                                                 db);
        });
    }
    void setScheduled(const QString &session, bool isSet = true) {
        const auto activity = Activity::findInDatabaseQueue(database, session);
        isSet ? activity->addToScheduleInDatabaseQueue(database)
              : activity->removeFromScheduleInDatabaseQueue(database);
    }
    void rate(const QString &session, int stars) {
        database.inDatabase([&](KVQDatabase &db) { Rating::saveRatingWithTableName(kSessions, session, stars, db); });
    }
    void writeNote(const QString &session, const QString &text) {
        // Looks for the session's note first, so that a second call edits the same row. An edit of
        // a note the service has goes up as a PUT, a new note as a POST.
        auto note = TesselItem::fetchTesselItemWithShareType(kTesselItemShareTypeNote, kSessions, session);
        if (!note)
            note = TesselItem::newObjectWithDictionary({{"shareType", kTesselItemShareTypeNote},
                                                        {"entityTableName", kSessions},
                                                        {"entityRecordOid", session}});
        note->message = text;
        // Marks the row as changed on the device, which is how the next up-sync knows to send it.
        note->updatedBy = kUpdatedByClient;
        note->saveInDatabaseQueue(database);
    }
    void invite() {
        // Goes straight into the tables, with "C" as the mark of a client's change. The invitee is
        // posted under the oid of its item, so the item has to go up first.
        insert("schedule_items", {{"oid", "lunch"}, {"name", "Lunch"}, {"updated_by", "C"}});
        insert("schedule_item_invitees",
               {{"oid", "guest"}, {"schedule_item_oid", "lunch"}, {"ident", "jonas"}, {"updated_by", "C"}});
    }

    /// The requests since the last call, with their paths cut short.
    QStringList sent() {
        QStringList lines = services.requestLines(kUploads).replaceInStrings(kUploads, QString());
        // Tests also call this just to discard the lines of their preparations.
        services.clearRequests();
        return lines;
    }
    QStringList onService(const QString &collection, const QString &key) const {
        QStringList values;
        for (const Value &row : services.userRows(collection))
            values.append(row[key].toText());
        // Sorted, as the checks are about which values exist and not about the order in which the
        // service lists them.
        values.sort();
        return values;
    }
};

TEST_F(UserDataSync, TablesGoUpInOrderAndOnlyOnce) {
    rate("talk-1", 2);
    ASSERT_TRUE(upSync());
    // Read before the second rating, which replaces this row by one with another oid; the old oid
    // is needed for the expected DELETE.
    const QString formerRating = column("SELECT oid FROM ratings").value(0);
    sent();

    rate("talk-1", 5);
    writeNote("talk-1", "Good");
    invite();
    setBookmark("talk-1");
    const NoticeRecorder finished{kKVQDownSyncFinished};
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    ASSERT_TRUE(upSync());

    // The item precedes its invitee, whose path contains the item's oid. Deletions come last, so
    // the new rating is posted before the former one is deleted.
    EXPECT_EQ(sent(),
              QStringList({"POST bookmarks", "POST schedule_items", "POST schedule_items/lunch/schedule_item_invitees",
                           "POST notes", "POST ratings", "DELETE ratings/" + formerRating}));
    // Six kinds have something to send and give one notice each, and below two reports each,
    // twelve in all. The notice bears a down-sync's name but is counted here during an up-sync.
    EXPECT_EQ(finished.count(), 6);
    QStringList transactions;
    for (const char *name :
         {"inserts_updates_bookmark", "inserts_updates_scheduleitem", "inserts_updates_scheduleiteminvitee",
          "inserts_updates_tesselitem", "inserts_updates_rating", "deletes_deleteditem"}) {
        for (const char *end : {" started", " completed"})
            transactions.append(u"user_aggregate_upsync_"_s + name + end);
    }
    EXPECT_EQ(telemetry.reportNames("transactions"), transactions);
    EXPECT_EQ(onService("ratings", "value"), QStringList{"5"});
    EXPECT_TRUE(KVQSyncHelper::fetchSyncEventSetting(kLastUpSyncDateSetting));
    // No row is left marked as pending, so a further sync sends no request.
    ASSERT_TRUE(upSync());
    EXPECT_EQ(sent(), QStringList());
}

TEST_F(UserDataSync, BlockedUserSendsNoInviteesOrRatingsAndSignedOutUserNothing) {
    signIn(sample::kBlockedUser);
    invite();
    rate("talk-1", 1);
    upSync();
    EXPECT_EQ(sent(), QStringList{"POST schedule_items"});

    // Without a token neither direction sends a request. The last check asks for the request lines
    // without a prefix, so it covers the aggregate as well as the uploads.
    user()->setAccessToken({});
    upSync();
    EXPECT_FALSE(downSync());
    EXPECT_EQ(services.requestLines(), QStringList());
}

TEST_F(UserDataSync, ParentSessionGoesUpAndAwayWithItsParts) {
    const QString token = *user()->accessToken();
    setScheduled(sample::kParentSession);
    ASSERT_TRUE(upSync());
    // Adding the parent adds its three parts too, so one call gives four rows on the service.
    EXPECT_EQ(onService("schedule_items", "activity_oid"),
              QStringList({"workshop-2", "workshop-2-1", "workshop-2-2", "workshop-2-3"}));
    // A POST carries the token in its body, a DELETE in its query, as checked further down.
    EXPECT_EQ(services.requests().value(0).body["access_token"], token);

    services.deleteUserRow("schedule_items", onService("schedule_items", "oid").value(0)); // Its DELETE gets a 404.
    services.clearRequests();
    setScheduled(sample::kParentSession, false);
    // A 404 for a DELETE counts as done, since the row is gone either way. Otherwise the sync
    // would fail here and the entry would stay in deleted_items.
    ASSERT_TRUE(upSync());
    EXPECT_EQ(services.requests().value(0).query["access_token"], token);
    EXPECT_EQ(onService("schedule_items", "oid"), QStringList());
    EXPECT_EQ(column("SELECT oid FROM deleted_items"), QStringList());
}

TEST_F(UserDataSync, FailedUpdateHoldsBackItsTablesInsertsButNotLaterTables) {
    // As the clock stands still, a test for "edited later than the last sync" would miss the edit.
    const FakeClock clock; // The edit falls into the very millisecond of the last sync.
    writeNote("talk-1", "Draft");
    // The note arrives while the rating fails, which leaves the second sync a note to update and a
    // rating that is still pending.
    services.fail({.path = "ratings"});
    rate("talk-1", 3);
    EXPECT_FALSE(upSync());
    sent();

    writeNote("talk-1", "Final");
    writeNote("talk-2", "New");
    services.fail({.method = "PUT"});
    const NoticeRecorder finished{kKVQDownSyncFinished};
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    EXPECT_FALSE(upSync());
    const QStringList transactions = telemetry.reportNames("transactions");
    // Two tables with a start and an end each; tables with nothing to send report nothing.
    ASSERT_EQ(transactions.size(), 4);
    EXPECT_EQ(transactions[0], "user_aggregate_upsync_inserts_updates_tesselitem started");
    EXPECT_TRUE(transactions[1].startsWith("user_aggregate_upsync_inserts_updates_tesselitem failed: Request failed"))
        << transactions[1].toStdString();
    EXPECT_EQ(transactions[3], "user_aggregate_upsync_inserts_updates_rating completed");
    // There is no "POST notes": after the failed PUT of "Final" the insert of "New" is not tried,
    // yet the ratings behind it go up.
    EXPECT_EQ(sent(), QStringList({"PUT notes/" + onService("notes", "oid").value(0), "POST ratings"}));
    // The notes' notice names the note that failed and the one that was held back.
    const auto notesIn = [&](const QString &key) {
        QStringList messages;
        for (const Notice &notice : finished.notices()) {
            // The notices carry boxed objects of several kinds. The cast gives null for one that
            // is no TesselItem, such as a rating, and it is passed over.
            for (const Value &boxed : notice.userInfo.value(key).toArray()) {
                if (const auto *note =
                        dynamic_cast<const TesselItem *>(boxed.object<LFUserAggregateDataObject>().get()))
                    messages.append(note->message.value_or(QString()));
            }
        }
        return messages;
    };
    EXPECT_EQ(notesIn(kUpSyncFailedObjectsKey), QStringList{"Final"});
    EXPECT_EQ(notesIn(kUpSyncUntriedObjectsKey), QStringList{"New"});
    EXPECT_EQ(notesIn(kUpSyncSucceededObjectsKey), QStringList());
    // Neither sync so far went through completely, so no date may have been stored.
    EXPECT_FALSE(KVQSyncHelper::fetchSyncEventSetting(kLastUpSyncDateSetting));

    EXPECT_TRUE(upSync());
    EXPECT_EQ(onService("notes", "note"), QStringList({"Final", "New"}));
}

// The service's answer to an upload gives the row as it keeps it; one that gives it no oid must not leave it under "".
TEST_F(UserDataSync, AnAnswerWithAnEmptyOidKeepsTheRowsOwn) {
    // The empty oid comes once in a row wrapped in the name of its kind and once among fields at
    // the top level.
    for (const char *answer : {R"({"bookmark": {"oid": ""}})", R"({"oid": "", "entity_record_oid": "talk-1"})"}) {
        SCOPED_TRACE(answer);
        // Clears away the bookmark of the round before, so that each round uploads a fresh row; in
        // the first there is nothing to remove.
        setBookmark("talk-1", false);
        ASSERT_TRUE(upSync());
        setBookmark("talk-1");
        const QStringList own = column("SELECT oid FROM bookmarks");
        ASSERT_EQ(own.size(), 1);
        services.answer({.path = "bookmarks", .method = "POST"}, answer);
        EXPECT_TRUE(upSync());
        EXPECT_EQ(column("SELECT oid FROM bookmarks"), own);
    }
}

TEST_F(UserDataSync, AShareForTheEventsFeedIsPublishedThereAndOneForElsewhereIsNot) {
    for (const auto &[text, network] : {std::pair{u"Hello, feed"_s, kTesselItemSocialNetworkKeyTessel},
                                        std::pair{u"Hello, elsewhere"_s, kTesselItemSocialNetworkKeyTwitter}}) {
        const auto share = TesselItem::newObjectWithDictionary({{"shareType", "text"}, {"message", text}});
        share->selectedSocialNetworks = {network};
        share->updatedBy = kUpdatedByClient;
        share->saveInDatabaseQueue(database);
    }
    ASSERT_TRUE(upSync());
    EXPECT_EQ(onService("shares", "body"), QStringList({"Hello, elsewhere", "Hello, feed"}));
    const Value::Array posts = services.send(u"GET"_s, u"/social/events/northlight/feed/all"_s).json["items"].toArray();
    ASSERT_GE(posts.size(), 2);
    EXPECT_EQ(posts[0]["object"]["content"], "Hello, feed");
    EXPECT_EQ(posts[0]["actor"]["ident"], "maya");
    // Had both shares been published, they would fill the two newest places. The first is taken by
    // the feed's own share, so the other would be found here.
    EXPECT_NE(posts[1]["object"]["content"], "Hello, elsewhere");
}

TEST_F(UserDataSync, EditAndDeletionDuringAnUploadSurviveIt) {
    writeNote("talk-1", "Draft");
    // The late reply answers the upload of "Draft". If it marked the row as the server's, "Final"
    // would pass for sent and never go up, so the row has to keep both its text and the client's
    // mark.
    interrupt(KVQUpSyncOperation::operations(), "notes", [&] { writeNote("talk-1", "Final"); });
    EXPECT_EQ(column("SELECT message || updated_by FROM tessel_items"), QStringList{"FinalC"});
    ASSERT_TRUE(upSync());
    EXPECT_EQ(onService("notes", "note"), QStringList{"Final"});

    setBookmark("talk-1");
    // The service has the bookmark by the time it is removed here. No second sync follows:
    // deletions go last, so the same operation still finds this one and sends it.
    interrupt(KVQUpSyncOperation::operations(), "bookmarks", [&] { setBookmark("talk-1", false); });
    EXPECT_EQ(column("SELECT oid FROM bookmarks"), QStringList());
    EXPECT_EQ(onService("bookmarks", "oid"), QStringList());
}

TEST_F(UserDataSync, RepliesThatOutliveASignOutLeaveNoRows) {
    setBookmark("talk-1");
    // The reply that arrives after the logout must neither bring the row back nor leave an entry
    // in deleted_items.
    interrupt(KVQUpSyncOperation::operations(), "bookmarks", [&] { user()->logout(); });
    EXPECT_EQ(column("SELECT oid FROM bookmarks UNION SELECT oid FROM deleted_items"), QStringList());

    signIn();
    // The service kept the bookmark from the upload above, so this aggregate has a row to deliver.
    interrupt(KVQSyncDownUserAggregateOperation::operations(), "aggregate", [&] { user()->logout(); });
    EXPECT_EQ(column("SELECT oid FROM bookmarks"), QStringList());
}

TEST_F(UserDataSync, DownSyncStoresEveryKindThenAsksForChangesSinceTheNewest) {
    services.putUserRow("bookmarks", {{"oid", "b1"}, {"entity_type", "Activity"}, {"entity_oid", "talk-1"}});
    services.putUserRow("ratings", {{"activity_oid", "talk-1"}, {"value", 4}});
    services.putUserRow("checkins", {{"activity_oid", "talk-1"}});
    // The item is another user's and concerns Maya through the invitation put next. That
    // invitation is the last row put, so its time is the newest.
    services.putUserRow("schedule_items", {{"oid", "lunch"}, {"activity_name", "Lunch"}}, sample::kPatron);
    const QString newest =
        services
            .putUserRow("schedule_item_invitees", {{"schedule_item_oid", "lunch"}, {"ident", "maya"}},
                        sample::kPatron)["updated_at"]
            .toText();
    const NoticeRecorder recorder{kKVQSyncDownUserAggregateOperationDidSyncScheduleItemsNotification,
                                  kKVQSyncDownUserAggregateOperationDidSyncBookmarksNotification,
                                  kKVQUserAggregateReloaded};
    ASSERT_TRUE(downSync());
    // Session, stars and the server's mark in one string: "talk-1", 4 and "S".
    EXPECT_EQ(column("SELECT entity_record_oid || rating || updated_by FROM ratings"), QStringList{"talk-14S"});
    EXPECT_EQ(column("SELECT share_type FROM tessel_items"), QStringList{"checkin"});
    // The invitation came without a state and is stored as pending. The join has no condition, so
    // a single result also proves that each of the two tables holds one row.
    EXPECT_EQ(column("SELECT name || state FROM schedule_items, schedule_item_invitees"), QStringList{"Lunchpending"});
    ASSERT_EQ(recorder.count(), 3);
    EXPECT_EQ(recorder.notices()[1].userInfo[kSyncedItemsKey].toArray().value(0).object<Bookmark>()->oid, "b1");

    services.deleteUserRow("bookmarks", "b1");
    ASSERT_TRUE(downSync());
    // A removal that comes from the service leaves no entry in deleted_items, from where it would
    // be sent back as a deletion.
    EXPECT_EQ(column("SELECT oid FROM bookmarks UNION SELECT oid FROM deleted_items"), QStringList());
    EXPECT_EQ(recorder.count(), 5);
    const auto requests = services.requests("aggregate");
    EXPECT_FALSE(requests[0].query.contains("since"));
    // The basis is the newest time cut to whole seconds: 12:30:05.678 is sent as 12:30:05, with T
    // and Z added. As this rounds down, a change later in the same second is asked for again
    // rather than missed.
    EXPECT_EQ(requests[1].query["since"], newest.left(19).replace(u' ', u'T') + u'Z');
}

// The answer's own date bounds the item's, unless it is itself far ahead of the device's clock.
TEST_F(UserDataSync, AnItemDatedFarAheadHoldsBackNoLaterChange) {
    int round = 0;
    // In the first round the answer's date is earlier than the item's and can bound it. In the
    // second the answer is dated June 2099, after the item's January, so the device's clock has to
    // do it.
    for (const std::optional<QDateTime> &answered :
         {std::optional<QDateTime>(), std::optional(instant("2099-06-01T00:00:00Z"))}) {
        SCOPED_TRACE(answered ? "answered in 2099" : "answered now");
        const QString lunch = u"lunch-%1"_s.arg(++round), bookmark = u"b%1"_s.arg(round);
        services.putUserRow("schedule_items", {{"oid", lunch}, {"activity_name", "Lunch"}});
        const QString path = u"/client/v3/user/event/northlight/aggregate?access_token="_s + *user()->accessToken();
        Value::Object answer = services.send("GET", path).json.toObject();
        Value::Object aggregate = answer["aggregate"].toObject();
        Value::Array items;
        for (const Value &each : aggregate["schedule_items"].toArray()) {
            // Each level is taken out as a copy, so a changed one has to be put back into the
            // level above it, here and below.
            Value::Object item = each.toObject();
            Value::Object fields = item["schedule_item"].toObject();
            fields["updated_at"] = "2099-01-01 00:00:00.000";
            item["schedule_item"] = fields;
            items.append(item);
        }
        aggregate["schedule_items"] = items;
        answer["aggregate"] = aggregate;
        if (answered)
            services.redate({.path = "aggregate"}, *answered, *dataWithJsonObject(answer));
        else
            services.answer({.path = "aggregate"}, *dataWithJsonObject(answer));
        ASSERT_TRUE(downSync());
        ASSERT_TRUE(column("SELECT oid FROM schedule_items").contains(lunch));

        // Past the allowance for a device clock that lags.
        services.advanceClock(600);
        // This row is newer than the last sync. It arrives if the next request asks from a time
        // before it, which a basis in 2099 would not do.
        services.putUserRow("bookmarks", {{"oid", bookmark}, {"entity_type", "Activity"}, {"entity_oid", "talk-1"}});
        ASSERT_TRUE(downSync());
        EXPECT_TRUE(column("SELECT oid FROM bookmarks").contains(bookmark));
        EXPECT_FALSE(services.requests("aggregate").last().query["since"].toText().startsWith("2099"));
    }
}

// A kind whose rows come in another shape would read as none, while a newer row of another kind moved the basis past
// them for good.
TEST_F(UserDataSync, AKindInAnotherShapeKeepsTheBasisUntilItsRowsArrive) {
    const auto since = [] { return KVQSettingsHelper::settingValueForName("lastUserAggregateDownSyncUTC"); };
    // Both shapes hold the right rows, but not as a plain list of objects: one puts the list under
    // a key of an object, the other makes it the one element of another list.
    const struct {
        const char *name;
        std::function<Value(const Value::Array &)> shape;
    } cases[] = {
        {"one level down",
         [](const Value::Array &rows) {
             return Value::Object{{"data", rows}};
         }},
        {"a list inside the list", [](const Value::Array &rows) { return Value::Array{Value(rows)}; }},
    };
    int round = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString bookmark = u"b%1"_s.arg(++round);
        services.putUserRow("bookmarks", {{"oid", bookmark}, {"entity_type", "Activity"}, {"entity_oid", "talk-1"}});
        // The rating keeps its usual shape and is put after the bookmark, so its time could move
        // the basis past the unread row. Its value follows the round, so that storing it would
        // show below.
        services.putUserRow("ratings", {{"activity_oid", "talk-1"}, {"value", round}});
        const QString path = u"/client/v3/user/event/northlight/aggregate?access_token="_s + *user()->accessToken();
        Value::Object answer = services.send("GET", path).json.toObject();
        Value::Object aggregate = answer["aggregate"].toObject();
        // With no rows in it, the altered answer would prove nothing.
        ASSERT_FALSE(aggregate["bookmarks"].toArray().isEmpty());
        aggregate["bookmarks"] = test.shape(aggregate["bookmarks"].toArray());
        answer["aggregate"] = aggregate;
        const MaybeText before = since();
        const QStringList stored = column("SELECT oid || rating FROM ratings");
        services.answer({.path = "aggregate"}, *dataWithJsonObject(answer));

        // One kind in a wrong shape fails the whole answer: the basis stays, and the well-formed
        // rating is not stored either.
        EXPECT_FALSE(downSync());
        EXPECT_EQ(since(), before);
        EXPECT_EQ(column("SELECT oid || rating FROM ratings"), stored);

        // Drops what is held in memory, so that the next sync starts from what the database says.
        // It gets the service's own answer again.
        LFDataObjectManagedContextManager::clearCachedContextForEvent(oid);
        KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
        ASSERT_TRUE(downSync());
        EXPECT_TRUE(column("SELECT oid FROM bookmarks").contains(bookmark));
    }
}

// A bookmark that names no session is no reason to unmark the one it would replace.
TEST_F(UserDataSync, ABookmarkWithoutItsSessionChangesNothingStored) {
    services.putUserRow("bookmarks", {{"oid", "b1"}, {"entity_type", "Activity"}, {"entity_oid", "talk-1"}});
    ASSERT_TRUE(downSync());
    const QString path = u"/client/v3/user/event/northlight/aggregate?access_token="_s + *user()->accessToken();
    const Value::Object answer = services.send("GET", path).json.toObject();
    // Four ways to name no session: the field is missing, null, an empty text or a number. The
    // outer optional tells a missing field from one that is there but null.
    for (const std::optional<Value> &entity : {std::optional<Value>(), std::optional<Value>(Value()),
                                               std::optional<Value>(Value(u""_s)), std::optional<Value>(Value(7))}) {
        Value::Object odd = answer, aggregate = odd["aggregate"].toObject(),
                      row = aggregate["bookmarks"].toArray().value(0).toObject(), fields = row["bookmark"].toObject();
        fields.remove(u"entity_oid"_s);
        if (entity)
            fields.insert(u"entity_oid"_s, *entity);
        row["bookmark"] = fields;
        aggregate["bookmarks"] = Value::Array{row};
        odd["aggregate"] = aggregate;
        services.answer({.path = "aggregate"}, *dataWithJsonObject(odd));
        const LogRecorder log;
        // Unlike a list in a wrong shape, a single odd row does not fail the sync; it is passed
        // over with a line in the log.
        ASSERT_TRUE(downSync());
        EXPECT_EQ(column("SELECT oid || entity_record_oid FROM bookmarks"), QStringList{"b1talk-1"});
        EXPECT_TRUE(log.contains("names no entity")) << log.text().toStdString();
    }
}

// The service reports the removal that the device made and sent itself; the entry is gone already, which is no fault.
TEST_F(UserDataSync, AnOwnRemovalComesBackOnceAndQuietly) {
    setScheduled("talk-2");
    ASSERT_TRUE(upSync());
    setScheduled("talk-2", false);
    ASSERT_TRUE(upSync());
    ASSERT_EQ(onService("schedule_items", "oid"), QStringList());

    const LogRecorder log;
    services.clearRequests();
    // The first down-sync meets the removal with no local row left to delete. The second has to
    // ask with a basis, which shows that the first one counted although it stored no row.
    ASSERT_TRUE(downSync());
    ASSERT_TRUE(downSync());
    EXPECT_FALSE(log.contains("couldn't delete")) << log.text().toStdString();
    const auto requests = services.requests("aggregate");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[1].query.contains("since"));
    EXPECT_EQ(column("SELECT oid FROM schedule_items UNION SELECT oid FROM deleted_items"), QStringList());
}

TEST_F(UserDataSync, DownSyncRespectsPendingChangesAndKeepsOneEntryPerSession) {
    writeNote("talk-1", "Draft");
    setBookmark("talk-1");
    ASSERT_TRUE(upSync());
    writeNote("talk-1", "Final");
    setBookmark("talk-1", false);
    setScheduled("talk-2");
    // The service knows talk-2 under another oid than the local entry, which has not been sent
    // yet.
    services.putUserRow("schedule_items", {{"oid", "theirs"}, {"activity_oid", "talk-2"}});

    // Runs while the local changes are pending. The service still has "Draft" and the bookmark,
    // and neither may undo the newer local state.
    ASSERT_TRUE(downSync());
    EXPECT_EQ(column("SELECT message FROM tessel_items"), QStringList{"Final"});
    EXPECT_EQ(column("SELECT oid FROM bookmarks"), QStringList());
    // The service's entry replaces the local one for the same session. As the local one was never
    // sent, it leaves no deletion behind, and deleted_items has just the bookmark's.
    EXPECT_EQ(column("SELECT oid FROM schedule_items"), QStringList{"theirs"});
    EXPECT_EQ(column("SELECT entity_table_name FROM deleted_items"), QStringList{"Bookmark"});
}

// The planner's appointment comes without organizer, and stays so: it is in Maya's agenda, and no invitation to answer.
TEST_F(UserDataSync, AnAppointmentWithoutOrganizerIsNoPendingInvitation) {
    services.putUserRow("schedule_items", {{"oid", "briefing"}, {"activity_name", "Briefing"}, {"organizer", Value()}});
    services.putUserRow("schedule_item_invitees",
                        {{"schedule_item_oid", "briefing"}, {"ident", sample::kAttendee}, {"state", "pending"}});
    ASSERT_TRUE(downSync());
    // The organizer stays null instead of being filled in, and the 0 says that the item can't be
    // edited.
    EXPECT_EQ(column("SELECT ifnull(organizer, 'none') || is_editable FROM schedule_items"), QStringList{"none0"});
    EXPECT_EQ(KVQMyScheduleInvitation::numberOfPendingInvitations(sample::kAttendee), 0);
    const auto invitation = KVQMyScheduleInvitation::invitationForIdent(sample::kAttendee, u"briefing"_s);
    ASSERT_TRUE(invitation);
    EXPECT_TRUE(invitation->plannerCreated());
}

TEST_F(UserDataSync, RowThatCannotBeSavedIsAskedForAgain) {
    services.putUserRow("notes", {{"note", "Older"}});
    // Put after the note and saved without trouble: if its time became the basis, the refused note
    // would not be asked for again.
    services.putUserRow("schedule_items", {{"activity_oid", "talk-1"}});
    // Makes SQLite refuse each insert into tessel_items, while the other tables still take their
    // rows.
    execute(database, "CREATE TRIGGER refuse BEFORE INSERT ON tessel_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_FALSE(downSync());
    EXPECT_FALSE(KVQSyncHelper::getLastSuccessfulSyncTimestampForSync(kSyncUserAggregateTimestamp, oid));

    execute(database, "DROP TRIGGER refuse");
    EXPECT_TRUE(downSync());
    EXPECT_EQ(column("SELECT message FROM tessel_items"), QStringList{"Older"});
    EXPECT_TRUE(KVQSyncHelper::getLastSuccessfulSyncTimestampForSync(kSyncUserAggregateTimestamp, oid));
}

TEST_F(UserDataSync, RefusalOrChangedDigestAsksForTheProfile) {
    struct Runner : ProcessRunner {
        // Records the identifiers in the order in which they are asked for, and starts nothing.
        void runProcess(const QString &identifier) override { asked.append(identifier); }
        QStringList asked;
    };
    const auto &runner = installPort<ProcessRunner, Runner>();
    const NoticeRecorder failures{kKVQUserAggregateReloadFailure};
    EXPECT_TRUE(downSync());
    // An answer of the wrong shape fails the sync but asks for no process, unlike the 401 and the
    // changed account below.
    services.answer({.path = "aggregate"}, "[]");
    EXPECT_FALSE(downSync());
    EXPECT_EQ(runner.asked, QStringList());

    services.fail({.path = "aggregate"}, 401);
    EXPECT_FALSE(downSync());
    services.changeAccount(sample::kAttendee, {{"first_name", "Maja"}});
    EXPECT_TRUE(downSync());
    EXPECT_EQ(runner.asked,
              QStringList({kKVQUserInfoSyncOperation, kKVQUserInfoSyncOperation, kUserAccessTokenCheckOperation}));
    // One for the answer of the wrong shape and one for the 401; the syncs that succeed add none.
    EXPECT_EQ(failures.count(), 2);
}

/// One user on two devices, played in turn by swapping the event's database.
class TwoHomes : public UserDataSync, public testing::WithParamInterface<unsigned> {
protected:
    struct Kind {
        QString collection, table, sessionKey;
        /// The service's field and the column that hold the user's value.
        QString valueKey, valueColumn;
    };
    // The order counts, as edit() picks a kind by its index. The first two are on or off, so an
    // edit of an existing row removes it; the last two hold a value that an edit overwrites.
    inline static const QList<Kind> kKinds{
        {"bookmarks", "bookmarks", "entity_oid", "entity_oid", "entity_record_oid"},
        {"schedule_items", "schedule_items", "activity_oid", "activity_oid", "entity_record_oid"},
        {"ratings", "ratings", "activity_oid", "value", "rating"},
        {"notes", "tessel_items", "entity_oid", "note", "message"}};

    // The other home's database lies beside the open one, under the same path with ".other" added.
    TwoHomes() { services.writeDatabase(database.path() + ".other"); }

    // Gives 0 to count - 1, so count must not be 0. std::mt19937 yields the same numbers for a
    // seed everywhere, and the plain remainder keeps it so, whereas the standard's distributions
    // may differ between libraries.
    int pick(int count) { return int(m_random() % unsigned(count)); }

    void switchHome() {
        // Swaps the files by way of a third name, as QFile::rename does not overwrite an existing
        // file. The database is closed meanwhile, since an open connection would not follow the
        // swap.
        database.whileClosed([path = database.path()] {
            ASSERT_TRUE(QFile::rename(path, path + ".leaving") && QFile::rename(path + ".other", path) &&
                        QFile::rename(path + ".leaving", path + ".other"));
        });
        // This setting belongs to the connection, so it has to be made again after each swap. It
        // spares the test the waits for the disk.
        execute(database, "PRAGMA synchronous = OFF");
        // The cached settings are still those of the home just left, among them the basis of its
        // down-syncs.
        KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
        m_home = 1 - m_home;
    }

    /// Each home has two sessions of its own, where its last edit must stand, and they compete for a fifth.
    void edit() {
        const bool isContested = pick(3) == 0;
        // Home 0 picks talk-1 or talk-2 and home 1 talk-3 or talk-4, the last as 1 + 2 * 1 + 1.
        // About one edit in three goes to talk-5, where either home may win.
        const QString session = u"talk-%1"_s.arg(isContested ? 5 : 1 + 2 * m_home + pick(2));
        const int kindIndex = pick(4);
        const Kind &kind = kKinds[kindIndex];
        const QString where = u" FROM %1 WHERE entity_record_oid = '%2'"_s.arg(kind.table, session);
        const bool isRemoval = kindIndex < 2 && !column("SELECT oid" + where).isEmpty();
        // Removing a row that was never confirmed sends nothing, though a lost reply may have left it on the service.
        const bool isUnsent = isRemoval && !column("SELECT oid" + where + " AND last_sync IS NULL").isEmpty();

        if (kindIndex == 0)
            setBookmark(session, !isRemoval);
        else if (kindIndex == 1)
            setScheduled(session, !isRemoval);
        else if (kindIndex == 2)
            rate(session, 1 + pick(5));
        else
            writeNote(session, QString::number(pick(1000)));

        // Where the outcome is open, even the promise of an earlier edit is dropped. Otherwise the
        // promise is what the table holds after the edit: "4" for four stars, or an empty list for
        // a removal, which demands that the service has no such row.
        if (isContested || isUnsent)
            m_promised.erase({kindIndex, session});
        else
            m_promised[{kindIndex, session}] = column("SELECT DISTINCT " + kind.valueColumn + where);
    }

    void syncUnreliably() {
        // 0 takes the device offline, 1 fails one or two requests starting with one of the first
        // three, and 2 cuts one of the first three off. With 3 and 4 nothing goes wrong.
        const int trouble = pick(5);
        Reachability::setAirplaneMode(trouble == 0);
        if (trouble == 1)
            services.fail({.nth = 1 + pick(3), .times = 1 + pick(2)});
        else if (trouble == 2)
            services.cutOff({.nth = 1 + pick(3)});
        // The result is ignored, as a failure is expected here; a change that got lost shows in
        // the final checks.
        pick(2) ? upSync() : downSync();
        // A fault whose turn did not come must not linger into the next sync.
        services.clearFaults();
        Reachability::setAirplaneMode(false);
    }

    void expectAgreementWithService() {
        for (const Kind &kind : kKinds) {
            QStringList remote;
            for (const Value &row : services.userRows(kind.collection))
                remote.append(row["oid"].toText() + row[kind.valueKey].toText() + kUpdatedByServer);
            // Sorted to match ORDER BY 1. As each remote line ends in the server's mark, a local
            // row with a pending change fails the comparison too.
            remote.sort();
            EXPECT_EQ(column(u"SELECT oid || %1 || updated_by FROM %2 ORDER BY 1"_s.arg(kind.valueColumn, kind.table)),
                      remote);
        }
        EXPECT_EQ(column("SELECT oid FROM deleted_items"), QStringList());
    }

    void expectPromisedEditsOnService() {
        for (const auto &[key, values] : m_promised) {
            const Kind &kind = kKinds[key.first];
            QStringList remote;
            for (const Value &row : services.userRows(kind.collection)) {
                if (row[kind.sessionKey] == key.second)
                    remote.append(row[kind.valueKey].toText());
            }
            // The lists are compared as a whole, so a second row for the same session on the
            // service fails just as a wrong value does.
            EXPECT_EQ(remote, values) << (kind.collection + u' ' + key.second).toStdString();
        }
    }

private:
    std::mt19937 m_random{GetParam()};
    int m_home = 0;
    // Keyed by the index in kKinds and the session; holds the values that the service must have in
    // the end.
    std::map<std::pair<int, QString>, QStringList> m_promised;
};

TEST_P(TwoHomes, RandomEditsSettleOnTheServiceAndInBothHomes) {
    setLogSink([](const LogMessage &) {});
    // Ten turns of twelve steps, about half of them edits. The even number of swaps ends in the
    // home where it began.
    for (int turn = 0; turn < 10; ++turn, switchHome()) {
        for (int step = 0; step < 12; ++step)
            pick(2) ? edit() : syncUnreliably();
    }
    // Two undisturbed turns for each home. One would not do: what home 1 sends in the second turn
    // reaches home 0 in the third at the earliest.
    for (int turn = 0; turn < 4; ++turn, switchHome()) {
        EXPECT_TRUE(downSync());
        EXPECT_TRUE(upSync());
    }

    expectPromisedEditsOnService();
    expectAgreementWithService();
    switchHome();
    expectAgreementWithService();
}

// The range leaves out its end, so the seeds are 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Seeds, TwoHomes, testing::Range(1u, 4u));

} // namespace
} // namespace qh::test

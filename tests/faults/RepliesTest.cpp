/*
 * Runs the app's sync, directory and sign-in code against local services whose replies are
 * damaged, refused or cut off. Each test repeats one pattern: change something, set a fault, run
 * the operation, clear the fault, and stop at the first round that failed. The outcome of a faulty
 * round is mostly ignored, since damage may or may not make an operation fail. What counts is the
 * run after the loop, which meets real replies and must succeed. The fixture's destructor then
 * checks the database and the disk for every test.
 */
#include "events/directory/KVQEventDirectoryBaseModel.h"
#include "faults/Mutator.h"
#include "faults/Rounds.h"
#include "foundation/Json.h"
#include "model/user_data/Bookmark.h"
#include "support/platform/Printers.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/down_sync/KVQDownSyncOperation.h"
#include "sync/user_data/KVQUpSyncOperation.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

const QString kSince = u"2000-01-01T00:00:00Z"_s;

/// Answers the app's requests with damaged replies, round after round, and then checks that it still works with the
/// real ones: its database is whole, a sync succeeds, and nothing was written outside the home.
class Replies : public testing::Test, public SampleEvent, public EventDirectoryModelDelegate {
protected:
    // The 40 sessions match the tests' "round % 40 + 1", which runs from talk-1 to talk-40 and
    // then starts again.
    Replies() : SampleEvent({.sessions = 40}) {
        std::printf("seed %llu, %d inputs\n", Rounds::seed(), Rounds::inputs());
    }

    // These checks stand in the destructor so that they also run after a test that returned early.
    // The base class is destroyed later, so its database can still be queried here.
    ~Replies() override {
        EXPECT_THAT(column("PRAGMA integrity_check"), testing::ElementsAre("ok"));
        EXPECT_THAT(escapedFiles(mutator.marker()), testing::IsEmpty());
    }

    /// What the services answer to a client's request now.
    Value replyTo(const QString &target) const {
        // Sends a real, authorised request, so the damage starts from a reply that the services
        // would give. Call it while no fault is set, or the status check fails.
        const LocalServices::Reply reply =
            services.send("GET", target, {}, {{"authorization", "Bearer " + *user()->accessToken()}});
        EXPECT_EQ(reply.status, 200) << target.toStdString();
        return jsonObject(reply.body);
    }

    /// Mostly as a success, since that is what a client reads most closely.
    void answerDamaged(const QString &path, const Value &reply) {
        // pick() gives each entry the same chance, so the repeated 200 comes up three times in
        // nine, and a 2xx status five times in nine. The body is damaged whatever the status.
        const int statuses[] = {200, 200, 200, 201, 204, 400, 401, 404, 500};
        services.answer({.path = path}, mutator.mutateJson(reply), mutator.pick(statuses));
    }

    static bool downSync() {
        const BackgroundOperations run = KVQDownSyncOperation::operations();
        runOperations(run);
        // The result is that of the first operation alone, and the cast relies on that one being
        // the down sync.
        return !static_cast<KVQDownSyncOperation &>(*run.front()).didFail();
    }
    static bool upSync() {
        const auto operation = std::make_shared<KVQUpSyncOperation>();
        runOperations({operation});
        return !operation->syncError();
    }
    bool signInWithCode() const {
        // Stays empty until the callback runs, which tells a sign-in that failed from one that
        // never ended; both return false, but only the second fails the test here.
        std::optional<bool> succeeded;
        user()->httpClient()->fetchAndPersistTokenForCode(services.authorizationCode(),
                                                          [&](bool success) { succeeded = success; });
        EXPECT_TRUE(waitUntil([&] { return succeeded.has_value(); })) << "the sign-in never ended";
        return succeeded.value_or(false);
    }
    void bookmark(const QString &session) const {
        database.inDatabase([&](KVQDatabase &db) { Bookmark::addBookmarkWithTableName(u"activities"_s, session, db); });
    }

    // A new fixture is made for each test, so each one starts its sequence from the seed again and
    // does not depend on which tests ran before it.
    Mutator mutator{Rounds::seed()};
};

TEST_F(Replies, DamagedDownSyncRepliesLeaveAnEventThatSyncsAgain) {
    const QString base = "/e/" + oid + "/";
    // The real replies are fetched once, before any fault is set. Each round damages a fresh copy,
    // so damage does not add up from round to round.
    const std::pair<QString, Value> replies[] = {
        {"synchronization/aggregate/", replyTo(base + "synchronization/aggregate/" + kSince + ".js")},
        {"activities/new_and_updated/", replyTo(base + "activities/new_and_updated/" + kSince + ".js")},
        {"activities/deleted/", replyTo(base + "activities/deleted/" + kSince + ".js")},
        {"organizations/new_and_updated/", replyTo(base + "organizations/new_and_updated/" + kSince + ".js")},
    };
    for (int round = 0; round < Rounds::inputs(); ++round) {
        // The services are told of a change, so that the sync asks for rows.
        services.putRow("activities", {{"oid", "talk-1"}, {"name", u"Round %1"_s.arg(round)}});
        const auto &[path, reply] = mutator.pick(replies);
        answerDamaged(path, reply);
        // The result is dropped on purpose: some damage is harmless and some makes the sync fail,
        // and both are allowed.
        downSync();
        services.clearFaults();
        if (HasFailure())
            return;
    }
    // No round used this name, so finding it below proves that the last sync brought the row, and
    // not an earlier one.
    services.putRow("activities", {{"oid", "talk-1"}, {"name", "After the storm"}});
    EXPECT_TRUE(downSync());
    EXPECT_THAT(column("SELECT name FROM activities WHERE oid = 'talk-1'"), testing::ElementsAre("After the storm"));
}

TEST_F(Replies, ChangesWhoseDownloadFailedArriveLater) {
    const QString paths[] = {u"synchronization/aggregate/"_s, u"activities/new_and_updated/"_s,
                             u"activities/deleted/"_s, u"organizations/"_s, u"tracks/"_s};
    const int statuses[] = {400, 401, 404, 500, 502, 503};
    for (int round = 0; round < Rounds::inputs(); ++round) {
        services.putRow("activities", {{"oid", u"talk-%1"_s.arg(round % 40 + 1)}, {"name", u"Round %1"_s.arg(round)}});
        services.putRow("tracks", {{"oid", "track-1"}, {"name", u"Round %1"_s.arg(round)}});
        // Rounds 0, 7 and 14 delete the row they have just put: talk-1, talk-8 and talk-15. Round
        // 40 puts talk-1 again, so a deleted row may also return.
        if (round % 7 == 0)
            services.deleteRows("activities", {u"talk-%1"_s.arg(round % 40 + 1)});
        const QString path = "/e/" + oid + "/" + mutator.pick(paths);
        // About half of the rounds get an error status and the others a reply that is cut off.
        if (mutator.below(2))
            services.fail({.path = path}, mutator.pick(statuses));
        else
            services.cutOff({.path = path}, mutator.below(200));
        downSync();
        services.clearFaults();
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(downSync());
    // The same query runs on the services and on the app's database. Its sorting makes the two
    // lists comparable item by item, with entries such as "talk-2:Round 1".
    const QString rows =
        u"SELECT oid || ':' || name FROM activities UNION SELECT oid || ':' || name FROM tracks ORDER BY 1"_s;
    QStringList onServer;
    for (const Value &row : services.query(rows))
        onServer.append(row.toObject().first().toText());
    // Without this, two empty lists would count as equal and the test would pass with nothing
    // synced.
    EXPECT_FALSE(onServer.isEmpty());
    EXPECT_EQ(column(rows), onServer);
}

TEST_F(Replies, DamagedUpSyncRepliesLeaveChangesThatUploadLater) {
    const Value reply = Value::Array{services.userRows("bookmarks")};
    for (int round = 0; round < Rounds::inputs(); ++round) {
        bookmark(u"talk-%1"_s.arg(round % 40 + 1));
        answerDamaged("/client/v3/user/events/", reply);
        upSync();
        services.clearFaults();
        if (HasFailure())
            return;
    }
    // Gives the last sync a removal to upload, besides whatever the rounds left behind.
    database.inDatabase(
        [](KVQDatabase &db) { Bookmark::removeBookmarkWithTableName(u"activities"_s, u"talk-1"_s, db); });
    EXPECT_TRUE(upSync());
    // A row still marked 'C' after a successful sync would be a change that was left waiting.
    EXPECT_THAT(column("SELECT count(*) FROM bookmarks WHERE updated_by = 'C'"), testing::ElementsAre("0"));
}

TEST_F(Replies, ChangesWhoseUploadFailedReachTheServicesLater) {
    const QString uploads = "/client/v3/user/events/" + oid + "/";
    for (int round = 0; round < Rounds::inputs(); ++round) {
        bookmark(u"talk-%1"_s.arg(round % 40 + 1));
        const int statuses[] = {400, 401, 403, 404, 409, 500, 502, 503};
        switch (mutator.below(3)) {
        case 0:
            services.fail({.path = uploads}, mutator.pick(statuses));
            break;
        case 1:
            // The body is damaged JSON, but the status is still an error, so none of the three
            // faults reports a success.
            services.answer({.path = uploads}, mutator.mutateBytes(R"({"error": "Try again"})"),
                            mutator.pick(statuses));
            break;
        default:
            services.cutOff({.path = uploads}, mutator.below(3));
        }
        upSync();
        services.clearFaults();
        if (HasFailure())
            return;
    }
    EXPECT_TRUE(upSync());
    QStringList uploaded;
    for (const Value &row : services.userRows("bookmarks"))
        uploaded.append(row["entity_oid"].toText());
    // Checks one direction only: each session bookmarked in the app must be on the services, which
    // may hold others too.
    for (const QString &session : column("SELECT entity_record_oid FROM bookmarks"))
        EXPECT_TRUE(uploaded.contains(session)) << session.toStdString() << " never reached the services";
}

TEST_F(Replies, DamagedDirectoryListingsLeaveADirectoryThatLoadsAgain) {
    const QString listing = u"/client/v3/apps/quillhaven/events"_s;
    const Value reply = replyTo(listing + "?timeframe=timeline");
    // One model serves all rounds, so state that a damaged listing left in it would carry over
    // into the final load.
    const auto model = KVQEventDirectoryBaseModel::make(*this);
    const auto load = [&] {
        model->loadData();
        EXPECT_TRUE(waitUntil([&] { return !model->isLoading(); })) << "the listing never ended";
        QStringList oids;
        // Section 0 is not read. An item may be missing or have no event, and an event without an
        // oid adds an empty string.
        for (int section = 1; section < model->numberOfSections(); ++section) {
            for (int row = 0; row < model->numberOfRows(section); ++row) {
                const auto item = model->objectAtIndexPath({section, row});
                if (item && item->event())
                    oids.append(item->event()->oid.value_or(QString()));
            }
        }
        return oids;
    };
    for (int round = 0; round < Rounds::inputs(); ++round) {
        answerDamaged(listing, reply);
        // The list is not compared, but building it still walks the sections and rows made from
        // the damaged reply.
        load();
        services.clearFaults();
        if (HasFailure())
            return;
    }
    EXPECT_THAT(load(), testing::Contains(sample::kEvent));
}

TEST_F(Replies, DamagedSignInRepliesLeaveAUserWhoCanSignIn) {
    const Value reply = services.tokenInfo();
    for (int round = 0; round < Rounds::inputs(); ++round) {
        answerDamaged("access_token", reply);
        signInWithCode();
        services.clearFaults();
        if (HasFailure())
            return;
    }
    // Both the callback's answer and the user's own state must agree that the sign-in worked.
    EXPECT_TRUE(signInWithCode());
    EXPECT_TRUE(user()->isAuthenticated());
}

} // namespace
} // namespace qh::test

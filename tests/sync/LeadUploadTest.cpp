#include "sync/leads/KVQLeadGatheringManager.h"
#include "sync/leads/KVQMyBadgeManager.h"

#include "platform/codes/CodeReader.h"

#include "database/KVQOidGenerator.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

const QString kSubmitPath = u"/leads/events/northlight/exhibitors/org-1/leads"_s;

class LeadUpload : public testing::Test, public SampleEvent {
protected:
    // Both managers register with the cache before any test parks a request, so that a retry can
    // hand the parked work back to them.
    LeadUpload() : SampleEvent({.ident = sample::kPatron}) {
        KVQLeadGatheringManager::registerWithOfflineRequestCache();
        KVQMyBadgeManager::registerWithOfflineRequestCache();
    }
    // The switch is static and outlives the test; without this, a test that stops early would
    // leave the following ones offline.
    ~LeadUpload() override { Reachability::setAirplaneMode(false); }

    /// A new waiting lead, saved, and its record identifier.
    QString scan(const QString &badge, const QDateTime &at = QDateTime::currentDateTimeUtc()) {
        Lead lead;
        lead.oid = KVQOidGenerator::generateOidString();
        lead.rawData = badge;
        lead.scannedAt = at;
        lead.submitUrl = services.origin() + kSubmitPath;
        // Saving returns an error if there is one, so false means saved. The identifier is asked
        // for only after that.
        EXPECT_FALSE(Lead::store().save(lead));
        return Lead::store().recordIdentifier(lead).value_or(QString());
    }
    // Fetches anew on each call, so a pointer taken before an upload should not be expected to
    // show its result.
    static Lead::Ptr stored(const QString &identifier) {
        return Lead::store().fetchItemWithIdentifier<Lead>(identifier);
    }
    [[nodiscard]] static bool becomesUploaded(const QString &identifier) {
        return waitUntil([&] { return stored(identifier) && stored(identifier)->uploadedAt; });
    }
    static bool isParked(const QString &identifier) {
        return KVQURLOfflineRequestCache::sharedInstance().hasCachedRequestOperation(
            {kKVQNewLeadHTTPRequestIdentifier, identifier});
    }
    // Returns once the cache reports the end of its round. That an upload has also been stored is
    // for the caller to wait for.
    void retryParkedRequests() {
        bool hasEnded = false;
        KVQURLOfflineRequestCache::sharedInstance().retryCachedRequests([&] { hasEnded = true; });
        ASSERT_TRUE(waitUntil([&] { return hasEnded; }));
    }
    /// What the services received, by lead oid.
    Value::Object received() const {
        Value::Object byOid;
        for (const Value &lead : services.leads())
            byOid.insert(lead["oid"].toText(), lead);
        return byOid;
    }
};

} // namespace

TEST_F(LeadUpload, AScannedBadgeIsPostedAndMatchedToItsAttendee) {
    const QString identifier =
        scan(LocalServices::badgeCode(sample::kAttendee), QDateTime(QDate(2015, 6, 1), QTime(14, 3, 9), Qt::UTC));
    std::make_shared<KVQLeadGatheringManager>()->uploadLeadWithId(identifier);
    ASSERT_TRUE(becomesUploaded(identifier));

    const Lead::Ptr lead = stored(identifier);
    const Value sent = received().value(*lead->oid);
    EXPECT_EQ(sent["raw_data"], LocalServices::badgeCode(sample::kAttendee));
    EXPECT_EQ(sent["scanned_at"], "2015-06-01T14:03:09Z");
    // The services count how often a lead arrived, so 1 rules out a second post.
    EXPECT_EQ(sent["received"], 1);
    EXPECT_EQ(lead->firstName, "Maya");
    EXPECT_EQ(lead->lastName, "Lindqvist");
    EXPECT_EQ(lead->company, "Fernwood Studio");
    EXPECT_EQ(lead->sheetOid, "sheet-org-1");
    EXPECT_TRUE(lead->uri->endsWith(kSubmitPath + u'/' + *lead->oid));
    // The scan time survives the way to the services and back unchanged.
    EXPECT_EQ(lead->scannedAt, QDateTime(QDate(2015, 6, 1), QTime(14, 3, 9), Qt::UTC));
}

TEST_F(LeadUpload, ARepliedLeadKeepsWhatTheReplyLacks) {
    // A badge that matches nobody has no names; a reply without its lead leaves the scan as it was.
    const QString unknown = scan(u"VISITOR-0042"_s);
    const QString bare = scan(u"VISITOR-0043"_s);
    const MaybeText bareOid = stored(bare)->oid;
    auto manager = std::make_shared<KVQLeadGatheringManager>();
    manager->uploadLeadWithId(unknown);
    ASSERT_TRUE(becomesUploaded(unknown));
    EXPECT_FALSE(stored(unknown)->firstName);

    // The address is a number and the date is unreadable, so neither may replace anything in the
    // record; the names and oid are missing altogether.
    const QByteArray lacking = R"({"lead": {"uri": 7, "scanned_at": "yesterday"}})";
    services.answer({.path = kSubmitPath}, lacking, 201);
    manager->uploadLeadWithId(bare);
    ASSERT_TRUE(becomesUploaded(bare));
    EXPECT_EQ(stored(bare)->oid, bareOid);
    EXPECT_EQ(stored(bare)->rawData, "VISITOR-0043");
    EXPECT_FALSE(lf_hasText(stored(bare)->uri));
    EXPECT_TRUE(stored(bare)->scannedAt);

    // The same reply to a lead that came back whole before, as when its upload and an activation's both went out.
    const Lead::Ptr whole = stored(unknown);
    // Without values to begin with, the comparisons at the end would hold even if the reply had
    // wiped them.
    ASSERT_TRUE(lf_hasText(whole->sheetOid) && lf_hasText(whole->uri));
    // The reply is handed straight to the manager, for a lead that is already uploaded, instead of
    // being provoked by a second request.
    manager->leadWasUploadedWithLeadId(unknown, jsonObject(lacking));
    manager.reset();
    // An empty block run synchronously on the lead queue returns after the work queued before it,
    // so the lookups below see its result. It is started from a worker, not from this thread.
    runOnWorker([] { KVQLeadGatheringManager::leadQueue().sync([] {}); });
    EXPECT_EQ(stored(unknown)->sheetOid, whole->sheetOid);
    EXPECT_EQ(stored(unknown)->uri, whole->uri);
}

TEST_F(LeadUpload, OfflineALeadWaitsForTheCacheAloneAndGoesWhenTheServicesReturn) {
    Reachability::setAirplaneMode(true);
    const QString identifier = scan(LocalServices::badgeCode(sample::kAttendee));
    std::make_shared<KVQLeadGatheringManager>()->uploadLeadWithId(identifier);
    ASSERT_TRUE(waitUntil([&] { return isParked(identifier); }));
    EXPECT_FALSE(stored(identifier)->uploadedAt);

    // Back online, the app's activation leaves it to the cache.
    Reachability::setAirplaneMode(false);
    // Clears what was recorded so far, so that the check for no requests judges only the two calls
    // that follow.
    services.clearRequests();
    std::make_shared<KVQLeadGatheringManager>()->uploadLeads();
    std::make_shared<KVQLeadGatheringManager>()->uploadLeadWithId(identifier);
    // To show that nothing was sent, the main queue and then the lead queue must first get through
    // their work; checking at once would pass too early.
    drainMainQueue();
    runOnWorker([] { KVQLeadGatheringManager::leadQueue().sync([] {}); });
    EXPECT_TRUE(services.requests(kSubmitPath).isEmpty());

    // The cache retries through a manager of its own, which knows the lead only by its stored identifier.
    retryParkedRequests();
    ASSERT_TRUE(becomesUploaded(identifier));
    EXPECT_FALSE(isParked(identifier));
    EXPECT_EQ(stored(identifier)->firstName, "Maya");
    // Three attempts were made in all, the first offline, and the services still got the lead
    // once.
    EXPECT_EQ(received().value(*stored(identifier)->oid)["received"], 1);
}

TEST_F(LeadUpload, ARefusedLeadWaitsForTheNextActivation) {
    const QString identifier = scan(LocalServices::badgeCode(sample::kAttendee));
    // A refusal is an answer, unlike being offline: the lead is not parked but stays in the store
    // as waiting.
    services.fail({.path = kSubmitPath}, 422);
    std::make_shared<KVQLeadGatheringManager>()->uploadLeadWithId(identifier);
    ASSERT_TRUE(waitUntil([&] { return services.requests(kSubmitPath).size() == 1; }));
    // The request has arrived at this point, but its answer may still be on its way through the
    // queues.
    drainMainQueue();
    runOnWorker([] { KVQLeadGatheringManager::leadQueue().sync([] {}); });
    EXPECT_FALSE(stored(identifier)->uploadedAt);
    EXPECT_FALSE(isParked(identifier));

    // The parked requests are not retried here, so the upload can only come from the activation.
    std::make_shared<KVQLeadGatheringManager>()->uploadLeads();
    ASSERT_TRUE(becomesUploaded(identifier));
}

TEST_F(LeadUpload, ManyLeadsAreSavedInBatches) {
    QStringList identifiers;
    for (int number = 1; number <= 250; ++number)
        identifiers.append(scan(u"VISITOR-%1"_s.arg(number)));
    // Counted by reference, and declared before the lifetime that the connection is tied to, so
    // the counter is destroyed after it.
    int saves = 0;
    Lifetime lifetime;
    // Connected after the scans, each of which saves the store once and would otherwise be counted
    // too.
    Lead::store().changed.connect(lifetime, [&](const EntityClass *) { ++saves; });
    std::make_shared<KVQLeadGatheringManager>()->uploadLeads();
    ASSERT_TRUE(
        waitUntil([&] { return Lead::fetchItemsWaitingUploadInManagedObjectContext(Lead::store()).isEmpty(); }));
    // The store can look finished while the queue still has work, so the count is read only after
    // the queue has caught up.
    runOnWorker([] { KVQLeadGatheringManager::leadQueue().sync([] {}); });
    // Three saves for 250 leads would fit batches of a hundred: 100, 100 and 50. Saving each lead
    // by itself would give 250.
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(services.leads().size(), 250);
}

TEST_F(LeadUpload, SubmitUrlsComeFromTheLeadGathererRolesOfTheEvent) {
    EXPECT_EQ(KVQLeadGatheringManager::submitUrlsForUser(*user(), sample::kEvent),
              QStringList{services.origin() + kSubmitPath});
    EXPECT_TRUE(KVQLeadGatheringManager::submitUrlsForUser(*user(), sample::kPastEvent).isEmpty());
    // No lead with this oid was saved, so the link is built from the oid and the event alone.
    EXPECT_EQ(KVQLeadGatheringManager::surveyUrlForLeadOid(u"abcde12345"_s, sample::kEvent),
              "kv://detail?tableName=surveys&entity_table_name=leads&entity_oid=abcde12345&external_id=103");
    EXPECT_FALSE(KVQLeadGatheringManager::surveyUrlForLeadOid({}, sample::kEvent));
}

} // namespace qh::test

namespace qh::test {
namespace {

// Builds on the lead fixture for its services, its cache registration and its retry helper.
class BadgeStore : public LeadUpload {
protected:
    // The ident changes only the address of the code. Name, organisation and job title stay the
    // same, so a test can vary the address by itself.
    Value badgeJson(const QString &ident = sample::kPatron) const {
        return Value::Object{{u"details"_s, Value::Object{{u"name"_s, u"Jonas Adeyemi"_s},
                                                          {u"organization_name"_s, u"Kitewire"_s},
                                                          {u"job_title"_s, u"Head of Engineering"_s}}},
                             {u"qrcode"_s, Value::Object{{u"url"_s, qrUrl(ident)}}}};
    }
    QString qrUrl(const QString &ident) const {
        return services.origin() + u"/badges/northlight/%1/qr.png"_s.arg(ident);
    }
    // Stores the badge from a worker and returns when that call has ended; the picture of the code
    // is fetched separately and may arrive later.
    static void persist(const Value &json) {
        runOnWorker([&] {
            std::make_shared<KVQMyBadgeManager>()->persistAggregateBadge(json, u"user-jonas"_s, sample::kEvent);
        });
    }
    static Badge::Ptr badge() { return Badge::fetchBadgeForEventOid(sample::kEvent, u"user-jonas"_s); }
    /// The text of the stored code, once there is one.
    static QString storedCode() {
        // Waits only for some picture, not for a new one. After a change of address, the tests
        // therefore count on the former picture being gone as soon as the new address is stored.
        if (!waitUntil([] { return badge() && !badge()->qrCodeImage().isNull(); }))
            return {};
        // A picture in which no code is found gives an empty text rather than a failure.
        return CodeReader::shared()->read(badge()->qrCodeImage(), false).value(0).text;
    }
};

} // namespace

TEST_F(BadgeStore, KeepsTheBadgeWithItsCodeAndFetchesTheCodeAgainOnlyWhenItsAddressChanges) {
    persist(badgeJson());
    EXPECT_EQ(storedCode(), LocalServices::badgeCode(sample::kPatron));
    EXPECT_EQ(badge()->name, "Jonas Adeyemi");
    EXPECT_EQ(badge()->jobTitle, "Head of Engineering");

    services.clearRequests();
    persist(badgeJson());
    drainMainQueue();
    // The same address with a picture already stored causes no request.
    EXPECT_TRUE(services.requests(u"/badges/"_s).isEmpty());
    // The second aggregate updates the record instead of adding another.
    EXPECT_EQ(Badge::fetchBadgesForEventOid(sample::kEvent).size(), 1);

    persist(badgeJson(sample::kAttendee));
    EXPECT_EQ(storedCode(), LocalServices::badgeCode(sample::kAttendee));
    // Counted since the clearing above, so the one request is the one for the changed address.
    EXPECT_EQ(services.requests(u"/badges/"_s).size(), 1);
}

TEST_F(BadgeStore, ACodeFetchedOfflineArrivesThroughTheCacheAfterARestart) {
    Reachability::setAirplaneMode(true);
    persist(badgeJson());
    // The parked request is tagged with its kind and the record of the badge, not with the address
    // it fetches.
    ASSERT_TRUE(waitUntil([&] {
        return KVQURLOfflineRequestCache::sharedInstance().hasCachedRequestOperation(
            {kBadgeQRCodeRequest, *Badge::store().recordIdentifier(*badge())});
    }));
    // A second aggregate meanwhile starts no second request.
    persist(badgeJson());
    // Going online before the queues are drained gives an unwanted second request the chance to
    // reach the services and be noticed.
    Reachability::setAirplaneMode(false);
    drainMainQueue();
    EXPECT_TRUE(services.requests(u"/badges/"_s).isEmpty());

    retryParkedRequests();
    EXPECT_EQ(storedCode(), LocalServices::badgeCode(sample::kPatron));
    // One request in all, although the aggregate was stored twice.
    EXPECT_EQ(services.requests(u"/badges/"_s).size(), 1);
}

// The badge shows the code of its present address, however late the code of its former one arrives.
TEST_F(BadgeStore, ACodeOfAFormerAddressThatArrivesLateOrParkedIsNotKept) {
    {
        SCOPED_TRACE("late");
        const LogRecorder log;
        // Only the first address is held back; the code of the second one can arrive meanwhile.
        services.stall({.path = u"/badges/northlight/%1/"_s.arg(sample::kPatron)});
        persist(badgeJson());
        // The first request must be under way before the address changes, or its answer would not
        // be a late one.
        ASSERT_TRUE(waitUntil([&] { return services.requests(u"/badges/"_s).size() == 1; }));
        persist(badgeJson(sample::kAttendee));
        EXPECT_EQ(storedCode(), LocalServices::badgeCode(sample::kAttendee));
        // Releases the held answer, which now belongs to an address the badge has given up.
        services.clearFaults();
        // Ends as soon as the answer is either turned down, as the log tells, or wrongly stored,
        // so a failure does not have to wait for the timeout. The quoted words must match the
        // message in the log.
        ASSERT_TRUE(waitUntil([&] {
            return log.contains(u"no longer has"_s) || storedCode() != LocalServices::badgeCode(sample::kAttendee);
        }));
        EXPECT_EQ(storedCode(), LocalServices::badgeCode(sample::kAttendee));
    }
    {
        SCOPED_TRACE("parked");
        // The badge holds the second address from the block above, so going back to the first one
        // is again a change and parks a request.
        Reachability::setAirplaneMode(true);
        persist(badgeJson());
        const OfflineRequestTag tag{kBadgeQRCodeRequest, *Badge::store().recordIdentifier(*badge())};
        ASSERT_TRUE(
            waitUntil([&] { return KVQURLOfflineRequestCache::sharedInstance().hasCachedRequestOperation(tag); }));
        // Changes the address while the request for the former one is parked. Both belong to the
        // same record and thus share one tag.
        persist(badgeJson(sample::kAttendee));
        drainMainQueue();
        Reachability::setAirplaneMode(false);
        retryParkedRequests();
        EXPECT_EQ(storedCode(), LocalServices::badgeCode(sample::kAttendee));
        // Nothing may stay parked under the tag, or a later round would fetch for this badge
        // again.
        EXPECT_FALSE(KVQURLOfflineRequestCache::sharedInstance().hasCachedRequestOperation(tag));
    }
}

TEST_F(BadgeStore, AnAnswerThatIsNoPictureOrNoAddressLeavesTheBadgeWithoutACode) {
    // An answer of this kind can come with a good status, as from a sign-in page, so the content
    // has to be judged and not just the status.
    services.answer({.path = u"/badges/"_s}, "<html>Sign in to the hotel Wi-Fi</html>");
    persist(badgeJson());
    ASSERT_TRUE(waitUntil([&] { return services.requests(u"/badges/"_s).size() == 1; }));
    drainMainQueue();
    EXPECT_TRUE(badge()->qrCodeImage().isNull());

    // The code is the organiser's to give: the badge waits for it rather than showing one of its own.
    Value::Object without = badgeJson().toObject();
    without.remove(u"qrcode"_s);
    persist(without);
    drainMainQueue();
    EXPECT_EQ(badge()->name, "Jonas Adeyemi");
    EXPECT_TRUE(badge()->qrCodeImage().isNull());
    // The count covers the whole test: the page that was no picture is not asked for again, and
    // the badge without an address asks for nothing.
    EXPECT_EQ(services.requests(u"/badges/"_s).size(), 1);
}

TEST_F(BadgeStore, AnAnswerThatSaysNothingOfTheBadgeKeepsTheStoredOne) {
    persist(badgeJson());
    ASSERT_EQ(storedCode(), LocalServices::badgeCode(sample::kPatron));
    services.clearRequests();
    // In turn: no object, an object without the fields, and both fields with values of the wrong
    // type.
    for (const char *answer : {"null", "{}", R"({"details": 5, "qrcode": "x"})"}) {
        persist(jsonObject(answer));
        drainMainQueue();
        EXPECT_EQ(badge()->name, "Jonas Adeyemi") << answer;
        EXPECT_EQ(storedCode(), LocalServices::badgeCode(sample::kPatron)) << answer;
    }
    // With the address kept as well, there is no reason to fetch the code again.
    EXPECT_TRUE(services.requests(u"/badges/"_s).isEmpty());
}

} // namespace qh::test

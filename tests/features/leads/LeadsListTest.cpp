/*
 * Opens the leads list by its route and checks which leads it shows, in what order and with which
 * status. Leads reach the store in two ways: saved directly as finished records, or scanned from
 * badge pictures by the scanner that the list presents. The rows are then read from the list's
 * model, after a wait for text on screen. Airplane mode, the fake clock and the answers of the
 * local services steer uploads and pauses, so each is set before the step that it should affect.
 */
#include "LeadsTest.h"

#include "kit/controllers/BarItems.h"
#include "kit/controls/ImageView.h"
#include "platform/NotificationCenter.h"
#include "sync/accounts/KVQUserHttpClient.h"

namespace qh::test {
namespace {

class LeadsList : public LeadsTest {
protected:
    using LeadsTest::LeadsTest;
    /// The titles of the rows, top down.
    static QStringList titles(KVQLeadsListViewController &list) {
        QStringList texts;
        for (const KVQLeadItemPtr &item : list.leadsListModel().leads())
            texts.append(item->title + u" | "_s + item->leadStatus);
        return texts;
    }
    // The oid is the last ten characters of the badge, so VISITOR-0000000001 is saved as
    // 0000000001. Without uploadedAt the row reads as pending. The submit URL has to be that of
    // the signed-in role, or the list leaves the lead out. A failed save ends only this helper;
    // the calling test goes on.
    void store(const QString &badge, const QDateTime &scannedAt, const std::optional<QDateTime> &uploadedAt) {
        Lead lead;
        lead.oid = badge.right(10);
        lead.rawData = badge;
        lead.scannedAt = scannedAt;
        lead.uploadedAt = uploadedAt;
        lead.submitUrl = sample.services.origin() + u"/leads/events/northlight/exhibitors/org-1/leads"_s;
        ASSERT_FALSE(Lead::store().save(lead));
    }
};

class LeadsListOnATablet : public LeadsList {
protected:
    LeadsListOnATablet() : LeadsList(sample::kPatron, true) {}
};

// Signs in the attendee instead of the patron. The routes and the camera stay those of LeadsTest,
// so the list and its scanner still open.
class NotALeadGatherer : public LeadsTest {
protected:
    NotALeadGatherer() : LeadsTest(sample::kAttendee) {}
};

} // namespace

TEST_F(LeadsList, AScanFromTheEmptyListShowsUpPendingAndTurnsUploadedWhenTheServicesReturn) {
    FakeClock clock;
    const auto list = open<KVQLeadsListViewController>(KVURLLeadsList);
    ASSERT_TRUE(list);
    EXPECT_TRUE(sees(u"No leads collected yet"_s));
    EXPECT_TRUE(sees(u"Get out there and find some quality leads!"_s));
    saveScreenshot(u"leads-empty"_s);

    // Goes offline before the scan, so that the upload is parked instead of sent.
    Reachability::setAirplaneMode(true);
    tap(u"Scan Lead"_s);
    KVQBarcodeScanningViewController *scanner = presentedScanner(*list);
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(show(scanner, badge(sample::kAttendee)));
    // Waits for the parked request as well as for the saved lead, because the retry further down
    // sends only what has been parked by then.
    ASSERT_TRUE(waitUntil([] { return leads().size() == 1 && isParked(*leads()[0]); }));
    // The scanner stands still after a result; two seconds of fake time bring it back.
    clock.advance(Seconds(2));
    ASSERT_TRUE(waitUntil([&] { return scanner->isScanning(); }));
    tap(u"Done"_s);
    ASSERT_TRUE(waitUntil([&] { return !list->presentedController(); }));

    EXPECT_TRUE(sees(u"No connection, upload pending."_s));
    EXPECT_TRUE(doesNotSee(u"No leads collected yet"_s));
    // Nothing but the badge code is known offline, so it serves as the title. The upload brings
    // the name and the organisation, which the title then holds with a carriage return between
    // them.
    EXPECT_EQ(titles(*list),
              QStringList{LocalServices::badgeCode(sample::kAttendee) + u" | No connection, upload pending."_s});

    Reachability::setAirplaneMode(false);
    retryParkedRequests();
    EXPECT_TRUE(sees(u"Uploaded to the ZIR Admin Center."_s));
    EXPECT_TRUE(seesTextContaining(u"Maya Lindqvist"_s));
    EXPECT_EQ(titles(*list), QStringList{u"Maya Lindqvist\rFernwood Studio | Uploaded to the ZIR Admin Center."_s});
    saveScreenshot(u"leads-uploaded"_s);
}

TEST_F(LeadsList, OnAPhoneItsLeftButtonIsTheSideMenus) {
    const auto list = open<KVQLeadsListViewController>(KVURLLeadsList);
    ASSERT_TRUE(list);
    // Waits until the screen is up before its navigation item is read.
    ASSERT_TRUE(sees(u"Scan Button"_s));
    const BarButtonItemPtr left = list->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->accessibleName(), u"Menu"_s);
}

TEST_F(LeadsListOnATablet, ItsLeftButtonGoesBack) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store(u"VISITOR-0000000001"_s, now.addSecs(-60), now);
    store(u"VISITOR-0000000002"_s, now, std::nullopt);
    const auto list = open<KVQLeadsListViewController>(KVURLLeadsList);
    ASSERT_TRUE(list);
    ASSERT_TRUE(sees(u"VISITOR-0000000001"_s));
    saveScreenshot(u"leads-tablet"_s);
    const BarButtonItemPtr left = list->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->accessibleName(), u"Back"_s);
    left->trigger();
    EXPECT_TRUE(waitUntil([&] { return navigator().topViewController() != list; }));
}

TEST_F(LeadsList, ShowsTheLeadsOfTheCurrentSubmitUrlNewestFirst) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Saved in the order 1, 3, 2 and expected as 3, 2, 1, so neither the order of saving nor its
    // reverse can pass for the order of the scans.
    store(u"VISITOR-0000000001"_s, now.addSecs(-3600), now.addSecs(-3500));
    store(u"VISITOR-0000000003"_s, now, std::nullopt);
    store(u"VISITOR-0000000002"_s, now.addSecs(-60), now);
    Lead elsewhere;
    elsewhere.rawData = u"VISITOR-OTHER"_s;
    elsewhere.submitUrl = u"https://leads.example/other"_s;
    ASSERT_FALSE(Lead::store().save(elsewhere));

    const auto list = open<KVQLeadsListViewController>(KVURLLeadsList);
    EXPECT_TRUE(sees(u"VISITOR-0000000003"_s));
    EXPECT_EQ(titles(*list), QStringList({u"VISITOR-0000000003 | No connection, upload pending."_s,
                                          u"VISITOR-0000000002 | Uploaded to the ZIR Admin Center."_s,
                                          u"VISITOR-0000000001 | Uploaded to the ZIR Admin Center."_s}));
    saveScreenshot(u"leads-phone"_s);
}

// While the list is open, it reads again only the leads that were saved; each still takes its place by its scan.
TEST_F(LeadsList, LeadsSavedWhileItIsOpenTakeTheirPlacesNewestFirst) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store(u"VISITOR-0000000001"_s, now.addSecs(-3600), std::nullopt);
    store(u"VISITOR-0000000003"_s, now, std::nullopt);
    const auto list = open<KVQLeadsListViewController>(KVURLLeadsList);
    EXPECT_TRUE(sees(u"VISITOR-0000000003"_s));

    // One scan falls between the two rows already shown and one lies a minute ahead of them, so
    // adding new rows at either end would not give the expected order.
    store(u"VISITOR-0000000002"_s, now.addSecs(-60), std::nullopt);
    store(u"VISITOR-0000000004"_s, now.addSecs(60), std::nullopt);
    // The leads come newest first, so index 3 of the four is VISITOR-0000000001. With fewer leads,
    // value gives a null pointer, which the next line catches.
    const Lead::Ptr oldest = leads().value(3);
    ASSERT_TRUE(oldest);
    oldest->uploadedAt = now;
    ASSERT_FALSE(Lead::store().save(*oldest));
    EXPECT_TRUE(sees(u"VISITOR-0000000002"_s));
    EXPECT_TRUE(waitUntil([&] { return titles(*list).size() == 4; }));
    EXPECT_EQ(titles(*list), QStringList({u"VISITOR-0000000004 | No connection, upload pending."_s,
                                          u"VISITOR-0000000003 | No connection, upload pending."_s,
                                          u"VISITOR-0000000002 | No connection, upload pending."_s,
                                          u"VISITOR-0000000001 | Uploaded to the ZIR Admin Center."_s}));
}

TEST_F(LeadsList, ALeadTheServiceRefusesShowsItsReasonAndIsKeptUntilAnUploadSucceeds) {
    store(u"VISITOR-0000000001"_s, QDateTime::currentDateTimeUtc(), std::nullopt);
    const auto list = open<KVQLeadsListViewController>(KVURLLeadsList);
    EXPECT_TRUE(sees(u"VISITOR-0000000001"_s));
    // The answer serves one request: the second upload below succeeds without its being taken
    // back.
    sample.services.answer({.path = u"/leads"_s}, R"({"error": "The stand's lead sheet is closed"})", 422);
    std::make_shared<KVQLeadGatheringManager>()->uploadLeads();
    EXPECT_TRUE(sees(u"Refused by the lead service: The stand's lead sheet is closed"_s));
    ASSERT_EQ(leads().size(), 1);
    // The refused lead stays in the store without an upload time, and the next upload, made by a
    // fresh manager, takes it up again.
    EXPECT_FALSE(leads()[0]->uploadedAt);
    saveScreenshot(u"leads-refused"_s);

    // The next activation sends it again.
    std::make_shared<KVQLeadGatheringManager>()->uploadLeads();
    EXPECT_TRUE(sees(u"Uploaded to the ZIR Admin Center."_s));
    EXPECT_EQ(titles(*list), QStringList{u"VISITOR-0000000001 | Uploaded to the ZIR Admin Center."_s});
    EXPECT_EQ(sample.services.leads().size(), 1);
}

TEST_F(LeadsList, FollowsTheSubmitUrlOfARoleThatChanges) {
    store(u"VISITOR-0000000001"_s, QDateTime::currentDateTimeUtc(), std::nullopt);
    const auto list = open<KVQLeadsListViewController>(KVURLLeadsList);
    EXPECT_TRUE(sees(u"VISITOR-0000000001"_s));

    // The order matters: the services change the role, the new sign-in fetches it, and the
    // notification tells the open list. The stored lead still bears the old submit URL, so the
    // list turns empty.
    sample.services.changeAccount(
        sample::kPatron, {{"roles", Value::Array{Value::Object{{"type", "lead_gatherer"},
                                                               {"event_oid", sample::kEvent},
                                                               {"organization_oid", "org-2"},
                                                               {"submit_url", "https://leads.example/org-2"}}}}});
    sample.signIn(sample::kPatron);
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification, {});
    EXPECT_TRUE(sees(u"No leads collected yet"_s));
    EXPECT_EQ(list->leadsListModel().submitUrl, "https://leads.example/org-2");
}

TEST_F(NotALeadGatherer, SeesNoLeadsAndScansNone) {
    FakeClock clock;
    const auto list = open<KVQLeadsListViewController>(KVURLLeadsList);
    EXPECT_TRUE(sees(u"No leads collected yet"_s));
    tap(u"Scan Button"_s);
    KVQBarcodeScanningViewController *scanner = presentedScanner(*list);
    ASSERT_TRUE(scanner);
    ASSERT_TRUE(show(scanner, badge(sample::kPatron)));
    // Longer than the two seconds after which a lead gatherer's scanner resumes, so a scanner that
    // still stands here has stopped for more than that pause.
    clock.advance(Seconds(3));
    settle();
    EXPECT_FALSE(scanner->isScanning());
    EXPECT_TRUE(doesNotSee(u"Lead successfully added."_s));
    EXPECT_TRUE(leads().isEmpty());
}

} // namespace qh::test

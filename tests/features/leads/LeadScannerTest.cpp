/*
 * Shows drawn badges and QR codes to the scanner and checks the leads, contacts, prompts and
 * routes that come of them. A badge passes through the scan into a stored lead, an upload and then
 * a survey route, while a QR code brings up a sheet whose answer opens a route. Where a fake clock
 * is in use, overlays and delays run out when a test advances it, so the state in between can be
 * examined at leisure. Scanning pauses after a code, and tests wait for isScanning() before
 * showing the next.
 */
#include "LeadsTest.h"

#include "database/DatabaseContexts.h"
#include "features/photos/camera/KVQPhotoLibraryPicker.h"
#include "kit/controllers/BarItems.h"
#include "kit/controls/Button.h"
#include "kit/overlays/Prompt.h"
#include "model/people/Contact.h"
#include "platform/ApplicationState.h"
#include "platform/NotificationCenter.h"
#include "support/platform/Recorders.h"
#include "support/telemetry/TelemetryRecorder.h"

namespace qh::test {
namespace {

// The placeholder takes the lead's oid, so a survey route can be matched to the exact lead it was
// asked for.
const QString kSurveyRoute = u"kv://detail?tableName=surveys&entity_table_name=leads&entity_oid=%1&external_id=103"_s;

class LeadScanner : public LeadsTest {};

class LeadScannerOnATablet : public LeadsTest {
protected:
    // The second argument sets up the tablet on which the last test runs; the account is named
    // just to reach it.
    LeadScannerOnATablet() : LeadsTest(sample::kPatron, true) {}
};

} // namespace

TEST_F(LeadScanner, ABadgeBecomesOneUploadedLeadAndAsksForItsSurvey) {
    auto &telemetry = TelemetryRecorder::start();
    // Made before the scanner opens, so that the overlay's time is counted on this clock and
    // stands still until advanced.
    FakeClock clock;
    auto *scanner = openScanner(KVURLLeadScanner);
    ASSERT_TRUE(show(scanner, badge(sample::kAttendee)));
    EXPECT_TRUE(sees(u"Lead successfully added."_s));
    saveScreenshot(u"lead-scanner-saved"_s);
    // Being stored is not enough: the upload follows on its own, and the service's count is
    // compared further down.
    ASSERT_TRUE(waitUntil([] { return leads().size() == 1 && leads()[0]->uploadedAt; }));
    // Kept for the whole test, because leads() puts the newest first and index 0 will belong to
    // another person after the next badge.
    const Lead::Ptr lead = leads()[0];
    EXPECT_EQ(lead->rawData, LocalServices::badgeCode(sample::kAttendee));
    EXPECT_EQ(lead->firstName, "Maya");
    // Touches are refused while the overlay stands and accepted again once scanning resumes.
    EXPECT_FALSE(scanner->isUserInteractionAllowed());
    // With no metric recorded, value(0) gives an empty object, and the comparisons fail one by one
    // with their key instead of reading past the end.
    const Value::Object metric = telemetry.metricsNamed(u"event_lead_action"_s).value(0);
    for (const auto &[key, value] : {std::pair{"action", u"scanned"_s},
                                     {"entity_oid", u"org-1"_s},
                                     {"entity_table_name", u"organizations"_s},
                                     {"lead_oid", *lead->oid},
                                     {"code_type", u"pdf417"_s},
                                     {"user_oid", u"user-jonas"_s}})
        EXPECT_EQ(metric.value(QString::fromLatin1(key)), value) << key;

    // The survey is asked for once the overlay has stood its time; it cannot open here, so scanning goes on.
    EXPECT_TRUE(surveyRoutes.isEmpty());
    clock.advance(Seconds(2));
    ASSERT_TRUE(waitUntil([&] { return scanner->isScanning(); }));
    EXPECT_EQ(surveyRoutes, QStringList{kSurveyRoute.arg(*lead->oid)});
    EXPECT_TRUE(scanner->isUserInteractionAllowed());

    // The same badge again, blurred, is the same lead; another one, turned, is another.
    ASSERT_TRUE(show(scanner, badge(sample::kAttendee, BadgeFrame::Look::Blurred)));
    clock.advance(Seconds(2));
    ASSERT_TRUE(waitUntil([&] { return scanner->isScanning(); }));
    EXPECT_EQ(leads().size(), 1);
    ASSERT_TRUE(show(scanner, badge(sample::kEventOnly, BadgeFrame::Look::Turned)));
    ASSERT_TRUE(waitUntil([] { return leads().size() == 2 && leads()[0]->uploadedAt; }));
    EXPECT_EQ(leads()[0]->firstName, "Tomás");
    // Three scans, two leads at the service: the blurred repeat was not sent as a lead of its own.
    EXPECT_EQ(sample.services.leads().size(), 2);
    // The repeated badge asked for its survey again, under the first lead's oid. The third scan's
    // survey is still pending, as the clock has not moved since, so the count is 2 and the last
    // route is the first lead's.
    EXPECT_EQ(surveyRoutes.size(), 2);
    EXPECT_EQ(surveyRoutes.last(), kSurveyRoute.arg(*lead->oid));
}

TEST_F(LeadScanner, WithoutASubmitUrlNoLeadIsMadeAndNoSurveyAsked) {
    // The role names an event and an organization but no submit url. The sign-in has to follow the
    // change, so that the session is made from the altered account.
    sample.services.changeAccount(
        sample::kPatron,
        {{"roles", Value::Array{Value::Object{
                       {"type", "lead_gatherer"}, {"event_oid", sample::kEvent}, {"organization_oid", "org-1"}}}}});
    sample.signIn(sample::kPatron);
    FakeClock clock;
    auto *scanner = openScanner(KVURLLeadScanner);
    ASSERT_TRUE(show(scanner, badge(sample::kAttendee)));
    EXPECT_TRUE(sees(u"This code could not be processed at this time. Please try again."_s));
    // A failure overlay stands no longer than a successful one: after two seconds scanning goes
    // on.
    clock.advance(Seconds(2));
    ASSERT_TRUE(waitUntil([&] { return scanner->isScanning(); }));
    EXPECT_TRUE(leads().isEmpty());
    EXPECT_TRUE(surveyRoutes.isEmpty());
}

// A lead that the store refuses is reported as the store's failures are, and the overlay says it was not saved.
TEST_F(LeadScanner, ALeadThatCannotBeSavedIsReportedAndSaidNotSaved) {
    // The trigger makes SQLite abort each insert into leads with this message, while reading still
    // works. It goes into the database that holds the Lead entity and must be in place before the
    // scan; without it the lead would be saved.
    ASSERT_TRUE(Lead::store().queueFor(Lead::entityClass()).inDatabase([](KVQDatabase &db) {
        return db.executeStatements(u"create trigger refuse before insert on leads begin "
                                    "select raise(abort, 'the disk is full'); end"_s);
    }));
    FakeClock clock;
    const LogRecorder log;
    auto *scanner = openScanner(KVURLLeadScanner);
    ASSERT_TRUE(show(scanner, badge(sample::kAttendee)));
    EXPECT_TRUE(sees(u"This code could not be processed at this time. Please try again."_s));
    EXPECT_TRUE(log.contains(u"barcodeScanningViewControllerScanResult:sender: returned Core Data error: "_s))
        << log.text().toStdString();
    // SQLite's own text has to reach the log, beyond the fixed words in front of it.
    EXPECT_TRUE(log.contains(u"the disk is full"_s));
    clock.advance(Seconds(2));
    ASSERT_TRUE(waitUntil([&] { return scanner->isScanning(); }));
    EXPECT_TRUE(leads().isEmpty());
}

TEST_F(LeadScanner, QrCodesOpenLinksAddContactsAndShowTheRestAsUnrecognized) {
    auto &telemetry = TelemetryRecorder::start();
    auto *scanner = openScanner(KVURLQRScan);
    // A scheme in capitals still counts as a link, and the route keeps the capitals as scanned.
    ASSERT_TRUE(show(scanner, BadgeFrame::make(CodeSymbology::Qr, u"HTTPS://kitewire.example/demo"_s)));
    EXPECT_EQ(promptTexts(), QStringList({u"Follow link"_s, u"Cancel"_s}));
    saveScreenshot(u"qr-scanner-link"_s);
    answer(u"Follow link"_s);
    EXPECT_EQ(lastRoute(), u"HTTPS://kitewire.example/demo"_s);

    openedRoutes.clear();
    scanner = openScanner(KVURLQRScan);
    // MECARD puts the last name first: N:Doe,Jane has to give firstName Jane and lastName Doe.
    ASSERT_TRUE(
        show(scanner, BadgeFrame::make(CodeSymbology::Qr, u"MECARD:N:Doe,Jane;EMAIL:jane@kitewire.example;;"_s)));
    answer(u"Add as Contact"_s);
    const QString route = lastRoute();
    ASSERT_TRUE(route.startsWith(u"kv://detail/?tableName=contacts&oid="_s));
    // Everything behind the first "oid=" is the contact's oid, which holds because the start of
    // the route was asserted above. A route ending in oid=abc gives abc.
    const auto contact = Contact::findInDatabaseQueue(currentAttendeeDatabaseQueue(), route.section(u"oid="_s, 1));
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->source, "scan");
    EXPECT_EQ(contact->firstName, "Jane");
    EXPECT_EQ(contact->lastName, "Doe");

    openedRoutes.clear();
    scanner = openScanner(KVURLQRScan);
    ASSERT_TRUE(show(scanner, BadgeFrame::make(CodeSymbology::Qr, u"Stand A4: ask for Jonas"_s)));
    EXPECT_TRUE(promptTexts().contains(u"This code could not be recognized. Please try again."_s));
    // Answering OK sends the scanner away, and the raw pointer is asked about the screen
    // afterwards; this reference keeps it valid.
    const ViewControllerPtr held = scanner->shared_from_this();
    answer(u"OK"_s);
    EXPECT_TRUE(waitUntil([&] { return !scanner->isOnScreen(); }));
    // Gives a late route the chance to arrive, so that the empty list means something.
    settle();
    EXPECT_TRUE(openedRoutes.isEmpty());
    QStringList types;
    for (const Value::Object &metric : telemetry.metricsNamed(u"qr_scan"_s))
        types.append(metric.value(u"type"_s).toText());
    // One metric for each code, in scan order, and also for the code that nobody could use.
    EXPECT_EQ(types, QStringList({u"web"_s, u"mecard"_s, u"unrecognized"_s}));
}

TEST_F(LeadScanner, TheFlashButtonTurnsTheTorchOnAndLeavingTurnsItOff) {
    auto *scanner = openScanner(KVURLQRScan);
    // Held here, so that the camera outlives the dismissal.
    const ViewControllerPtr held = scanner->shared_from_this();
    tap(u"barcode_flash"_s);
    EXPECT_TRUE(scanner->isLightOn());
    // The scanner's own state and the camera's flash mode are separate values, so both are
    // checked.
    EXPECT_EQ(scanner->frameSource()->flashMode(), FlashMode::On);
    EXPECT_TRUE(find<Button>(u"barcode_flash"_s)->isSelected()) << "its glow shows behind the bolt";
    saveScreenshot(u"barcode-torch-on"_s);
    // Back in the foreground, the torch is out and its button shows so.
    notifications().post(kApplicationWillEnterForeground);
    EXPECT_FALSE(find<Button>(u"barcode_flash"_s)->isSelected());
    EXPECT_EQ(scanner->frameSource()->flashMode(), FlashMode::Off);
    tap(u"barcode_flash"_s);
    EXPECT_EQ(scanner->frameSource()->flashMode(), FlashMode::On) << "one tap lights it again";
    tap(u"Done"_s);
    ASSERT_TRUE(waitUntil([&] { return !scanner->isOnScreen(); }));
    // The flash button was not touched again, so leaving the screen is what put the torch out.
    EXPECT_EQ(scanner->frameSource()->flashMode(), FlashMode::Off);
}

TEST_F(LeadScanner, CancellingTheSheetScansAgain) {
    FakeClock clock;
    auto *scanner = openScanner(KVURLQRScan);
    ASSERT_TRUE(show(scanner, BadgeFrame::make(CodeSymbology::Qr, u"kv://leadsList"_s)));
    answer(u"Cancel"_s);
    // Cancel does not resume at once. Scanning waits for a short delay on the fake clock, and the
    // 0.1 s below lets it pass.
    EXPECT_FALSE(scanner->isScanning());
    clock.advance(Seconds(0.1));
    EXPECT_TRUE(waitUntil([&] { return scanner->isScanning(); }));
    EXPECT_TRUE(openedRoutes.isEmpty());
    saveScreenshot(u"qr-scanner"_s);
}

TEST_F(LeadScanner, AnAlbumAskedForAgainWhileTheLastOneLeavesClosesWithItsOwnCancel) {
    // Set before the scanner opens: without a camera, its right bar button offers the photo
    // library.
    camera.isMissing = true;
    const auto stack = std::dynamic_pointer_cast<NavigationController>(open(KVURLQRScan));
    ASSERT_TRUE(stack);
    // The button is looked up on each call and triggered directly, so it can be fired even while
    // an album is still leaving.
    const auto pickPicture = [&] { stack->topViewController()->navigationItem().rightBarButtonItem()->trigger(); };
    // Null when nothing is presented or when it is no photo library, which lets the waits below
    // use it as a condition.
    const auto album = [&] { return std::dynamic_pointer_cast<KVQPhotoLibraryPicker>(stack->presentedController()); };
    ASSERT_TRUE(
        waitUntil([&] { return stack->topViewController()->navigationItem().rightBarButtonItem() != nullptr; }));
    pickPicture();
    ASSERT_TRUE(waitUntil([&] { return album() && album()->isOnScreen(); }));
    // A shared pointer and not a bare address: as long as it is held, no second album can take the
    // first one's place in memory and pass for it.
    const std::shared_ptr<KVQPhotoLibraryPicker> first = album();
    // Its Cancel, the scanner's button while it leaves, and its Cancel once more.
    first->goBack();
    pickPicture();
    first->goBack();
    // All three conditions are needed: right after the calls there may be no album, the old one on
    // its way out, or a new one not yet on screen.
    ASSERT_TRUE(waitUntil([&] { return album() && album() != first && album()->isOnScreen(); }));
    album()->goBack();
    EXPECT_TRUE(waitUntil([&] { return !album(); })) << "the second album does not close";
}

TEST_F(LeadScannerOnATablet, TheSheetShownAgainAfterATurnStillFollowsTheLinkOrAddsTheContact) {
    // The route is the beginning of what the choice must open. A contact's oid is known only once
    // the contact exists, so its route stops at "oid=".
    struct Case {
        QString code;
        QString choice;
        QString route;
    };
    const QList<Case> cases{
        {u"https://kitewire.example/demo"_s, u"Follow link"_s, u"https://kitewire.example/demo"_s},
        {u"MECARD:N:Doe,Jane;EMAIL:jane@kitewire.example;;"_s, u"Add as Contact"_s,
         u"kv://detail/?tableName=contacts&oid="_s},
    };
    for (const Case &scan : cases) {
        // Names the case in a failure message. A failed ASSERT leaves the whole test, so the
        // second case does not run after it.
        SCOPED_TRACE(scan.choice.toStdString());
        openedRoutes.clear();
        auto *scanner = openScanner(KVURLQRScan);
        // Held here, so that it can be asked after it has left.
        const ViewControllerPtr held = scanner->shared_from_this();
        ASSERT_TRUE(show(scanner, BadgeFrame::make(CodeSymbology::Qr, scan.code)));
        // Held so that the sheet shown after the turn can be told from this one by its pointer.
        const std::shared_ptr<Prompt> first = Prompt::topmost();
        ASSERT_TRUE(first);
        // Swapping the sides is the turn: 1024 by 768 becomes 768 by 1024. The window is not
        // turned back, so the second case starts from the other orientation.
        window().resize(window().height(), window().width());
        ASSERT_TRUE(waitUntil([&] { return Prompt::topmost() && Prompt::topmost() != first; }));
        // The first sheet's dismissal comes in after the second sheet is up.
        settle();
        EXPECT_EQ(promptTexts(), QStringList({scan.choice})) << "a sheet from the scanner on a tablet has no Cancel";
        if (scan.route.startsWith(u"https"_s))
            saveScreenshot(u"qr-scanner-link-turned"_s);
        answer(scan.choice);
        // The list was emptied at the top of the loop, so any route in it comes from this case,
        // and lastRoute() has something to read.
        ASSERT_TRUE(waitUntil([&] { return !openedRoutes.isEmpty(); })) << "the choice did nothing";
        EXPECT_TRUE(lastRoute().startsWith(scan.route)) << lastRoute().toStdString();
        EXPECT_TRUE(waitUntil([&] { return !scanner->isOnScreen(); }));
    }
}

} // namespace qh::test

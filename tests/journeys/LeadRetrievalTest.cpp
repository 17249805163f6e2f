#include "features/leads/KVQBarcodeScanningViewController.h"

#include "database/stores/Badge.h"
#include "navigation/KVQNavigator.h"
#include "platform/http/Reachability.h"
#include "support/app/AppTest.h"
#include "support/platform/BadgeFrames.h"

#include <QTemporaryDir>

namespace qh::test {

using LeadRetrieval = AppTest;

// An exhibitor scans a badge while offline; the lead waits, also across a restart, and goes once they
// are back. The exhibitor's own badge, fetched once, shows without them.
TEST_F(LeadRetrieval, ALeadScannedOfflineGoesUpAfterARestartAndTheBadgeShowsOffline) {
    if (step() == u"scan") {
        startInSampleEvent();
        signIn(sample::kPatron);
        ASSERT_TRUE(open("kv://myBadge"));
        ASSERT_TRUE(sees("Jonas Adeyemi"));
        tap("Done");
        ASSERT_TRUE(doesNotSee("Jonas Adeyemi"));

        Reachability::setAirplaneMode(true);
        openSideMenu();
        tap("Lead Scanning");
        ASSERT_TRUE(sees("No leads collected yet"));
        tap("Scan Lead");
        KVQBarcodeScanningViewController *scanner = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            scanner = dynamic_cast<KVQBarcodeScanningViewController *>(
                KVQNavigator::sharedInstance().visibleViewController().get());
            return scanner && scanner->isScanning();
        }));
        // This machine has no camera: the badge comes as a picture, picked from the album.
        EXPECT_TRUE(sees(QString::fromLatin1(KVQBarcodeScanningViewController::kNoCameraText)));
        saveScreenshot("scanner-without-camera");
        // The album's picker comes up, over the whole screen; this album is empty.
        tap("barcode_pick_picture");
        ASSERT_TRUE(sees("There are no photos in your album yet."));
        saveScreenshot("scanner-album");
        tap("Cancel");
        ASSERT_TRUE(waitUntil([&] { return scanner->isScanning(); }));
        // A picture of no code says so, and the scanner goes on. It is painted over: a new image holds whatever its
        // memory held before, such as the pixels of the badge that was on screen a moment ago.
        QImage blank(400, 300, QImage::Format_RGB32);
        blank.fill(Qt::white);
        scanner->scanPicture(blank);
        ASSERT_TRUE(
            waitUntil([&] { return promptTexts().contains("There is no code in this picture that can be read."); }));
        answer("OK");
        scanner->scanPicture(BadgeFrame::make(CodeSymbology::Pdf417, LocalServices::badgeCode(sample::kAttendee)));
        ASSERT_TRUE(sees("Lead successfully added."));
        // Then the lead's survey is asked for, which has no screens yet.
        ASSERT_TRUE(waitUntil([&] { return promptTexts().contains("This survey is not currently available."); }));
        answer("OK");
        ASSERT_TRUE(waitUntil([&] { return scanner->isScanning(); }));
        tap("Done");
        ASSERT_TRUE(sees("No connection, upload pending."));
        saveScreenshot("lead-pending");
        quit();
    } else if (step() == u"restarted") {
        launch();
        waitForGuide();
        ASSERT_TRUE(waitUntil([&] { return services.leads().size() == 1; }));
        EXPECT_EQ(services.leads().first()["raw_data"], LocalServices::badgeCode(sample::kAttendee));
        ASSERT_TRUE(open("kv://leadsList"));
        EXPECT_TRUE(sees("Uploaded to the ZIR Admin Center."));
        EXPECT_TRUE(seesTextContaining("Maya Lindqvist"));
        ASSERT_TRUE(open("kv://eventGuide?root=true"));

        Reachability::setAirplaneMode(true);
        ASSERT_TRUE(open("kv://myBadge"));
        EXPECT_TRUE(sees("Jonas Adeyemi"));
        EXPECT_TRUE(sees("badge_qr_code"));
    } else {
        const QTemporaryDir home;
        ASSERT_TRUE(runStep("scan", home.path()));
        EXPECT_TRUE(services.leads().isEmpty());
        ASSERT_TRUE(runStep("restarted", home.path()));
    }
}

// Someone signed in who does not attend the event has no badge in it: the card waits for one, and no code is asked for
// that the services would refuse.
TEST_F(LeadRetrieval, SomeoneWhoDoesNotAttendHasNoBadgeToFetch) {
    startInSampleEvent();
    signIn(sample::kNewcomer);
    ASSERT_TRUE(open("kv://myBadge"));
    EXPECT_TRUE(sees("my_badge_loading"));
    // The screen syncs the user's data at once, which brings what the services hold of the badge.
    ASSERT_TRUE(waitUntil([] { return Badge::fetchBadgeForEventOid(sample::kEvent, u"user-nora"_s) != nullptr; }));
    const MaybeText code = Badge::fetchBadgeForEventOid(sample::kEvent, u"user-nora"_s)->qrCodeUrl;
    EXPECT_TRUE(code.value_or(QString()).isEmpty()) << code.value_or(QString()).toStdString();
    EXPECT_TRUE(services.requests(u"/badges/"_s).isEmpty());
    EXPECT_TRUE(doesNotSee("badge_qr_code"));
}

} // namespace qh::test

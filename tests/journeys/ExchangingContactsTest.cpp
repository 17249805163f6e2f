#include "features/leads/KVQBarcodeScanningViewController.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "kit/controls/ImageView.h"
#include "navigation/KVQNavigator.h"
#include "platform/Home.h"
#include "support/app/AppTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qh::test {

using ExchangingContacts = DeviceJourney;

namespace {

const QString kBadgePicture = u"badge.png"_s;

} // namespace

// Two attendees meet: one scans the badge on the other's phone with Scan a Contact, follows it to her page and asks
// to exchange details; she accepts on her own phone, and each then has the other among their contacts.
TEST_P(ExchangingContacts, ScanningAnotherAttendeesBadgeExchangesContacts) {
    if (step() == u"badge") {
        startInSampleEvent();
        signIn(sample::kAttendee);
        ASSERT_TRUE(open("kv://myBadge"));
        ASSERT_TRUE(sees("badge_qr_code"));
        // What the other's camera would see: the phone's screen with the badge on it.
        const QImage screen = saveScreenshot(u"%1-exchange-badge"_s.arg(GetParam()));
        ASSERT_TRUE(screen.save(Home::documentsFolder() + u'/' + kBadgePicture));
        quit();
    } else if (step() == u"scan") {
        startInSampleEvent();
        signIn(sample::kPatron);
        // Her page is his once the attendee directory has come down.
        ASSERT_TRUE(waitUntil([] {
            return KVQDatabaseQueryHelper::countForQuery(u"SELECT oid FROM attendees WHERE oid = 'attendee-maya'"_s,
                                                         DatabaseType::Attendees) == 1;
        }));
        tapLaunchItem("Scan a Contact");
        KVQBarcodeScanningViewController *scanner = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            scanner = dynamic_cast<KVQBarcodeScanningViewController *>(
                KVQNavigator::sharedInstance().visibleViewController().get());
            return scanner && scanner->isScanning();
        }));
        tap("barcode_pick_picture");
        ASSERT_TRUE(waitUntil([&] {
            const auto *photo = find<ImageView>("photo_album_photo");
            return photo && !photo->image().isNull();
        }));
        picture("exchange-album");
        tap("photo_album_photo");
        ASSERT_TRUE(promptTexts().contains("Follow link"));
        answer("Follow link");
        ASSERT_TRUE(sees("Maya Lindqvist"));
        ASSERT_TRUE(sees("Add Contact"));
        picture("exchange-scanned-page");
        tap("Add Contact");
        answer("Confirm");
        EXPECT_TRUE(seesTextContaining("Contact request sent."));
        quit();
    } else if (step() == u"accept") {
        // His request comes down late, as over a slow network. The list of requests alone would close at once while
        // it has none, so she goes by her contacts, which fetch them and offer them once they have come.
        services.stall({.path = u"/contacts/"_s, .method = u"GET"_s, .times = LocalServices::kAlways});
        launch();
        waitForGuide();
        ASSERT_TRUE(open("kv://contacts"));
        services.clearFaults();
        tap("Respond to your pending requests.");
        ASSERT_TRUE(sees("Jonas Adeyemi"));
        tap("Exchange Information");
        EXPECT_TRUE(sees("You accepted a Contact Share request."));
        // With her last request answered, the list of them closes on her contacts, which now hold his.
        EXPECT_TRUE(doesNotSee("Exchange Information"));
        EXPECT_TRUE(doesNotSee("Respond to your pending requests."));
        EXPECT_TRUE(sees("Jonas Adeyemi"));
        picture("exchange-accepted");
        quit();
    } else if (step() == u"exchanged") {
        launch();
        waitForGuide();
        ASSERT_TRUE(open("kv://contacts"));
        EXPECT_TRUE(sees("Maya Lindqvist"));
        picture("exchange-contacts");
    } else {
        const QTemporaryDir hers;
        const QTemporaryDir his;
        ASSERT_TRUE(runStep("badge", hers.path()));
        // The picture of her badge is in his album, as a photo of her phone would be.
        ASSERT_TRUE(QDir().mkpath(his.path() + u"/Documents/Photos"_s));
        ASSERT_TRUE(QFile::copy(hers.path() + u"/Documents/"_s + kBadgePicture,
                                his.path() + u"/Documents/Photos/"_s + kBadgePicture));
        ASSERT_TRUE(runStep("scan", his.path()));
        ASSERT_TRUE(runStep("accept", hers.path()));
        ASSERT_TRUE(runStep("exchanged", his.path()));
    }
}

// She looks through her contacts, then asks Jonas from his page: the page tells her once that the request waits for his
// answer, and her contacts, out of sight beneath it, say nothing over it.
TEST_P(ExchangingContacts, AskingFromAnAttendeesPageIsToldOnce) {
    startInSampleEvent();
    signIn(sample::kAttendee);
    ASSERT_TRUE(waitUntil([] {
        return KVQDatabaseQueryHelper::countForQuery(u"SELECT oid FROM attendees WHERE oid = 'attendee-jonas'"_s,
                                                     DatabaseType::Attendees) == 1;
    }));
    ASSERT_TRUE(open("kv://contacts"));
    ASSERT_TRUE(sees("My Contacts"));
    ASSERT_TRUE(open("kv://detail/?tableName=attendees&oid=attendee-jonas"));
    // A toast goes after some seconds, which the fast clock would make too short to be seen under load.
    holdClock();
    tap("Add Contact");
    answer("Confirm");
    ASSERT_TRUE(sees("Contact request sent. Waiting for approval"));
    const QStringList shown = visibleTexts();
    picture("exchange-request-sent");
    EXPECT_FALSE(shown.contains("Added to Contacts.")) << shown.join(u" | "_s).toStdString();
    EXPECT_TRUE(sees("Pending"));
}

INSTANTIATE_TEST_SUITE_P(On, ExchangingContacts, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test

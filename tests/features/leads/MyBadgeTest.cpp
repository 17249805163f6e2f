/*
 * Checks the screen that shows the user's own badge: its texts and code, its wait for a code that
 * has not come, and the ways to close it. Badges are persisted through the badge manager on a
 * worker, and the code's picture follows from the local services, so the tests wait for it in the
 * store. The code on screen is decoded from its pixels and compared with the text that the
 * services issue for the patron.
 */
#include "LeadsTest.h"

#include "kit/controls/ImageView.h"
#include "kit/gestures/Gesture.h"

namespace qh::test {
namespace {

class MyBadge : public LeadsTest {
protected:
    explicit MyBadge(bool onTablet = false) : LeadsTest(sample::kPatron, onTablet) {}

    /// Stores Jonas's badge as the user aggregate brings it, and waits for its code, unless it names none.
    void storeBadge(bool withCode = true) {
        Value::Object badge{{u"details"_s, Value::Object{{u"name"_s, u"Jonas Adeyemi"_s},
                                                         {u"organization_name"_s, u"Kitewire"_s},
                                                         {u"job_title"_s, u"Head of Engineering"_s}}}};
        // Without this entry the badge has its details but no picture to fetch, so the wait below
        // is content with the stored row alone.
        if (withCode)
            badge.insert(u"qrcode"_s,
                         Value::Object{{u"url"_s, sample.services.origin() + u"/badges/northlight/jonas/qr.png"_s}});
        runOnWorker([&] {
            std::make_shared<KVQMyBadgeManager>()->persistAggregateBadge(badge, u"user-jonas"_s, sample::kEvent);
        });
        // Persisting the row and having its picture are two steps. Going offline or opening the
        // screen between them would meet a badge without its code.
        ASSERT_TRUE(waitUntil([withCode] {
            const auto stored = Badge::fetchBadgeForEventOid(sample::kEvent, u"user-jonas"_s);
            return stored && (!withCode || !stored->qrCodeImage().isNull());
        }));
    }
    /// What the code on screen reads.
    QString shownCode() {
        // Gives an empty string when the view is missing and also when no code can be read in its
        // picture, so a comparison with the badge code fails in both cases.
        auto *code = find<ImageView>(u"badge_qr_code"_s);
        return code ? CodeReader::shared()->read(code->image().toImage(), false).value(0).text : QString();
    }
};

class MyBadgeOnTablet : public MyBadge {
protected:
    MyBadgeOnTablet() : MyBadge(true) {}
};

// Starts without an account, so the screen has no user whose badge it could show.
class MyBadgeSignedOut : public LeadsTest {
protected:
    MyBadgeSignedOut() : LeadsTest(std::nullopt) {}
};

} // namespace

TEST_F(MyBadge, ShowsTheStoredBadgeWithItsCodeOffline) {
    // Has to come before airplane mode, because the code's picture is fetched over the network.
    storeBadge();
    Reachability::setAirplaneMode(true);
    ASSERT_TRUE(open(KVURLMyBadge));
    EXPECT_TRUE(sees(u"Jonas Adeyemi"_s));
    EXPECT_TRUE(sees(u"Head of Engineering"_s));
    EXPECT_TRUE(sees(u"Kitewire"_s));
    EXPECT_EQ(shownCode(), LocalServices::badgeCode(sample::kPatron));
    QWidget *done = find(u"badge_done"_s);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->y(), 25);
    saveScreenshot(u"my-badge"_s);

    // A tap on the card leaves it; one beside it closes the screen.
    tap(u"badge_name"_s);
    // Gives a wrongly closing screen the time to go; without it the check below could pass too
    // early.
    settle();
    EXPECT_TRUE(sees(u"Jonas Adeyemi"_s));
    tapAt({8, window().height() - 8});
    EXPECT_TRUE(doesNotSee(u"Jonas Adeyemi"_s));
}

// The code is enlarged to stay sharp, but never past its box in either direction, whatever its shape.
TEST_F(MyBadge, EnlargesItsCodeWithinItsBoxBothWays) {
    storeBadge();
    const Badge::Ptr badge = Badge::fetchBadgeForEventOid(sample::kEvent, u"user-jonas"_s);
    ASSERT_TRUE(badge);
    // Judged by its width of 2 alone, this strip could be enlarged many times. Its height of 1000
    // leaves no room for that, so the picture is expected at its own size.
    QImage strip(2, 1000, QImage::Format_Grayscale8);
    strip.fill(Qt::black);
    badge->setQrCodeImage(strip);
    ASSERT_FALSE(Badge::store().save(*badge));
    ASSERT_TRUE(open(KVURLMyBadge));
    auto *code = find<ImageView>(u"badge_qr_code"_s);
    ASSERT_TRUE(code);
    ASSERT_TRUE(waitUntil([&] { return !code->image().isNull(); }));
    EXPECT_EQ(code->image().size(), QSizeF(2, 1000));
}

// The screen listens for taps beside its card only while it is in sight: one listener, however often it comes back.
TEST_F(MyBadge, ListensForTapsBesideItsCardOnlyWhileInSight) {
    storeBadge();
    const ViewControllerPtr badge = open(KVURLMyBadge);
    ASSERT_TRUE(badge);
    ASSERT_TRUE(sees(u"Jonas Adeyemi"_s));
    // The card's own taps are heard by gestures on the view too.
    const auto taps = [&] { return badge->view()->findChildren<TapGesture *>(Qt::FindDirectChildrenOnly).size(); };
    settle();
    // The count includes the card's own gestures, so the rounds below compare with it: one fewer
    // while covered, the same number once back in sight.
    const qsizetype inSight = taps();
    // Two rounds, since a listener added at each return without the old one being removed would
    // push the count above the first value.
    for (int round = 0; round < 2; ++round) {
        badge->present(std::make_shared<ProbeScreen>(u"Over the badge"_s));
        ASSERT_TRUE(sees(u"Over the badge"_s));
        EXPECT_TRUE(waitUntil([&] { return taps() == inSight - 1; })) << taps();
        badge->presentedController()->dismiss();
        ASSERT_TRUE(doesNotSee(u"Over the badge"_s));
        ASSERT_TRUE(sees(u"Jonas Adeyemi"_s));
        EXPECT_TRUE(waitUntil([&] { return taps() == inSight; })) << taps();
    }
    tapAt({8, window().height() - 8});
    EXPECT_TRUE(doesNotSee(u"Jonas Adeyemi"_s));
}

TEST_F(MyBadge, WaitsForTheCodeAndSaysSoAfterAWhileUntilItArrives) {
    // Made before the screen opens, so that its waiting time is passed by advancing the clock.
    FakeClock clock;
    ASSERT_TRUE(open(KVURLMyBadge));
    EXPECT_TRUE(sees(u"my_badge_loading"_s));
    // The message may be absent or merely hidden at this stage; either will do.
    EXPECT_FALSE(find(u"badge_message"_s) && find(u"badge_message"_s)->isVisible());
    clock.advance(Seconds(15));
    EXPECT_TRUE(sees(u"Your badge could not be loaded. Please check your connection and try again."_s));
    saveScreenshot(u"my-badge-not-loaded"_s);

    // The code stored in the background turns the card into the badge at once.
    storeBadge();
    EXPECT_TRUE(sees(u"Jonas Adeyemi"_s));
    EXPECT_EQ(shownCode(), LocalServices::badgeCode(sample::kPatron));
}

TEST_F(MyBadge, ABadgeThatTheServiceGaveNoCodeWaitsForItAndSaysSo) {
    FakeClock clock;
    storeBadge(false);
    ASSERT_TRUE(open(KVURLMyBadge));
    EXPECT_TRUE(sees(u"my_badge_loading"_s));
    clock.advance(Seconds(15));
    EXPECT_TRUE(sees(u"Your badge could not be loaded. Please check your connection and try again."_s));
    // The details alone do not turn the waiting card into a badge; no empty code view appears
    // either.
    EXPECT_TRUE(doesNotSee(u"badge_qr_code"_s));
}

TEST_F(MyBadgeOnTablet, HasNoDoneButtonAndClosesByATapBesideTheCard) {
    storeBadge();
    ASSERT_TRUE(open(KVURLMyBadge));
    EXPECT_TRUE(sees(u"Jonas Adeyemi"_s));
    EXPECT_TRUE(doesNotSee(u"badge_done"_s));
    saveScreenshot(u"my-badge-tablet"_s);
    tapAt({8, window().height() - 8});
    EXPECT_TRUE(doesNotSee(u"Jonas Adeyemi"_s));
}

TEST_F(MyBadgeSignedOut, AsksForASignInThatReturnsToTheBadge) {
    ASSERT_TRUE(open(KVURLMyBadge));
    EXPECT_TRUE(sees(u"Log in to show your badge to exhibitors."_s));
    saveScreenshot(u"my-badge-signed-out"_s);
    tap(u"Log In"_s);
    const QString route = lastRoute();
    // Only the start of the route and two parts of the nested address are compared, so the way in
    // which the address is escaped does not matter.
    EXPECT_TRUE(route.startsWith(u"kv://authenticate/?callbackUrl="_s)) << route.toStdString();
    EXPECT_TRUE(route.contains(u"myBadge"_s)) << route.toStdString();
    EXPECT_TRUE(route.contains(sample::kEvent)) << route.toStdString();
}

} // namespace qh::test

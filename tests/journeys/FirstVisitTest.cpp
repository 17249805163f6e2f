/*
 * Plays a newcomer's visit through the running app, with every test run as a phone and as a
 * tablet. A test starts at the directory or straight in the sample event, acts by tapping texts
 * and named widgets, and waits for a screen before reading its widgets. Expected names come from
 * the services' own data, and changes to the event are made there before the app starts. The
 * navigator, the users and the selected event are shared by the whole app, so what one screen does
 * is checked through them on the next.
 */
#include "support/app/AppTest.h"

#include "app/Quillhaven.h"
#include "events/launch/EventShell.h"
#include "features/side_menu/SidebarViews.h"
#include "kit/Animation.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/ScrollView.h"
#include "lists/table_list/KVQGradientView.h"
#include "model/users/EventUser.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/containers/KVQNavigationController.h"
#include "navigation/containers/KVQSlidingViewController.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "support/platform/Recorders.h"
#include "theme/Stylesheet.h"
#include "views/KVQBannerView.h"

namespace qh::test {

class FirstVisit : public DeviceJourney {
protected:
    QString firstSpeaker() const {
        // The name comes from the services and not from the app's screens, so it has to be read
        // before a test stops them. It is a last name alone, which is why callers look for a text
        // containing it.
        return services.query("SELECT last_name FROM people ORDER BY last_name").first()["last_name"].toText();
    }

    // A failed assertion ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void backToAllEvents() {
        openSideMenu();
        tap("sidebar_settings_button");
        // The sheet comes on a later turn, and an answer to no sheet taps nothing.
        ASSERT_TRUE(sees("Back to All Events"));
        answer("Back to All Events");
    }
};

TEST_P(FirstVisit, FromTheDirectoryThroughTheGuideAndBack) {
    // Recording begins before the app starts, so both notices are caught whenever they are posted.
    const NoticeRecorder closing{kLFEventWillCloseNotification, kLFEventDidCloseNotification};
    start();
    picture("directory");
    openSampleEvent();
    picture("guide");

    openSideMenu();
    picture("menu");
    tap("Log in for more features!");
    signInOnWebPage();
    // The web page closes before the account is necessarily in place; the menu is opened again
    // only once it is.
    ASSERT_TRUE(waitUntil(KVQIsAuthenticatedUser));

    openSideMenu();
    ASSERT_TRUE(sees("sidebar_user_button"));
    tap("Speakers");
    ASSERT_TRUE(seesTextContaining(firstSpeaker()));
    picture("speakers");

    ASSERT_NO_FATAL_FAILURE(backToAllEvents());
    ASSERT_TRUE(sees("directory_event_cell"));
    // Closing ends on a later turn than the directory's appearance may, so the count is awaited
    // before order, sender and event are compared.
    ASSERT_TRUE(waitUntil([&] { return closing.count() == 2; }));
    EXPECT_EQ(closing.names(), (QStringList{kLFEventWillCloseNotification, kLFEventDidCloseNotification}));
    for (const Notice &notice : closing.notices()) {
        EXPECT_EQ(notice.sender, &Quillhaven::sharedInstance()) << "the application posts it";
        EXPECT_EQ(notice.userInfo.value(kLFEventCloseOidKey), sample::kEvent);
    }
    EXPECT_EQ(Event::selectedEvent(), nullptr);
}

TEST_P(FirstVisit, TheEventSplashHidesTheNavigationBarUntilTheGuideTakesItsPlace) {
    start();
    // With the clock held the splash cannot run out between its appearance and the checks below;
    // only the three seconds added by hand let the guide follow.
    holdClock();
    tap(services.eventRecord().value("name").toText());
    ASSERT_NO_FATAL_FAILURE(waitForSplash());
    EXPECT_TRUE(KVQNavigator::sharedInstance().navController()->isNavigationBarHidden());
    picture("event-splash");
    Clock::advance(3s);
    waitForGuide();
    EXPECT_FALSE(KVQNavigator::sharedInstance().navController()->isNavigationBarHidden());
}

TEST_P(FirstVisit, TheSideMenuFadesItsFootBlursAPhonesScreenAndTakesNoTapsWhileARowOpens) {
    startInSampleEvent();
    signIn();
    openSideMenu();
    // The pointer turns null if the menu's table is destroyed, which the handler and the
    // assertions further down test before they use it.
    QPointer<QWidget> table = find("sidebar_table_view");
    const auto *gradient = find<KVQGradientView>("sidebar_gradient_view");
    ASSERT_TRUE(table && gradient);
    EXPECT_EQ(gradient->geometry().bottom(), table->geometry().bottom());
    ASSERT_TRUE(gradient->baseColor() && gradient->toColor());
    // rgb() leaves the alpha out, so this compares the hue alone: the foot fades from the base
    // colour to the same colour at a tenth of its opacity.
    EXPECT_EQ(gradient->toColor()->rgb(), gradient->baseColor()->rgb());
    EXPECT_NEAR(gradient->toColor()->alphaF(), 0.1, 0.01);
    // A phone's menu lets the blurred screen show through a little; a tablet's stands on white.
    const auto *menu = dynamic_cast<const View *>(table->parentWidget());
    ASSERT_TRUE(menu);
    EXPECT_NEAR(menu->backgroundColor().alphaF(), Device::isPhone() ? 0.8 : 1, 0.01);
    const auto *user = find<Button>("sidebar_user_button");
    // The tolerances above allow for rounding of a stored alpha: 0.1 kept in eight bits is 26/255,
    // about 0.102.
    EXPECT_EQ(user->font(), lf_stylesheetLightFontOfSize(15));
    // The name takes its own width, and leaves at least 80 points of the bar.
    EXPECT_EQ(user->width(), user->sizeHint().width());
    EXPECT_LE(user->width(), find("sidebar_top_bar")->width() - 80);
    if (Device::isPhone())
        EXPECT_TRUE(sees("sidebar_blur_view"));
    else
        EXPECT_FALSE(find("sidebar_blur_view"));
    picture("menu-open");

    // Stays empty until the navigator announces an opening, and then keeps the first answer, so
    // later openings cannot overwrite it.
    std::optional<bool> tookTapsWhileOpening;
    KVQNavigator::sharedInstance().willOpen.connect(&window(), [&](const QString &) {
        if (table && !tookTapsWhileOpening)
            tookTapsWhileOpening = !table->testAttribute(Qt::WA_TransparentForMouseEvents);
    });
    tapInSideMenu("Speakers");
    ASSERT_TRUE(seesTextContaining(firstSpeaker()));
    // An empty optional does not equal false, so this also fails if no opening was announced at
    // all.
    EXPECT_EQ(tookTapsWhileOpening, false);
    ASSERT_TRUE(table);
    EXPECT_FALSE(table->testAttribute(Qt::WA_TransparentForMouseEvents)) << "once it has opened";
    if (Device::isPhone())
        EXPECT_TRUE(waitUntil([&] { return !find("sidebar_blur_view"); })) << "the menu has closed";
}

namespace {

/// How sharp a picture is: the mean change of brightness from one pixel to the next, across and down.
double sharpness(const QImage &picture) {
    // One grey channel is enough, since only brightness is compared.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    // Both loops stop one short of the edge, because each pixel is compared with its right and its
    // lower neighbour. In a picture of 2 by 2 only the top left pixel counts: with 0 there, 100 to
    // its right and 50 below, the sum is 150 and the result 150 / 4 = 37.5.
    for (int y = 0; y + 1 < grey.height(); ++y) {
        for (int x = 0; x + 1 < grey.width(); ++x) {
            const int here = qGray(grey.pixel(x, y));
            sum += std::abs(qGray(grey.pixel(x + 1, y)) - here) + std::abs(qGray(grey.pixel(x, y + 1)) - here);
        }
    }
    // An even picture gives 0, and so does an empty one, whose divisor is raised to 1.
    return sum / std::max(1, grey.width() * grey.height());
}

} // namespace

// Measures the guide by itself and then the same place as seen with the menu taken away, and
// compares their sharpness; afterwards it checks that the table's header hides the rows passing
// under it.
TEST_P(FirstVisit, TheOpenMenuShowsNothingSharpOfWhatLiesBehindIt) {
    startInSampleEvent();
    openSideMenu();
    QWidget *table = find("sidebar_table_view");
    ASSERT_TRUE(table);
    if (Device::isPhone()) {
        // Below the menu, at its place, the guide is blurred: of its icons and titles only soft patches remain. The
        // menu slides in, as it does for a person, and the blur is made as it starts.
        const auto sliding = KVQNavigator::sharedInstance().slidingViewController();
        // The menu was opened above without animation. It is closed at once and opened again with
        // animations on, so that the blur comes about along with the slide.
        sliding->close(false);
        Animation::setEnabled(true);
        bool opened = false;
        sliding->didOpen.connect(&window(), [&] { opened = true; });
        sliding->open();
        // The end of the slide alone is not enough: a blur still fading in would let the sharp
        // guide through and spoil the measurement.
        ASSERT_TRUE(
            waitUntil([&] { return opened && find("sidebar_blur_view") && alpha(find("sidebar_blur_view")) == 1; }));
        Animation::setEnabled(false);
        QWidget *stage = sliding->view();
        QWidget *menu = sliding->primaryViewController()->view();
        // Climbs to the ancestor that lies directly in the stage, since only its geometry is in
        // the stage's coordinates. The menu has to be a descendant of the stage for the climb to
        // end.
        while (menu->parentWidget() != stage)
            menu = menu->parentWidget();
        const QRect place = menu->geometry().intersected(stage->rect());
        QWidget *guide = KVQNavigator::sharedInstance().navController()->view();
        // The menu's place is moved into the guide's own coordinates and cut to its bounds. With a
        // menu from 0 to 280 and a guide standing at 40, the guide's columns 0 to 240 are grabbed.
        const QImage screen = guide->grab(guide->rect().intersected(place.translated(-guide->pos()))).toImage();
        // Hidden only for the grab, so that the picture holds what lies under the menu and not the
        // menu itself.
        menu->hide();
        const QImage behind = stage->grab(place).toImage();
        menu->show();
        // Guards the comparison below: an empty or plain grab of the guide would have a sharpness
        // near 0 and prove nothing. A guide at 6 asks for less than 1.5 behind the menu.
        ASSERT_GT(sharpness(screen), 4) << "a busy screen";
        EXPECT_LT(sharpness(behind), sharpness(screen) / 4);
    }
    picture("menu-over-guide");

    // A row half scrolled under the section's header that sticks at the top does not show through it. Headers are
    // made anew as the table scrolls.
    auto *scroll = dynamic_cast<ScrollView *>(table);
    // Looked up at every use, because a header found before a scroll may have been replaced by it.
    const auto header = [&] { return findAll<KVQSidebarTableSectionView>().last(); };
    const auto headerPicture = [&](int below) {
        scroll->setContentOffset(scroll->contentOffset() + QPoint(0, below));
        settle();
        // Grabs from the window and not from the header, so that a row showing through would be in
        // the picture.
        return window().grab(QRect(header()->mapTo(&window(), QPoint()), header()->size())).toImage();
    };
    // Scrolls by the header's distance from the top and a third of a row more. A header at 120
    // over rows of 45 gives 135, which leaves it stuck with a row partly beneath.
    const QImage first = headerPicture(header()->mapTo(table, QPoint()).y() + KVQSidebarCell::kHeight / 3);
    picture("menu-over-rows");
    EXPECT_EQ(header()->mapTo(table, QPoint()).y(), 0) << "the header sticks";
    // Another third of a row moves different pixels under the header, so equal pictures mean that
    // none of them shows.
    EXPECT_EQ(headerPicture(KVQSidebarCell::kHeight / 3), first);
}

// A branded event with a dark background: the menu's top bar and its closing strip take that colour, and the strip's
// mark is white.
TEST_P(FirstVisit, ABrandedEventsMenuEndsInAStripOfItsBarColourMarkedInWhatStandsOut) {
    // The same colour as the background in the theme below, which the services send as text.
    const QColor night{28, 32, 48};
    services.changeEvent({{"lf_branding", true}});
    services.changeTheme({{"colors", Value::Object{{"event_background_color", Value::Object{{"rgb", u"28,32,48"_s}}},
                                                   {"launch_icons_text", Value::Object{{"rgb", u"236,238,245"_s}}}}}});
    // The app starts only now, so it meets the event with its branding and colours already
    // changed.
    startInSampleEvent();
    openSideMenu();
    ASSERT_TRUE(sees("sidebar_branding_view"));
    const auto *strip = find<Label>("sidebar_branding_view");
    EXPECT_EQ(strip->height(), 32);
    EXPECT_EQ(strip->backgroundColor(), night);
    EXPECT_EQ(strip->textColor(), QColor(Qt::white));
    EXPECT_EQ(find<View>("sidebar_top_bar")->backgroundColor(), night);
    if (Device::isTablet()) {
        // Below it, the banners' strip, as high as a banner for its width, in the bar's colour around the picture.
        const auto *banners = find<KVQSidebarBannerContainerView>("sidebar_banner_view");
        ASSERT_TRUE(banners);
        EXPECT_EQ(banners->height(), KVQBannerView::bannerHeightForWidth(banners->width()));
        EXPECT_EQ(banners->backgroundColor(), night);
        EXPECT_EQ(banners->bannerView()->backgroundColor(), night);
        // QRect::bottom() is the last row inside, hence the 1: a strip of 32 from 600 ends at 631,
        // and the banners begin at 632.
        EXPECT_EQ(banners->geometry().top(), strip->geometry().bottom() + 1);
    }
    // Signed out, the call to action is in the plain face, and nearly fades away while pressed.
    auto *callToAction = find<Button>("Log in for more features!");
    EXPECT_EQ(callToAction->font(), style::font(15));
    callToAction->setDown(true);
    // The colour is the theme's launch_icons_text from above, at a quarter of its strength.
    EXPECT_EQ(callToAction->titleColor(), style::faded(QColor(236, 238, 245), 0.25));
    callToAction->setDown(false);
    picture("menu-branded");
}

TEST_P(FirstVisit, ADownloadedEventOpensWithTheServicesGone) {
    // Both names are fetched while the services still answer.
    const QString name = services.eventRecord().value("name").toText();
    const QString speaker = firstSpeaker();
    startInSampleEvent();
    services.stop();
    ASSERT_NO_FATAL_FAILURE(backToAllEvents());
    ASSERT_TRUE(sees(name));
    // The directory must have finished its attempt to load before the tap, so the event is opened
    // from a settled list.
    ASSERT_TRUE(doesNotSee("Loading..."));
    tap(name);
    waitForGuide();
    openSideMenu();
    tap("Speakers");
    EXPECT_TRUE(seesTextContaining(speaker));
}

TEST_P(FirstVisit, AnAccountSignedInAtTheDirectoryIsTheAppsAndLeavesTheEventItsOwn) {
    const QString name = services.eventRecord().value("name").toText();
    startInSampleEvent();
    signIn();
    const EventUser::Ptr before = EventUser::eventUserForEventOid(sample::kEvent);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->ident, sample::kAttendee);

    // Created after the first sign-in, so it holds only what the directory's sign-in logs.
    const LogRecorder log;
    ASSERT_TRUE(open("kv://eventDirectory"));
    // On a phone the log-in row sits in a menu that has to be opened first, and closed again
    // before the event can be tapped.
    if (GetParam() == u"phone"_s)
        tap("Account Menu");
    tap("Log In");
    signInOnWebPage(sample::kAdmin);
    ASSERT_TRUE(sees("User"));
    EXPECT_TRUE(doesNotSee("Log In"));
    picture("directory-signed-in");
    // Two accounts now stand side by side: the app's is the administrator, while the event keeps
    // its attendee and access token. Back in the guide, the current user is the attendee again.
    EXPECT_EQ(User::applicationUser()->ident(), sample::kAdmin);
    EXPECT_FALSE(User::applicationUser()->isEventOnly());
    EXPECT_FALSE(log.contains("error deleting object"));

    const EventUser::Ptr after = EventUser::eventUserForEventOid(sample::kEvent);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->ident, sample::kAttendee);
    EXPECT_EQ(after->accessToken, before->accessToken);
    if (GetParam() == u"phone"_s)
        tap("Close menu");
    // The directory reloads for the account that signed in.
    ASSERT_TRUE(doesNotSee("Loading..."));
    tap(name);
    waitForGuide();
    EXPECT_EQ(User::currentUser()->ident(), sample::kAttendee);
    EXPECT_TRUE(User::currentUser()->isAuthenticated());
}

INSTANTIATE_TEST_SUITE_P(On, FirstVisit, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test

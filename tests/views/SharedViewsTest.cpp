/*
 * Checks the small views that many screens share, by the texts, frames and pixels they show and
 * the taps they take or let through. Each test puts its views into a window, or grabs them alone,
 * and then acts as a user or the program would. The toast and notification tests move a fake
 * clock, the download test drives its strip by posted notifications alone, and the theme test
 * changes colours after its views are up.
 */
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/controls/SegmentedControl.h"
#include "model/event/Setting.h"
#include "platform/NotificationCenter.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "support/theme/TestTheme.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "theme/images/Images.h"
#include "views/KVQAccessDeniedViewController.h"
#include "views/KVQBadgeCountView.h"
#include "views/KVQFileDownloadProgressView.h"
#include "views/KVQFileDownloadProgressViewController.h"
#include "views/KVQNotificationBarViewController.h"
#include "views/KVQRectangleButton.h"
#include "views/KVQSectionHeaderView.h"
#include "views/KVQSegmentedControlHeader.h"
#include "views/KVQTiledTextureView.h"
#include "views/KVQToastView.h"
#include "views/LFContentRestrictedView.h"
#include "views/LFFlexiButton.h"
#include "views/SidebarButtons.h"

namespace qh::test {
namespace {

using SharedViews = ScreenTest;

// Takes the point in the view's own coordinates. The grabbed image counts device pixels, so at a
// ratio of 2 the point (10, 20) is read at (20, 40).
QColor colorAt(QWidget *view, QPoint point) {
    return view->grab().toImage().pixelColor(point * view->devicePixelRatio());
}

TEST_F(SharedViews, ABadgeCapsItsCountAndCanHideAtZero) {
    View parent;
    auto *badge = new KVQBadgeCountView;
    // White on grey, in the bold of the body text.
    EXPECT_EQ(badge->font(), style::boldFont(style::kBodySize));
    EXPECT_EQ(badge->backgroundColor(), QColor(177, 177, 177));
    // Covers both sides of the cap, 99 and 100, and a negative count, which reads as 0.
    for (const auto &[count, text] : {std::pair(7, "7"), {99, "99"}, {100, "99+"}, {-5, "0"}}) {
        badge->setCount(count);
        EXPECT_EQ(badge->text(), text);
        // As wide as its text and padding, or as tall when that is more.
        const int textWidth = qCeil(QFontMetricsF(badge->font()).horizontalAdvance(badge->text()));
        // Compares with a tolerance of one pixel, since the text width is rounded up here. The 6
        // is the padding of both sides together.
        EXPECT_LE(std::abs(badge->width() - std::max(textWidth + 6, badge->height())), 1) << text;
        EXPECT_FALSE(badge->isTruncated());
        EXPECT_FALSE(badge->isVisible()) << "it must not become a window";
    }
    // The loop ended with -5, which counts as zero, so the badge must stay hidden even when its
    // parent is shown.
    badge->setHideOnZero(true);
    row({badge}).into(&parent);
    parent.show();
    settle();
    EXPECT_FALSE(badge->isVisible());
    // A new count alone brings the badge back; nobody has to call show().
    badge->setCount(1);
    EXPECT_TRUE(badge->isVisible());
}

TEST_F(SharedViews, AToastLetsTapsThroughAndGoesByItself) {
    FakeClock clock;
    int taps = 0;
    auto *empty = new EmptySetView({"Nothing here", "title"}, {}, {}, {"Retry", "retry"}, [&] { ++taps; });
    showView(empty);
    KVQToastView::toastWithText("First", empty);
    // The last argument is a distance from the middle of the view, chosen to lay the toast over
    // the button: with a view 600 high and the button's top at 400, it is 420 - 300 = 120. The
    // second toast also replaces the first at once.
    KVQToastView::toastWithText("Saved", empty, empty->button()->mapTo(empty, QPoint(0, 20)).y() - empty->height() / 2);
    EXPECT_TRUE(sees("Saved"));
    EXPECT_TRUE(doesNotSee("First"));

    // The tap aims at the toast, but the button beneath must get it, hence one tap counted.
    tap("toast_view");
    EXPECT_EQ(taps, 1);
    clock.advance(3s);
    EXPECT_TRUE(doesNotSee("toast_view"));
}

TEST_F(SharedViews, TheRestrictedCoverShieldsWhatLiesBeneath) {
    auto *page = new Button("Secret");
    page->tapped.connect(page, [] { ADD_FAILURE() << "tapped through the cover"; });
    // The cover lies over the whole button, so the tap at the end would reach the button's handler
    // if the cover let it through.
    fill(page, new LFContentRestrictedView);
    showView(page);
    EXPECT_TRUE(sees("You do not have permission to view this content."));
    tapAt({100, 100});
}

TEST_F(SharedViews, TheAccessDeniedNoticeHangsItsTextsBelowAPictureHighUpAndTakesNewOnesAtOnce) {
    const auto notice = std::make_shared<KVQAccessDeniedViewController>(
        u"No access"_s, u"Grant it in the settings."_s, lf_bundleImageNamed(u"contact-denied/privacy-deny.png"_s));
    show(notice);
    settle();
    const auto frameOf = [&](const QString &text) { return find(text)->geometry(); };
    QWidget *view = notice->view();
    const QRect message = frameOf(u"No access"_s);
    const QRect instructions = frameOf(u"Grant it in the settings."_s);
    QWidget *picture = find(u"access_denied_image"_s);
    ASSERT_TRUE(picture);
    // The picture's centre, not its top, stands at three tenths of the height; rounding may shift
    // it by a pixel.
    EXPECT_NEAR(picture->geometry().center().y(), view->height() * 0.3, 1);
    EXPECT_NEAR(picture->geometry().center().x(), view->width() / 2, 1);
    EXPECT_EQ(message.width(), view->width() - 20);
    // QRect::bottom() is the last row inside the frame, so one is added before the gap: a picture
    // at 100 with a height of 50 has its bottom at 149, and the text starts at 190.
    EXPECT_EQ(message.top(), picture->geometry().bottom() + 1 + 40);
    EXPECT_EQ(instructions.width(), view->width() - 20);
    EXPECT_EQ(instructions.top(), message.bottom() + 1 + 20);
    EXPECT_EQ(find<Label>(u"Grant it in the settings."_s)->textColor(), find<Label>(u"No access"_s)->textColor());
    saveScreenshot("access-denied");

    // The view is already on the screen, so the setters have to change the shown labels and not
    // just stored texts.
    notice->setMessage(u"Still no access"_s);
    notice->setInstructions(u"Open the settings."_s);
    EXPECT_TRUE(sees("Still no access"));
    EXPECT_TRUE(sees("Open the settings."));
}

TEST_F(SharedViews, HeaderButtonsDimTheirTitlesWhilePressedAndShareOneShape) {
    // The phone comes first, because nothing in the loop leaves the tablet layout again.
    for (const bool isTablet : {false, true}) {
        if (isTablet)
            useTablet();
        // Pressed titles have a fixed grey on a phone, but on a tablet they follow the navigation
        // bar's text colour, faded to 0.4.
        const QColor pressed =
            isTablet ? style::faded(AppSetting::appNavigationBarTextColor(), 0.4) : QColor(103, 103, 103);
        Button *logIn = SidebarButtons::logInButton(true);
        Button *allEvents = SidebarButtons::eventDirectoryButton();
        showView(qh::column({logIn, allEvents}).toWidget());
        logIn->setDown(true);
        EXPECT_EQ(logIn->titleColor(), pressed) << isTablet;
        EXPECT_EQ(allEvents->height(), 44);
        EXPECT_EQ(allEvents->font(), style::font(16));
        EXPECT_EQ(allEvents->cornerRadius(), 5);
        EXPECT_EQ(allEvents->backgroundColor(), isTablet ? style::kClear : QColor(64, 67, 70)) << isTablet;
    }
}

TEST_F(SharedViews, NotificationsShowOneAtATime) {
    FakeClock clock;
    showView(new View);
    auto &bar = KVQNotificationBarViewController::sharedInstance();
    int taps = 0;
    // All three are asked for at once and wait in this order. The first two fail the test if their
    // handler runs, since neither running out of time nor being closed counts as a tap.
    bar.showNotificationWithTitle("Brief", "It goes by itself", {}, {}, [] { ADD_FAILURE(); });
    bar.showNotificationWithTitle("Lasting", {}, {}, {.isPersistent = true}, [] { ADD_FAILURE(); });
    bar.showNotificationWithTitle("Tapped", {}, {}, {}, [&] { ++taps; });

    EXPECT_TRUE(sees("Brief"));
    EXPECT_TRUE(doesNotSee("Lasting"));
    clock.advance(3s);
    EXPECT_TRUE(sees("Lasting"));
    // A minute does not move a persistent notification; only its Close button makes room for the
    // third.
    clock.advance(60s);
    tap("Close");
    tap("Tapped");
    EXPECT_TRUE(doesNotSee("Tapped"));
    EXPECT_EQ(taps, 1);
}

TEST_F(SharedViews, TheDownloadStripShowsAnewAtEveryChangeWhileADownloadRuns) {
    showView(new View);
    KVQFileDownloadProgressViewController controller;
    const auto report = [&](const QString &download, int state) {
        notifications().post(kKVQFileDownloadStateChanged,
                             {{kKVQFileDownloadIdentifierKey, download}, {kKVQFileDownloadProgressFlag, state}});
        settle();
    };
    // Finds the strip by its C++ type, as findChildren could do only for a class with Q_OBJECT.
    // The QPointer it returns turns null once that strip is deleted.
    const auto strip = [&] {
        QPointer<QWidget> shown;
        for (QWidget *widget : window().findChildren<QWidget *>()) {
            if (dynamic_cast<KVQFileDownloadProgressView *>(widget))
                shown = widget;
        }
        return shown;
    };
    report("map-1", 0);
    // A report of 4 ends one download only: map-1 is still running, so a strip must remain.
    report("map-2", 4);
    const QPointer first = strip();
    ASSERT_TRUE(first);
    // Even a repeated state of the same download replaces the strip, which the emptied pointer
    // below proves.
    report("map-1", 0);
    EXPECT_FALSE(first) << "a new strip, that fades in again";
    EXPECT_TRUE(strip());
    report("map-1", 4);
    EXPECT_FALSE(strip()) << "no download runs";
}

TEST_F(SharedViews, AFlexiButtonsBorderFollowsItsState) {
    LFFlexiButton button("Join");
    button.setBorderColor(Qt::red, ControlState::Selected);
    button.setSelected(true);
    // The point lies on the top edge, where the border is drawn, and far enough along to miss the
    // corner.
    EXPECT_EQ(colorAt(&button, {10, 0}), QColor(Qt::red));
    button.setSelected(false);
    EXPECT_NE(colorAt(&button, {10, 0}), QColor(Qt::red));
}

TEST_F(SharedViews, ThemedViewsFollowANewTheme) {
    const TestEvent event;
    auto *segments = new KVQSegmentedControlHeader({{"Feed", "feed"}, {"News", "news"}});
    auto *section = new KVQSectionHeaderView("Speakers");
    auto *button = new KVQRectangleButton(KVQRectangleButton::Style::Primary, "Exchange");
    auto *background = KVQTiledTextureView::detailBackground();
    qh::column({segments, section, button, stretch()}).into(background);
    showView(background);
    // Sets a count of 3 on the segment at index 1, the same one that is tapped next.
    segments->setBadgeCount(3, 1);
    tap("news");
    EXPECT_EQ(segments->segmentedControl()->selectedIndex(), 1);
    EXPECT_TRUE(sees("3"));

    // The theme changes only after the views have been built and shown, so the colours below prove
    // that they repaint and do not keep what they read when they were made. The first colour must
    // reach both the header and the primary button.
    applyTheme({{"nav_bar_background", "90,0,0"},
                {"list_section_header_base", "255,255,255"},
                {"event_background_color", "0,0,90"}});
    EXPECT_EQ(colorAt(segments, {1, 1}), QColor(90, 0, 0));
    EXPECT_EQ(colorAt(button, {8, 20}), QColor(90, 0, 0));
    EXPECT_EQ(colorAt(section, {1, 1}), QColor(Qt::white));
    // This point lies far down in the stretch below the three views, where only the background
    // shows.
    EXPECT_EQ(colorAt(background, {5, 500}), QColor(0, 0, 90));
}

} // namespace
} // namespace qh::test

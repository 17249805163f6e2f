/*
 * Puts alerts, action sheets and a progress overlay over a plain screen, then taps, types, goes
 * back or turns the window, and checks what is in sight and what was answered. Button jobs and the
 * dismissal signal write into one shared log in the order they run, so comparing it shows what was
 * chosen and how often. Where timing matters, a test turns animations on itself and steps the
 * frames or a frozen clock by hand.
 */
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/overlays/ActionSheet.h"
#include "kit/overlays/Alert.h"
#include "kit/overlays/ProgressOverlay.h"
#include "support/kit/ScreenTest.h"
#include "support/kit/SteppedAnimations.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Overlays : public ScreenTest {
protected:
    void showScreen() {
        screen->setTitle("Screen");
        button = new Button("Beneath");
        button->tapped.connect(button, note("beneath"));
        pin(screen->view(), button, Qt::AlignTop | Qt::AlignLeft);
        showInStack(screen);
    }
    Job note(const QString &text) {
        return [this, text] { log << text; };
    }
    // Logs the index of the answer, which counts buttons in the order they were added: with "Log
    // In" added before "Continue", the latter gives "1". A button's own job logs before this does.
    void watch(Prompt &prompt) {
        prompt.dismissed.connect(screen, [this](int index) { log << QString::number(index); });
    }
    /// A reminder's question that is shown again after a turn where `showsAgain`, answers noted in the log.
    std::shared_ptr<ActionSheet> reminderSheet(bool showsAgain) {
        log.clear();
        const auto sheet = std::make_shared<ActionSheet>("Opening Keynote");
        sheet->addCancelButton("Cancel");
        sheet->addButton("Set Reminder", note("reminded"));
        sheet->setShowsAgainAfterTurn(showsAgain);
        watch(*sheet);
        return sheet;
    }
    // Cancel has index 0, Set Reminder 1 and Remove 2. The local pointer ends here, so a sheet in
    // sight has to stay alive without it.
    void showSheet() {
        const auto sheet = std::make_shared<ActionSheet>("Opening Keynote", "This session is in your schedule.");
        sheet->addCancelButton("Cancel");
        sheet->addButton("Set Reminder", note("reminded"));
        sheet->addDestructiveButton("Remove");
        watch(*sheet);
        sheet->showFrom(button);
    }

    ViewControllerPtr screen = std::make_shared<ViewController>();
    Button *button = nullptr;
    QStringList log;
};

TEST_F(Overlays, AlertHoldsPointerAndKeyboardUntilAnswered) {
    showScreen();
    const auto alert =
        std::make_shared<Alert>("You are not logged in", "Log in to sync your actions with your account.");
    alert->addButton("Log In", note("log in"));
    alert->addCancelButton("Continue", note("continue"));
    watch(*alert);
    alert->show();
    saveScreenshot("alert");
    // The cancel button is listed first though it was added second; its index stays 1 all the
    // same, as the log shows below.
    EXPECT_THAT(promptTexts(), ElementsAre(alert->title(), alert->message(), "Continue", "Log In"));

    tap(button);
    // Four steps are more than the alert's two buttons, so the focus has to go round inside the
    // alert instead of reaching the button beneath.
    for (int turn = 0; turn < 4; ++turn) {
        press(Qt::Key_Tab);
        EXPECT_FALSE(button->hasFocus());
    }
    EXPECT_THAT(log, IsEmpty());
    goBack();
    EXPECT_THAT(log, ElementsAre("continue", "1"));
    EXPECT_FALSE(isPromptShown());
}

TEST_F(Overlays, AlertStaysAboveALaterModalAndIsAnsweredOnce) {
    showScreen();
    const auto alert = std::make_shared<Alert>("Done");
    alert->addCancelButton("Done", note("done"));
    alert->show();
    screen->present(std::make_shared<ViewController>());

    answer("Done");
    alert->dismiss(0);
    settle();
    EXPECT_THAT(log, ElementsAre("done"));
    EXPECT_TRUE(screen->presentedController());
}

TEST_F(Overlays, FormButtonWaitsForValidFields) {
    showScreen();
    const auto alert = std::make_shared<Alert>("", "To request access, please enter your name and email.");
    alert->addTextField({"name", "Name"});
    alert->addTextField({"mail", "Email", [](const QString &text) { return text.contains(u'@'); }});
    alert->addCancelButton("Cancel");
    // Names the fields that must be valid before the button can be used. The expected list has the
    // address first although the name was asked for first, as the values follow their keys: "mail"
    // before "name".
    alert->addButton("Request Access", {"name", "mail"}, [this](const Alert::Form &form) { log = form.values(); });
    alert->show();

    type("Name", "Zoë");
    type("Email", "zoe");
    saveScreenshot("alert-form");
    // "zoe" has no @, so this Return must leave the alert open for the second try.
    press(Qt::Key_Return);
    EXPECT_FALSE(find("Request Access")->isEnabled());
    type("Email", "zoe@example.org");
    press(Qt::Key_Return);
    EXPECT_THAT(log, ElementsAre("zoe@example.org", "Zoë"));
}

TEST_F(Overlays, SheetIsAnsweredOrCancelledOutside) {
    showScreen();
    showSheet();
    saveScreenshot("sheet");
    EXPECT_EQ(promptTexts().last(), "Cancel");
    answer("Set Reminder");
    showSheet();
    // A tap outside the sheet cancels it, giving index 0. The button under the finger must not
    // take that tap, or "beneath" would be logged too.
    tap(button);
    EXPECT_THAT(log, ElementsAre("reminded", "1", "0"));
}

TEST_F(Overlays, LongPromptsScrollAndKeepTheirWayOutInSight) {
    showScreen();
    const auto sheet = std::make_shared<ActionSheet>();
    for (int number = 1; number <= 15; ++number)
        sheet->addButton(u"Track %1"_s.arg(number), note(QString::number(number)));
    sheet->addCancelButton("Cancel");
    sheet->show();
    saveScreenshot("sheet-long");
    EXPECT_EQ(promptTexts().last(), "Cancel");
    // The last track starts below the visible part, so it can be found only after the drag has
    // scrolled the list.
    EXPECT_FALSE(find("Track 15"));
    drag({180, 500}, {180, 60});
    answer("Track 15");
    EXPECT_THAT(log, ElementsAre("15"));

    const auto alert = std::make_shared<Alert>("Announcement", u"Many words. "_s.repeated(300));
    alert->addButton("OK");
    alert->show();
    saveScreenshot("alert-long");
    answer("OK");
    EXPECT_FALSE(isPromptShown());
}

TEST_F(Overlays, TabletSheetStandsByItsAnchorWithoutCancel) {
    useTablet();
    showScreen();
    showSheet();
    saveScreenshot("sheet-tablet");
    EXPECT_FALSE(promptTexts().contains("Cancel"));
    EXPECT_LT(find("action_sheet")->y(), 120);
    goBack();
    EXPECT_THAT(log, ElementsAre("0"));
}

TEST_F(Overlays, ATabletSheetStaysBesideItsAnchorThroughATurnAndIsAnsweredOnce) {
    useTablet();
    screen->setTitle("Screen");
    auto *corner = new Button("Remind Me");
    pin(screen->view(), corner, Qt::AlignBottom | Qt::AlignRight, {0, 0, 40, 40});
    showInStack(screen);
    const auto isBesideTheAnchor = [&] {
        const QWidget *card = find("action_sheet");
        const QRect shown(card->mapTo(&window(), QPoint()), card->size());
        const QRect anchor(corner->mapTo(&window(), QPoint()), corner->size());
        // With the card above or below the anchor one difference is negative, so the larger one is
        // the gap: a card ending at 694 over an anchor starting at 700 gives 6. QRect's bottom is
        // its last row of pixels, so touching edges give 1 and an overlap 0 or less.
        const int gap = std::max(anchor.top() - shown.bottom(), shown.top() - anchor.bottom());
        return gap > 0 && gap <= 8 && shown.left() <= anchor.right() && shown.right() >= anchor.left();
    };
    for (const bool showsAgain : {false, true}) {
        SCOPED_TRACE(showsAgain ? "shown again" : "moved");
        const auto sheet = reminderSheet(showsAgain);
        sheet->showFrom(corner);
        settle();
        ASSERT_TRUE(isBesideTheAnchor());
        // A QPointer turns null when the card is deleted, so a new card that lands at the same
        // address is not taken for the old one.
        const QPointer<QWidget> card = find("action_sheet");

        window().resize(window().height(), window().width());
        settle();
        EXPECT_TRUE(waitUntil(isBesideTheAnchor));
        EXPECT_EQ(find("action_sheet") != card, showsAgain);
        EXPECT_THAT(log, IsEmpty()) << "a turn is no answer";
        answer("Set Reminder");
        EXPECT_THAT(log, ElementsAre("reminded", "1"));
    }
}

// A turn while a question beside its anchor comes in shows it again there, and one while it leaves after its answer
// brings it back for no second answer.
TEST_F(Overlays, ATurnWhileATabletSheetComesInOrLeavesShowsItOnceAndItIsAnsweredOnce) {
    useTablet();
    showScreen();
    const auto turn = [&] {
        window().resize(window().height(), window().width());
        settle();
    };
    const auto sheetsInSight = [&] { return findAll(u"action_sheet"_s).size(); };
    for (const bool whileLeaving : {false, true}) {
        SCOPED_TRACE(whileLeaving ? "while it leaves" : "while it comes in");
        const auto sheet = reminderSheet(true);
        test::SteppedAnimations frames;
        Animation::setEnabled(true);
        sheet->showFrom(button);
        settle();
        // 400 carries the sheet all the way in, for the round that then dismisses it; 60 stops it
        // partway.
        frames.step(whileLeaving ? 400 : 60);
        settle();
        if (whileLeaving) {
            sheet->dismiss(1);
            settle();
            frames.step(60);
        }
        turn();
        frames.step(400);
        settle();
        Animation::setEnabled(false);
        if (whileLeaving) {
            EXPECT_EQ(sheetsInSight(), 0);
            EXPECT_THAT(log, ElementsAre("reminded", "1"));
        } else {
            EXPECT_EQ(sheetsInSight(), 1);
            EXPECT_THAT(log, IsEmpty()) << "a turn is no answer";
            answer("Set Reminder");
            EXPECT_THAT(log, ElementsAre("reminded", "1"));
        }
        turn();
    }
}

TEST_F(Overlays, ProgressBlocksTapsAndKeepsItsTimes) {
    showScreen();
    // With the clock frozen, time passes only through `Clock::advance`, which makes the waits
    // below exact.
    Clock::freeze(Clock::now());
    Animation::setEnabled(true);
    auto *progress = new ProgressOverlay(screen->view());
    progress->setText("Exporting");
    progress->setGraceTime(0.2s);
    progress->setMinimumShowTime(0.6s);

    progress->present(false);
    // No panel is up yet, but the tap must be blocked already; the log at the end has one
    // "beneath", from the last tap alone.
    tapAt(button->mapTo(&window(), button->rect().center()));
    progress->dismiss(false);
    settle();
    EXPECT_FALSE(progress->isVisible()) << "Quick work shows no panel, so none has to stay";

    progress->present(false);
    Clock::advance(0.3s);
    saveScreenshot("progress");
    progress->dismiss(false);
    // The panel came after the 0.2 s of grace and has to stay 0.6 s. By the end of this step it
    // has been up for at most 0.5 s, so it outlasts the dismissal; the 0.2 s after that completes
    // the time.
    Clock::advance(0.4s);
    settle();
    EXPECT_TRUE(progress->isVisible());
    Clock::advance(0.2s);
    settle();
    tap(button);
    EXPECT_THAT(log, ElementsAre("beneath"));
}

TEST_F(Overlays, ASpinnerAloneSitsOnASmallDarkTile) {
    showScreen();
    QWidget *host = screen->view();
    host->setAutoFillBackground(true);
    host->setPalette(QPalette(Qt::white));
    auto *progress = new ProgressOverlay(host);
    progress->present(false);
    settle();
    const QImage shot = host->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QPointF middle = QRectF(host->rect()).center();
    const auto colourAt = [&](qreal dx) { return shot.pixelColor(((middle + QPointF(dx, 0)) * ratio).toPoint()); };
    // The spinner is 38 across, and the tile reaches 5 beyond it, black at three quarters.
    EXPECT_EQ(colourAt(-21.5), QColor(64, 64, 64));
    // Half the tile is 19 + 5 = 24 wide, so 21.5 from the middle hits tile beside the spinner,
    // where a quarter of white's 255 is left, about 64, and 26.5 lies outside.
    EXPECT_EQ(colourAt(-26.5), QColor(Qt::white));
    saveScreenshot("spinner");
}

} // namespace
} // namespace qh::test

/*
 * Checks how stacks, tabs, drawers, split views and modals move screens on and off, and what they
 * report meanwhile. Pages write their life cycle into the fixture's log, and note() makes
 * callbacks write into the same one, so a single comparison covers the order of both. Tests clear
 * or take the log after their setup, which leaves the action under test in it. Those that act in
 * the middle of a slide turn animation on first and then wait for a condition, while others let
 * the screen settle and compare the outcome.
 */
#include "kit/Layout.h"
#include "kit/containers/DrawerController.h"
#include "kit/containers/SplitViewController.h"
#include "kit/containers/TabBarController.h"
#include "kit/controllers/ScreenInFront.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextField.h"
#include "support/kit/ScreenTest.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using System = BarButtonItem::System;

/// Shows "<name> content" and writes its life cycle down.
class Page : public ViewController {
public:
    // The log is kept by reference and has to outlive the page. The name serves as title, as the
    // start of the content text and as the start of the log entries.
    Page(const QString &name, QStringList &log) : m_log(log) { setTitle(name); }

    Job onWillAppear;

private:
    void viewDidLoad() override {
        setBackgroundColor(style::kGroupedBackground);
        pin(view(), new Label(title() + " content"), Qt::AlignCenter);
    }
    void viewWillAppear(bool) override {
        m_log << title() + " will appear";
        // Emptied before it runs, so a job that brings the page on screen again is not run a
        // second time.
        if (const Job job = std::exchange(onWillAppear, {}))
            job();
    }
    void viewDidAppear(bool) override { m_log << title() + " did appear"; }
    void viewWillDisappear(bool) override { m_log << title() + " will go"; }
    void viewDidDisappear(bool) override { m_log << title() + " did go"; }

    QStringList &m_log;
};

class Controllers : public ScreenTest {
protected:
    std::shared_ptr<Page> page(const QString &name) { return std::make_shared<Page>(name, log); }
    // Hands over the entries and leaves the log empty, so the next check sees just what came
    // later.
    QStringList takeLog() { return std::exchange(log, {}); }
    // The text is copied into the job, which may run long after a temporary string passed here is
    // gone.
    Job note(const QString &text) {
        return [this, text] { log << text; };
    }
    void watch(NavigationController &stack) {
        stack.willShow.connect(&stack, [this](const ViewControllerPtr &top) { log << "will show " + top->title(); });
        stack.didShow.connect(&stack, [this](const ViewControllerPtr &top) { log << "did show " + top->title(); });
        // Drops what the first showing of the stack wrote.
        log.clear();
    }

    QStringList log;
};

TEST_F(Controllers, PushAnnouncesAtOnceAndCompletesLater) {
    const auto stack = showInStack(page("A"));
    watch(*stack);

    stack->pushViewController(page("B"));
    // Checked without settling: this half of the change has to be logged within the push itself,
    // the other half once the event loop has run.
    EXPECT_THAT(takeLog(), ElementsAre("A will go", "will show B", "B will appear"));
    settle();
    EXPECT_THAT(takeLog(), ElementsAre("A did go", "B did appear", "did show B"));
    EXPECT_THAT(visibleTexts(), ElementsAre("Back", "B", "B content"));
}

TEST_F(Controllers, BackButtonAndEscapePopAndReleaseTheScreen) {
    const auto stack = showInStack(page("A"));
    stack->setViewControllers({stack->topViewController(), page("B"), page("C")});
    // A weak pointer, so that the test does not keep C alive itself. Page C was made as a
    // temporary, and popping it has to release it.
    const std::weak_ptr<ViewController> top = stack->topViewController();

    tap("Back");
    EXPECT_TRUE(sees("B content"));
    EXPECT_TRUE(top.expired());
    goBack();
    // One step more than the stack has to give: the first goBack leads from B to A, and the second
    // has to leave A in place.
    goBack();
    EXPECT_THAT(visibleTexts(), ElementsAre("A", "A content"));
}

TEST_F(Controllers, UnanimatedChangesAreAnnouncedLaterAndOnce) {
    const auto stack = showInStack(page("A"));
    watch(*stack);
    stack->pushViewController(page("B"), false);
    stack->pushViewController(page("C"), false);
    // The filter keeps entries that contain "show", so "will appear" and the like drop out. B is
    // covered by C before anything is announced and so is not mentioned afterwards either.
    EXPECT_THAT(log.filter("show"), IsEmpty());
    settle();
    EXPECT_THAT(log.filter("show"), ElementsAre("will show C", "did show C"));
}

TEST_F(Controllers, StackSurvivesChangesDuringATransition) {
    const auto stack = showInStack(page("A"));
    watch(*stack);
    Animation::setEnabled(true);
    const auto redirecting = page("B");
    // Pushes C from within B's own arrival, while the stack is still changing. With the pop that
    // follows, three changes overlap, and the log has to show them finishing one after another: B,
    // C, then A.
    redirecting->onWillAppear = [&] { stack->pushViewController(page("C")); };
    stack->pushViewController(redirecting);
    stack->popToRootViewController();

    ASSERT_TRUE(waitUntil([&] { return !stack->isTransitioning(); }));
    EXPECT_THAT(log.filter("did show"), ElementsAre("did show B", "did show C", "did show A"));
    EXPECT_THAT(visibleTexts(), ElementsAre("A", "A content"));
    // A slide moves views sideways; the root has to end at the origin, with B and C no longer
    // among the children.
    EXPECT_EQ(stack->topViewController()->view()->pos(), QPoint());
    EXPECT_EQ(stack->childControllers().size(), 1);
}

TEST_F(Controllers, TapsWhileScreensSlideReachNeitherScreen) {
    const auto stack = showInStack(page("A"));
    const auto pushed = page("B");
    const std::pair<ViewControllerPtr, QString> screens[] = {{stack->topViewController(), u"below"_s},
                                                             {pushed, u"above"_s}};
    for (const auto &[screen, name] : screens) {
        auto *button = new Button(name);
        // With its own size ignored, the button fills its screen, so a tap that got through at
        // whatever spot would be noted.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        button->tapped.connect(button, note("tapped " + name));
        fill(screen->view(), button);
    }
    log.clear();
    Animation::setEnabled(true);
    // First the push, then the pop of the same page, as the slide runs the other way on the way
    // back.
    for (const bool isPush : {true, false}) {
        if (isPush)
            stack->pushViewController(pushed);
        else
            stack->popViewController();
        // Once each screen shows a part wide enough to aim at.
        ASSERT_TRUE(waitUntil([&] { return !stack->isTransitioning() || pushed->view()->x() < window().width() / 2; }));
        // Had the slide ended before the taps, they would rightly reach a button and prove
        // nothing. In a window 400 wide, the taps land at 100 and 300, on either side of the
        // middle.
        ASSERT_TRUE(stack->isTransitioning());
        tapAt({window().width() / 4, 300});
        tapAt({window().width() * 3 / 4, 300});
        ASSERT_TRUE(waitUntil([&] { return !stack->isTransitioning(); }));
    }
    EXPECT_THAT(takeLog().filter("tapped"), IsEmpty());
    // At rest the same button answers, so the empty list above is not owed to a button that was
    // never connected.
    tap("below");
    EXPECT_THAT(log.filter("tapped"), ElementsAre("tapped below"));
}

TEST_F(Controllers, NoFieldTakesTheFocusUnasked) {
    const ViewControllers pages{page("A"), page("B")};
    for (const ViewControllerPtr &each : pages)
        pin(each->view(), new TextField("Field"), Qt::AlignTop);
    const auto stack = showInStack(pages[0]);
    EXPECT_FALSE(find("Field")->hasFocus());

    type("Field", "text");
    // Typing has put the focus into A's field. As A leaves, the focus has to go somewhere, and
    // with no back button in the bar B's field is a likely place.
    pages[1]->navigationItem().setHidesBackButton(true);
    stack->pushViewController(pages[1]);
    settle();
    // Both fields bear the same name; this finds the one on B, now that A is covered.
    EXPECT_FALSE(find("Field")->hasFocus());
}

TEST_F(Controllers, BarsFollowTheirItems) {
    const auto root = page("A title far too long for the room between the buttons");
    const auto save = BarButtonItem::withTitle("Save", root, note("saved"), BarButtonItem::Role::Done);
    const auto menu = BarButtonItem::system(System::Menu, root, {});
    menu->setBadgeValue("3");
    root->navigationItem().setLeftBarButtonItem(menu);
    root->navigationItem().setRightBarButtonItems({save, BarButtonItem::system(System::Search, root, {})});
    root->setToolbarItems({BarButtonItem::system(System::Share, root, {}), BarButtonItem::flexibleSpace(),
                           BarButtonItem::system(System::Trash, root, note("deleted"))});
    showInStack(root)->setToolbarHidden(false);
    log.clear();
    saveScreenshot("bars");

    // A disabled item has to swallow its tap. Renamed and enabled, it still runs the same job,
    // hence a single "saved" for two taps.
    save->setEnabled(false);
    tap("Save");
    save->setEnabled(true);
    save->setTitle("Keep");
    tap("Keep");
    tap("Delete");
    EXPECT_THAT(log, ElementsAre("saved", "deleted"));
    // The title has to give way to the buttons: its right end stays left of Search.
    EXPECT_LT(find(root->title())->geometry().right(), find("Search")->mapTo(&window(), QPoint()).x());
}

TEST_F(Controllers, TabsLoadWhenSelected) {
    const auto tabs = std::make_shared<TabBarController>();
    const ViewControllers pages{page("Schedule"), page("Mine"), page("Invitations")};
    pages[0]->tabBarItem().setIcon(Image::glyph("calendar"));
    pages[1]->tabBarItem().setIcon(Image::glyph("star"));
    pages[2]->tabBarItem().setIcon(Image::glyph("email"));
    tabs->setViewControllers(pages);
    tabs->setTitle("Tabs");
    showInStack(tabs);
    // Set after the bar is on screen, so the bar has to follow a change to an item that it already
    // shows.
    pages[2]->tabBarItem().setBadgeValue("12");
    saveScreenshot("tabs");
    // Being in the bar is not enough to load a page's view; that waits until its tab is selected.
    EXPECT_FALSE(pages[1]->isViewLoaded());
    EXPECT_EQ(find("Invitations")->accessibleDescription(), "12");
    log.clear();

    tap("Mine");
    EXPECT_THAT(log, ElementsAre("Schedule will go", "Mine will appear", "Schedule did go", "Mine did appear"));
    EXPECT_FALSE(find("Schedule content"));
    EXPECT_EQ(pages[1]->tabBarController(), tabs.get());
}

TEST_F(Controllers, DrawerClosesOnATapThatTheScreenNeverGets) {
    for (const auto style : {DrawerController::Style::Reveal, DrawerController::Style::Cover}) {
        const auto drawer = std::make_shared<DrawerController>(style);
        const auto center = std::make_shared<ViewController>();
        auto *button = new Button("Beneath");
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        button->tapped.connect(button, note("tapped"));
        fill(center->view(), button);
        drawer->setCenterController(center);
        drawer->setLeftController(page("Menu"));
        show(drawer);
        log.clear();

        drawer->open(true, note("opened"));
        EXPECT_TRUE(sees("Menu content"));
        saveScreenshot("drawer");
        // Aims at the strip of the centre screen that stays in sight beside the open menu. The
        // button there fills the screen, and the exact list below has no "tapped".
        tapAt({window().width() - 10, 300});
        EXPECT_THAT(log, ElementsAre("Menu will appear", "Menu did appear", "opened", "Menu will go", "Menu did go"));
        EXPECT_FALSE(find("Menu content"));
    }
}

TEST_F(Controllers, TapsWhileTheDrawerSlidesReachNothingBeneath) {
    Animation::setEnabled(true);
    for (const auto style : {DrawerController::Style::Reveal, DrawerController::Style::Cover}) {
        const auto drawer = std::make_shared<DrawerController>(style);
        const auto center = std::make_shared<ViewController>();
        const auto menu = std::make_shared<ViewController>();
        for (const auto &[screen, name] : {std::pair{center, u"screen"_s}, std::pair{menu, u"menu"_s}}) {
            auto *button = new Button(name);
            button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            button->tapped.connect(button, note("tapped " + name));
            fill(screen->view(), button);
        }
        drawer->setCenterController(center);
        drawer->setLeftController(menu);
        show(drawer);
        log.clear();
        // Where the menu button of a screen lies, and where the menu's own header arrives as it slides in.
        const QPoint aim{window().width() / 4, 300};
        // Tells when a tap at the aim would hit the menu. Under Cover the menu lies on top, so its
        // own rectangle decides; under Reveal the centre screen has to have moved off first. With
        // the aim at x 100, a centre screen at 60 still covers it, and one at 120 does not.
        const auto isMenuUnderAim = [&] {
            const QRect shown(menu->view()->mapTo(&window(), QPoint()), menu->view()->size());
            const bool isUncovered =
                style == DrawerController::Style::Cover || center->view()->mapTo(&window(), QPoint()).x() > aim.x();
            return menu->view()->isVisible() && shown.contains(aim) && isUncovered;
        };

        drawer->open(true, note("opened"));
        // Stops on "opened" too, so a slide that ended before it could be caught fails on the next
        // line instead of passing for one in progress.
        ASSERT_TRUE(waitUntil([&] { return log.contains("opened") || isMenuUnderAim(); }));
        ASSERT_FALSE(log.contains("opened"));
        tapAt(aim);
        // At rest a tap here would close the drawer. During the slide it must not, which isOpen()
        // confirms below.
        tapAt({window().width() - 10, 300});
        ASSERT_TRUE(waitUntil([&] { return log.contains("opened"); }));
        EXPECT_TRUE(drawer->isOpen());
        drawer->close(true, note("closed"));
        tapAt(aim);
        ASSERT_TRUE(waitUntil([&] { return log.contains("closed"); }));
        // Taking the log also removes the first "opened"; left in, it would satisfy the next wait
        // at once.
        EXPECT_THAT(takeLog().filter("tapped"), IsEmpty());

        // At rest, the menu takes its taps again.
        drawer->open(false, note("opened"));
        ASSERT_TRUE(waitUntil([&] { return log.contains("opened"); }));
        tapAt(aim);
        EXPECT_THAT(takeLog().filter("tapped"), ElementsAre("tapped menu"));
    }
}

TEST_F(Controllers, AChildMovesBetweenContainersAndOutlivesThem) {
    const auto child = page("A");
    auto drawer = std::make_shared<DrawerController>();
    drawer->setCenterController(child);
    show(drawer);

    const auto split = std::make_shared<SplitViewController>();
    // Joining the split view takes the child out of the drawer, which is left without a centre
    // screen.
    split->setViewControllers({child});
    EXPECT_FALSE(drawer->centerController());
    // The former container goes while the child is in use elsewhere, and must not take the child
    // or its view with it.
    drawer.reset();
    show(split);
    EXPECT_TRUE(sees("A content"));
    EXPECT_EQ(child->view()->size(), window().size());
}

TEST_F(Controllers, FullScreenModalReplacesTheScreenUntilDismissed) {
    const auto root = page("A");
    const auto stack = showInStack(root);
    const auto modal = page("M");
    log.clear();

    root->present(modal, false, note("presented"));
    // Even without animation the completion runs later, not inside present().
    EXPECT_FALSE(log.contains("presented"));
    settle();
    EXPECT_THAT(takeLog(), ElementsAre("A will go", "M will appear", "A did go", "M did appear", "presented"));
    // The page presented the modal, not the stack, yet the stack has to name it as the visible
    // screen.
    EXPECT_EQ(stack->visibleViewController(), modal);
    EXPECT_TRUE(modal->isModalViewController());

    modal->dismiss(true, note("dismissed"));
    settle();
    EXPECT_THAT(takeLog(), ElementsAre("M will go", "A will appear", "M did go", "A did appear", "dismissed"));
    EXPECT_FALSE(modal->presentingController());
    EXPECT_TRUE(sees("A content"));
}

TEST_F(Controllers, OverlappingPresentationsRunInTurn) {
    const auto root = page("A");
    show(root);
    // Four requests in a row with no pause between them. They have to take effect in the order
    // given, so the dismissal removes what came before it and leaves Third alone.
    root->present(page("First"));
    root->present(page("Second"));
    root->dismiss(true, note("all gone"));
    root->present(page("Third"));

    EXPECT_TRUE(sees("Third content"));
    EXPECT_EQ(root->presentedController()->title(), "Third");
    EXPECT_TRUE(log.contains("all gone"));
    goBack();
    // A single step back uncovers A, so neither First nor Second was left underneath.
    EXPECT_THAT(visibleTexts(), ElementsAre("A content"));
}

TEST_F(Controllers, EscapePrefersAModalsOwnWayOut) {
    const auto root = page("A");
    show(root);
    const auto form = page("Form");
    // The item just notes the tap and closes nothing. That tells the two ways apart: Escape has to
    // run this item, and the form stays presented because of it.
    form->navigationItem().setLeftBarButtonItem(
        BarButtonItem::withTitle("Cancel", form, note("cancelled"), BarButtonItem::Role::Back));
    root->present(std::make_shared<NavigationController>(form));
    settle();

    goBack();
    EXPECT_TRUE(log.contains("cancelled"));
    EXPECT_TRUE(root->presentedController());
}

TEST_F(Controllers, ANewRootTakesThePresentationsOfTheFormerAway) {
    auto root = page("A");
    show(root);
    root->present(page("M"));
    const std::weak_ptr<ViewController> modal = root->presentedController();
    // Gives up the test's own hold on the former root, which could otherwise keep its presentation
    // alive.
    root.reset();

    // Gone with the former root, before the event loop turns again: at the app's end it never does.
    window().setRootViewController(page("B"));
    EXPECT_TRUE(modal.expired());
    settle();
    EXPECT_THAT(visibleTexts(), ElementsAre("B content"));
}

TEST_F(Controllers, TabletsFrameFormSheetsAndPopovers) {
    useTablet();
    const auto detail = page("Detail");
    const auto add = BarButtonItem::system(System::Add, detail, {});
    detail->navigationItem().setRightBarButtonItem(add);
    const auto split = std::make_shared<SplitViewController>();
    split->setViewControllers({page("Master"), std::make_shared<NavigationController>(detail)});
    show(split);

    const auto sheet = std::make_shared<NavigationController>(page("Sheet"));
    sheet->navigationBar()->setBarColor({0, 73, 129});
    sheet->navigationBar()->setTitleColor(Qt::white);
    sheet->setModalStyle(ModalStyle::FormSheet);
    detail->present(sheet);
    saveScreenshot("form-sheet");
    EXPECT_EQ(sheet->view()->size(), QSize(540, 620));
    // Unlike a full-screen modal, a form sheet leaves the screen that presented it in place.
    EXPECT_TRUE(detail->isOnScreen());
    goBack();

    const auto popover = std::make_shared<NavigationController>(page("Popover"));
    popover->dismissedByUser.connect(popover, note("dismissed"));
    // While this is set, a tap outside leaves the popover open. The same tap after it is cleared
    // closes it and reports it as dismissed by the user.
    popover->setModalInPresentation(true);
    detail->presentPopover(popover, add->anchor());
    saveScreenshot("popover");
    EXPECT_TRUE(window().rect().contains(popover->view()->geometry()));
    tapAt({20, 400});
    EXPECT_TRUE(sees("Popover content"));
    popover->setModalInPresentation(false);
    tapAt({20, 400});
    EXPECT_EQ(log.last(), "dismissed");
}

// Low in a tablet's window there is no room below the anchor: the popover stands above it unless its arrows forbid
// that, and then beside it, on its right where there is room and else on its left.
TEST_F(Controllers, APopoverStandsOnlyWhereItsArrowsAllow) {
    useTablet();
    const auto screen = page("Screen");
    show(screen);
    const int width = screen->view()->width();
    // The anchor starts 80 above the bottom and is 44 high, which leaves 36 below it for a card
    // 400 high.
    const int low = screen->view()->height() - 80;
    // Leaves out the Down arrow, which a popover standing above its anchor would need.
    const int besideOnly = PopoverArrow::Up | PopoverArrow::Left | PopoverArrow::Right;
    struct Case {
        QRect anchor;
        int arrows;
        const char *side;
    };
    // The first two cases share an anchor and differ in the arrows allowed. In the third, the
    // anchor ends about 106 from the right edge, too little for a card 320 wide, so the left side
    // remains.
    for (const auto &[rect, arrows, side] :
         {Case{{100, low, 44, 44}, PopoverArrow::Any, "above"}, Case{{100, low, 44, 44}, besideOnly, "right"},
          Case{{width - 150, low, 44, 44}, besideOnly, "left"}}) {
        const auto popover = page("Popover");
        popover->setPreferredContentSize({320, 400});
        screen->presentPopover(popover, screen->view(), rect, arrows, false);
        settle();
        // Anchor and card lie in different parents, so both are brought to window coordinates
        // before they are compared.
        const QRect anchor = rect.translated(screen->view()->mapTo(&window(), QPoint()));
        const QRect card(popover->view()->mapTo(&window(), QPoint()), popover->view()->size());
        const std::string_view where(side);
        if (where == "above")
            EXPECT_LT(card.bottom(), anchor.top()) << side;
        else if (where == "right")
            EXPECT_GT(card.left(), anchor.right()) << side;
        else
            EXPECT_LT(card.right(), anchor.left()) << side;
        popover->dismiss(false);
        settle();
    }
}

TEST_F(Controllers, ACustomTransitionDecidesWhenItIsOver) {
    // Keeps the context and returns without completing it, so the transition lasts until the test
    // calls complete().
    struct Manual : ModalTransition {
        void animateTransition(const TransitionContext &given) override { context = given; }
        TransitionContext context;
    };
    const auto transition = std::make_shared<Manual>();
    const auto root = page("A");
    const auto badge = page("Badge");
    badge->setModalTransition(transition);
    show(root);

    root->present(badge);
    root->dismiss();
    settle();
    // The dismissal was asked for while the presentation was still open, so it has to wait: the
    // context held is still the presenting one.
    EXPECT_TRUE(transition->context.isPresenting);
    transition->context.complete();
    settle();
    // Completing the first transition let the dismissal start and store its own context. The badge
    // stays presented until that one is completed as well.
    EXPECT_FALSE(transition->context.isPresenting);
    EXPECT_TRUE(root->presentedController());
    transition->context.complete();
    EXPECT_TRUE(doesNotSee("Badge content"));
}

// An answer that comes later is for the screen that asked while the user has it in front of them: not once they have
// opened another screen over it, had one presented over the window, or gone back from it.
TEST_F(Controllers, AScreenIsInFrontUntilAnotherIsOpenedOverItOrItGoes) {
    struct Case {
        const char *meanwhile;
        std::function<void(NavigationController &, ViewController &asking)> change;
        bool holds;
    };
    // Of these, just the case where nothing happens keeps the screen in front. A modal counts
    // against it whether the screen itself or the stack around it presents one.
    const std::vector<Case> cases = {
        {"nothing", [](NavigationController &, ViewController &) {}, true},
        {"another pushed",
         [this](NavigationController &stack, ViewController &) { stack.pushViewController(page("C")); }, false},
        {"another presented by it",
         [this](NavigationController &, ViewController &asking) { asking.present(page("M")); }, false},
        {"another presented by the stack",
         [this](NavigationController &stack, ViewController &) { stack.present(page("M")); }, false},
        {"it popped", [](NavigationController &stack, ViewController &) { stack.popViewController(); }, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.meanwhile);
        const auto stack = showInStack(page("A"));
        const auto asking = page("B");
        stack->pushViewController(asking);
        settle();
        // Made once the screen has come to rest, as a request started there would make it; the
        // change comes after, and holds() is asked last.
        const ScreenInFront asked(*asking);
        test.change(*stack, *asking);
        settle();
        EXPECT_EQ(asked.holds(), test.holds);
    }
}

} // namespace
} // namespace qh::test

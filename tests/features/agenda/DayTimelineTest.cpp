/*
 * Exercises the day timeline from its parts upwards: the pools that hand out used cards and
 * stacks, the stack that cascades or lists its cards, the single card, then the agenda screen and
 * the tab container around it. On the screen a section is an hour and a row a quarter of it; the
 * model holds the items of a day in a map, which the tests read through a shared pointer. Screen
 * tests call open() first, and useTablet() before that, since the device decides whether the
 * editor is pushed or hangs in a popover.
 */
#include "features/agenda/editor/KVQScheduleItemViewController.h"
#include "features/agenda/timeline/KVQCollectionViewDateCell.h"
#include "features/agenda/timeline/KVQDatePager.h"
#include "features/agenda/timeline/KVQLegacyMyScheduleController.h"
#include "features/agenda/timeline/KVQMyScheduleAppointmentCardView.h"
#include "features/agenda/timeline/KVQMyScheduleCardStackView.h"
#include "features/agenda/timeline/KVQMyScheduleCell.h"
#include "features/agenda/timeline/KVQMyScheduleHeaderView.h"
#include "features/agenda/timeline/KVQMyScheduleListViewController.h"
#include "features/agenda/timeline/KVQMyScheduleTableView.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/overlays/Overlay.h"
#include "platform/CalendarStore.h"
#include "platform/Files.h"
#include "support/foundation/FeatureFlags.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/theme/TestTheme.h"

#include "support/platform/FakeClock.h"
#include <QDir>

namespace qh::test {
namespace {

KVQMyScheduleCardView *cardFor(const QString &title, const char *start, const char *end) {
    auto *card = new KVQMyScheduleCardView;
    card->setScheduleItem(KVQMyScheduleItem{
        title, u"a-"_s + title, dateAt(QString::fromLatin1(start)), dateAt(QString::fromLatin1(end)), title, {}});
    return card;
}

// Notes what was asked and changes nothing, so a test has to toggle the stack itself.
struct ExpandRecorder : KVQMyScheduleCellExpandDelegate {
    void scheduleCellStackButtonPushed(KVQMyScheduleCell &, bool isExpanded) override { asked.append(isExpanded); }
    QList<bool> asked;
};

} // namespace

TEST(TimelinePools, KeepSixteenCardsOfAClassNewestFirstAndNeverMixClasses) {
    KVQMyScheduleTableView table;
    QList<KVQMyScheduleCardView *> pushed;
    // The first sixteen pushes, 0 to 15, are kept and come back from 15 down to 0. The last four
    // find the pool full, and the test does not touch their pointers again.
    for (int count = 0; count < 20; ++count) {
        pushed.append(new KVQMyScheduleCardView);
        table.pushCardViewForReuse(pushed.last());
    }
    EXPECT_FALSE(table.dequeueCardViewWithClass(cardClassOf<KVQMyScheduleAppointmentCardView>()));
    for (int count = 15; count >= 0; --count)
        EXPECT_EQ(table.dequeueCardViewWithClass(cardClassOf<KVQMyScheduleCardView>()), pushed[count]);
    EXPECT_FALSE(table.dequeueCardViewWithClass(cardClassOf<KVQMyScheduleCardView>()));
    // A dequeued card belongs to the caller. The test frees the sixteen it got back and leaves the
    // others to the table.
    qDeleteAll(pushed.mid(0, 16));

    for (int count = 0; count < 10; ++count)
        table.pushCardStackForReuse(new KVQMyScheduleCardStackView);
    int stacks = 0;
    // Each stack is freed at the end of its turn, and the null of an empty pool ends the loop. Ten
    // went in, eight come out.
    while (std::unique_ptr<KVQMyScheduleCardStackView>(table.dequeueCardStackView()))
        ++stacks;
    EXPECT_EQ(stacks, 8);
}

TEST(TimelineCardStack, CascadesThreeCardsWhenContractedAndListsAllWhenExpanded) {
    KVQMyScheduleCardStackView stack;
    stack.resize(300, 200);
    KVQMyScheduleCell cell;
    ExpandRecorder recorder;
    cell.setExpandDelegate(&recorder);
    // A push of the button travels from the stack to this cell and on to its delegate, so both
    // links must be set.
    stack.setCellRef(&cell);

    // Handed over unsorted. They are put in order of start, then end, then name: "Short" ends at
    // 10:30 and precedes "Alpha" and "beta", which end at 11:00; the cards of 10:10 and 10:14
    // follow.
    stack.setCardViews({cardFor(u"Late"_s, "2016-05-02 10:10", "2016-05-02 11:00"),
                        cardFor(u"beta"_s, "2016-05-02 10:00", "2016-05-02 11:00"),
                        cardFor(u"Alpha"_s, "2016-05-02 10:00", "2016-05-02 11:00"),
                        cardFor(u"Short"_s, "2016-05-02 10:00", "2016-05-02 10:30"),
                        cardFor(u"Later"_s, "2016-05-02 10:14", "2016-05-02 11:00")});
    QStringList order;
    for (const auto *card : stack.cardViews())
        order << *card->scheduleItem()->activityName;
    EXPECT_EQ(order, (QStringList{"Short", "Alpha", "beta", "Late", "Later"}));

    stack.layoutIfNeeded();
    QList<QPoint> shown;
    for (const auto *card : stack.cardViews()) {
        // The stack is not on screen, so isVisible() would be false for all cards; isHidden()
        // tells which ones the layout has hidden.
        if (!card->isHidden())
            shown.append(card->pos());
    }
    EXPECT_EQ(shown, (QList<QPoint>{{0, 0}, {2, 2}, {4, 4}}));
    EXPECT_EQ(stack.cardViews()[0]->width(), 300 - 8);
    ASSERT_FALSE(stack.expandContractButton()->isHidden());
    EXPECT_EQ(stack.expandContractButton()->geometry().bottomRight(),
              stack.lastCard()->geometry().bottomRight() + QPoint(2, 2));

    // The button asks for the opposite of the present state but does not change it. The toggle in
    // between plays the delegate's part, so the second push asks to contract.
    stack.expandContractButtonPushed();
    stack.toggleExpandContract();
    stack.expandContractButtonPushed();
    EXPECT_EQ(recorder.asked, (QList<bool>{true, false}));
    stack.layoutIfNeeded();
    int top = 0;
    for (const auto *card : stack.cardViews()) {
        EXPECT_FALSE(card->isHidden());
        EXPECT_EQ(card->y(), top);
        // QRect::bottom() is the last row inside the card, so the row below it is one more.
        top = card->geometry().bottom() + 1 + KVQMyScheduleCardStackView::kCardSpacing;
    }

    KVQMyScheduleTableView table;
    // The cards go to the table's pool, and the stack forgets its cell and that it was open, so
    // its next use starts contracted and empty.
    stack.cleanUpWithReuseDelegate(&table);
    EXPECT_TRUE(stack.cardViews().isEmpty());
    EXPECT_FALSE(stack.isExpanded());
    EXPECT_FALSE(stack.cellRef());
    EXPECT_TRUE(table.dequeueCardViewWithClass(cardClassOf<KVQMyScheduleCardView>()));
}

TEST(TimelineCardStack, OneCardHasNoButtonAndFillsTheStack) {
    KVQMyScheduleCardStackView stack;
    stack.resize(300, 75);
    stack.setCardViews({cardFor(u"Solo"_s, "2016-05-02 10:00", "2016-05-02 11:00")});
    stack.layoutIfNeeded();
    EXPECT_TRUE(stack.expandContractButton()->isHidden());
    EXPECT_EQ(stack.cardViews()[0]->geometry(), QRect(0, 0, 298, 75));
}

TEST(TimelineCardStack, TheButtonIsAsLargeAsItsPicture) {
    KVQMyScheduleCardStackView stack;
    for (const bool isExpanded : {false, true}) {
        if (isExpanded) {
            stack.toggleExpandContract();
            stack.changeButtonImageForCurrentState();
        }
        const Button *button = stack.expandContractButton();
        EXPECT_EQ(button->image().size().toSize(), button->size()) << isExpanded;
    }
}

// A title a little too long for the card is cut, not set smaller; the card's shadow falls on what lies under it.
TEST(TimelineCard, CutsATitleAtItsSizeAndCastsItsShadowBelowItself) {
    auto *card = new KVQMyScheduleCardView;
    const QFontMetricsF metrics(card->titleLabel()->font());
    const qreal room = card->width() - 30;
    QString title = u"Opening"_s;
    // The title must end up just slightly too wide: for a room of 200 the loop stops at 206 or
    // more, and the assertion keeps it under 200 / 0.92, about 217. Drawn at 92 per cent it would
    // fit, so a label that shrank its text that far would show no cut.
    while (metrics.horizontalAdvance(title) < room * 1.03)
        title += u" x"_s;
    ASSERT_LT(metrics.horizontalAdvance(title), room / 0.92);
    // The first word looks the same, whole or cut.
    const auto firstWord = [&] {
        // Text drawn smaller would change these pixels, while a cut at the end does not.
        return card->titleLabel()->grab(QRect(0, 0, 50, card->titleLabel()->height())).toImage();
    };
    card->titleLabel()->setText(u"Opening x"_s);
    card->layoutIfNeeded();
    const QImage whole = firstWord();
    card->titleLabel()->setText(title);
    card->layoutIfNeeded();
    EXPECT_TRUE(card->titleLabel()->isTruncated());
    EXPECT_EQ(firstWord(), whole);

    View ground(Qt::white);
    ground.resize(300, 120);
    // From here the ground owns the card and deletes it.
    card->setParent(&ground);
    card->move(10, 10);
    const QImage picture = ground.grab().toImage();
    // Read in points, whatever the screen's scale.
    const qreal scale = picture.devicePixelRatio();
    // The first row below the card, in the middle of its width. With a scale of 2 the point is
    // doubled, as the picture holds twice the pixels each way.
    const QColor under = picture.pixelColor(QPointF(10 + card->width() / 2, 10 + card->height()).toPoint() * scale);
    EXPECT_LT(under.lightness(), 250);
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::white));
}

TEST(TimelineCard, CutsLongTextsOnOneLine) {
    KVQMyScheduleAppointmentCardView card;
    EXPECT_EQ(card.size(), QSize(260, 100));
    card.titleLabel()->setText(u"A title far too long for any card of the timeline to show in one line"_s);
    card.layoutIfNeeded();
    EXPECT_EQ(card.titleLabel()->x(), 15);
    EXPECT_EQ(card.titleLabel()->numberOfLines(), 1);
    EXPECT_TRUE(card.titleLabel()->isTruncated());
}

class DayTimelineTest : public ScreenTest {
protected:
    DayTimelineTest() {
        test.insert("activities", {"oid", "name", "start_datetime", "end_datetime"},
                    {{"a1", "Keynote", "2016-05-02 10:00:00.000", "2016-05-02 11:00:00.000"}});
        // Starts at 10:00 and 10:05 both fall in the first quarter of the hour, so the items share
        // a row. "s1" points at the session through entity_record_oid; "p1" points at none and is
        // the editable one.
        test.insert("schedule_items",
                    {"oid", "name", "entity_record_oid", "organizer", "is_editable", "start_datetime", "end_datetime"},
                    {{"s1", "Keynote", "a1", kTestUserIdent, 0, "2016-05-02 10:00:00.000", "2016-05-02 11:00:00.000"},
                     {"p1", "Lunch with Grace", "", "", 1, "2016-05-02 10:05:00.000", "2016-05-02 10:45:00.000"}});
    }

    void open(bool isSignedIn = true) {
        if (isSignedIn)
            test.signIn();
        screen = std::make_shared<KVQMyScheduleListViewController>(model);
        showInStack(screen);
        settle();
    }

    int heightOf(IndexPath indexPath) { return screen->tableView()->rectForItem(indexPath).height(); }

    // Members are built in this order and destroyed in reverse: the model is made when the event
    // and the clock are in place, and the screen goes before both.
    TestEvent test;
    // 2 May 2016, 10:40 in Los Angeles.
    FakeClock clock{instant("2016-05-02T17:40:00Z")};
    std::shared_ptr<KVQMyScheduleModel> model = std::make_shared<KVQMyScheduleModel>();
    std::shared_ptr<KVQMyScheduleListViewController> screen;
};

TEST_F(DayTimelineTest, ASessionAndAnAppointmentInOneQuarterShareAStackThatOpens) {
    open();
    EXPECT_EQ(screen->tableView()->numberOfSections(), 24);
    EXPECT_EQ(heightOf({10, 0}), 100);
    EXPECT_EQ(heightOf({10, 1}), 20);
    EXPECT_EQ(screen->initialIndexPathInScheduleTableView(), (IndexPath{10, 0}));
    EXPECT_TRUE(sees("Lunch with Grace"));
    EXPECT_TRUE(sees("Keynote"));
    EXPECT_TRUE(sees("Mon, May 2"));

    saveScreenshot(u"timeline-stack"_s);
    tap(u"my_schedule_card_stack_button"_s);
    settle();
    EXPECT_EQ(heightOf({10, 0}), 185);
    saveScreenshot(u"timeline-stack-expanded"_s);

    // Another day and back keeps the stack open while the agenda holds the day.
    screen->didSelectDate(dateAt("2016-05-03 08:00"));
    screen->didSelectDate(dateAt("2016-05-02 08:00"));
    settle();
    EXPECT_EQ(heightOf({10, 0}), 185);
}

TEST_F(DayTimelineTest, AnEmptyDayOpensAtSevenUnlessItIsTodayAndTheCaretMarksTheQuarter) {
    open();
    // A swipe to the left turns to the next day, and not beyond the last.
    const QRect table(screen->tableView()->mapTo(&window(), QPoint()), screen->tableView()->size());
    // The first swipe goes from 2 to 3 May, the last day, and the second has no effect. Index 2 is
    // 3 May, counted from 1 May as 0.
    for (int swipe = 0; swipe < 2; ++swipe) {
        drag(table.center() + QPoint(120, 0), table.center() - QPoint(120, 0));
        settle();
    }
    EXPECT_EQ(model->currentDayMap()->index, 2);
    EXPECT_EQ(screen->currentlySelectedDate()->date(), QDate(2016, 5, 3));
    EXPECT_EQ(screen->initialIndexPathInScheduleTableView(), (IndexPath{7, 0}));
    EXPECT_EQ(heightOf({12, 3}), 20);

    test.column("DELETE FROM schedule_items");
    // The rows were deleted directly in the database, so the model is told to read again before 2
    // May is shown.
    model->reloadItemsForCurrentlySelectedDate();
    screen->didSelectDate(dateAt("2016-05-02 08:00"));
    settle();
    // At 10:40 the timeline opens on the second row of the hour, and the caret lies in the third.
    EXPECT_EQ(screen->initialIndexPathInScheduleTableView(), (IndexPath{10, 1}));
    // The row must be in sight for cellAt to give a cell. Minute 40 / 15 = 2, so row 2, 10:30 to
    // 10:45, holds the caret.
    screen->tableView()->scrollToItem({10, 2});
    settle();
    auto *cell = dynamic_cast<KVQMyScheduleCell *>(screen->tableView()->cellAt({10, 2}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->timeCaret());
    saveScreenshot(u"timeline-caret"_s);
    const auto *earlier = dynamic_cast<KVQMyScheduleCell *>(screen->tableView()->cellAt({10, 1}));
    EXPECT_TRUE(earlier && !earlier->timeCaret());
}

// On a tablet the editor opens in a popover, so the agenda does not come back on screen to read its days again.
TEST_F(DayTimelineTest, AnItemThatTheEditorMovesLeavesItsOldDay) {
    useTablet();
    open();
    // Both days are visited first, so the model already holds them when the item moves; otherwise
    // the later visit would read fresh rows and prove nothing.
    screen->didSelectDate(dateAt("2016-05-03 08:00"));
    screen->didSelectDate(dateAt("2016-05-02 08:00"));
    settle();
    // Open, the stack shows the personal item below the session.
    tap(u"my_schedule_card_stack_button"_s);
    tap(u"Lunch with Grace"_s);
    settle();
    const auto popover = std::dynamic_pointer_cast<NavigationController>(screen->presentedController());
    ASSERT_TRUE(popover);
    const auto editor = std::dynamic_pointer_cast<KVQScheduleItemViewController>(popover->topViewController());
    ASSERT_TRUE(editor);
    saveScreenshot(u"timeline-card-popover-tablet"_s);

    // The row is changed in the database and the editor's signal sent by hand, carrying the item
    // as read back after the change. The order matters, since the signal must bring the new start.
    test.column("UPDATE schedule_items SET start_datetime = '2016-05-03 09:00:00.000' WHERE oid = 'p1'");
    editor->didCreateScheduleItem.notify(ScheduleItem::findInDatabaseQueue(test.database, u"p1"_s));
    settle();
    EXPECT_FALSE(screen->presentedController());
    // The agenda follows the item to 3 May, and 2 May must then be left with just the session.
    EXPECT_EQ(model->currentDayMap()->index, 2);
    EXPECT_EQ(model->currentDayMap()->allItems().size(), 1);
    screen->didSelectDate(dateAt("2016-05-02 08:00"));
    EXPECT_EQ(model->currentDayMap()->allItems().size(), 1) << "the moved item still shows on its old day";
}

// While the popover is open the bar's buttons and the other cards do nothing; closing it frees both.
TEST_F(DayTimelineTest, OnATabletTheEditorHoldsTheBarAndTheCardsUntilItCloses) {
    useTablet();
    open();
    tap(u"my_schedule_card_stack_button"_s);
    tap(u"Lunch with Grace"_s);
    settle();
    const ViewControllerPtr popover = screen->presentedController();
    ASSERT_TRUE(popover);
    EXPECT_FALSE(popover->preferredContentSize());
    // The same button objects are checked before and after, so closing the popover has to enable
    // them again, not put others in their place.
    const BarButtonItems buttons = screen->navigationItem().rightBarButtonItems();
    ASSERT_EQ(buttons.size(), 2);
    for (const BarButtonItemPtr &button : buttons)
        EXPECT_FALSE(button->isEnabled()) << button->accessibleName().toStdString();
    EXPECT_EQ(screen->cachedScheduleOid(), u"p1"_s);
    // Called directly, past the disabled button: a second editor must not take the place of the
    // open one.
    screen->presentAddScheduleItemController();
    EXPECT_EQ(screen->presentedController(), popover);

    tap(u"Cancel"_s);
    settle();
    EXPECT_FALSE(screen->presentedController());
    for (const BarButtonItemPtr &button : buttons)
        EXPECT_TRUE(button->isEnabled()) << button->accessibleName().toStdString();
    EXPECT_FALSE(screen->cachedScheduleOid());
}

// A new item's popover hangs from the add button in the bar, not from the top of the page below it.
TEST_F(DayTimelineTest, OnATabletANewItemsEditorHangsFromTheAddButton) {
    useTablet();
    open();
    const BarButtonItems buttons = screen->navigationItem().rightBarButtonItems();
    const auto add = std::ranges::find(buttons, u"Add"_s, &BarButtonItem::accessibleName);
    ASSERT_NE(add, buttons.end());
    QWidget *button = (*add)->anchor();
    ASSERT_TRUE(button);
    (*add)->trigger();
    ASSERT_TRUE(sees(u"Title"_s));
    const Overlay *overlay = Overlay::topmost();
    ASSERT_TRUE(overlay && overlay->content());
    // Both rectangles are mapped into window coordinates, as the popover and the bar button have
    // different parents to measure from.
    const QRect card(overlay->content()->mapTo(&window(), QPoint()), overlay->content()->size());
    const QRect anchor(button->mapTo(&window(), QPoint()), button->size());
    // The kit keeps a popover 6 points off its anchor.
    EXPECT_EQ(card.top(), anchor.bottom() + 1 + 6);
    EXPECT_TRUE(card.left() <= anchor.center().x() && anchor.center().x() <= card.right());
    saveScreenshot(u"timeline-new-item-popover-tablet"_s);
    tap(u"Cancel"_s);
}

TEST_F(DayTimelineTest, ABusyDayReusesABoundedSetOfCards) {
    QList<Value::Array> rows;
    // Two items in each of the 96 quarters, 192 in all, so every row has a stack. Quarter 95 gives
    // 23:45, the last row.
    for (int quarter = 0; quarter < 96; ++quarter) {
        const QString start =
            u"2016-05-03 %1:%2:00.000"_s.arg(quarter / 4, 2, 10, QChar(u'0')).arg(quarter % 4 * 15, 2, 10, QChar(u'0'));
        for (int parallel = 0; parallel < 2; ++parallel)
            rows.append(
                {u"busy-%1-%2"_s.arg(quarter).arg(parallel), u"Meeting %1"_s.arg(quarter), "", "", 1, start, start});
    }
    test.insert("schedule_items",
                {"oid", "name", "entity_record_oid", "organizer", "is_editable", "start_datetime", "end_datetime"},
                rows);
    open();
    screen->didSelectDate(dateAt("2016-05-03 08:00"));
    settle();
    qsizetype mostCards = 0;
    // Scrolling hour by hour makes the table reuse its cards. The highest count on the way is
    // kept, because a peak could have passed by the end.
    for (int hour = 0; hour < 24; ++hour) {
        screen->tableView()->scrollToSection(hour);
        settle();
        const QList<QWidget *> widgets = screen->tableView()->findChildren<QWidget *>();
        mostCards = std::max(mostCards, std::ranges::count_if(widgets, [](QWidget *widget) {
                                 return dynamic_cast<KVQMyScheduleCardView *>(widget) != nullptr;
                             }));
    }
    EXPECT_TRUE(sees(u"Meeting 95"_s));
    // 192 items: the rows in sight, and the pools of 16 cards of each class and 8 stacks.
    EXPECT_LT(mostCards, 40);
}

TEST_F(DayTimelineTest, SignedOutTheAddButtonAndTheCardsShareOnePromptASession) {
    open(false);
    // Looked up anew on each call, so that waitUntil can poll it while the screens change.
    const auto editorIsOnTop = [&] {
        return std::dynamic_pointer_cast<KVQScheduleItemViewController>(
                   screen->navigationController()->topViewController()) != nullptr;
    };
    tap(u"Add"_s);
    EXPECT_TRUE(promptTexts().contains(u"Continue"_s));
    answer(u"Continue"_s);
    ASSERT_TRUE(waitUntil(editorIsOnTop));
    goBack();
    ASSERT_TRUE(waitUntil([&] { return screen->isOnScreen(); }));

    tap(u"my_schedule_card_stack_button"_s);
    tap(u"Lunch with Grace"_s);
    // The prompt answered for the add button also covers the cards: the editor now opens without a
    // second one.
    EXPECT_FALSE(isPromptShown());
    EXPECT_TRUE(waitUntil(editorIsOnTop));
}

TEST_F(DayTimelineTest, ExportTellsHowItWentAndEnablesTheButtonAgain) {
    open();
    EXPECT_TRUE(sees(u"Export Button"_s));
    tap(u"Export Button"_s);
    EXPECT_TRUE(promptTexts().contains(u"Export My Schedule"_s));
    answer(u"Export"_s);
    EXPECT_TRUE(sees(u"My Schedule items exported successfully to Calendar."_s));
    EXPECT_TRUE(waitUntil([&] { return screen->navigationItem().rightBarButtonItems().value(1)->isEnabled(); }));

    // A calendar store that cannot be opened is one that the user did not let us use.
    QDir(CalendarStore::folder()).removeRecursively();
    // A plain file with the folder's name keeps the folder from being made.
    writeFileAtomically(CalendarStore::folder(), "not a folder");
    bool ended = false;
    // The callback runs on failure too. Waiting for it also keeps the local flag alive until the
    // callback has written to it.
    screen->exportToCalendar([&] { ended = true; });
    EXPECT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(sees(u"This app does not have access to your calendars."_s));
}

TEST_F(DayTimelineTest, InTheContainerTheAgendaIsTheOnlyTabWithoutAppointments) {
    // The flag is set before the container is built; a second container is built further down once
    // the flag is on.
    setFeatureFlag(u"Attendee Appointments"_s, false);
    const auto agendaOnly = std::make_shared<KVQLegacyMyScheduleController>();
    showInStack(agendaOnly);
    settle();
    EXPECT_EQ(agendaOnly->viewControllers().size(), 1);
    EXPECT_EQ(agendaOnly->selectedTab()->tabTag(), KVQLegacyMyScheduleController::kListTabTag);
    // The black bar stays under the agenda even when it is the only tab, and stays black behind the selected tab,
    // which its white icon and title mark.
    EXPECT_TRUE(agendaOnly->tabBar()->isVisible());
    const QImage bar = agendaOnly->tabBar()->grab().toImage();
    EXPECT_EQ(bar.pixelColor(4, bar.height() / 2), QColor(Qt::black));
    EXPECT_EQ(agendaOnly->title(), u"My Schedule"_s);
    EXPECT_TRUE(sees(u"my_schedule_list_view"_s));
    EXPECT_TRUE(sees(u"Keynote"_s));
    saveScreenshot(u"my-schedule-one-tab"_s);

    // Each tab is chosen by the tag that the container gave it.
    setFeatureFlag(u"Attendee Appointments"_s, true);
    const auto container = std::make_shared<KVQLegacyMyScheduleController>();
    showInStack(container);
    settle();
    ASSERT_EQ(container->viewControllers().size(), 2);
    EXPECT_EQ(container->selectedTab()->tabTag(), KVQLegacyMyScheduleController::kListTabTag);
    container->selectInvitationsTabItem();
    settle();
    EXPECT_EQ(container->title(), u"Invitations"_s);
    EXPECT_TRUE(sees(u"my_schedule_invitations_list_view"_s));
    container->selectListTabItem();
    settle();
    EXPECT_TRUE(sees(u"my_schedule_list_view"_s));
}

// The bar takes the theme's colours again only when they are the bar's own, and then on the next turn.
TEST_F(DayTimelineTest, TheContainersBarFollowsOnlyTheBarsThemeColours) {
    const auto container = std::make_shared<KVQLegacyMyScheduleController>();
    const auto stack = showInStack(container);
    settle();
    ASSERT_TRUE(container->navigationItem().leftBarButtonItem()) << "the side menu's button";
    NavigationBar *bar = stack->navigationBar();
    // Red marks the bar as untouched: it stays through a theme that sets no bar colour and gives
    // way once nav_bar_background comes.
    bar->setBarColor(Qt::red);
    applyTheme({{"list_item_title_text", "1,2,3"}});
    settle();
    EXPECT_EQ(bar->barColor(), QColor(Qt::red));
    // The list colour is repeated unchanged, so that the bar's key is the one difference between
    // the two themes. The bar changes on a later turn, hence settle() before reading it.
    applyTheme({{"list_item_title_text", "1,2,3"}, {"nav_bar_background", "10,20,30"}});
    settle();
    EXPECT_EQ(bar->barColor(), QColor(10, 20, 30));
}

} // namespace qh::test

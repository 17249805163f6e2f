/*
 * Walks through the event directory against the local services: opening, pausing, searching and
 * removing events, and how the list and its cards look meanwhile. Most journeys hold, cut or
 * replace the answer to a single request, wait until that request has arrived, act, and then let
 * the answer go, so that the act surely falls into the gap. Cards are found by the title in the
 * services' own event record, and what happened is read back from the application database, the
 * files on disk, the user defaults or grabbed pixels. The two device journeys at the end run on a
 * phone and on a tablet.
 */
#include "support/app/AppTest.h"

#include "app/Quillhaven.h"
#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "events/launch/EventShell.h"
#include "features/directory/KVQEventDirectoryCell.h"
#include "features/directory/KVQEventDirectoryController.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/ProgressBar.h"
#include "kit/scrolling/TableView.h"
#include "model/event/KVQSettingsHelper.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/Port.h"
#include "platform/UserDefaults.h"
#include "theme/Stylesheet.h"

#include <QTest>

namespace qh::test {

class Directory : public AppTest {
protected:
    QString nameOf(const QString &event) const { return services.eventRecord(event).value("name").toText(); }

    /// Where each event's row is in the window, as "top+height".
    QStringList rowFrames() {
        // The rows are measured once the layout has come to rest. A row 90 high that starts at 120
        // gives "120+90", and comparing two such lists also notices a row that was added, lost or
        // moved.
        settle();
        QStringList frames;
        for (QWidget *row : findAll(u"directory_event_cell"_s))
            frames.append(u"%1+%2"_s.arg(row->mapTo(&window(), QPoint()).y()).arg(row->height()));
        return frames;
    }

    static bool isDownloaded(const QString &oid) {
        // The event must already have been listed, since the record found is used without a check.
        // A flag that was not set counts as not downloaded.
        return Event::findInDatabaseQueue(applicationDatabaseQueue(), oid)->isDownloaded.value_or(false);
    }
};

TEST_F(Directory, APrivateEventNeedsItsCode) {
    start();
    // Each try begins with a tap on the card, as the dialog is gone after an answer. A failed
    // ASSERT in here leaves the lambda alone, and the test goes on after the call.
    const auto enter = [&](const QString &code) {
        tap(nameOf(sample::kPrivateEvent));
        ASSERT_TRUE(sees("Enter the event code"));
        type("event_code", code);
        answer("Download Event");
    };
    enter("guess");
    ASSERT_TRUE(sees("Code Invalid"));
    answer("OK");
    EXPECT_FALSE(isDownloaded(sample::kPrivateEvent));

    enter(sample::kPrivateEventCode);
    waitForGuide();
    EXPECT_EQ(Event::selectedEventOid(), sample::kPrivateEvent);
}

TEST_F(Directory, TapsWhileTheCodeIsCheckedBringNoSecondCodeDialogOverTheGuide) {
    start();
    // Holds the answer to the code's check, which makes the time between the dialog and the guide
    // long enough to tap in.
    services.stall({.path = "/check_access"});
    tap(nameOf(sample::kPrivateEvent));
    ASSERT_TRUE(sees("Enter the event code"));
    type("event_code", sample::kPrivateEventCode);
    answer("Download Event");
    // Without this wait the taps might come before the check has begun, and would prove nothing
    // about the time during it.
    ASSERT_TRUE(waitUntil([&] { return !services.requests("/check_access").isEmpty(); }));
    for (int taps = 0; taps < 3; ++taps)
        tap(nameOf(sample::kPrivateEvent));
    services.release();
    waitForGuide();
    EXPECT_EQ(Event::selectedEventOid(), sample::kPrivateEvent);
    // A dialog raised by one of the taps could still come after the guide, so things must come to
    // rest before looking.
    settle();
    EXPECT_FALSE(isPromptShown());
}

TEST_F(Directory, ADownloadThatFailsSaysSoAndCanBeTriedAgain) {
    start();
    auto &freeStorage = KVQEventModuleManager::sharedInstance().freeStorage;
    // Puts in a function that reports next to no free storage and keeps the real one, which has to
    // be back before the next try, or that one would be refused for the same reason.
    const auto realStorage = std::exchange(freeStorage, [] { return 1; });
    tap(nameOf(sample::kEvent));
    ASSERT_TRUE(sees("Cannot Download"));
    answer("OK");

    freeStorage = realStorage;
    // This time there is room, but the connection breaks. Only the GET is cut, so that the HEAD
    // request for the package's size is still answered and the failure falls into the download
    // itself.
    services.cutOff({.path = QUrl(services.eventRecord().value("database_url").toText()).path(), .method = "GET"});
    tap(nameOf(sample::kEvent));
    ASSERT_TRUE(sees("Connection Failure"));
    answer("OK");
    EXPECT_FALSE(isDownloaded(sample::kEvent));

    openSampleEvent();
    EXPECT_TRUE(isDownloaded(sample::kEvent));
}

TEST_F(Directory, ARefusedPackageOrAFailedNetworkIsWhatTheUserHearsOf) {
    start();
    const QString database = QUrl(services.eventRecord().value("database_url").toText()).path();
    const QString name = nameOf(sample::kEvent);
    // The answer arrives whole but is no database, so the user must hear of a refused package and
    // not of the connection.
    services.answer({.path = database, .method = "GET"}, "<html>");
    tap(name);
    ASSERT_TRUE(sees("Cannot Download"));
    ASSERT_TRUE(sees("The event's download was refused: it holds no event database that can be opened."));
    saveScreenshot("refused-package");
    answer("OK");

    // With the services gone altogether, the same tap must speak of the connection, and no longer
    // of the refusal before it.
    services.stop();
    tap(name);
    ASSERT_TRUE(sees("Connection Failure"));
    answer("OK");
    services.start();
    EXPECT_FALSE(isDownloaded(sample::kEvent));
}

TEST_F(Directory, OpensOnTheCurrentEventWithAGlimpseOfThePastAboveItBelowTheSearchBar) {
    start();
    settle();
    // Positions are taken in the window, since the list, the bar and the rows have different
    // parents and their own coordinates could not be compared.
    const auto topOf = [&](QWidget *widget) { return widget->mapTo(&window(), QPoint()).y(); };
    // Climbs from the title's widget to the row that holds it; the result is null when the title
    // is not shown.
    const auto rowOf = [&](const QString &event) {
        QWidget *widget = find(nameOf(event));
        while (widget && widget->objectName() != u"directory_event_cell"_s)
            widget = widget->parentWidget();
        return widget;
    };
    QWidget *list = find(u"Event Directory TableView"_s);
    QWidget *bar = find(u"search_bar"_s);
    QWidget *current = rowOf(sample::kEvent);
    ASSERT_TRUE(list && bar && current);
    // The past event's title is out of sight, so its row is the one above.
    QWidget *past = nullptr;
    // Of the rows that start above the current one, the lowest is its neighbour: with the current
    // row at 200 and others at 20 and 110, the one at 110 is taken.
    for (QWidget *row : findAll(u"directory_event_cell"_s)) {
        if (topOf(row) < topOf(current) && (!past || topOf(row) > topOf(past)))
            past = row;
    }
    ASSERT_TRUE(past);
    EXPECT_EQ(topOf(list), topOf(bar) + bar->height()) << "the list starts below the bar";
    // For a list that starts at 100, the current row stands at 140. A past row that starts at 50
    // and is 90 high then begins above the list's edge and ends at 140, so its lower 40 points
    // show.
    EXPECT_EQ(topOf(current) - topOf(list), 40);
    EXPECT_LT(topOf(past), topOf(list));
    EXPECT_GT(topOf(past) + past->height(), topOf(list)) << "the past event's card shows its foot";
}

TEST_F(Directory, AnEventOpensByItselfOnlyWhenNoOtherIsQueuedAndTheListKeepsStillMeanwhile) {
    start();
    const QStringList before = rowFrames();
    // However long the checks take, the download is held, and never idle long enough to time out. The database is a
    // good part of the package: with a small archive held, the rest would come so near the end that the bar hides.
    const QString database = QUrl(services.eventRecord().value("database_url").toText()).path();
    services.trickle({.path = database, .method = "GET"}, 100);
    tap(nameOf(sample::kEvent));
    ASSERT_TRUE(sees("directory_event_cell_progress_view"));
    // The bar comes before the request reaches the services, and a release before that would hold nothing.
    ASSERT_TRUE(waitUntil([&] { return services.requestLines(database).contains("GET " + database); }));
    saveScreenshot("downloading");
    tap(nameOf(sample::kFutureEvent));
    // The bars take the places of lines: no row grows or shrinks, and none moves.
    ASSERT_TRUE(waitUntil([&] { return findAll(u"directory_event_cell_progress_view"_s).size() == 2; }));
    EXPECT_EQ(rowFrames(), before);
    services.release();
    waitForGuide();
    // The first event finished while another was queued, so it is kept on the device without being
    // opened; the one tapped last is the one that opens.
    EXPECT_TRUE(isDownloaded(sample::kEvent));
    EXPECT_EQ(Event::selectedEventOid(), sample::kFutureEvent);
}

TEST_F(Directory, ASecondTapWhileTheSizesAreAskedForPausesTheDownloadAndTheNextOneOpensTheEvent) {
    start();
    const QString database = QUrl(services.eventRecord().value("database_url").toText()).path();
    // The sizes are asked for with HEAD and the package is fetched with GET on the same path, so
    // holding the HEAD alone stops the download before its first byte.
    services.stall({.path = database, .method = "HEAD"});
    const QString name = nameOf(sample::kEvent);
    tap(name);
    ASSERT_TRUE(waitUntil([&] { return services.requestLines(database).contains("HEAD " + database); }));
    goBack();
    tap(name);
    // The sizes arrive when the download has already been paused, and must not set it going again.
    services.release();
    ASSERT_TRUE(sees("Pause Icon"));
    settle();
    saveScreenshot("paused-while-sizing");
    // Request lines begin with their method, so this looks for any fetch of the package. The
    // settling above gave a wrongly started one time to arrive.
    EXPECT_TRUE(services.requestLines(database).filter("GET ").isEmpty());
    EXPECT_FALSE(isDownloaded(sample::kEvent));

    tap(name);
    waitForGuide();
    EXPECT_EQ(Event::selectedEventOid(), sample::kEvent);
}

TEST_F(Directory, EveryEventOpenedWhileTheGameIsOnGetsItsGameDatabaseAlsoWithoutAGameOfItsOwn) {
    start();
    // The file must be missing at first, or finding it afterwards would not show that opening the
    // event brought it.
    EXPECT_FALSE(QFile::exists(*DatabasePaths::gameDatabase(sample::kFutureEvent)));
    tap(nameOf(sample::kFutureEvent));
    waitForGuide();
    ASSERT_EQ(Event::selectedEventOid(), sample::kFutureEvent);
    EXPECT_FALSE(Event::selectedEvent()->gameEnabled());
    EXPECT_TRUE(QFile::exists(*DatabasePaths::gameDatabase(sample::kFutureEvent)));
}

TEST_F(Directory, SearchingNarrowsTheListAndALongPressRemovesAnEvent) {
    startInSampleEvent();
    // The directory is launched from the callback, so that the event has been closed by the time
    // the list is built.
    port<EventShell>().closeEvent([] { port<EventShell>().launchEventDirectory(); });
    ASSERT_TRUE(sees(nameOf(sample::kFutureEvent)));
    ASSERT_TRUE(doesNotSee("Loading..."));

    type("search_bar", "north");
    press(Qt::Key_Return);
    ASSERT_TRUE(sees(nameOf(sample::kEvent)));
    // The rows from before the search could still be counted while the list loads.
    ASSERT_TRUE(doesNotSee("Loading..."));
    EXPECT_EQ(findAll("directory_event_cell").size(), 1);
    saveScreenshot("directory-search-results");

    QWidget *row = find("directory_event_cell");
    // A right click in the middle of the row stands in for the long press. It goes to the window
    // itself, hence the point in window coordinates.
    QTest::mouseClick(window().windowHandle(), Qt::RightButton, {}, row->mapTo(&window(), row->rect().center()));
    ASSERT_TRUE(sees("Trash Icon"));
    // While the row shows its trash icon, a tap asks whether to remove the event, where it would
    // otherwise open it.
    tap(nameOf(sample::kEvent));
    answer("Yes");
    ASSERT_TRUE(sees("Download Icon"));
    EXPECT_FALSE(QFile::exists(*DatabasePaths::eventDatabase(sample::kEvent)));

    tap("Cancel");
    ASSERT_TRUE(sees(nameOf(sample::kFutureEvent)));
    tap("Account Menu");
    ASSERT_TRUE(sees("All Events"));
    saveScreenshot("account");
}

TEST_F(Directory, AScreenThatARouteOpensBeneathTheAccountMenuComesIntoSight) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://eventDirectory"));
    ASSERT_TRUE(doesNotSee("Loading..."));
    tap("Account Menu");
    ASSERT_TRUE(sees("Close menu"));

    // The route left the event, so the sponsors' screen has none to list.
    EXPECT_TRUE(open("kv://sponsors"));
    EXPECT_TRUE(sees("Sponsors"));
    EXPECT_TRUE(doesNotSee("Close menu"));
}

TEST_F(Directory, TheTitleIsReadAnewAndAFocusedEventThatLeftTheListIsForgottenByTheNextListing) {
    const QString focused = u"Event Directory Focused Event"_s;
    start();
    ASSERT_TRUE(doesNotSee("Loading..."));
    ASSERT_TRUE(open("kv://sponsors"));
    ASSERT_TRUE(sees("Sponsors"));
    // The name changes while another screen covers the directory, so the new title can only show
    // if it is read again on the way back.
    KVQSettingsHelper::setValue("Northlight Events", "appDisplayName", false, SettingsType::App);
    userDefaults().set(focused, u"withdrawn-event"_s);
    goBack();
    EXPECT_TRUE(sees("Northlight Events"));
    settle();
    EXPECT_TRUE(userDefaults().text(focused)) << "not on appearing, which only finds no row for it";
    // A new listing shows that the event is no longer there, and that is what clears the
    // remembered one.
    tap("Refresh Button");
    EXPECT_TRUE(waitUntil([&] { return !userDefaults().text(focused); }));
}

// The row in the middle before a search waits for the listing after it, past a screen opened meanwhile: the search
// shown on the way back has no such row.
TEST_F(Directory, TheRowInTheMiddleBeforeASearchComesBackAfterItAlsoPastAScreenOpenedMeanwhile) {
    const QString focused = u"Event Directory Focused Event"_s;
    start();
    ASSERT_TRUE(doesNotSee("Loading..."));
    auto *list = find<TableView>("Event Directory TableView");
    ASSERT_TRUE(list);
    // Gives the row under the middle of the visible part, or nothing if no row lies there, which
    // is why the first result is asserted before it serves for comparison.
    const auto middleRow = [&] {
        settle();
        return list->indexPathAt(list->visibleRect().center());
    };
    // Moves the list by a third of its height, 200 points for one of 600, away from where it
    // opens. Otherwise a list that merely went back to its opening place could pass for one that
    // was restored.
    list->setContentOffset({0, list->contentOffset().y() + list->height() / 3});
    const auto before = middleRow();
    ASSERT_TRUE(before);
    type("search_bar", "zzzz");
    // The event is remembered as soon as the search is typed, before Return empties the list.
    const MaybeText saved = userDefaults().text(focused);
    ASSERT_TRUE(saved);
    press(Qt::Key_Return);
    ASSERT_TRUE(sees(QuillhavenStrings::EventDirectoryNoResultsFound()));
    ASSERT_TRUE(waitUntil([&] { return find("Cancel")->isEnabled(); })) << "once the search has been shown";

    ASSERT_TRUE(open("kv://sponsors"));
    ASSERT_TRUE(sees("Sponsors"));
    goBack();
    ASSERT_TRUE(sees(QuillhavenStrings::EventDirectoryNoResultsFound()));
    settle();
    // The empty result has no row to scroll to, so appearing again must leave the remembered event
    // for the listing that does.
    EXPECT_EQ(userDefaults().text(focused), saved);

    tap("Cancel");
    // Once the full list has scrolled to the event, it has served its purpose and is forgotten, so
    // a later listing is not pulled back to it.
    EXPECT_TRUE(waitUntil([&] { return !userDefaults().text(focused); }));
    ASSERT_TRUE(doesNotSee("Loading..."));
    EXPECT_EQ(middleRow(), before);
}

TEST_F(Directory, ASearchDisablesItsCancelWhileItLoadsAndSaysInTheListsColoursThatItFoundNothing) {
    start();
    ASSERT_TRUE(doesNotSee("Loading..."));
    // With the clock held, the loading lasts until the time is moved on by hand below; otherwise
    // the disabled button might be over before it was looked at.
    holdClock();
    type("search_bar", "zzzz");
    ASSERT_TRUE(sees("Cancel"));
    press(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !find("Cancel")->isEnabled(); })) << "while the search loads";
    Clock::advance(1s);
    EXPECT_TRUE(waitUntil([&] { return find("Cancel")->isEnabled(); }));

    const QString nothing = QuillhavenStrings::EventDirectoryNoResultsFound();
    ASSERT_TRUE(sees(nothing));
    const auto *label = find<Label>(nothing);
    ASSERT_TRUE(label);
    EXPECT_TRUE(dynamic_cast<KVQMessageOverlay *>(label->parentWidget())) << "over the list";
    EXPECT_EQ(label->textColor(), lf_darkGrayColor());
    EXPECT_EQ(label->font(), style::boldFont(13.5));
    saveScreenshot("directory-nothing-found");
}

TEST_F(Directory, ALoneEventOfThePastIsNotScrolledAwayYetTheListStillScrollsATableHeightPastIt) {
    // Hidden before the app starts, so that the first listing already holds the past event alone.
    for (const QString &event : {sample::kEvent, sample::kFutureEvent, sample::kPrivateEvent})
        services.changeEvent({{"is_hidden", true}}, event);
    start();
    ASSERT_TRUE(sees(nameOf(sample::kPastEvent)));
    ASSERT_TRUE(doesNotSee("Loading..."));
    const auto *list = find<TableView>("Event Directory TableView");
    ASSERT_TRUE(list && list->tableFooterView());
    // A footer as high as the table leaves room to scroll the last row right out of sight, which
    // is what lets the list rest below past events.
    EXPECT_EQ(list->tableFooterView()->height(), list->height());
    // An offset above 0 would mean that the only row had been pushed up, leaving the user with a
    // list that looks empty.
    EXPECT_LE(list->contentOffset().y(), 0) << "at the top";
}

// A card's face is its picture stretched over the card's frame less 4 points at either side; the texts and icons keep
// their places in the whole frame.
TEST_F(Directory, ACardsFaceLeavesFourPointsOfItsFrameClearAtEitherSide) {
    start();
    ASSERT_TRUE(doesNotSee("Loading..."));
    QWidget *widget = find(nameOf(sample::kEvent));
    while (widget && !dynamic_cast<KVQCardView *>(widget))
        widget = widget->parentWidget();
    ASSERT_TRUE(widget);
    settle();
    const QImage shown = widget->grab().toImage();
    // Takes points and reads pixels: at a ratio of 2, x = 5 on a card 90 high reads the pixel at
    // 10, 90.
    const auto alphaAt = [&](int x) {
        return shown.pixelColor(QPoint(x, widget->height() / 2) * widget->devicePixelRatio()).alpha();
    };
    // The samples lie on both sides of the 4 point edge. On a card 300 wide, 2 and 298 fall into
    // the clear margins, and 5 and 295 on the face.
    EXPECT_EQ(alphaAt(2), 0) << "clear at the left";
    EXPECT_GT(alphaAt(5), 0) << "the face";
    EXPECT_GT(alphaAt(widget->width() - 5), 0) << "the face";
    EXPECT_EQ(alphaAt(widget->width() - 2), 0) << "clear at the right";
}

// An event's icon fills its 50 points as it comes, whole and with square corners, however wide the organiser made it.
TEST_F(Directory, AnEventsIconIsShownWholeWithSquareCorners) {
    // A plain picture file, since the services answer in text: 200 by 100, its left tenth red.
    QByteArray icon = "P3 200 100 255\n";
    // The format lists its pixels row by row from the top, so y has to be the outer loop. Red
    // covers x from 0 to 19 of 200.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            icon += x < 20 ? "255 0 0\n" : "255 255 255\n";
    // Answers every request for the icon, as more than one card may ask for it.
    services.answer({.path = "/icon.png", .times = LocalServices::kAlways}, icon);
    start();
    ASSERT_TRUE(doesNotSee("Loading..."));
    QWidget *card = find(nameOf(sample::kEvent));
    while (card && !dynamic_cast<KVQCardView *>(card))
        card = card->parentWidget();
    ASSERT_TRUE(card);
    auto *view = card->findChild<ImageView *>(u"directory_event_cell_image_icon"_s);
    ASSERT_TRUE(waitUntil([&] { return view->image().isBitmap(); }));
    settle();
    const QImage shown = view->grab().toImage();
    const auto at = [&](int x, int y) { return shown.pixelColor(QPoint(x, y) * view->devicePixelRatio()).name(); };
    // Squeezed whole into 50 points, the red tenth is 5 points wide, so x = 0 and x = 3 are red.
    // Cropped to a square, the icon would lose its outer quarters and the red with them; fitted
    // inside, it would leave the corners empty; and rounded corners would clear the first and the
    // last of these points.
    EXPECT_EQ(at(0, 0), "#ff0000") << "the left edge of the icon, in its corner";
    EXPECT_EQ(at(3, 25), "#ff0000") << "the left edge of the icon";
    EXPECT_EQ(at(49, 49), "#ffffff") << "its right edge, in the corner";
}

// Icons that come after their rows have gone with a search go to no row, and the rows listed after it get their own.
TEST_F(Directory, IconsThatComeAfterTheirRowsHaveGoneLeaveTheRowsListedSince) {
    services.stall({.path = "icon.png", .times = LocalServices::kAlways});
    start();
    ASSERT_TRUE(doesNotSee("Loading..."));
    // The icons must have been asked for by the first rows before the search takes those rows
    // away.
    ASSERT_TRUE(waitUntil([&] { return !services.requests("icon.png").isEmpty(); }));
    type("search_bar", "zzzz");
    press(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return findAll("directory_event_cell").isEmpty(); }));
    // Lets the held icons come while there is no row left to show them.
    services.clearFaults();
    settle();
    ASSERT_TRUE(waitUntil([&] { return find("Cancel")->isEnabled(); }));
    tap("Cancel");
    ASSERT_TRUE(sees(nameOf(sample::kEvent)));
    const QList<QWidget *> rows = findAll("directory_event_cell");
    ASSERT_FALSE(rows.isEmpty());
    // Every row of the new listing must end up with a picture, whatever became of the requests
    // made for the rows before it.
    for (QWidget *row : rows) {
        const auto *icon = row->findChild<ImageView *>(u"directory_event_cell_image_icon"_s);
        ASSERT_TRUE(icon);
        EXPECT_TRUE(waitUntil([&] { return icon->image().isBitmap(); })) << row->accessibleName().toStdString();
    }
}

// Hands reports straight to the directory's controller with no download running, so each state can
// be looked at for as long as needed.
class DownloadReports : public DeviceJourney {};

// The manager's reports reach the row in sight as they come, also while its bar still shows: a pause leaves it as it
// stands, and the unpacking takes the bar away from a card that stands at full strength.
TEST_P(DownloadReports, APauseLeavesTheRowAsItStandsAndTheUnpackingTakesTheBarFromACardShownAsOnTheDevice) {
    start();
    ASSERT_TRUE(doesNotSee("Loading..."));
    const QString name = services.eventRecord().value("name").toText();
    ASSERT_TRUE(sees(name));
    // Looked up at each call and not kept, so that every check reads the card that shows the title
    // at that moment. It is null when there is none, which is asserted once before the bar is
    // first asked for.
    const auto card = [&]() -> KVQCardView * {
        QWidget *widget = find(name);
        while (widget && !dynamic_cast<KVQCardView *>(widget))
            widget = widget->parentWidget();
        return dynamic_cast<KVQCardView *>(widget);
    };
    const auto bar = [&] { return card()->findChild<ProgressBar *>(u"directory_event_cell_progress_view"_s); };
    ASSERT_TRUE(card());
    EXPECT_LT(alpha(card()), 1) << "not yet on the device";
    KVQEventDirectoryController &directory = *Quillhaven::sharedInstance().eventDirController();

    // An event that is not on the device has a faded card; the first report of its download brings
    // the bar and full strength together.
    directory.eventModuleStatusUpdateForEvent(sample::kEvent, 0.5f, ModuleStatus::Downloading);
    settle();
    ASSERT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->progress(), 0.5);
    EXPECT_EQ(alpha(card()), 1);
    // The pause reports a progress of 0, which must not reach the bar: it stays at the 0.5
    // reported before.
    directory.eventModuleStatusUpdateForEvent(sample::kEvent, 0, ModuleStatus::Paused);
    settle();
    EXPECT_TRUE(bar()->isVisible()) << "a pause changes nothing";
    EXPECT_EQ(bar()->progress(), 0.5);
    picture("directory-paused-report");

    // With the bar gone, the subtitle has to be back in the line whose place the bar had taken.
    directory.eventModuleStatusUpdateForEvent(sample::kEvent, 1, ModuleStatus::Unpacking);
    settle();
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_TRUE(card()->findChild<Label *>(u"directory_event_cell_subtitle_label"_s)->isVisible());
    EXPECT_EQ(alpha(card()), 1);
    EXPECT_EQ(card()->findChild<QWidget *>(u"directory_event_cell_icon"_s)->accessibleName(), QString())
        << "no download icon";
    picture("directory-unpacking-report");
}

INSTANTIATE_TEST_SUITE_P(On, DownloadReports, testing::Values("phone", "tablet"), deviceName);

// The account panel's list starts 60 points down, on the drawer's own background.
class AccountPanel : public DeviceJourney {};

TEST_P(AccountPanel, ItsListStandsOnItsOwnBackgroundBelowTheHeader) {
    start();
    ASSERT_TRUE(doesNotSee("Loading..."));
    // A phone has to open the panel first; on a tablet it is looked for without a tap.
    if (Device::isPhone()) {
        tap("Account Menu");
        ASSERT_TRUE(sees("All Events"));
    }
    settle();
    QWidget *list = find("my_account_table_view");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->y(), 60);
    const QImage shown = list->grab().toImage();
    // Read 4 points in from the left and the bottom edges of the list. At a ratio of 2 and a
    // height of 500, that is the pixel at 8, 992.
    EXPECT_EQ(shown.pixelColor(QPoint(4, list->height() - 4) * list->devicePixelRatio()), QColor(0x23272f));
    picture("account");

    // Signs in with the panel in place, so the user's button has to appear in a list that is
    // already shown.
    signIn(sample::kAdmin);
    ASSERT_TRUE(sees("User"));
    const auto *user = find<Button>("User");
    EXPECT_EQ(user->image().size(), QSizeF(36, 36));
    picture("account-signed-in");
}

INSTANTIATE_TEST_SUITE_P(On, AccountPanel, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test

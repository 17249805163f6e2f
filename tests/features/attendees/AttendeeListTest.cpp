/*
 * Tests the attendee list inside the directory: its rows and letters, its messages when empty,
 * loading, offline or refused, and its search in both display modes. Rows go straight into the
 * sample's attendee database, and an open list learns of them through the notification that a
 * download posts, so rows must be written before it is announced. The search tests submit a term
 * with Return and then look at the list's model, tables and messages. Those about fades drive the
 * animation clock by hand, so that each frame can be checked and a search or a screen can be left
 * in the middle of one.
 */
#include "AttendeeTest.h"

#include "features/attendees/list/KVQAttendeeListModel.h"
#include "kit/Animation.h"
#include "kit/scrolling/SectionIndex.h"
#include "kit/scrolling/TableView.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/KVQAttendeeListResult.h"
#include "platform/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "support/kit/Legibility.h"
#include "support/kit/SteppedAnimations.h"
#include "support/theme/TestTheme.h"
#include "sync/http/ResponseSerializer.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "views/KVQBlurView.h"

#include <QLineEdit>
#include <QTest>
#include <QtMath>

namespace qh::test {
namespace {

// The apostrophe is the typographic one and the line break belongs to the message; a straight
// apostrophe would make it a different string.
const char *const kNobodyFound = "We couldn’t find any attendees with that search.\nPlease try again.";

class AttendeeListTest : public AttendeeTest {
protected:
    // Signing in here means that each test of this fixture starts as a user who is already on the
    // list, so no offer to join gets in the way.
    AttendeeListTest() { sample.signIn(sample::kAttendee); }

    // The term is submitted by Return. Typing by itself is not relied on to start a search.
    void search(const QString &field, const QString &text) {
        type(field, text);
        press(Qt::Key_Return);
    }
    /// Tells the open list that a download ended, as the download does.
    void announceDownload(MaybeError error = {}) {
        Value::Object userInfo;
        if (error)
            userInfo.insert(kAttendeeNotificationsErrorKey, Value::boxing(*error));
        notifications().post(kAttendeeNotificationsAttendeesDidSync, userInfo);
    }
    // The error code is the same for each refusal; the HTTP status sits in the error's user info,
    // and that is what lets the list tell a 403 from a 401 or a 500.
    static Error refusal(int status) {
        return {kUrlErrorDomain, kUrlErrorBadServerResponse, {}, {{kHttpStatusCodeErrorKey, status}}};
    }
};

TEST_F(AttendeeListTest, TheListIsLetteredAndARowOpensItsAttendee) {
    // The letters expected below, A and I, come from the first names Anna and Ines. No surname
    // here begins with either, so lettering by surname would fail.
    addAttendees({{"Ines", "Okafor", "Harbour Labs"}, {"Tomas", "Berg", {}}, {"Anna", "Bell", "Nordlys"}});
    const auto center = openDirectory();
    EXPECT_TRUE(sees("Ines Okafor"));
    EXPECT_TRUE(sees("Harbour Labs"));
    EXPECT_TRUE(sees("A"));
    EXPECT_TRUE(sees("I"));
    EXPECT_EQ(game.triggers, QList<GameTrigger>{GameTrigger::ViewAttendeeList});
    // A letter's band is of one colour, the theme's, with its letter in the light section font.
    QWidget *letter = find("A");
    ASSERT_TRUE(letter && letter->parentWidget());
    EXPECT_EQ(letter->font(), lf_sectionHeaderFont());
    const QImage band = letter->parentWidget()->grab().toImage();
    // Compares a point near the top with one near the bottom at the left edge, clear of the
    // letter, so a vertical gradient in the band would show up.
    EXPECT_EQ(band.pixelColor(1, 1), band.pixelColor(1, band.height() - 2));
    EXPECT_EQ(band.pixelColor(1, 1), themeColor(themeKey::kListSectionHeaderBase));
    saveScreenshot(u"attendees-list"_s);
    tap("Tomas Berg");
    EXPECT_EQ(lastRoute(), "kv://detail/?tableName=attendees&oid=a-berg");
}

TEST_F(AttendeeListTest, AnEmptyDirectorySaysWhetherItIsStillLoading) {
    openDirectory();
    EXPECT_TRUE(sees("attendees_emptySet"));
    goBack();

    // The download is marked as running before the directory opens, so the empty list has to
    // choose the loading text over the ordinary help text.
    startDownload();
    openDirectory();
    EXPECT_TRUE(sees("No attendees found. This list is still loading, so check back in a few moments."));

    addAttendees(3);
    // The download is ended before it is announced, so that the list no longer finds one running
    // when it reads the rows. Numbering starts at 0, which makes First00002 the last of the three.
    finishDownload();
    announceDownload();
    EXPECT_TRUE(sees("First00002 Last00002"));
    EXPECT_TRUE(doesNotSee("No attendees found. This list is still loading, so check back in a few moments."));
}

// The help text heads the table at its own height, and the letters lie on translucent white.
TEST_F(AttendeeListTest, TheHelpTextTakesNoMarginAboveOrBelowAndTheIndexLiesOnTranslucentWhite) {
    const auto center = openDirectory();
    ASSERT_TRUE(sees("attendees_emptySet"));
    TableView *table = list(center).tableView();
    QWidget *header = table->tableHeaderView();
    ASSERT_TRUE(header);
    QWidget *message = find("attendees_emptySet");
    // Climbs from the text to the direct child of the header, because a widget's geometry is
    // relative to its parent and could not be compared with the header's size from deeper down.
    while (message->parentWidget() != header)
        message = message->parentWidget();
    // The margins are 40 at each side and none above or below: a header 375 wide gives the message
    // a width of 295.
    EXPECT_EQ(message->geometry(), QRect(40, 0, header->width() - 80, header->height()));
    EXPECT_EQ(table->sectionIndex()->backgroundColor(), QColor::fromRgbF(1, 1, 1, 0.85));
    saveScreenshot(u"attendees-empty-help"_s);
}

// While a finger runs down the letters, they lie on a lighter grey, and on translucent white again once let go.
TEST_F(AttendeeListTest, TheIndexGreysWhileItIsHeld) {
    addAttendees({{"Ines", "Okafor", {}}, {"Anna", "Bell", {}}, {"Tomas", "Berg", {}}});
    const auto center = openDirectory();
    ASSERT_TRUE(sees("Ines Okafor"));
    SectionIndex *index = list(center).tableView()->sectionIndex();
    ASSERT_TRUE(index->isVisible());
    // The press must land inside the index, and it stays down while the colour is read. Releasing
    // at the same point shows that letting go restores the colour without any movement.
    const QPoint middle = index->rect().center();
    QTest::mousePress(index, Qt::LeftButton, {}, middle);
    EXPECT_EQ(index->backgroundColor(), QColor::fromRgbF(0.95, 0.95, 0.95, 0.85));
    QTest::mouseRelease(index, Qt::LeftButton, {}, middle);
    EXPECT_EQ(index->backgroundColor(), QColor::fromRgbF(1, 1, 1, 0.85));
}

TEST(AttendeePlaceholderRow, ShowsOnlyItsPicture) {
    LFAttendeeListPlaceholderTableViewCell cell;
    cell.resize(375, 130);
    const QImage picture = cell.grab().toImage();
    // The grab is in device pixels, the picture's frame in points.
    const int pictureRight = qCeil((cell.placeholderImageView()->geometry().right() + 1) * picture.devicePixelRatio());
    // Samples every third pixel in both directions to the right of the picture and compares its
    // lightness with the top right corner, which serves as the background. A separator, label or
    // arrow there would differ.
    for (int x = pictureRight + 1; x < picture.width(); x += 3) {
        for (int y = 0; y < picture.height(); y += 3)
            ASSERT_EQ(picture.pixelColor(x, y).lightness(), picture.pixelColor(picture.width() - 1, 0).lightness())
                << x << ", " << y;
    }
}

TEST_F(AttendeeListTest, OfflineWithNothingDownloadedTheListIsNotAvailable) {
    Reachability::setAirplaneMode(true);
    openDirectory();
    EXPECT_TRUE(sees("Attendee List Not Currently Available"));
}

TEST_F(AttendeeListTest, ARefusedDownloadSaysSoAndOtherFailuresShowWhatIsThere) {
    openDirectory();
    EXPECT_TRUE(sees("attendees_emptySet"));
    addAttendees({{"Ines", "Okafor", {}}});
    // The row is already in the database when the failure is announced, and the list still reads
    // and shows it.
    announceDownload(refusal(500));
    EXPECT_TRUE(sees("Ines Okafor"));

    // A 403 hides rows that were on show a moment ago. The 401 that follows brings them back, so
    // the refusal must not stick once another result has come.
    announceDownload(refusal(403));
    EXPECT_TRUE(sees("You do not have access\nto view this content"));
    // A 401 is for those who are not signed in.
    announceDownload(refusal(401));
    EXPECT_TRUE(sees("Ines Okafor"));
}

TEST_F(AttendeeListTest, ANewAttendeeJoinsAnOpenListWithoutMovingIt) {
    addAttendees(60);
    const auto center = openDirectory();
    TableView *table = list(center).tableView();
    ASSERT_TRUE(sees("First00000 Last00000"));
    // The list is scrolled away from its top first; at the very top an unwanted jump back to the
    // start would go unnoticed.
    table->scrollToItem({30, 0});
    settle();
    const QString topRow = table->visibleCells().value(0)->accessibleName();

    // Zora sorts after all the rows named First, so she is added below the visible part, and the
    // count goes from 60 to 61 while the top row stays put.
    sample.insert("attendees", {{"oid", "a-new"}, {"first_name", "Zora"}, {"last_name", "Zeller"}});
    announceDownload();
    ASSERT_TRUE(waitUntil([&] { return list(center).attendeeModel().rowCount() == 61; }));
    settle();
    EXPECT_EQ(table->visibleCells().value(0)->accessibleName(), topRow);
    table->scrollToBottom();
    EXPECT_TRUE(sees("Zora Zeller"));
}

TEST_F(AttendeeListTest, ASearchListsItsHitsAndSaysWhenThereAreNone) {
    addAttendees({{"Ines", "Okafor", "Harbour Labs"}, {"Tomas", "Berg", "Harbour Labs"}, {"Anna", "Bell", "Nordlys"}});
    const auto center = openDirectory();
    ASSERT_TRUE(sees("Anna Bell"));

    search("attendee_search_field", "harbour");
    EXPECT_TRUE(sees("Tomas Berg"));
    EXPECT_TRUE(doesNotSee("Anna Bell"));
    // The hits are grouped by letter, so Ines and Tomas fall into two sections with one row each.
    // The total is taken over both and must be 2. The match is by company and ignores case.
    EXPECT_EQ(list(center).resultsTableView()->numberOfItems(0) + list(center).resultsTableView()->numberOfItems(1), 2);

    search("attendee_search_field", "nobody");
    EXPECT_TRUE(sees("We couldn’t find any attendees with that search.\nPlease try again."));
    EXPECT_TRUE(doesNotSee("No Attendees Found"));
    saveScreenshot(u"attendees-nobody-found"_s);
    // The message offers a way to try again: this button has to put the cursor back into the
    // search bar.
    tap("Search Attendees");
    EXPECT_TRUE(list(center).searchBar()->isEditing());
    settle();
    saveScreenshot(u"attendees-search-again"_s);

    // Cancel must both restore the full list and end the search state, not merely clear the text.
    tap("Cancel");
    EXPECT_TRUE(sees("Anna Bell"));
    EXPECT_FALSE(list(center).isSearchActive());
}

// The field lies on the bar's colour, which the theme makes dark or light; either way it reads as on a white bar.
TEST_F(AttendeeListTest, TheSearchFieldReadsOnTheBarsColourWhateverTheThemeMakesIt) {
    addAttendees({{"Ines", "Okafor", "Harbour Labs"}});
    const auto center = openDirectory();
    ASSERT_TRUE(sees("Ines Okafor"));
    SearchBar &bar = *list(center).searchBar();
    search("attendee_search_field", "nobody");
    ASSERT_TRUE(sees("We couldn’t find any attendees with that search.\nPlease try again."));
    saveScreenshot(u"attendees-search-field"_s);
    // The empty entry leaves the sample's own theme in place. The light and the dark colour are
    // then applied to the bar while it is open, so its text and magnifier have to follow without
    // the screen being opened again.
    for (const QString &barColor : {QString(), u"250,250,250"_s, u"12,20,48"_s}) {
        SCOPED_TRACE(barColor.isEmpty() ? "the sample's" : barColor.toStdString());
        if (!barColor.isEmpty())
            applyTheme({{themeKey::kNavBarBackground, barColor}});
        const Legibility legibility = Legibility::of(bar);
        EXPECT_GE(legibility.text, 4.5);
        EXPECT_GE(legibility.magnifier, 3);
    }
}

// The message fades in and out; ending the search while a fade runs, by Escape or Cancel, starts another over it.
TEST_F(AttendeeListTest, ASearchThatFoundNobodyCanBeLeftWhileItsMessageFades) {
    addAttendees({{"Ines", "Okafor", "Harbour Labs"}, {"Anna", "Bell", "Nordlys"}});
    const auto center = openDirectory();
    ASSERT_TRUE(sees("Anna Bell"));
    // Switched on once the list is up, so the opening itself does not have to be waited for and
    // just the message's fades are in play.
    Animation::setEnabled(true);
    const QString noResults = u"We couldn’t find any attendees with that search.\nPlease try again."_s;
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Cancel");
        search("attendee_search_field", "zzqx");
        ASSERT_TRUE(sees(noResults));
        // While a search is active, going back ends the search and stays in the directory, as the
        // full list seen below shows. The second round starts from that list and does the same
        // with Cancel.
        if (byEscape)
            goBack();
        else
            tap("Cancel");
        EXPECT_TRUE(doesNotSee(noResults));
        EXPECT_TRUE(sees("Anna Bell"));
        EXPECT_FALSE(list(center).isSearchActive());
    }
}

// Cancel fades the message out over a fifth of a second, also once the full list has come back beneath it, and leaves
// it whole for the next time.
TEST_F(AttendeeListTest, CancelFadesOutTheMessageThatNobodyWasFound) {
    addAttendees({{"Anna", "Bell", "Nordlys"}});
    const auto center = openDirectory();
    KVQAttendeeListController &screen = list(center);
    ASSERT_TRUE(sees("Anna Bell"));
    search("attendee_search_field", "zzqx");
    ASSERT_TRUE(sees(kNobodyFound));
    QWidget *noResults = screen.searchNoResultsView();
    // Created before animations are switched on, so the fade started by Cancel moves only when
    // step() is called and real time has no influence on it.
    SteppedAnimations frames;
    Animation::setEnabled(true);
    tap("Cancel");
    ASSERT_TRUE(waitUntil([&] { return !screen.attendeeModel().isLoading(); }));
    settle();
    // The list has reloaded while the clock still stands at 0. The message must therefore not
    // vanish just because rows have come back.
    ASSERT_EQ(screen.attendeeModel().rowCount(), 1) << "the full list is back beneath the message";
    qreal last = 1;
    // At 0 ms the message is whole; from 20 to 180 ms its alpha has to fall at each step yet stay
    // above 0; from 200 ms it has to be hidden with its alpha back at 1. The steps up to 240 make
    // sure that it stays that way.
    for (int ms = 0; ms <= 240; ms += 20) {
        SCOPED_TRACE(ms);
        if (ms)
            frames.step(20);
        settle();
        if (ms == 0) {
            EXPECT_TRUE(noResults->isVisible());
            EXPECT_EQ(alpha(noResults), 1) << "the fade begins from where the message stood";
        } else if (ms < 200) {
            EXPECT_TRUE(noResults->isVisible());
            EXPECT_GT(alpha(noResults), 0);
            EXPECT_LT(alpha(noResults), last);
        } else {
            EXPECT_TRUE(noResults->isHidden());
            EXPECT_EQ(alpha(noResults), 1) << "a hidden message is whole for the next time";
        }
        last = alpha(noResults);
        // Later frames build on this one, so going on after a failure would just repeat it.
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(sees("Anna Bell"));
}

// Searches that follow one another faster than they are read show only the last one's rows, or that it found nobody.
TEST_F(AttendeeListTest, OnlyTheLatestOfSearchesInQuickSuccessionIsShown) {
    // The many rows make the first search slow to read, so that the later ones are asked for while
    // it is still running.
    addAttendees(2000);
    addAttendees({{"Aaliyah", "Reyes", "Nordlys"}, {"Priya", "Holm", "Northlight"}});
    const auto center = openDirectory();
    KVQAttendeeListController &screen = list(center);
    ASSERT_TRUE(sees("Aaliyah Reyes"));
    tap("attendee_search_field");
    auto *field = find<QLineEdit>("attendee_search_field");
    ASSERT_TRUE(field);
    // Each search is asked for before the one before it has been read.
    const auto searchAtOnce = [&](const QStringList &terms) {
        for (const QString &term : terms) {
            field->setText(term);
            QTest::keyClick(field, Qt::Key_Return);
        }
        EXPECT_TRUE(waitUntil([&] { return !screen.attendeeModel().isLoading(); }));
        settle();
    };

    // "Last0" matches all 2000 numbered rows, from Last00000 to Last01999, while "Aal" and "Priya"
    // match one person each. A single row in the model means that neither earlier result was added
    // or arrived late over the last.
    searchAtOnce({"Last0", "Aal", "Priya"});
    EXPECT_EQ(screen.attendeeModel().rowCount(), 1);
    EXPECT_TRUE(sees("Priya Holm"));
    EXPECT_TRUE(doesNotSee("Aaliyah Reyes"));

    // The same with an empty outcome: rows of the slow first search must not fill the list after
    // the second has found nobody.
    searchAtOnce({"Last0", "zzqx"});
    EXPECT_EQ(screen.attendeeModel().rowCount(), 0);
    EXPECT_TRUE(sees("We couldn’t find any attendees with that search.\nPlease try again."));
}

TEST_F(AttendeeListTest, ASearchOfMoreThanFiveHundredShowsFiveHundred) {
    addAttendees(800);
    const auto center = openDirectory();
    search("attendee_search_field", "Company");
    KVQAttendeeListController &screen = list(center);
    // All 800 rows match, and the model stops at 500.
    ASSERT_TRUE(waitUntil([&] { return screen.attendeeModel().rowCount() == 500; }));
    // The key combines two flags, so both have to be set: a search is running its course and its
    // result was too large. The cut is reported through this key, while the explanatory text is
    // not on the screen.
    EXPECT_EQ(screen.currentHelpTextKey(), KVQAttendeeListController::KVQAttendeeSearchIsExecutingSearch |
                                               KVQAttendeeListController::KVQAttendeeSearchResultSizeOverflow);
    EXPECT_TRUE(doesNotSee("Your search found more attendees than we can show. Narrow your search if you don't find "
                           "who you're looking for."));
}

TEST_F(AttendeeListTest, ADirectoryThatIsOnlySearchedListsNobodyBeforeASearch) {
    // The download keeps the mode among the settings of the event's user.
    KVQSettingsHelper::setValue(u"search_only"_s, kAttendeeListDisplayModeSetting, false);
    addAttendees({{"Ines", "Okafor", "Harbour Labs"}, {"Anna", "Bell", "Nordlys"}});
    const auto center = openDirectory();
    EXPECT_TRUE(seesTextContaining("Looking for someone?"));
    EXPECT_TRUE(doesNotSee("Anna Bell"));
    // The landing does not count as viewing the list. The trigger comes once the landing has been
    // left, and the check after the empty search expects exactly one.
    EXPECT_TRUE(game.triggers.isEmpty());
    saveScreenshot(u"attendees-landing"_s);

    // An empty term leaves the landing without starting a search, so there are no rows and no
    // active search, just the ordinary search field for the next attempt.
    search("attendee_landing_search_field", "");
    EXPECT_TRUE(doesNotSee("Looking for someone?\nSearch by name, title, organization, or keyword."));
    EXPECT_FALSE(list(center).isSearchActive());
    EXPECT_EQ(list(center).attendeeModel().rowCount(), 0);
    EXPECT_EQ(game.triggers.size(), 1);

    search("attendee_search_field", "okafor");
    EXPECT_TRUE(sees("Ines Okafor"));
    EXPECT_TRUE(doesNotSee("Anna Bell"));
    // In this mode Cancel leads back to the landing. Falling back to the full list would show the
    // people whom the mode keeps from being listed.
    tap("Cancel");
    EXPECT_TRUE(seesTextContaining("Looking for someone?"));
    EXPECT_TRUE(doesNotSee("Ines Okafor"));
}

// A search ends where the directory began, whether it found someone or nobody: the landing over its placeholder rows,
// pictured without the message and once the top bar has let its Cancel button go, at every frame from Cancel on.
TEST_F(AttendeeListTest, EndingASearchBringsTheLandingBackAsItFirstWas) {
    KVQSettingsHelper::setValue(u"search_only"_s, kAttendeeListDisplayModeSetting, false);
    addAttendees({{"Ines", "Okafor", "Harbour Labs"}});
    const auto center = openDirectory();
    KVQAttendeeListController &screen = list(center);
    ASSERT_TRUE(seesTextContaining("Looking for someone?"));
    settle();
    // Grabs the blur view behind the landing, so a change in what lies beneath it shows as a
    // different image even where the landing's own widgets look the same.
    const auto picture = [&] { return screen.searchFirstView()->findChild<KVQBlurView *>()->grab().toImage(); };
    const QImage first = picture();
    // Four rows are in the table though one attendee exists: these are the placeholders, and they
    // must still be four at each frame after Cancel.
    EXPECT_EQ(screen.tableView()->numberOfItems(0), 4);

    // One term finds someone and the other nobody, because the two leave different things beneath
    // the landing: rows in one case and a fading message in the other.
    for (const auto &[term, shows] : {std::pair{"okafor", "Ines Okafor"}, {"zzqx", kNobodyFound}}) {
        SCOPED_TRACE(term);
        search("attendee_landing_search_field", QString::fromUtf8(term));
        ASSERT_TRUE(sees(QString::fromUtf8(shows)));
        SteppedAnimations frames;
        Animation::setEnabled(true);
        tap("Cancel");
        // Past the message's fade and the landing bar's return.
        for (int ms = 0; ms <= 600; ms += 50) {
            SCOPED_TRACE(ms);
            if (ms)
                frames.step(50);
            settle();
            ASSERT_TRUE(screen.searchFirstView()->isVisible());
            EXPECT_EQ(screen.tableView()->numberOfItems(0), 4);
            EXPECT_TRUE(picture() == first) << "the picture beneath the landing changed";
            if (HasFailure())
                return;
        }
        EXPECT_TRUE(screen.searchNoResultsView()->isHidden());
        saveScreenshot(u"attendees-landing-after-cancel-"_s + QString::fromUtf8(term));
        // Off again for the next term, whose search must reach its result without anyone stepping
        // the clock.
        Animation::setEnabled(false);
    }
}

// A directory that is left while its search is read, or while the message that it found nobody fades, leaves nothing
// running that reaches it; the next one opens as ever.
TEST_F(AttendeeListTest, ADirectoryLeftDuringASearchOrAFadeLeavesNothingThatReachesIt) {
    addAttendees({{"Ines", "Okafor", "Harbour Labs"}, {"Anna", "Bell", "Nordlys"}});
    // Both modes are left in two ways: with the search still being read, or with the message
    // partly faded after Cancel. The mid-fade cases need a term that finds nobody, since otherwise
    // there is no message to fade.
    const struct {
        const char *mode, *field, *term;
        bool leavesMidFade;
    } cases[] = {{"full", "attendee_search_field", "zzqx", false},
                 {"search_only", "attendee_landing_search_field", "okafor", false},
                 {"full", "attendee_search_field", "zzqx", true},
                 {"search_only", "attendee_landing_search_field", "zzqx", true}};
    for (const auto &each : cases) {
        SCOPED_TRACE(std::string(each.mode) + ", " + each.term + (each.leavesMidFade ? ", mid-fade" : ""));
        KVQSettingsHelper::setValue(QString::fromUtf8(each.mode), kAttendeeListDisplayModeSetting, false);
        auto center = openDirectory();
        ASSERT_TRUE(find(QString::fromUtf8(each.field)));
        // Filled just for the mid-fade cases. It is emplaced before animations are switched on, so
        // that the fade waits for step() from its beginning.
        std::optional<SteppedAnimations> frames;
        if (each.leavesMidFade) {
            search(QString::fromUtf8(each.field), QString::fromUtf8(each.term));
            ASSERT_TRUE(sees(kNobodyFound));
            frames.emplace();
            Animation::setEnabled(true);
            tap("Cancel");
            // 60 ms lies well inside the fade of 200 ms, so the screen is left with its animation
            // still running.
            frames->step(60);
        } else {
            // No wait follows Return here: the screen has to go while its search is under way.
            type(QString::fromUtf8(each.field), QString::fromUtf8(each.term));
            QTest::keyClick(find(QString::fromUtf8(each.field)), Qt::Key_Return);
        }
        center->navigationController()->popViewController(false);
        // Watches the controller without owning it. The test's own pointer is released next, so
        // whatever still keeps the controller alive after that is a leftover of the search or the
        // fade.
        const std::weak_ptr<KVQAttendeeCenterViewController> gone = center;
        center.reset();
        // Runs the clock far past the end of the fade after the screen has been popped, so that
        // anything the animation would still do to it happens now, inside the test.
        if (frames)
            frames->step(600);
        settle();
        // Waits instead of checking at once, because a read that was under way may hold the
        // controller until it finishes.
        EXPECT_TRUE(waitUntil([&] { return gone.expired(); }));
        Animation::setEnabled(false);
        frames.reset();
    }
    // The last case left the mode at "search_only", in which Anna Bell would not be listed before
    // a search.
    KVQSettingsHelper::setValue(u"full"_s, kAttendeeListDisplayModeSetting, false);
    openDirectory();
    EXPECT_TRUE(sees("Anna Bell"));
}
} // namespace
} // namespace qh::test

/*
 * Checks the contacts list from stored rows to what is drawn: sections, pending requests, search,
 * export mode, the signed-out state and the theme's textures. Tests that need only a fixed list
 * call addContacts, which stops the service; those about syncing, ignoring or accepting share
 * contacts through the running service instead and wait for its notice. Either way the data is put
 * in place before the screen opens, except where the test is about a change that arrives later.
 * Results are read from the visible texts, the list's model, the last route and the attendee
 * database.
 */
#include "ContactsTest.h"

#include "features/contacts/KVQContactsListCells.h"
#include "kit/Layout.h"
#include "kit/scrolling/TableView.h"
#include "lists/people/KVQContactsListItem.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/theme/TestTheme.h"
#include "support/views/Backgrounds.h"
#include "sync/contacts/ContactSharing.h"
#include "sync/contacts/KVQContactSharingHelper.h"
#include "theme/KVQThemeEngine.h"

namespace qh::test {
namespace {

using ContactsList = ContactsTest;

// Keeps the model's order and its empty titles, so a comparison also shows where the untitled
// section of the pending requests stands.
QStringList sectionTitles(const KVQContactsListModel &model) {
    QStringList titles;
    for (const auto &section : model.sections())
        titles.append(section.headerTitle);
    return titles;
}

// Three accepted contacts and three pending ones: "anna" and "Anna" share the section A whatever
// their case, Zoe gets Z, and the pending ones appear only as the number 3 in the first row.
TEST_F(ContactsList, ContactsAreLetteredUnderTheRowOfPendingRequests) {
    addContacts({{"c1", "Zoe", "Lind"},
                 {"c2", "anna", "Berg"},
                 {"c3", "Anna", "Cole"},
                 {"p1", "Per", "Holm", {}, "pending"},
                 {"p2", "Ines", "Okafor", {}, "pending"},
                 {"p3", "Tomas", "Berg", {}, "pending"}});
    const auto screen = openContacts();
    EXPECT_TRUE(sees("Respond to your pending requests."));
    EXPECT_TRUE(sees("3"));
    EXPECT_TRUE(sees("anna Berg"));
    EXPECT_EQ(screen->title(), "My Contacts");
    const KVQContactsListModel &model = screen->contactsModel();
    EXPECT_EQ(sectionTitles(model), QStringList({"", "A", "Z"}));
    // Section 0 is the untitled one with the requests' row, so 1 is A, with anna Berg and Anna
    // Cole.
    EXPECT_EQ(model.rowCountForSection(1), 2);
    // The search bar is 44 points high across the top, the list right below it.
    const SearchBar &bar = *screen->searchBar();
    EXPECT_EQ(bar.geometry(), QRect(0, 0, screen->view()->width(), 44));
    EXPECT_EQ(screen->tableView()->mapTo(screen->view(), QPoint()).y(), 44);
    // The cards lie on the event's background, which stays once the list has rows.
    const QImage picture = screen->view()->grab().toImage();
    // The pixel lies in the middle, two rows above the lower edge, where a list this short has no
    // card to cover the background.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() - 2).rgb(), eventBackground());
    saveScreenshot("contacts-list");

    // Pending requests are not among the contacts, and the row leads to them.
    EXPECT_TRUE(doesNotSee("Per Holm"));
    tap("Zoe Lind");
    EXPECT_EQ(lastRoute(), "kv://detail/?tableName=contacts&oid=c1");
    tap("Respond to your pending requests.");
    EXPECT_EQ(lastRoute(), "kv://contacts/?list=pending");
}

TEST_F(ContactsList, OnlyPendingRequestsGiveOneRowWithTheirCount) {
    QList<Value::Array> pending;
    // The numbers 0 to 99 make 100 requests, one more than the badge writes out, hence "99+".
    for (int n = 0; n < 100; ++n)
        pending.append({"p" + QString::number(n), "First", QString::number(n), {}, "pending"});
    addContacts(pending);
    const auto screen = openContacts();
    EXPECT_TRUE(sees("99+"));
    // The hundred requests don't become rows of their own; they share the one that leads to them.
    EXPECT_EQ(screen->contactsModel().rowCount(), 1);
    EXPECT_TRUE(doesNotSee("No contacts yet"));
    // Nothing can be exported yet.
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
}

// The service has to keep running here, as ignoring and accepting are both answered by it. That is
// why the requests are shared through it and fetched by a sync, and not written with addContacts.
TEST_F(ContactsList, PendingRequestsAreAnsweredAndTheListClosesWhenNoneIsLeft) {
    sample.services.shareContact(sample::kPatron, sample::kAttendee);
    sample.services.shareContact(sample::kEventOnly, sample::kAttendee);
    // The recorder listens before the update begins, so a notice that comes quickly isn't missed.
    const NoticeRecorder synced{kKVQContactShareSync};
    store->contactHelper()->updateAllContacts();
    ASSERT_TRUE(waitUntil([&] { return synced.count() > 0; }));

    const auto screen = openContacts("/?list=pending");
    EXPECT_EQ(screen->title(), "Pending Contacts");
    saveScreenshot("contacts-pending");
    ASSERT_EQ(screen->contactsModel().rowCount(), 2);
    // The name has to be read before the tap: once the first row is gone, the same index path
    // leads to the other request.
    const QString first = screen->contactsModel().objectAtIndexPath<KVQContactsListItem>({0, 0})->displayName();

    // Each of the two requests has its own Ignore button; the first found is expected to belong to
    // the first row, which the missing name confirms below.
    tap(findAll("Ignore").value(0));
    EXPECT_TRUE(sees("You ignored a Contact Share request."));
    // The removal is waited for because the message may be seen before the row has left the model.
    // After it only one Exchange Information button is left to tap.
    EXPECT_TRUE(waitUntil([&] { return screen->contactsModel().rowCount() == 1; }));
    EXPECT_TRUE(doesNotSee(first));

    tap("Exchange Information");
    EXPECT_TRUE(sees("You accepted a Contact Share request."));
    // No request remains, so the list has closed by itself and the screen beneath it shows again.
    EXPECT_TRUE(sees("Home"));
    // Exactly one row may be left: the accepted contact stays stored, while the ignored one has no
    // row any more.
    EXPECT_EQ(column(sample.attendees, "SELECT status FROM contacts"), QStringList{"accepted"});
}

// The buttons of a request follow its lines beside the picture, 6 points down, each 3 points after the last.
TEST_F(ContactsList, ARequestsButtonsFollowItsLinesBesideItsPicture) {
    // With neither a company nor a job title the name is the only line, so the buttons' distance
    // can be measured from it.
    addContacts({{"p1", "Per", "Holm", {}, "pending"}});
    openContacts("/?list=pending");
    ASSERT_TRUE(sees("Exchange Information"));
    QWidget *exchange = find("Exchange Information");
    QWidget *cell = exchange;
    // The button lies somewhere inside the cell, so its parents are climbed until the cell's
    // object name turns up. The cast further down relies on that name being found.
    while (cell && cell->objectName() != u"contact_cell"_s)
        cell = cell->parentWidget();
    ASSERT_TRUE(cell);
    // Brings widgets with different parents into the cell's coordinates, without which their edges
    // could not be compared.
    const auto frame = [cell](const QWidget *widget) { return QRect(widget->mapTo(cell, QPoint()), widget->size()); };
    const QRect name = frame(static_cast<KVQContactsListCell *>(cell)->displayNameLabel());
    const QRect picture = frame(cell->findChild<QWidget *>(u"contact_avatar"_s));
    const QRect exchangeFrame = frame(exchange);
    // QRect's bottom() and right() name the last pixel inside, so 1 is added to reach the edge. A
    // name from 10 with a height of 20 has its bottom at 29, and the button starts at 29 + 1 + 6 =
    // 36.
    EXPECT_EQ(exchangeFrame.top(), name.bottom() + 1 + 6);
    EXPECT_EQ(exchangeFrame.left(), picture.right() + 1 + 3);
    EXPECT_EQ(exchangeFrame.size(), QSize(136, 30));
    EXPECT_EQ(frame(find("Ignore")).left(), exchangeFrame.right() + 1 + 3);
    saveScreenshot("contacts-pending-name-only");
}

TEST_F(ContactsList, ASyncThatBringsContactsShowsThemOnAListThatHasSome) {
    // Written straight to the table because addContacts would stop the service, which this test
    // needs for its sync. The scanned contact must still be listed after the sync has brought the
    // other one.
    sample.insert(
        "contacts",
        {{"oid", "scan-1"}, {"first_name", "Lena"}, {"last_name", "Vik"}, {"status", "accepted"}, {"source", "scan"}});
    const auto screen = openContacts();
    EXPECT_TRUE(sees("Lena Vik"));
    // The loading that began with the screen has to be over first. Otherwise the request shared
    // next could arrive with it, and the test would not show that a later sync refreshes the list.
    EXPECT_TRUE(waitUntil([&] { return !screen->contactsModel().isLoading(); }));

    sample.services.shareContact(sample::kPatron, sample::kAttendee);
    store->contactHelper()->updateAllContacts();
    EXPECT_TRUE(sees("Respond to your pending requests."));
    EXPECT_TRUE(sees("Lena Vik"));
}

TEST_F(ContactsList, AFailedIgnoreSaysWhyAndKeepsTheRow) {
    // Adding the contacts this way stops the service, which is what makes the ignore fail to
    // connect.
    addContacts({{"contact-jonas", "Jonas", "Berg", {}, "pending"}, {"contact-tomas", "Tomas", "Lind", {}, "pending"}});
    const auto screen = openContacts("/?list=pending");
    tap(findAll("Ignore").value(0));
    EXPECT_TRUE(sees("Connection Failure. Please try again."));
    // A row may go only once the service has taken the answer, so both are still there.
    EXPECT_EQ(screen->contactsModel().rowCount(), 2);
}

TEST_F(ContactsList, AnAcceptAnsweredWithoutTheContactSaysItCouldNotAndKeepsTheRequest) {
    sample.services.shareContact(sample::kEventOnly, sample::kAttendee);
    const NoticeRecorder synced{kKVQContactShareSync};
    store->contactHelper()->updateAllContacts();
    ASSERT_TRUE(waitUntil([&] { return synced.count() > 0; }));
    const auto screen = openContacts("/?list=pending");
    ASSERT_EQ(screen->contactsModel().rowCount(), 1);

    // Set only after the sync, so the request itself arrives normally. The accept is then answered
    // with an object that lacks the contact, which has to count as a failure although an answer
    // came.
    sample.services.answer({.path = "accept/"}, "{}");
    tap("Exchange Information");
    EXPECT_TRUE(sees("Couldn't accept Contact Share request right now."));
    saveScreenshot("contacts-accept-unconfirmed");
    EXPECT_EQ(screen->contactsModel().rowCount(), 1);
    // The stored status must be unchanged too, or the next load would show the request as
    // accepted.
    EXPECT_EQ(column(sample.attendees, "SELECT status FROM contacts"), QStringList{"pending"});
}

TEST_F(ContactsList, ASearchLooksThroughNamesCompaniesAndTitles) {
    addContacts({{"c1", "Ada", "Smith"},
                 {"c2", "Ines", "Okafor", "Blacksmith Inc"},
                 {"c3", "Zoe", "Lind", "Nordlys"},
                 {"p1", "Per", "Holm", {}, "pending"}});
    const auto screen = openContacts();
    // Matches ignore case and may lie within a word: "SMI" finds Ada by her last name Smith and
    // Ines by her company, Blacksmith Inc. Zoe Lind of Nordlys has it nowhere.
    type("contacts_search_field", "SMI");
    EXPECT_TRUE(sees("Ines Okafor"));
    EXPECT_TRUE(sees("Ada Smith"));
    EXPECT_TRUE(doesNotSee("Zoe Lind"));
    // The row of pending requests isn't a result and gives way to them during a search.
    EXPECT_TRUE(doesNotSee("Respond to your pending requests."));

    type("contacts_search_field", "nobody");
    EXPECT_TRUE(sees("No results"));
    // A search that finds something after one that found nothing shows that the empty state goes
    // away again.
    type("contacts_search_field", "Lin");
    EXPECT_TRUE(sees("Zoe Lind"));
}

// Cancel stands at the right of the bar when the search field begins editing, and brings the whole list back.
TEST_F(ContactsList, BeginningASearchPutsCancelInTheBarWhichBringsTheWholeListBack) {
    addContacts({{"c1", "Ada", "Smith"}, {"c3", "Zoe", "Lind"}, {"p1", "Per", "Holm", {}, "pending"}});
    // Online, opening would also ask the service for the contacts, and the end of that fetch, whenever it came, would
    // set the bar's button anew like every end of a load. Offline, the only loads are the search's own.
    Reachability::setAirplaneMode(true);
    const auto screen = openContacts();
    tap("contacts_search_field");
    const BarButtonItemPtr right = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(right);
    EXPECT_EQ(right->title(), u"Cancel"_s);
    saveScreenshot(u"contacts-search"_s);
    type("contacts_search_field", "Smi");
    EXPECT_TRUE(doesNotSee("Zoe Lind"));
    // The first result takes Cancel away; it is there again when the field, having given up the keyboard, edits anew.
    press(Qt::Key_Return);
    // The field must have stopped editing before it is tapped again, as it is the beginning of an
    // edit that brings Cancel.
    ASSERT_TRUE(waitUntil([&] { return !screen->searchBar()->isEditing(); }));
    EXPECT_NE(screen->navigationItem().rightBarButtonItem()->title(), u"Cancel"_s);
    tap("contacts_search_field");
    tap("Cancel");
    EXPECT_TRUE(sees("Zoe Lind"));
    EXPECT_TRUE(sees("Respond to your pending requests."));
    // Cancel has to clear the text as well, or the bar would name a search that the list no longer
    // follows.
    EXPECT_TRUE(screen->searchBar()->text().isEmpty());
    EXPECT_NE(screen->navigationItem().rightBarButtonItem()->title(), u"Cancel"_s);
}

TEST_F(ContactsList, TheExportBarAskedBackAsItGoesStaysInSight) {
    addContacts({{"c1", "Ada", "Smith"}});
    const auto screen = openContacts();
    tap("Export Button");
    const QString banner = u"Export all contacts or select individual contacts from the list below."_s;
    ASSERT_TRUE(sees(banner));
    // Both calls are made in the same turn, without settling in between, so the bar is asked back
    // while its departure is still under way. Settling afterwards lets the end of that departure
    // run, which must not take the returned bar with it.
    screen->cancelExportMode();
    screen->didTouchExportModeButton();
    settle();
    EXPECT_TRUE(sees(banner));
    EXPECT_TRUE(sees("Export All"));
}

// A change of mode is told from the context that changed, once, on a later turn; the same mode again tells nothing.
TEST_F(ContactsList, AContextTellsItsOwnChangesOfMode) {
    const NoticeRecorder notices{u"KVQContactsListContextDidChangeNotification"_s};
    KVQContactsListContext context(currentAttendeeDatabaseQueue());
    context.setMode(KVQContactsListContext::KVQContactsListModePending);
    context.setMode(KVQContactsListContext::KVQContactsListModePending);
    // Still nothing directly after the calls: the notice is not sent from within setMode, so
    // whoever changes the mode isn't interrupted by those who listen.
    EXPECT_EQ(notices.count(), 0);
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 1; }));
    const Notice notice = notices.notices().first();
    EXPECT_EQ(notice.sender, &context);
    // The mode travels as a 64-bit integer in the notice's user info, and the pending mode is 2.
    EXPECT_EQ(notice.userInfo.value(u"KVQContactsListContextModeKey"_s), Value(qint64(2)));
}

TEST_F(ContactsList, WithoutAJobTitleTheCompanyFollowsTheNameClosely) {
    // Only an organization is given, so the company's line comes right after the name.
    addContacts({{"c1", "Ines", "Okafor", "Nordlys"}});
    openContacts();
    ASSERT_TRUE(sees("Nordlys"));
    QWidget *name = find("Ines Okafor");
    QWidget *company = find("Nordlys");
    ASSERT_TRUE(name && company);
    // Beside the taller avatar, neither line is stretched to fill the room.
    EXPECT_EQ(name->height(), fittingHeight(name, name->width()));
    EXPECT_EQ(company->height(), fittingHeight(company, company->width()));
    // Both positions are relative to the parent. With a name from 0 to 17, its last pixel, and a
    // company at 19, this gives 19 - 17 - 1 = 1 point between them.
    EXPECT_EQ(company->y() - name->geometry().bottom() - 1, 1);
}

TEST_F(ContactsList, SignedOutItAsksForASignIn) {
    // The logout comes before the screen opens, so the list is built for someone without an
    // account.
    sample.event->user()->logout();
    openContacts();
    EXPECT_TRUE(sees("Log in to view your contacts."));
    EXPECT_TRUE(sees("Log In"));
    saveScreenshot("contacts-signed-out");
    tap("Log In");
    // Only the beginning is compared, as the route may carry further parameters.
    EXPECT_TRUE(lastRoute().startsWith("kv://auth"));
}

} // namespace
} // namespace qh::test

namespace qh::test {
namespace {

/// The colour that the search bar shows in its middle, as drawn.
QColor searchBarColour(SearchBar &bar) {
    // The text field covers the middle of the bar, so it is hidden for the picture and shown again
    // afterwards. Otherwise its own colour would be measured.
    bar.textField()->hide();
    const QColor colour = bar.grab().toImage().pixelColor(bar.width() / 2, bar.height() / 2);
    bar.textField()->show();
    return colour;
}

TEST_F(ContactsList, TheSearchBarTakesEachNewTextureOfTheTheme) {
    addContacts({{"c1", "Zoe", "Lind"}});
    // A server of its own, since addContacts has stopped the sample's services and the textures
    // still have to be fetched from somewhere.
    LoopbackServer server;
    server.answerBy([](const HttpRequest &request) {
        // The name of the file decides the picture: an address with "darker" gets a grey of 100,
        // any other a grey of 200.
        return LoopbackReply{.body =
                                 pngOf(request.url.contains("darker") ? QColor(100, 100, 100) : QColor(200, 200, 200))};
    });
    // Each file gets both its own address and its own path, so the second texture can't be
    // mistaken for the first one already stored.
    const auto texture = [&](const QString &file) {
        return Value::Object{
            {"background_texture_general", Value::Object{{"uri", server.url("/" + file)}, {"path", "themes/" + file}}}};
    };
    const auto screen = openContacts();
    SearchBar &bar = *screen->searchBar();
    const QColor before = searchBarColour(bar);

    // A texture that changes while the screen is open goes on the bar as it comes, without the event's colour.
    applyTheme({{"event_background_color", "0,0,255"}}, texture("grey.png"));
    EXPECT_TRUE(waitUntil([&] { return searchBarColour(bar) != before; }));
    // The exact grey proves that the blue given along with the texture is not mixed into it.
    EXPECT_EQ(searchBarColour(bar), QColor(200, 200, 200));

    applyTheme({{"event_background_color", "0,0,255"}}, texture("darker.png"));
    // The second change waits for its exact colour, as the bar keeps showing the first grey until
    // the new picture has been fetched.
    EXPECT_TRUE(waitUntil([&] { return searchBarColour(bar) == QColor(100, 100, 100); }));
}

} // namespace
} // namespace qh::test

/*
 * Drives the notes list, the detail page and the editor by taps, drags and posted notifications,
 * and checks what shows as well as what the sample event's database, its service and the mail
 * program then hold. Notes are written straight into the database, so a test has to write them
 * before it opens the list or post the reload notification afterwards. The fixtures build on each
 * other: the plain one registers the route and works the sync, the next opens an eighty-line note
 * in its detail page, and the last does the same on a tablet. Edits and deletions are followed as
 * far as the up-sync, where a removed note may need a tombstone.
 */
#include "features/notes/KVQNotesController.h"
#include "features/notes/KVQNotesExporter.h"
#include "kit/controls/TextView.h"
#include "kit/scrolling/RefreshControl.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/BarButtons.h"
#include "platform/MailDrafts.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "support/navigation/NavigationTest.h"
#include "support/sync/SampleEvent.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "support/views/Backgrounds.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "sync/user_data/KVQUpSyncOperation.h"
#include "views/Separators.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace qh::test {
namespace {

const QString kSessions = u"activities"_s;

// Stands in for the mail port: it says that mail can be sent, and keeps each draft instead of
// showing it, so that a test can compare the text. The empty result means that opening the draft
// did not fail.
struct RecordingMailProgram final : MailProgram {
    bool canSendMail() override { return true; }
    MaybeError openDraft(const MailDraft &draft) override {
        drafts.append(draft);
        return {};
    }
    QList<MailDraft> drafts;
};

/// The sample event's "My Notes", with the notes written as a detail page writes them.
class Notes : public NavigationTest {
protected:
    /// A tablet has to be chosen before the window is made.
    explicit Notes(bool onTablet = false) {
        if (onTablet)
            useTablet();
        navigator();
        // openNotes() opens the page by this address, so the route has to be there before a test
        // calls it.
        routes().from("kv://notes").toViewController<KVQNotesController>();
    }

    /// Taken on the page of a record, as its note action stores it.
    QString writeNote(const QString &table, const QString &oid, const QString &text,
                      const QString &updatedAt = u"2016-05-03 10:00:00.000"_s) const {
        const auto note = TesselItem::newObjectWithDictionary(
            {{"shareType", kTesselItemShareTypeNote}, {"entityTableName", table}, {"entityRecordOid", oid}});
        note->message = text;
        note->updatedBy = kUpdatedByClient;
        EXPECT_TRUE(note->saveInDatabaseQueue(sample.database));
        // Set by a statement of its own after the save, so that the time is the one asked for,
        // whatever the save wrote. The order of the list rests on it, and two notes left at the
        // default time would tie.
        execute(sample.database,
                u"UPDATE tessel_items SET updated_at = '%1' WHERE oid = '%2'"_s.arg(updatedAt, *note->oid));
        return *note->oid;
    }
    QString sessionName(const QString &oid) const {
        // With no such record the column is empty and value(0) gives an empty string, not a
        // failure.
        return sample.column(u"SELECT name FROM activities WHERE oid = '%1'"_s.arg(oid)).value(0);
    }
    std::shared_ptr<KVQNotesController> openNotes() { return open<KVQNotesController>("kv://notes"); }
    // Runs one up-sync with an operation of its own, so a test can call it again after each
    // change. True means that the operation ended without a sync error; what reached the service
    // is for onService() to tell.
    bool upSync() {
        const auto operation = std::make_shared<KVQUpSyncOperation>();
        runOperations({operation});
        return !operation->syncError();
    }
    // The texts of the user's notes as the sample service now holds them. Comparing the whole list
    // also shows that an edited note replaced the old one and was not added beside it.
    QStringList onService() const {
        QStringList texts;
        for (const Value &row : sample.services.userRows("notes"))
            texts.append(row["note"].toText());
        return texts;
    }
    // Needs the note's detail page to be open already. Typing takes the place of the whole text,
    // so an empty string empties the note, and Done then deletes it.
    void edit(const QString &text) {
        tap("note_text");
        type("note_text", text);
        tap("Done");
    }

    // Holds the event, its database and its services. The helpers above all read or write through
    // it, so they see the same state as the page under test.
    SampleEvent sample;
};

TEST_F(Notes, APersonNamedAnAttendeeButNotInTheAttendeeListKeepsTheNameOfTheGuide) {
    // An event may call the people of its guide attendees; they are not looked for in vain among its attendees.
    execute(sample.database, u"UPDATE md_entities SET singular_display_name = 'Attendee' "
                             "WHERE db_table_name = 'people'"_s);
    writeNote(u"people"_s, u"person-1"_s, "Met at the booth");
    const auto screen = openNotes();
    const QList<KVQNotesItemPtr> notes = screen->notesModel().allNotes();
    ASSERT_EQ(notes.size(), 1);
    // The expected name is read from the view, not spelled out, so the test follows the sample
    // data. The check that it is not empty keeps two missing names from passing as equal.
    const QString name =
        sample.column(u"SELECT person_display_first_last_name FROM v_people WHERE oid = 'person-1'"_s).value(0);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(notes[0]->title, name);
}

TEST_F(Notes, NotesAreListedNewestFirstWithWhatTheyAreAbout) {
    writeNote(kSessions, sample::kKeynote, "Ask about the roadmap", "2016-05-03 09:00:00.000");
    // The table is known but the record is not: the note stays in the list, first because 11:00 is
    // the newest time, and has no title.
    writeNote(kSessions, "missing-session", "A session that has gone", "2016-05-03 11:00:00.000");
    // Here the table itself is unknown, and the note is left out altogether. That is why two notes
    // are expected below, not three.
    writeNote("no_such_table", "x", "Never listed");
    const auto screen = openNotes();
    EXPECT_TRUE(sees("Ask about the roadmap"));
    EXPECT_TRUE(sees(sessionName(sample::kKeynote)));
    EXPECT_TRUE(doesNotSee("Never listed"));
    const QList<KVQNotesItemPtr> notes = screen->notesModel().allNotes();
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0]->note, "A session that has gone");
    EXPECT_FALSE(notes[0]->title);
    // The cards lie on the event's background, which stays once the list has rows.
    const QImage picture = screen->view()->grab().toImage();
    // Two pixels above the lower edge, in the middle. The two cards must leave that spot free for
    // it to show the background.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() - 2).rgb(), eventBackground());
    saveScreenshot("notes-list");

    tap("Ask about the roadmap");
    EXPECT_TRUE(sees("Note Detail"));
    saveScreenshot("notes-detail");
    tap("note_detail_title");
    EXPECT_EQ(lastRoute(), "kv://detail/?tableName=activities&oid=" + sample::kKeynote);
}

// Every card, the first too, has 6 points of the list's background above it, and reaches down to the next.
TEST_F(Notes, EveryCardHasSixPointsAboveIt) {
    writeNote(kSessions, sample::kKeynote, "First", "2016-05-03 11:00:00.000");
    writeNote(kSessions, sample::kKeynote, "Second", "2016-05-03 10:00:00.000");
    writeNote(kSessions, sample::kKeynote, "Third", "2016-05-03 09:00:00.000");
    const auto screen = openNotes();
    ASSERT_TRUE(sees("Third"));
    QList<KVQNotesCell *> cells = findAll<KVQNotesCell>();
    ASSERT_EQ(cells.size(), 3);
    const QWidget *content = screen->tableView()->contentView();
    // The search promises no order from top to bottom, and the sums below need one, so the cells
    // are sorted by where they stand in the list's content.
    std::ranges::sort(cells, {}, [&](const KVQNotesCell *cell) { return cell->mapTo(content, QPoint()).y(); });
    // The first free row below the card before, or the top of the list for the first card. With
    // cards 50 high the first starts at 6 and sets this to 56, and the second has to start at 62.
    int above = 0;
    for (const KVQNotesCell *cell : cells) {
        const QWidget *card = cell->cardContentView();
        const int top = card->mapTo(content, QPoint()).y();
        EXPECT_EQ(top - above, 6);
        // QRect::bottom() is the last row inside the rectangle, so a card that reaches the foot of
        // a cell 56 high has its bottom at 55.
        EXPECT_EQ(card->geometry().bottom(), cell->height() - 1);
        above = top + card->height();
    }
}

/// A note too long for one screen, open in its detail.
class NoteDetail : public Notes {
protected:
    explicit NoteDetail(bool onTablet = false) : Notes(onTablet) {}
    // Writes a note of eighty lines, opens it from the list and then takes the pointers the tests
    // work with. The note's full text is its name on the card, so the same joined string finds it.
    // Both pointers belong to the page, which the shared pointer beside them keeps alive.
    void openLongNote() {
        QStringList lines;
        for (int line = 1; line <= 80; ++line)
            lines.append(u"Line %1 of what was said"_s.arg(line));
        writeNote(kSessions, sample::kKeynote, lines.join('\n'));
        screen = openNotes();
        tap(lines.join('\n'));
        EXPECT_TRUE(sees("Note Detail"));
        detail = screen->notesDetailView();
        text = screen->editNoteTextView();
    }
    /// A drag across the middle of the text, in the window's coordinates.
    void dragText(int dy) {
        // A negative distance moves the finger up, which scrolls towards the end of the text. The
        // start is mapped from the text view to its window, because drag() works in the window's
        // coordinates.
        const QPoint middle = text->mapTo(text->window(), text->rect().center());
        drag(middle, middle + QPoint(0, dy));
    }
    bool headerIsInView() const {
        // The text starts two points above the header's lower edge. A header 60 high at the top
        // has its bottom() at 59, so the text has to stand at 59 + 1 - 2 = 58.
        return detail->header()->geometry().bottom() > 0 && text->y() == detail->header()->geometry().bottom() + 1 - 2;
    }
    // Out means wholly above the page, with the text moved up to take the room; a header stopped
    // halfway satisfies neither this nor headerIsInView().
    bool headerIsOut() const { return detail->header()->geometry().bottom() < 0 && text->y() == 0; }

    std::shared_ptr<KVQNotesController> screen;
    KVQNotesDetailView *detail = nullptr;
    TextView *text = nullptr;
};

// Follows one page through a short drag, a long one up and a long one down. Each starts from the
// state the last one left, so their order matters.
TEST_F(NoteDetail, ADragUpTheTextSlidesTheHeaderAwayAndADragDownBringsItBack) {
    openLongNote();
    ASSERT_TRUE(detail && text);
    ASSERT_TRUE(headerIsInView());
    EXPECT_EQ(detail->header()->y(), 0);

    // Too short to be meant: nothing moves but the text.
    dragText(-30);
    EXPECT_TRUE(headerIsInView());

    dragText(-200);
    EXPECT_TRUE(headerIsOut());
    EXPECT_GT(text->verticalScrollBar()->value(), 0) << "the drag still scrolls the text";
    EXPECT_EQ(screen->currentViewMode(), KVQNotesController::Detail) << "a drag does not start typing";

    dragText(200);
    EXPECT_TRUE(headerIsInView());
    // The header still leads to what the note is about.
    tap("note_detail_title");
    EXPECT_EQ(lastRoute(), "kv://detail/?tableName=activities&oid=" + sample::kKeynote);
}

TEST_F(NoteDetail, TheWheelMovesTheHeaderAsADragWould) {
    openLongNote();
    ASSERT_TRUE(detail && text);
    const QPoint middle = text->viewport()->rect().center();
    const auto turn = [&](int notches) {
        // Qt counts a wheel in eighths of a degree, and a usual notch is 120 of them. Minus one
        // notch thus gives -120 and scrolls down, as a drag upwards does. The event goes to the
        // viewport, because that is the widget of a scroll area that receives the wheel.
        QWheelEvent wheel(middle, text->viewport()->mapToGlobal(middle), {}, QPoint(0, notches * 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(text->viewport(), &wheel);
        settle();
    };
    turn(-1);
    EXPECT_TRUE(headerIsOut());
    turn(1);
    EXPECT_TRUE(headerIsInView());
}

TEST_F(NoteDetail, TheEditorTakesTheHeadersRoomUntilItIsLeft) {
    openLongNote();
    ASSERT_TRUE(detail && text);
    tap("note_text");
    ASSERT_EQ(screen->currentViewMode(), KVQNotesController::Edit);
    EXPECT_TRUE(headerIsOut());
    // While typing, a drag only scrolls.
    dragText(200);
    // The same drag of 200 points brought the header back in the detail view. In the editor it
    // must not, or the header would take room from the text while the user types.
    EXPECT_TRUE(headerIsOut());
    tap("Cancel");
    EXPECT_EQ(screen->currentViewMode(), KVQNotesController::Detail);
    EXPECT_TRUE(headerIsInView());
    // Cancel has to give up the focus as well, not just change the mode.
    EXPECT_FALSE(text->hasFocus());
}

class NoteDetailOnTablet : public NoteDetail {
protected:
    // The choice is passed up to the first fixture, which makes the device a tablet before it asks
    // for the navigator.
    NoteDetailOnTablet() : NoteDetail(true) {}
};

TEST_F(NoteDetailOnTablet, TheHeaderSlidesAcrossTheWholeWidth) {
    openLongNote();
    ASSERT_TRUE(detail && text);
    EXPECT_EQ(detail->header()->width(), detail->width());
    // Its rule runs the whole width along its foot; the title stands 8 points in from either side, in the middle.
    const View *header = detail->header();
    const QWidget *rule = nullptr;
    // Looks among the header's direct children only. The rule is known by its class, as it is
    // reached by no accessor here.
    for (const QObject *child : header->children()) {
        if (dynamic_cast<const KVQHorizontalSeparator *>(child))
            rule = static_cast<const QWidget *>(child);
    }
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->geometry(), QRect(0, header->height() - rule->height(), header->width(), rule->height()));
    const QRect title = detail->titleLabel()->geometry();
    EXPECT_EQ(title.left(), 8);
    EXPECT_EQ(title.width(), header->width() - 16);
    EXPECT_EQ(header->height(), title.height() + 17);
    // bottom() is the last row of the title, so the room below it is the header's height less
    // bottom() less 1. One point of difference is allowed because 17 spare points cannot be
    // halved: a title 20 high in a header of 37 may have 8 above and 9 below.
    EXPECT_LE(std::abs(title.top() - (header->height() - title.bottom() - 1)), 1);
    saveScreenshot("notes-detail-tablet");
    dragText(-200);
    EXPECT_TRUE(headerIsOut());
}

TEST_F(Notes, AnEditReachesTheServerAndAnEmptiedNoteGoesWithOneTombstone) {
    const QString oid = writeNote(kSessions, sample::kKeynote, "First thoughts");
    // Sent before anything is edited, so that the service knows the note. Its deletion further
    // down then has something to undo there and needs a tombstone.
    ASSERT_TRUE(upSync());
    EXPECT_EQ(onService(), QStringList{"First thoughts"});

    // Started before the edit, so that the metric is caught when Done is tapped. "Second thoughts"
    // counts as two words.
    auto &telemetry = TelemetryRecorder::start();
    openNotes();
    tap("First thoughts");
    tap("note_text");
    EXPECT_TRUE(sees("Edit"));
    saveScreenshot("notes-edit");
    type("note_text", "Second thoughts");
    tap("entityNote_done");
    EXPECT_TRUE(sees("Second thoughts"));
    EXPECT_EQ(sample.column("SELECT updated_by FROM tessel_items"), QStringList{"C"});
    EXPECT_EQ(telemetry.lastMetric("event_note_taken")["word_count"].toInteger(), 2);
    ASSERT_TRUE(upSync());
    EXPECT_EQ(onService(), QStringList{"Second thoughts"});

    tap("Second thoughts");
    edit("");
    EXPECT_TRUE(sees("No notes yet"));
    // The whole column is compared, so a second tombstone for the same note would fail here too.
    // The row names the kind and the oid, which the next sync needs to take the note off the
    // service.
    EXPECT_EQ(sample.column("SELECT entity_table_name || ' ' || entity_record_oid FROM deleted_items"),
              QStringList{"Note " + oid});
    ASSERT_TRUE(upSync());
    EXPECT_EQ(onService(), QStringList());
}

// No up-sync runs between writing the note and emptying it. The service has nothing to remove, so
// the row simply goes and nothing is left for a later sync to send.
TEST_F(Notes, ANoteThatNeverReachedTheServerLeavesNoTombstone) {
    writeNote(kSessions, sample::kKeynote, "Local only");
    openNotes();
    tap("Local only");
    edit("");
    EXPECT_TRUE(sees("No notes yet"));
    EXPECT_EQ(sample.column("SELECT count(*) FROM deleted_items"), QStringList{"0"});
    EXPECT_EQ(sample.column("SELECT count(*) FROM tessel_items"), QStringList{"0"});
}

TEST_F(Notes, ASwipedNoteIsDeletedAndTheShareButtonGoesWithTheLast) {
    writeNote(kSessions, sample::kKeynote, "Swipe me away");
    openNotes();
    EXPECT_TRUE(sees("Share"));
    QWidget *card = find("Swipe me away");
    ASSERT_TRUE(card);
    const QPoint middle = card->mapTo(card->window(), card->rect().center());
    // Two hundred points to the left uncover the Delete button; the swipe alone deletes nothing.
    drag(middle, middle - QPoint(200, 0));
    tap("Delete");
    EXPECT_TRUE(doesNotSee("Swipe me away"));
    EXPECT_TRUE(doesNotSee("Share"));
    EXPECT_EQ(sample.column("SELECT count(*) FROM tessel_items"), QStringList{"0"});
}

// A note that a sync brings offers the share button at once.
TEST_F(Notes, ASyncThatBringsTheFirstNoteOffersTheShareButton) {
    openNotes();
    settle();
    EXPECT_TRUE(doesNotSee("Share"));
    // Written while the list is already open and empty, so the list can only learn of it from the
    // notification that follows.
    writeNote(kSessions, sample::kKeynote, "Synced from the web");
    // Posted by hand in place of a down-sync that has just finished. Both the rows and the share
    // button have to follow from it, without the page being opened again.
    notifications().post(kKVQUserAggregateReloaded);
    EXPECT_TRUE(sees("Synced from the web"));
    EXPECT_TRUE(sees("Share"));
    // The bar's own share picture.
    const BarButtonItemPtr share =
        KVQNavigator::sharedInstance().topViewController()->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(share);
    EXPECT_EQ(share->icon().size(), QSizeF(22, 22));
}

// Shown where the navigation gave it no left button, the list takes the side menu's.
TEST_F(Notes, WithoutALeftButtonOfItsOwnTheListTakesTheSideMenusOnAPhone) {
    // Made directly and put on the stack, not opened by its address, so that nothing has set its
    // left button.
    const auto screen = std::make_shared<KVQNotesController>();
    showInStack(screen);
    settle();
    const BarButtonItemPtr left = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->accessibleName(), directoryBackButton()->accessibleName());
}

TEST_F(Notes, ACardWithItsDeleteButtonUncoveredOpensNeitherItsNoteNorWhatItIsAbout) {
    writeNote(kSessions, sample::kKeynote, "Swipe me away");
    openNotes();
    QWidget *card = find("Swipe me away");
    ASSERT_TRUE(card);
    const QPoint middle = card->mapTo(card->window(), card->rect().center());
    drag(middle, middle - QPoint(200, 0));
    ASSERT_TRUE(sees("Delete"));
    // This label leads to what the note is about. The route must stay empty, because an uncovered
    // button makes the card ignore where it is tapped.
    tap("note_entity_name");
    settle();
    EXPECT_EQ(lastRoute(), QString());
    // The tap covers the button again, and only the next one opens the note.
    tap("Swipe me away");
    auto *swiped = findAll<KVQNotesCell>().value(0);
    ASSERT_TRUE(swiped);
    // Waited for, since the next tap opens the note only once the card has left this state.
    EXPECT_TRUE(waitUntil([&] { return !swiped->isInDeleteConfirmState(); }));
    EXPECT_TRUE(doesNotSee("Note Detail"));
    tap("Swipe me away");
    EXPECT_TRUE(sees("Note Detail"));
}

TEST_F(Notes, WhatTheDatabaseRefusesIsNeitherLostNorHalfDone) {
    writeNote(kSessions, sample::kKeynote, "Kept");
    // The note must be known to the service, because only then would deleting it leave a
    // tombstone. Without this sync the empty deleted_items at the end would prove nothing.
    ASSERT_TRUE(upSync());
    const auto screen = openNotes();
    // Created after the note is written, since writing it runs an UPDATE of its own that the
    // trigger would refuse. From here on each UPDATE of a note fails inside SQLite.
    execute(sample.database,
            "CREATE TRIGGER refuse_update BEFORE UPDATE ON tessel_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    tap("Kept");
    edit("Typed, not stored");
    // The editor stays with what was typed.
    EXPECT_EQ(screen->currentViewMode(), KVQNotesController::Edit);
    EXPECT_EQ(screen->editNoteTextView()->text(), "Typed, not stored");

    // RAISE(ABORT) undoes the statement it stops, not the earlier ones of the same transaction. A
    // tombstone written before the refused DELETE would therefore stay unless the whole step is
    // rolled back.
    execute(sample.database,
            "CREATE TRIGGER refuse_delete BEFORE DELETE ON tessel_items BEGIN SELECT RAISE(ABORT, 'no'); END");
    type("note_text", "");
    tap("Done");
    EXPECT_EQ(screen->currentViewMode(), KVQNotesController::Edit);
    EXPECT_EQ(sample.column("SELECT message FROM tessel_items"), QStringList{"Kept"});
    EXPECT_EQ(sample.column("SELECT count(*) FROM deleted_items"), QStringList{"0"});
}

TEST_F(Notes, ASyncDuringAnEditChangesNeitherTheNoteNorTheText) {
    const QString edited = writeNote(kSessions, sample::kKeynote, "Older note", "2016-05-03 09:00:00.000");
    // Newer than the one to be edited, so that one is second in the list at first. Moving this
    // note to 08:00 below makes the edited one first.
    const QString other = writeNote(kSessions, "workshop-2", "Newer note", "2016-05-03 10:00:00.000");
    const auto screen = openNotes();
    tap("Older note");
    tap("note_text");
    type("note_text", "Half typed");
    // The other note moves behind the one being edited, as a down-sync would leave it.
    execute(sample.database,
            u"UPDATE tessel_items SET updated_at = '2016-05-03 08:00:00.000' WHERE oid = '%1'"_s.arg(other));
    notifications().post(kKVQUserAggregateReloaded);
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    settle();
    EXPECT_EQ(screen->editNoteTextView()->text(), "Half typed");
    // An editor that remembered a row number would now hold the other note and save over it. It
    // has to keep to the oid.
    EXPECT_EQ(screen->currentNotesItem()->tesselItemOid, edited);
    tap("Done");
    EXPECT_EQ(sample.column("SELECT message FROM tessel_items ORDER BY message"),
              QStringList({"Half typed", "Newer note"}));
}

TEST_F(Notes, TheMailHoldsEveryNoteEscaped) {
    // Installed before Share is tapped, so that the draft lands in the recorder.
    auto &mail = installPort<MailProgram, RecordingMailProgram>();
    writeNote(kSessions, sample::kKeynote, "a < b & c\nsecond line", "2016-05-03 09:00:00.000");
    // An hour later than the session's note, so the contact comes first in the list and in the
    // mail. The contact itself is added on the next line, before the list is opened and looks up
    // its name.
    writeNote("contacts", "c-1", "Met at the booth", "2016-05-03 10:00:00.000");
    sample.insert("contacts", {{"oid", "c-1"}, {"first_name", "Ola"}, {"last_name", "Nordmann & Søn"}});
    const auto screen = openNotes();
    tap("Share");
    ASSERT_EQ(mail.drafts.size(), 1);
    const MailDraft &draft = mail.drafts[0];
    const Event &event = *sample.event;
    // The subject is plain text, so the event's name goes in as it is; in the body the same name
    // has to be escaped.
    EXPECT_EQ(draft.subject, "My notes from " + *event.name + ".");
    EXPECT_TRUE(draft.html);

    // Used only to write the dates as the mail writes them, so the expected text holds in whatever
    // form they take.
    const KVQEmailNotesExporter exporter;
    const QList<KVQNotesItemPtr> notes = screen->notesModel().allNotes();
    const KVQNotesItem &contact = *notes[0];
    const KVQNotesItem &session = *notes[1];
    const QString shareUrl = session.associatedTesselItem()->shareUrl().value_or(QString());
    // Without a link the expected text would hold an empty address, and the comparison would no
    // longer show that the session is linked.
    ASSERT_FALSE(shareUrl.isEmpty());
    // The contact has no link and the session has one. A rule stands between two notes but not
    // after the last. The note's own "<" and "&" are escaped, and its line break turns into a
    // break tag.
    const QString expected = "Here are notes I have taken at <a href=\"" + event.eventUrl->toHtmlEscaped() + "\">" +
                             event.name->toHtmlEscaped() +
                             "</a>.\n<hr/>\n"
                             "<p>Ola Nordmann &amp; Søn<br/>\nLast updated " +
                             exporter.dateStringForNotesItem(contact) +
                             "<br/>\n<p>Met at the booth</p>\n</p><hr/>"
                             "<p><a href=\"" +
                             shareUrl.toHtmlEscaped() + "\">" + sessionName(sample::kKeynote).toHtmlEscaped() +
                             "</a><br/>\nLast updated " + exporter.dateStringForNotesItem(session) +
                             "<br/>\n<p>a &lt; b &amp; c<br/>second line</p>\n</p>";
    EXPECT_EQ(draft.message, expected);
}

TEST_F(Notes, PullingToRefreshOfflineSaysSo) {
    writeNote(kSessions, sample::kKeynote, "Offline note");
    const auto screen = openNotes();
    // Set once the list is open and before the refresh is triggered, so that the refresh is what
    // finds the device offline.
    Reachability::setAirplaneMode(true);
    screen->tableView()->refreshControl()->triggered.notify();
    EXPECT_TRUE(sees("Please check your device's connectivity to complete this action."));
}

// The user pulls to refresh and, while the sync runs, opens what a note is about: a sync that fails then says nothing
// over that page, and the list no longer spins when they come back. One that fails while they stay says so.
TEST_F(Notes, ARefreshThatFailsAfterTheUserWentOnSaysNothingWhereTheyWent) {
    routes().from("kv://elsewhere").toViewController([](const Url &) { return std::make_shared<ProbeScreen>(); });
    writeNote(kSessions, sample::kKeynote, "Bring the slides");
    const auto screen = openNotes();
    RefreshControl &refresh = *screen->tableView()->refreshControl();
    // Does both parts of a pull: the control starts to spin, and its listeners are told. The
    // checks that it has stopped would mean little if it had never spun.
    const auto pull = [&] {
        refresh.beginRefreshing();
        refresh.triggered.notify();
    };
    pull();
    ASSERT_TRUE(open("kv://elsewhere"));
    // Arrives while the other page covers the list. The list must still hear it, to stop the
    // spinner, but must not show a prompt.
    notifications().post(kKVQUserAggregateReloadFailure);
    settle();
    EXPECT_FALSE(isPromptShown());
    goBack();
    ASSERT_TRUE(waitUntil([&] { return screen->isOnScreen(); }));
    EXPECT_FALSE(refresh.isRefreshing());

    pull();
    notifications().post(kKVQUserAggregateReloadFailure);
    EXPECT_TRUE(sees("Please check your device's connectivity to complete this action."));
    EXPECT_FALSE(refresh.isRefreshing());
}

TEST_F(Notes, WithoutAnEventTheMailIsPlain) {
    const KVQEmailNotesExporter exporter;
    // With no event there is no name or address to put in, so both texts fall back to fixed ones,
    // without a link even in the prologue.
    EXPECT_EQ(exporter.emailSubjectForEvent(nullptr), "Event notes");
    EXPECT_EQ(exporter.emailBodyPrologueForEvent(nullptr, true), "Here are my event notes");
}

TEST_F(Notes, SignedOutTheListSaysHowToSeeNotes) {
    // Done before the list opens, so the page is built for a user who is not logged in.
    sample.event->user()->logout();
    openNotes();
    EXPECT_TRUE(sees("Log in to view your notes."));
    EXPECT_TRUE(sees("Log In"));
    EXPECT_TRUE(doesNotSee("Share"));
    tap("Log In");
    // Only the start is compared, since the address may carry more after it.
    EXPECT_TRUE(lastRoute().startsWith("kv://auth"));
}

} // namespace
} // namespace qh::test

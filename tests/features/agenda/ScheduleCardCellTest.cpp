/*
 * Puts filled schedule cards on a plain holder view and checks where their parts land, how wide
 * they get on a tablet and which taps they report. Each test hands row objects to showCards, which
 * builds the cells in row order and gives them one shared delegate that records taps. Positions
 * are then compared in a cell's own coordinates, so its place on the holder plays no part in the
 * results.
 */
#include "features/agenda/KVQMyScheduleCollectionViewCell.h"
#include "kit/controls/HtmlLabel.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"

namespace qh::test {
namespace {

// Taps are appended in the order they arrive, one list for each overload. A button is recorded by
// its type instead of by reference, so the record still holds after the row it came from has been
// replaced.
struct Taps : KVQMyScheduleCollectionViewCellDelegate {
    void collectionViewCell(KVQMyScheduleCollectionViewCell &, KVQMyScheduleCellComponent component) override {
        components << component;
    }
    void collectionViewCell(KVQMyScheduleCollectionViewCell &, KVQCardViewButton &button) override {
        buttons << button.type();
    }

    QList<KVQMyScheduleCellComponent> components;
    QList<CardButtonType> buttons;
};

const Value::Object kSession{{"oid", "s1"},
                             {"entity_record_oid", "a1"},
                             {"name", "Designing for the second screen"},
                             {"start_datetime", "2016-05-02 14:05:00.000"},
                             {"end_datetime", "2016-05-02 15:00:00.000"},
                             {"activity_code", "D-101"},
                             {"location", "Hall B, second floor"},
                             {"activity_description", "<p>How people <b>really</b> use a phone at a talk.</p>"}};

// Has neither code nor location, and its description is nothing but white space, which must count
// as empty so that the note is shown in its place.
const Value::Object kPersonalItem{{"oid", "p1"},
                                  {"name", "Call the office"},
                                  {"start_datetime", "2016-05-02 09:00:00.000"},
                                  {"end_datetime", "2016-05-02 09:30:00.000"},
                                  {"activity_description", " \n "},
                                  {"note", "Ask about the <i>budget</i>"}};

class ScheduleCardCellTest : public ScreenTest {
protected:
    void showCards(const QList<Value::Object> &rows, int width = 351) {
        auto *holder = new View(style::kGroupedBackground);
        int top = 16;
        for (const Value::Object &row : rows) {
            auto *cell = new KVQMyScheduleCollectionViewCell(holder);
            cell->setDelegate(&taps);
            cell->fillWithScheduleItem(row);
            cell->configureButtonRowWithButtons({CardButtonType::Notes, CardButtonType::Reminder});
            cell->setGeometry(12, top, width, 250);
            // The step is the card's height of 250 plus a gap of 16, so two cards start at 16 and
            // 282.
            top += 266;
            cells << cell;
        }
        showView(holder);
        settle();
    }

    // The part may be nested at any depth, but it must lie inside the cell, as mapTo() needs an
    // ancestor to map to.
    static QRect frameIn(KVQMyScheduleCollectionViewCell *cell, QWidget *part) {
        return QRect(part->mapTo(cell, QPoint()), part->size());
    }
    static QWidget *part(KVQMyScheduleCollectionViewCell *cell, const QString &name) {
        return cell->findChild<QWidget *>(name);
    }
    /// Without moc, findChildren() cannot tell the kit's classes apart.
    template <class Part>
    static QList<Part *> partsOf(KVQMyScheduleCollectionViewCell *cell) {
        QList<Part *> parts;
        // The cast also accepts subclasses of Part, and the result keeps the order in which
        // findChildren() returns the widgets.
        for (QWidget *widget : cell->findChildren<QWidget *>())
            if (auto *part = dynamic_cast<Part *>(widget))
                parts << part;
        return parts;
    }
    // value(0) gives null when the cell holds no HtmlLabel, where first() would need a list that
    // isn't empty.
    static HtmlLabel *descriptionOf(KVQMyScheduleCollectionViewCell *cell) { return partsOf<HtmlLabel>(cell).value(0); }

    TestEvent test;
    Taps taps;
    // In the order of the rows given to showCards, so cells[0] is the first card. Nothing here
    // deletes them.
    QList<KVQMyScheduleCollectionViewCell *> cells;
};

TEST_F(ScheduleCardCellTest, PlacesEachPartUnderTheLastOneShown) {
    showCards({kSession, kPersonalItem});
    KVQMyScheduleCollectionViewCell *session = cells[0];
    KVQMyScheduleCollectionViewCell *personal = cells[1];
    EXPECT_TRUE(sees(u"2:05 PM - 3:00 PM"_s));
    QWidget *title = find(u"Designing for the second screen"_s);
    QWidget *code = find(u"D-101"_s);
    QWidget *icon = part(session, u"my_schedule_card_location_icon"_s);
    ASSERT_TRUE(title && code && icon);
    // QRect::bottom() is the last row inside the rectangle, so 1 leads to the first row below it
    // and 10 is the gap. A title with top 40 and height 20 has bottom 59, which puts the code at
    // 70.
    EXPECT_EQ(frameIn(session, code).top(), frameIn(session, title).bottom() + 1 + 10);
    EXPECT_EQ(frameIn(session, icon).top(), frameIn(session, code).bottom() + 1 + 10);
    EXPECT_EQ(frameIn(session, part(session, u"my_schedule_card_location"_s)).bottom(),
              frameIn(session, icon).bottom());
    EXPECT_EQ(frameIn(session, descriptionOf(session)).top(), frameIn(session, icon).bottom() + 1 + 10);

    // Without code or location, the description follows the title, and shows the note.
    QWidget *personalTitle = find(u"Call the office"_s);
    auto *note = descriptionOf(personal);
    EXPECT_FALSE(part(personal, u"my_schedule_card_location_icon"_s)->isVisible());
    EXPECT_EQ(frameIn(personal, note).top(), frameIn(personal, personalTitle).bottom() + 1 + 10);
    EXPECT_EQ(note->plainText(), "Ask about the budget");

    // A header strip 25 high, and the card's picture 3 points past the cell on every side.
    QWidget *header = find(u"2:05 PM - 3:00 PM"_s)->parentWidget();
    EXPECT_EQ(frameIn(session, header), QRect(0, 0, 351, 25));
    const auto backgrounds = partsOf<ImageView>(session);
    ASSERT_FALSE(backgrounds.isEmpty());
    // Three points on both sides make 351 + 6 = 357 wide and 250 + 6 = 256 high. The picture has
    // to be the first image view found in the cell.
    EXPECT_EQ(frameIn(session, backgrounds.first()), QRect(-3, -3, 357, 256));
    saveScreenshot(u"my_schedule_cards"_s);
}

TEST_F(ScheduleCardCellTest, OnATabletTheTextsTakeTheWidth) {
    // Comes before showCards, so that the cells are built and laid out as on a tablet.
    useTablet();
    showCards({kSession, kPersonalItem}, 600);
    EXPECT_EQ(descriptionOf(cells[0])->width(), 600 - 20);
    EXPECT_EQ(cells[0]->buttonRow()->width(), 600);
    saveScreenshot(u"my_schedule_cards_tablet"_s);
}

TEST_F(ScheduleCardCellTest, ReportsTapsOnTheLocationApartAndOnOneRowOfButtons) {
    showCards({kSession});
    KVQMyScheduleCollectionViewCell *cell = cells[0];
    // The place's text and its icon must both count as Location, while the title stands for the
    // rest of the card and gives Other.
    tap(part(cell, u"my_schedule_card_location"_s));
    tap(part(cell, u"my_schedule_card_location_icon"_s));
    tap(u"Designing for the second screen"_s);
    EXPECT_EQ(taps.components, (QList{KVQMyScheduleCellComponent::Location, KVQMyScheduleCellComponent::Location,
                                      KVQMyScheduleCellComponent::Other}));

    // showCards has already given the cell a row of buttons. The new call must replace it, which
    // is why one row is expected and its last button is Share.
    cell->configureButtonRowWithButtons({CardButtonType::Bookmark, CardButtonType::Share});
    settle();
    EXPECT_EQ(partsOf<KVQCardViewButtonRow>(cell).size(), 1);
    ASSERT_TRUE(cell->buttonRow());
    tap(cell->buttonRow()->buttons().last());
    EXPECT_EQ(taps.buttons, QList{CardButtonType::Share});
    // Still the three taps from above: a tap on a button must not be reported as a tap on the card
    // as well.
    EXPECT_EQ(taps.components.size(), 3);
}

} // namespace
} // namespace qh::test

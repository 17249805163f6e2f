/*
 * Drives the contacts screen through its strip of letters: tapping a letter has to bring that
 * section's header to the top of the table, and the cards have to end before the strip begins. The
 * fixture fills the list and measures index, headers and cards in the table's coordinates, so that
 * their edges can be compared. Contacts must be added before the screen opens, and the index is
 * looked up by its accessible text each time. Further tests cover a tablet, a theme change and a
 * list without contacts.
 */
#include "ContactsTest.h"

#include "features/contacts/KVQContactsListCells.h"
#include "kit/scrolling/SectionIndex.h"
#include "kit/scrolling/TableView.h"
#include "support/theme/TestTheme.h"

namespace qh::test {
namespace {

/// Two contacts under each of many letters, with no Q among them, and pending requests for the row at the top.
class ContactsIndex : public ContactsTest {
protected:
    explicit ContactsIndex(bool onTablet = false) : ContactsTest(onTablet) {}

    void addLetteredContacts() {
        // The position n decides the rest of each row: even rows are Berg, odd ones
        // Lindqvist-Okafor, and every third has no company. So Mia, at n = 22, is "Mia Berg" with
        // a company, while Ada, at n = 0, has none.
        QList<Value::Array> contacts;
        const QStringList firstNames = {"Ada",   "Alma", "Bo",    "Britt", "Cleo",  "Carl", "Dana", "Dag",
                                        "Eva",   "Emil", "Frida", "Finn",  "Greta", "Gus",  "Hugo", "Hanna",
                                        "Jonas", "Jill", "Karin", "Kai",   "Lena",  "Lars", "Mia",  "Magnus",
                                        "Nora",  "Nils", "Pia",   "Per",   "Rut",   "Rolf", "Sara", "Sven",
                                        "Tove",  "Timo", "Vera",  "Viggo", "Zoe",   "Zack"};
        for (qsizetype n = 0; n < firstNames.size(); ++n) {
            contacts.append({u"c%1"_s.arg(n), firstNames[n], n % 2 ? u"Lindqvist-Okafor"_s : u"Berg"_s,
                             n % 3 ? Value(u"Nordlys Konferanse og Messe AS"_s) : Value()});
        }
        // The empty fourth value holds the place of the organization, as the status is read from
        // the fifth. Without it "pending" would be taken for a company and the contact would count
        // as accepted.
        contacts.append({"p1", "Ines", "Holm", {}, "pending"});
        contacts.append({"p2", "Tomas", "Holm", {}, "pending"});
        addContacts(contacts);
    }

    SectionIndex *index() { return find<SectionIndex>("Section index"); }
    // Null when the index does not lie directly in a table; the measurements below rely on that
    // parent.
    TableView *table() { return dynamic_cast<TableView *>(index()->parentWidget()); }

    // A failed assertion leaves only this helper, not the test that called it, so the checks after
    // the call still run.
    void tapLetter(const QString &letter) {
        const QRectF slot = index()->rectForTitle(letter);
        ASSERT_FALSE(slot.isEmpty()) << letter.toStdString();
        tapAt(index()->mapTo(&window(), slot.center().toPoint()));
        settle();
    }

    /// The cards in sight, the header row's included, end left of the letters.
    void expectCardsClearOfIndex() {
        // The index's geometry is relative to its parent, the table, which is why the cards are
        // mapped to the table too.
        const int indexLeft = index()->geometry().left();
        QList<KVQCardViewCell *> cards;
        for (auto *cell : findAll<KVQContactsListCell>())
            cards.append(cell);
        for (auto *cell : findAll<KVQContactsListHeaderCell>())
            cards.append(cell);
        // Without this, a list with no cards in sight would pass the loop unchecked.
        ASSERT_FALSE(cards.isEmpty());
        for (KVQCardViewCell *card : cards) {
            const QRect content(card->cardContentView()->mapTo(table(), QPoint()), card->cardContentView()->size());
            // QRect's right() is the last column inside the card, so a card from 10 with a width
            // of 300 ends at 309 and an index from 310 is just clear of it.
            EXPECT_LT(content.right(), indexLeft) << card->accessibleName().toStdString();
        }
    }
};

TEST_F(ContactsIndex, TheLettersJumpToTheirSectionsAndTheCardsStayClearOfThem) {
    addLetteredContacts();
    const auto screen = openContacts();
    ASSERT_TRUE(sees("Ada Berg"));
    ASSERT_TRUE(sees("Section index"));
    for (const auto &section : screen->contactsModel().sections()) {
        // The section of the pending requests' row has no title, and so no letter to look for.
        if (!section.headerTitle.isEmpty())
            EXPECT_FALSE(index()->rectForTitle(section.headerTitle).isEmpty()) << section.headerTitle.toStdString();
    }
    expectCardsClearOfIndex();
    saveScreenshot("contacts-index");

    const auto topOfSection = [this](const QString &letter) {
        // The letter stands within its section's header.
        QWidget *title = find(letter);
        QWidget *header = title ? title->parentWidget() : nullptr;
        // A header scrolled to the very top gives 0. The -1000 stands for a letter that isn't
        // found, which can't be mistaken for a real position there.
        return header ? header->mapTo(table(), QPoint()).y() : -1000;
    };
    tapLetter("M");
    EXPECT_EQ(topOfSection("M"), 0);
    EXPECT_TRUE(sees("Mia Berg"));
    expectCardsClearOfIndex();

    // A letter that no one's name begins with leads to the next section.
    tapLetter("Q");
    EXPECT_EQ(topOfSection("R"), 0);
    tapLetter("A");
    EXPECT_EQ(topOfSection("A"), 0);
}

class ContactsIndexOnTablet : public ContactsIndex {
protected:
    // The choice is handed up through the constructors because ContactsTest acts on it before it
    // makes the navigator.
    ContactsIndexOnTablet() : ContactsIndex(true) {}
};

TEST_F(ContactsIndexOnTablet, TheCardsStayClearOfTheLettersToo) {
    addLetteredContacts();
    openContacts();
    ASSERT_TRUE(sees("Respond to your pending requests."));
    ASSERT_TRUE(sees("Section index"));
    expectCardsClearOfIndex();
    saveScreenshot("contacts-index-tablet");
}

TEST_F(ContactsIndex, TheLettersTakeTheThemesNewColourOfSectionTitles) {
    addLetteredContacts();
    openContacts();
    ASSERT_TRUE(sees("Section index"));
    // Looks for one clearly red pixel in a picture of the index. The limits leave room for
    // smoothed edges: 255,0,0 passes, while a pale 255,120,120 does not.
    const auto drawsRed = [&] {
        const QImage letters = index()->grab().toImage();
        for (int y = 0; y < letters.height(); ++y)
            for (int x = 0; x < letters.width(); ++x)
                if (const QColor ink = letters.pixelColor(x, y); ink.red() > 200 && ink.green() < 60 && ink.blue() < 60)
                    return true;
        return false;
    };
    // Shows that the letters aren't red beforehand, so that the red found later must come from the
    // new theme.
    ASSERT_FALSE(drawsRed());
    applyTheme({{"detail_section_header_text", "255,0,0"}});
    EXPECT_TRUE(waitUntil(drawsRed));
}

TEST_F(ContactsIndex, WithoutContactsThereAreNoLetters) {
    // One pending request gives the list its top row but no lettered section.
    addContacts({{"p1", "Ines", "Holm", {}, "pending"}});
    openContacts();
    ASSERT_TRUE(sees("Respond to your pending requests."));
    EXPECT_TRUE(doesNotSee("Section index"));
}

} // namespace
} // namespace qh::test

/*
 * Exports contacts from the list to the device's address book and checks the cards that land
 * there. An export goes from ticking to Confirm, then to the access question if access is
 * undecided, and on to a page of duplicates when an address is already in the event's group.
 * Results are read back as sorted addresses or, for the file itself, through a separate vCard
 * reader. Stored contacts and the answer to the access question must be in place before the step
 * that uses them.
 */
#include "ContactsTest.h"

#include "features/contacts/KVQContactsListCells.h"
#include "platform/Files.h"
#include "platform/UserDefaults.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "sync/contacts/ContactSharing.h"

#include <QDir>
#include <QRegularExpression>

namespace qh::test {
namespace {

/// A strict reader of vCard 3.0 (RFC 2426), written apart from the app's writer: lines are unfolded, every content
/// line must have a name and a colon, values are unescaped, and a card needs BEGIN, VERSION:3.0, N, FN and END.
struct ReadCard {
    // Multi-maps, since a card may repeat a property such as TEL. For one name, values() returns
    // the last inserted first, so sort before comparing several.
    QMultiMap<QString, QString> values; ///< By property name, upper case, without parameters.
    QMultiMap<QString, QString> types;  ///< TYPE parameters by property name.

    // Turns \n and \N into a line break and drops the backslash before a backslash, comma or
    // semicolon: "Live\, Sound" gives "Live, Sound". Other escapes throw, as does a backslash at
    // the very end, where next is a null character.
    static QString unescape(const QString &text) {
        QString plain;
        for (qsizetype index = 0; index < text.size(); ++index) {
            if (text[index] != u'\\') {
                plain += text[index];
                continue;
            }
            const QChar next = ++index < text.size() ? text[index] : QChar();
            if (next == u'n' || next == u'N')
                plain += u'\n';
            else if (next == u'\\' || next == u',' || next == u';')
                plain += next;
            else
                throw std::runtime_error("bad escape");
        }
        return plain;
    }

    // Returns nothing at the first fault, so a caller doesn't get a partly read card.
    static std::optional<ReadCard> read(const QByteArray &bytes) {
        const QString text = QString::fromUtf8(bytes);
        if (!text.endsWith(u"\r\n"_s))
            return std::nullopt;
        QStringList lines;
        for (const QString &line : text.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
            // A line starting with a space or tab continues the one before, less that character:
            // "ORG:Harb" and " our" join as "ORG:Harbour". With nothing to continue, the card is
            // rejected.
            if (line.startsWith(u' ') || line.startsWith(u'\t')) {
                if (lines.isEmpty())
                    return std::nullopt;
                lines.last() += line.mid(1);
            } else {
                lines.append(line);
            }
        }
        // value() gives an empty string outside the list, so too few lines fail here without
        // reading past the end. What passes has at least three lines, so the count passed to mid()
        // below can't be negative.
        if (lines.value(0) != u"BEGIN:VCARD"_s || lines.value(1) != u"VERSION:3.0"_s ||
            lines.value(lines.size() - 1) != u"END:VCARD"_s)
            return std::nullopt;
        static const QRegularExpression contentLine(uR"(^([A-Za-z0-9-]+)((?:;[A-Za-z0-9-]+=[^;:]*)*):(.*)$)"_s);
        ReadCard card;
        try {
            // Leaves out BEGIN and VERSION in front and END behind: of ten lines, the seven from
            // index 2.
            for (const QString &line : lines.mid(2, lines.size() - 3)) {
                const auto match = contentLine.match(line);
                if (!match.hasMatch())
                    return std::nullopt;
                const QString name = match.captured(1).toUpper();
                // N and ADR stay escaped because bare semicolons separate their parts. Unescaped
                // here, a semicolon inside a part would look like a separator, so name() splits
                // first and unescapes afterwards.
                card.values.insert(name, name == u"N"_s || name == u"ADR"_s ? match.captured(3)
                                                                            : unescape(match.captured(3)));
                // Repeated parameters are kept apart: ";TYPE=a;TYPE=b" stores both a and b under
                // the property.
                for (const QString &parameter : match.captured(2).split(u';', Qt::SkipEmptyParts)) {
                    if (parameter.startsWith(u"TYPE="_s, Qt::CaseInsensitive))
                        card.types.insert(name, parameter.mid(5));
                }
            }
        } catch (const std::runtime_error &) {
            return std::nullopt;
        }
        if (!card.values.contains(u"N"_s) || !card.values.contains(u"FN"_s))
            return std::nullopt;
        return card;
    }

    /// The structured name's parts: family, given, additional, prefixes, suffixes.
    QStringList name() const {
        // Splits at semicolons with no backslash before them and keeps empty parts: "Berg;anna;;;"
        // gives five, the last three empty.
        QStringList parts;
        for (const QString &part : values.value(u"N"_s).split(QRegularExpression(uR"((?<!\\);)"_s)))
            parts.append(unescape(part));
        return parts;
    }
};

class ContactExport : public ContactsTest {
protected:
    // Two of the three contacts share a first name but not an address, so mixing them up would
    // show. The semicolon and comma in the job title put the card's escaping to the test.
    ContactExport() {
        sample.insert("contacts", {{"oid", "c-anna"},
                                   {"first_name", "anna"},
                                   {"last_name", "Berg"},
                                   {"status", "accepted"},
                                   {"shared_or_received", "received"},
                                   {"display_email", "anna@harbour.example"},
                                   {"job_title", "Producer; Live, Sound"},
                                   {"organization_name", "Harbour Labs"},
                                   {"phone_work", "+45 33 12 34 56"},
                                   {"phone_mobile", "+45 20 98 76 54"}});
        addContacts({{"c-cole", "Anna", "Cole"}, {"c-zoe", "Zoe", "Lind", "Nordlys"}});
    }

    QString eventGroup() const { return sample.event->name.value_or(QString()); }
    /// Cards already on the device, in the event's group.
    void addToDevice(const QStringList &emails) const {
        // add() gives something false on success. A failed ASSERT leaves only this helper, and the
        // test itself goes on.
        for (const QString &email : emails)
            ASSERT_FALSE(
                AddressBook().add({.firstName = u"Earlier"_s, .emails = {{"email", email}}, .groups = {eventGroup()}}));
    }
    // One address per card, with repeats kept, so a contact exported twice shows up twice.
    QStringList deviceEmails() const {
        QStringList emails = AddressBook().firstEmailsInGroup(eventGroup());
        emails.sort();
        return emails;
    }
    // With nothing ticked the button reads "Export All", otherwise it carries the number, as in
    // "Export (2)". The helper stops after Confirm; what comes next is for the test to check.
    void startExport(const QStringList &ticked) {
        const auto screen = openContacts();
        tap("Export Button");
        for (const QString &name : ticked)
            tap(name);
        saveScreenshot(u"contacts-export-%1"_s.arg(ticked.size()));
        tap(ticked.isEmpty() ? u"Export All"_s : u"Export (%1)"_s.arg(ticked.size()));
        answer("Confirm");
    }
};

TEST_F(ContactExport, TheTickedContactsAreExportedAndDuplicatesAreDecidedOneByOne) {
    addToDevice({"anna@harbour.example", "zoe@example.org"});
    startExport({"anna Berg", "Anna Cole", "Zoe Lind"});
    EXPECT_EQ(prompt.questions, 1);
    EXPECT_TRUE(sees("Duplicates"));
    EXPECT_TRUE(sees("anna@harbour.example"));
    EXPECT_TRUE(sees("zoe@example.org"));
    EXPECT_TRUE(doesNotSee("Anna Cole"));
    // The table ends 44 points above the bottom, under the 54-point footer.
    QWidget *table = find("duplicate_contacts_table");
    ASSERT_TRUE(table);
    QWidget *screen = table->window();
    const int bottom = screen->height();
    // The footer starts 54 points above the bottom and the table ends 44 above it, so they overlap
    // by 10. Mapping to the window makes the two positions comparable.
    EXPECT_EQ(table->mapTo(screen, QPoint(0, table->height())).y(), bottom - 44);
    QWidget *skip = find("Skip All");
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->parentWidget()->mapTo(screen, QPoint()).y(), bottom - 54);
    saveScreenshot("contacts-duplicates");

    // Skipping the ticked row settles that one alone; the other duplicate stays to be decided.
    tap("anna Berg");
    tap("Skip (1)");
    EXPECT_TRUE(doesNotSee("anna@harbour.example"));
    EXPECT_TRUE(sees("Skip All"));
    tap("Duplicate All");
    EXPECT_TRUE(sees("The export was successful."));
    // Anna Cole and, a second time, Zoe Lind.
    EXPECT_EQ(deviceEmails(),
              QStringList({"anna@example.org", "anna@harbour.example", "zoe@example.org", "zoe@example.org"}));
    EXPECT_TRUE(sees("Export Button"));
}

TEST_F(ContactExport, ExportingAllWithoutDuplicatesWritesAtOnceAndAsksOnlyOnce) {
    auto &telemetry = TelemetryRecorder::start();
    startExport({});
    EXPECT_TRUE(sees("The export was successful."));
    EXPECT_EQ(telemetry.lastMetric("event_data_export")["count"].toInteger(), 3);
    EXPECT_EQ(telemetry.lastMetric("event_data_export")["context"].toText(), "my_contacts");
    EXPECT_EQ(deviceEmails(), QStringList({"anna@example.org", "anna@harbour.example", "zoe@example.org"}));
    // The first export put all three contacts on the device, so this one is now a duplicate.
    startExport({"Zoe Lind"});
    EXPECT_TRUE(sees("Duplicates"));
    tap("Skip All");
    EXPECT_TRUE(doesNotSee("Duplicates"));
    EXPECT_EQ(deviceEmails().size(), 3);
    // Cancel writes nothing, not even the contacts that were not duplicates.
    startExport({"Zoe Lind", "Anna Cole"});
    tap("Cancel");
    EXPECT_TRUE(doesNotSee("Duplicates"));
    EXPECT_EQ(deviceEmails().size(), 3);
    // Three exports, one question: access once granted is not asked for again.
    EXPECT_EQ(prompt.questions, 1);
}

TEST_F(ContactExport, TheTickedContactsStayTickedWhenTheRowsMoveUnderThem) {
    openContacts();
    tap("Export Button");
    tap("Zoe Lind");
    // A contact that sorts first arrives, and an action elsewhere refreshes the list.
    sample.insert("contacts", {{"oid", "c-aaron"},
                               {"first_name", "Aaron"},
                               {"last_name", "Aalto"},
                               {"status", "accepted"},
                               {"shared_or_received", "received"},
                               {"display_email", "aaron@example.org"}});
    // The newcomer pushes the other rows down. Ticks kept by row number would now export someone
    // else.
    ContactShareOutcome{ContactShareAction::Accept, u"c-aaron"_s}.post();
    EXPECT_TRUE(sees("Aaron Aalto"));
    tap("Export (1)");
    answer("Confirm");
    EXPECT_TRUE(sees("The export was successful."));
    EXPECT_EQ(deviceEmails(), QStringList{"zoe@example.org"});
}

// A ticked card shows the card's own selected look, the highlighted card, with nothing added to it.
TEST_F(ContactExport, ATickedCardIsHighlightedAndAnUntickedOnePlain) {
    openContacts();
    tap("Export Button");
    // Gives null when no cell shows the name. Cells are looked up again after a tap, as the list
    // may have replaced them.
    const auto cardOf = [this](const QString &name) -> KVQContactsListCell * {
        for (KVQContactsListCell *cell : findAll<KVQContactsListCell>()) {
            if (cell->displayNameLabel()->text() == name)
                return cell;
        }
        return nullptr;
    };
    // A point of the card that nothing is drawn on, by its right edge.
    const auto cardColour = [](const KVQContactsListCell *cell) {
        QWidget *card = cell->cardContentView();
        const QImage picture = card->grab().toImage();
        // The picture is in device pixels, the card in points: at a ratio of 2, the point (294,
        // 40) of a 300 by 80 card is pixel (588, 80).
        return picture.pixelColor(QPointF(card->width() - 6, card->height() / 2.0).toPoint() *
                                  picture.devicePixelRatio());
    };
    const QColor highlighted(0xec, 0xec, 0xf1);
    tap("Zoe Lind");
    KVQContactsListCell *zoe = cardOf(u"Zoe Lind"_s);
    KVQContactsListCell *anna = cardOf(u"Anna Cole"_s);
    ASSERT_TRUE(zoe && anna);
    EXPECT_TRUE(zoe->isSelected());
    EXPECT_EQ(cardColour(zoe), highlighted);
    EXPECT_EQ(cardColour(anna), QColor(Qt::white));
    EXPECT_TRUE(doesNotSee(u"\u2713"_s));
    saveScreenshot(u"contacts-export-ticked"_s);

    tap("Zoe Lind");
    zoe = cardOf(u"Zoe Lind"_s);
    ASSERT_TRUE(zoe);
    EXPECT_FALSE(zoe->isSelected());
    EXPECT_EQ(cardColour(zoe), QColor(Qt::white));
}

TEST_F(ContactExport, WritesThatFailAreNotCalledASuccess) {
    addToDevice({"zoe@example.org"});
    startExport({"Anna Cole", "Zoe Lind"});
    EXPECT_TRUE(sees("Duplicates"));
    // The address book goes away while the user decides.
    ASSERT_FALSE(removePath(AddressBook().folder()));
    // A plain file now stands where the folder was, so no card can be written inside it.
    ASSERT_FALSE(writeFileAtomically(AddressBook().folder(), "not a folder"));
    tap("Duplicate All");
    EXPECT_TRUE(sees("Can't Access Contacts"));
    EXPECT_TRUE(doesNotSee("The export was successful."));
}

TEST_F(ContactExport, WithoutAccessNothingIsWrittenAndTheUserIsToldHowToGrantIt) {
    // Must be set before the export, which is when the question is put.
    prompt.grants = false;
    startExport({});
    // Refused at the question itself: nothing more is said.
    EXPECT_TRUE(sees("Export All"));
    // The refusal is remembered, so the second try below brings an explanation and no second
    // question.
    EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAccess::Denied);
    tap("Export All");
    answer("Confirm");
    EXPECT_TRUE(sees("This app does not have access to your contacts."));
    EXPECT_TRUE(sees("You can enable access within contacts in privacy settings on your device."));
    saveScreenshot("contacts-access-denied");
    EXPECT_EQ(prompt.questions, 1);
    EXPECT_TRUE(deviceEmails().isEmpty());
}

TEST_F(ContactExport, AnAddressBookThatCannotBeWrittenIsRestrictedWhateverTheAnswer) {
    // A file in the folder's place makes the status Restricted before anyone is asked, so the
    // export skips the question.
    ASSERT_FALSE(writeFileAtomically(AddressBook().folder(), "not a folder"));
    EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAccess::Restricted);
    startExport({});
    EXPECT_TRUE(sees("This app does not have access to your contacts."));
    EXPECT_EQ(prompt.questions, 0);
    ASSERT_FALSE(removePath(AddressBook().folder()));
    // With the file gone the status is undecided again: the obstacle is looked for afresh, not
    // stored like an answer.
    EXPECT_EQ(AddressBook::authorizationStatus(), AddressBookAccess::NotDetermined);
}

TEST_F(ContactExport, AnExportedCardReadsBackInAnotherReader) {
    startExport({"anna Berg"});
    EXPECT_TRUE(sees("The export was successful."));
    const QStringList files = QDir(AddressBook().folder()).entryList({"*.vcf"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // An unreadable file becomes empty bytes, which read() rejects for lack of a final line break,
    // so the test stops at the next check.
    const auto card = ReadCard::read(readFile(AddressBook().folder() + "/" + files[0]).value_or(QByteArray()));
    ASSERT_TRUE(card);
    // The structured name puts the family name first, while FN reads in spoken order.
    EXPECT_EQ(card->name().mid(0, 2), QStringList({"Berg", "anna"}));
    EXPECT_EQ(card->values.value("FN"), "anna Berg");
    EXPECT_EQ(card->values.value("ORG"), "Harbour Labs");
    EXPECT_EQ(card->values.value("TITLE"), "Producer; Live, Sound");
    EXPECT_EQ(card->values.values("EMAIL"), QStringList{"anna@harbour.example"});
    // Sorted, so the order of the two numbers in the file doesn't matter.
    QStringList phones = card->values.values("TEL");
    phones.sort();
    EXPECT_EQ(phones, QStringList({"+45 20 98 76 54", "+45 33 12 34 56"}));
    EXPECT_EQ(card->values.value("CATEGORIES"), eventGroup());
}

} // namespace
} // namespace qh::test

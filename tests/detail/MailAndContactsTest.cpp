/*
 * Checks mail drafts and contact cards by reading the bytes they produce, from a link's parameters
 * through to a MIME message and from a person through to a vCard file in the address book's
 * folder. The contact tests write through one writer object and search through a fresh one, so a
 * match has to come from what was stored. The screen test follows the same path through the user
 * interface, where a tap stands between showing a person and writing the file.
 */
#include "detail/sharing/KVQAddressBookWriter.h"
#include "detail/sharing/KVQMailComposeManager.h"
#include "model/people/Person.h"
#include "platform/Files.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/Wait.h"

#include <QDir>
#include <gtest/gtest.h>

namespace qh::test {
namespace {

using MailTest = NavigationTest;

TEST_F(MailTest, ALinkCannotAddHeadersOrABodyToTheDraft) {
    // Copied as they are, the line breaks in recipient and subject would end their header and
    // start a Bcc line of its own.
    const QByteArray mail =
        KVQMailComposeInvocation::invocationWithMailToParameters({{"recipient", "a@b.example\r\nBcc: spy@b.example"},
                                                                  {"subject", "Grüße\r\nBcc: spy@b.example"},
                                                                  {"body", "Hello"}})
            .toMimeMessage();
    EXPECT_TRUE(mail.contains("\r\nTo: a@b.example"));
    EXPECT_TRUE(mail.contains("\r\nSubject: =?UTF-8?B?"));
    EXPECT_FALSE(mail.contains("\nBcc:"));
    // The message ends with the blank line that closes the headers, so the body "Hello" was
    // dropped and not encoded after them.
    EXPECT_TRUE(mail.endsWith("base64\r\n\r\n"));
}

TEST_F(MailTest, WithoutAMailProgramFailureFollowsTheAlert) {
    window();
    std::optional<bool> outcome;
    KVQMailComposeManager::openComposeWithInvocation({}, [&](bool success) { outcome = success; });
    EXPECT_TRUE(promptTexts().contains("No Mail Accounts"));
    // An unset outcome means that the callback has not run yet, which differs from its having run
    // with false.
    EXPECT_FALSE(outcome);
    answer("OK");
    EXPECT_TRUE(waitUntil([&] { return outcome == false; }));
}

TEST(AddressBookTest, AContactIsFiledUnderItsEventAndFoundThereAgain) {
    // The 60 accented letters take 120 bytes in UTF-8, more than the 75 at which vCard lines are
    // folded, so the lookup has to cope with folding and escaping alike.
    const TestEvent test({{"name", "Design, Code; Ünd more " + QString(60, u'é')}});
    Person ada;
    ada.firstName = "Ada";
    ada.lastName = "King; Lovelace";
    ada.address2 = "Second floor";
    ada.email = "ada@example.com";
    const AddressBook book;
    EXPECT_FALSE(KVQAddressBookWriter(ada).isDuplicatedInAddressBook(book));
    ASSERT_TRUE(KVQAddressBookWriter(ada).writeToAddressBook(book));
    EXPECT_TRUE(KVQAddressBookWriter(ada).isDuplicatedInAddressBook(book));

    const QByteArray card = *readFile(QDir(book.folder()).entryInfoList(QDir::Files).first().filePath());
    EXPECT_TRUE(card.contains("\r\nN:King\\; Lovelace;Ada;;;\r\n")) << card.data();
    EXPECT_FALSE(card.contains("ADR"));

    // The writer is never handed the event, yet the lookup follows its current name: the same
    // person counts as new after the rename.
    test.event->name = "Another";
    EXPECT_FALSE(KVQAddressBookWriter(ada).isDuplicatedInAddressBook(book));
}

using UnknownPersonTest = NavigationTest;

TEST_F(UnknownPersonTest, TheCardWritesNothingUntilTheUserAddsThePersonAndItsBackButtonPops) {
    const TestEvent test({{"name", "Northlight"}});
    Person ada;
    ada.firstName = "Ada";
    ada.lastName = "Lovelace";
    ada.phoneWork = "+44 20 7946 0018";
    ada.email = "ada@example.com";
    const AddressBook book;
    const auto files = [&] { return QDir(book.folder()).entryList(QDir::Files).size(); };
    auto screen = std::make_shared<ProbeScreen>();
    push(screen);

    KVQAddressBookWriter(ada).writeToAddressBook(nullptr, *screen);
    settle();
    EXPECT_TRUE(sees("Probe"));

    KVQAddressBookWriter(ada).writeToAddressBook(&book, *screen);
    EXPECT_TRUE(sees("Ada Lovelace"));
    EXPECT_TRUE(sees("+44 20 7946 0018"));
    EXPECT_EQ(files(), 0);
    tap("Add to Contacts");
    EXPECT_TRUE(sees("Added to Contacts"));
    EXPECT_EQ(files(), 1);
    EXPECT_TRUE(KVQAddressBookWriter(ada).isDuplicatedInAddressBook(book));

    press(Qt::Key_Escape);
    EXPECT_TRUE(sees("Probe"));
    EXPECT_TRUE(doesNotSee("Ada Lovelace"));
}

// Line breaks of any kind, vertical tabs and form feeds among them, become the format's own, and the other control
// characters, which it forbids, are left out.
TEST(AddressBookTest, ACardCarriesNoRawLineBreaksNorControlCharacters) {
    AddressCard card;
    card.firstName = u"Ada"_s + QChar(0) + u"\u000bLove\u000clace"_s;
    card.organization = u"Analytical\u2028Engines\u0085Ltd\u2029Works"_s;
    card.jobTitle = u"Tab\tkept"_s;
    card.phones = {{u"cell\r\nX-INJECTED:1"_s, u"+44 20 7946 0000"_s}};
    const QByteArray vcard = card.toVCard();
    EXPECT_TRUE(vcard.contains("\r\nN:;Ada\\nLove\\nlace;;;\r\n")) << vcard.data();
    EXPECT_TRUE(vcard.contains("\r\nORG:Analytical\\nEngines\\nLtd\\nWorks\r\n")) << vcard.data();
    EXPECT_TRUE(vcard.contains("\r\nTITLE:Tab\tkept\r\n")) << vcard.data();
    EXPECT_FALSE(vcard.contains("\r\nX-INJECTED")) << vcard.data();
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // fail the comparison.
    for (const char byte : vcard)
        EXPECT_TRUE(byte == '\r' || byte == '\n' || byte == '\t' || static_cast<unsigned char>(byte) >= 0x20)
            << int(byte);
    for (const char *raw : {"\u2028", "\u2029", "\u0085"})
        EXPECT_FALSE(vcard.contains(QString::fromUtf8(raw).toUtf8())) << vcard.data();
}

} // namespace
} // namespace qh::test

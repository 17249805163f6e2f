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
    const QByteArray mail =
        KVQMailComposeInvocation::invocationWithMailToParameters({{"recipient", "a@b.example\r\nBcc: spy@b.example"},
                                                                  {"subject", "Grüße\r\nBcc: spy@b.example"},
                                                                  {"body", "Hello"}})
            .toMimeMessage();
    EXPECT_TRUE(mail.contains("\r\nTo: a@b.example"));
    EXPECT_TRUE(mail.contains("\r\nSubject: =?UTF-8?B?"));
    EXPECT_FALSE(mail.contains("\nBcc:"));
    EXPECT_TRUE(mail.endsWith("base64\r\n\r\n"));
}

TEST_F(MailTest, WithoutAMailProgramFailureFollowsTheAlert) {
    window();
    std::optional<bool> outcome;
    KVQMailComposeManager::openComposeWithInvocation({}, [&](bool success) { outcome = success; });
    EXPECT_TRUE(promptTexts().contains("No Mail Accounts"));
    EXPECT_FALSE(outcome);
    answer("OK");
    EXPECT_TRUE(waitUntil([&] { return outcome == false; }));
}

TEST(AddressBookTest, AContactIsFiledUnderItsEventAndFoundThereAgain) {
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

    test.event->name = "Another";
    EXPECT_FALSE(KVQAddressBookWriter(ada).isDuplicatedInAddressBook(book));
}

} // namespace
} // namespace qh::test

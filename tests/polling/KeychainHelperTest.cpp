/*
 * Checks that the password behind the stored files is made once, kept scrambled in the keychain,
 * and not replaced when that item is damaged, locked away or gone. The fixture installs an
 * in-memory keychain behind the Keychain port, so a test can plant, hide or clear items and then
 * ask for the password again. The tests compare three things: the password returned, the error
 * filled in, and what the keychain holds afterwards.
 */
#include "polling/store/KeychainHelper.h"

#include "platform/Keychain.h"
#include "platform/Port.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

class KeychainHelperTest : public testing::Test {
protected:
    MemoryKeychain &keychain = installPort<Keychain, MemoryKeychain>();

    std::optional<QByteArray> password(MaybeError *error = nullptr) {
        MaybeError ignored;
        return KeychainHelper::encryptionKey(error ? error : &ignored);
    }
};

} // namespace

TEST_F(KeychainHelperTest, FirstStartMakesAPasswordThatIsKeptScrambledAndComesBack) {
    const std::optional<QByteArray> made = password();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), 32);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{32}$").match(QString::fromLatin1(*made)).hasMatch());
    const KeychainLookup kept = keychain.find(KeychainHelper::generateQuery());
    ASSERT_EQ(kept.status, KeychainLookup::Status::Found);
    EXPECT_NE(kept.data, *made);
    // The same function scrambles and unscrambles: applied to the kept bytes it gives the password
    // back, and the next test uses it to make a scrambled item.
    EXPECT_EQ(KeychainHelper::hashString(kept.data), *made);
    EXPECT_EQ(password(), made);
}

TEST_F(KeychainHelperTest, AnEarlierItemIsTakenOver) {
    keychain.add(KeychainHelper::generatePre13Query(), KeychainHelper::hashString("EarlierReleasePassword0123456789"));
    EXPECT_EQ(password(), QByteArray("EarlierReleasePassword0123456789"));
    EXPECT_EQ(keychain.find(KeychainHelper::generateQuery()).data,
              KeychainHelper::hashString("EarlierReleasePassword0123456789"));
}

TEST_F(KeychainHelperTest, AnEmptyOrBrokenValueIsAnErrorAndNeverReplaced) {
    // Neither 0xff nor 0xfe can occur in UTF-8 text. The second round adds over the item of the
    // first, so its last check also needs add to replace.
    for (const QByteArray &value : {QByteArray(), QByteArray("\xff\xfe")}) {
        keychain.add(KeychainHelper::generateQuery(), value);
        MaybeError error;
        EXPECT_EQ(password(&error), std::nullopt);
        EXPECT_EQ(error.value_or(Error{}).code, -40);
        EXPECT_EQ(error.value_or(Error{}).message, "Empty key read from keychain");
        EXPECT_EQ(keychain.find(KeychainHelper::generateQuery()).data, value);
    }
}

TEST_F(KeychainHelperTest, ALockedOrForgetfulKeychainNeverLeadsToANewPassword) {
    const std::optional<QByteArray> made = password();
    keychain.setAvailable(false);
    MaybeError error;
    EXPECT_EQ(password(&error), std::nullopt);
    EXPECT_EQ(error.value_or(Error{}).code, kKeychainNotAvailable);

    // A keyring unlocked with another password reads as empty; a new password would orphan every file.
    keychain.setAvailable(true);
    // The first test starts with an equally empty keychain and does get a password, so what tells
    // the two apart must be kept outside the keychain.
    keychain.clear();
    EXPECT_EQ(password(&error), std::nullopt);
    EXPECT_EQ(error.value_or(Error{}).code, kKeychainItemNotFound);
    EXPECT_EQ(keychain.find(KeychainHelper::generateQuery()).status, KeychainLookup::Status::NotFound);
}

TEST_F(KeychainHelperTest, WithoutAnyKeychainItFailsAndWritesNothing) {
    installPort<Keychain, Keychain>();
    MaybeError error;
    EXPECT_EQ(password(&error), std::nullopt);
    EXPECT_EQ(error.value_or(Error{}).domain, kTavixSecurityDomain);
    EXPECT_FALSE(userDefaults().contains(KeychainHelper::kPasswordCreatedKey));
}

} // namespace qh::test

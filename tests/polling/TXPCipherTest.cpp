/*
 * Checks the encrypted file format against the openssl command line in both directions. Fixed
 * samples made by openssl must decrypt here, and a file written here must be read and
 * authenticated by openssl. A file is a two-byte header, in the password's form two salts of 8
 * bytes, a 16-byte initialisation vector, the AES-256-CBC body, and a 32-byte HMAC over everything
 * before it. The other tests damage, shorten or relabel files and expect no plaintext.
 */
#include "polling/store/TXPCipher.h"

#include "platform/Files.h"
#include "platform/Home.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Made once with the openssl command line: keys by `openssl kdf ... PBKDF2` from the password with the format's salts,
// the body by `openssl enc -aes-256-cbc -K -iv`, the MAC by `openssl dgst -sha256 -mac HMAC`.
const QByteArray kPassword = "Xk9fQ2mL7pZr4TbW8nVc1HsJ6yAeD3uG";
const QByteArray kEncryptionKey =
    QByteArray::fromHex("bdb4ea33e28df25f767ef08a97eaec0b58a99286f44f649bcc4d793c72139a39");
const QByteArray kHmacKey = QByteArray::fromHex("4e283fa70bbb00f0ee447e92c4787f80df4430f9b56a3b31d8dc27b067b2cc92");
/// {"hello":"world"} in the keys' form, version 3.
const QByteArray kKeyForm = QByteArray::fromHex(
    "0300000102030405060708090a0b0c0d0e0f841cbad63f008d57091f6a73196578559c988f5823c0d340dfb2792294cabe719e93e38c6918dd"
    "c244c559f744d5d26c8bf146e902d4d614d55d283fbf8776ac");
/// "hello" in the password's form, version 2, with the salts 11.. and 22..
const QByteArray kPasswordForm = QByteArray::fromHex(
    "020111111111111111112222222222222222000102030405060708090a0b0c0d0e0fa6ef4f4ce25a3021850c1c877e7a86c2dccad1e3bac7"
    "723134a4e0b58d8ed7f1d838458ef74760236a0312bfbae4f39e");

const TXPCipher::Keys kKeys{kEncryptionKey, kHmacKey};

// Hands over both the keys and the password, so the file's own header decides which of them is
// used.
std::optional<QByteArray> decrypted(const QByteArray &file) {
    return TXPCipher::decrypt(file, kKeys, kPassword);
}

} // namespace

TEST(TXPCipher, DerivesTheKeysAndReadsBothFormsAsTheCommandLineWroteThem) {
    const TXPCipher::Keys keys = TXPCipher::keysForPassword(kPassword);
    EXPECT_EQ(keys.encryptionKey.toHex(), kEncryptionKey.toHex());
    EXPECT_EQ(keys.hmacKey.toHex(), kHmacKey.toHex());
    EXPECT_EQ(decrypted(kKeyForm), QByteArray(R"({"hello":"world"})"));
    EXPECT_EQ(decrypted(kPasswordForm), QByteArray("hello"));
    QByteArray version3 = kPasswordForm;
    version3[0] = 3;
    EXPECT_EQ(decrypted(version3), std::nullopt) << "the version is covered by the MAC";
}

TEST(TXPCipher, EmptyTextMakesOneBlockAndEveryFileIsNew) {
    const std::optional<QByteArray> empty = TXPCipher::encrypt({}, kKeys);
    ASSERT_TRUE(empty);
    // Padding adds a whole block of 16 to an empty text, so the smallest file is 2 + 16 + 16 + 32
    // = 66 bytes.
    EXPECT_EQ(empty->size(), 2 + 16 + 16 + 32);
    EXPECT_EQ(empty->left(2), QByteArray("\x03\x00", 2));
    const auto first = TXPCipher::encrypt("same bytes", kKeys), second = TXPCipher::encrypt("same bytes", kKeys);
    // Keys and text are the same, so the difference has to come from a new initialisation vector
    // for the second file.
    EXPECT_NE(first, second);
    EXPECT_EQ(decrypted(*first), QByteArray("same bytes"));
    EXPECT_EQ(decrypted(*second), QByteArray("same bytes"));
}

TEST(TXPCipher, AnyFlippedByteFailsWithTheMacBeforeDecrypting) {
    for (const QByteArray &file : {kKeyForm, kPasswordForm}) {
        for (qsizetype i = 0; i < file.size(); ++i) {
            QByteArray damaged = file;
            // Flips the lowest bit: the header 03 00 becomes 02 00 at index 0 and 03 01 at index
            // 1.
            damaged[i] = char(damaged[i] ^ 0x01);
            MaybeError error;
            EXPECT_EQ(TXPCipher::decrypt(damaged, kKeys, kPassword, &error), std::nullopt) << i;
            // Bytes 0 and 1 choose the form; any later one is caught by the MAC.
            if (i >= 2)
                EXPECT_EQ(error.value_or(Error{}).message, "HMAC Mismatch") << i;
        }
    }
    MaybeError error;
    // The rest of the file is intact, and the message shows that the version is judged before the
    // MAC.
    EXPECT_EQ(TXPCipher::decrypt(QByteArray("\x04\x00", 2) + kKeyForm.mid(2), kKeys, kPassword, &error), std::nullopt);
    EXPECT_EQ(error.value_or(Error{}).message, "Unknown header");
    // 40 bytes are fewer than the 50 that header, vector and MAC take together, so there is no
    // body to read.
    EXPECT_EQ(TXPCipher::decrypt(kKeyForm.left(40), kKeys, kPassword), std::nullopt);
}

TEST(TXPCipher, WhatItWritesTheCommandLineReads) {
    const QByteArray plain = "answers that leave this program";
    const QByteArray file = *TXPCipher::encrypt(plain, kKeys);
    // The MAC covers header, vector and body, which is all but its own 32 bytes. The body alone
    // starts at 18, after the 2 header bytes and the 16 of the vector.
    const QByteArray covered = file.left(file.size() - 32);
    const QString folder = Home::temporaryFolder();
    ASSERT_EQ(writeFileAtomically(folder + "/body", covered.mid(18)), std::nullopt);
    ASSERT_EQ(writeFileAtomically(folder + "/covered", covered), std::nullopt);

    QProcess mac;
    mac.start("openssl", {"dgst", "-sha256", "-mac", "HMAC", "-macopt", "hexkey:" + kHmacKey.toHex(), "-binary",
                          folder + "/covered"});
    // A machine without openssl fails to start it, which skips the test. Once this first run has
    // worked, the second one below must work too.
    if (!mac.waitForFinished() || mac.exitCode() != 0)
        GTEST_SKIP() << "No openssl command line";
    EXPECT_EQ(mac.readAllStandardOutput().toHex(), file.right(32).toHex());

    QProcess decrypt;
    decrypt.start("openssl", {"enc", "-d", "-aes-256-cbc", "-K", kEncryptionKey.toHex(), "-iv",
                              covered.mid(2, 16).toHex(), "-in", folder + "/body"});
    ASSERT_TRUE(decrypt.waitForFinished());
    EXPECT_EQ(decrypt.readAllStandardOutput(), plain);
}

} // namespace qh::test

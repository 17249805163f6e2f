/*
 * Checks the key derivation against fixed vectors and against OpenSSL's own function, then uses it
 * where it matters: a database file created under the passphrase has to open with a key set
 * through keyWithPassphrase, and to stay unreadable under another.
 */
#include "database/CipherKey.h"
#include "database/KVQDatabase.h"
#include "platform/Home.h"
#include "support/database/TestDatabases.h"

#include <openssl/evp.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

QByteArray derived(QByteArrayView passphrase, QByteArrayView salt, int iterations, qsizetype size) {
    // The array gets its full size first, because the span handed over tells the derivation how
    // many bytes to produce.
    QByteArray key(size, '\0');
    derivePbkdf2HmacSha1(passphrase, salt, iterations,
                         std::span(reinterpret_cast<unsigned char *>(key.data()), key.size()));
    return key;
}

TEST(CipherKey, DerivesAsPbkdf2WithHmacSha1) {
    using namespace std::string_view_literals;
    // The sv literals in the last row carry their length, so the zero byte stays part of the
    // input; a plain literal would end at it.
    const struct {
        QByteArrayView passphrase, salt;
        int iterations;
        const char *hex;
    } vectors[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {QByteArrayView("pass\0word"sv), QByteArrayView("sa\0lt"sv), 4096, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto &each : vectors) {
        // The hex text sets the key size: 40 digits ask for 20 bytes, one SHA-1 digest, and 50
        // digits for 25, which needs part of a second.
        const QByteArray expected = QByteArray::fromHex(each.hex);
        EXPECT_EQ(derived(each.passphrase, each.salt, each.iterations, expected.size()).toHex(), each.hex);
    }

    // A passphrase longer than the digest's block is hashed first, and a key of several blocks is whole.
    const QByteArray passphrase(100, 'p'), salt("0123456789abcdef");
    // 72 bytes take three digests of 20 and 12 bytes of a fourth.
    QByteArray expected(72, '\0');
    PKCS5_PBKDF2_HMAC_SHA1(passphrase.constData(), int(passphrase.size()),
                           reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), 1000,
                           int(expected.size()), reinterpret_cast<unsigned char *>(expected.data()));
    EXPECT_EQ(derived(passphrase, salt, 1000, expected.size()).toHex(), expected.toHex());
}

TEST(CipherKey, OpensAFileThatTheCipherKeyedWithThePassphrase) {
    const QString path = Home::cachesFolder() + "/keyed.sqlite3";
    createDatabase(path, "app", Encryption::Encrypted);

    const auto tablesWith = [&](QByteArrayView passphrase) {
        sqlite3 *handle = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
        // Stays -1 unless the query yields a row, so a refused key and a failed query count alike.
        int count = -1;
        if (keyWithPassphrase(handle, path, passphrase) == SQLITE_OK) {
            // The callback returns 0 through the comma operator, since any other value makes
            // sqlite3_exec abort.
            sqlite3_exec(
                handle, "SELECT count(*) FROM sqlite_master",
                [](void *out, int, char **values, char **) { return *static_cast<int *>(out) = atoi(values[0]), 0; },
                &count, nullptr);
        }
        sqlite3_close(handle);
        return count;
    };
    EXPECT_GT(tablesWith(databasePassphrase()), 0);
    EXPECT_EQ(tablesWith("another passphrase"), -1);
}

} // namespace
} // namespace qh::test

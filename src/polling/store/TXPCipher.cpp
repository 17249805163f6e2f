/*
 * Encrypts byte arrays with AES-256 in CBC mode and seals them with HMAC-SHA256, and reverses
 * both. A sealed file is a version byte, an option byte, the 16-byte vector, the ciphertext and a
 * 32-byte code over all that precedes it. Encryption and authentication use separate keys, derived
 * from one password with different salts. Decryption checks the code before it touches the
 * ciphertext, and also accepts files that carry their own salts.
 */
#include "polling/store/TXPCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>

namespace qh {

namespace {

constexpr int kBlockSize = 16;
constexpr int kVectorSize = 16;
constexpr int kHmacLength = 32;
constexpr int kSaltSize = 8;
constexpr int kKeySize = 32;
constexpr int kRounds = 10000;
// Files written here do not contain these salts, so changing either one, or the number of rounds,
// would make existing files unreadable.
const QByteArray kEncryptionSalt = "qivobdum";
const QByteArray kHmacSalt = "wopyfeng";

const auto *bytes(const QByteArray &data) {
    return reinterpret_cast<const unsigned char *>(data.constData());
}

void fail(MaybeError *error, int code, const QString &text) {
    if (error)
        *error = Error{kTXPCipherErrorDomain, code, text};
}

// OpenSSL reads 32 bytes of key and 16 of vector whatever the arrays hold, so callers must pass
// full-length ones.
std::optional<QByteArray> aes(bool encrypting, const QByteArray &input, const QByteArray &key,
                              const QByteArray &vector) {
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    if (!context || EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(vector),
                                      encrypting ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one spare block is enough: 16 bytes of input become 32, and
    // 20 become 32 as well.
    QByteArray output(input.size() + kBlockSize, Qt::Uninitialized);
    int written = 0, last = 0;
    auto *out = reinterpret_cast<unsigned char *>(output.data());
    // The final call writes the padded last block when encrypting; when decrypting it checks the
    // padding and fails if that is malformed.
    if (EVP_CipherUpdate(context.get(), out, &written, bytes(input), int(input.size())) != 1 ||
        EVP_CipherFinal_ex(context.get(), out + written, &last) != 1)
        return std::nullopt;
    output.resize(written + last);
    return output;
}

QByteArray hmac(const QByteArray &key, const QByteArray &data) {
    QByteArray mac(kHmacLength, Qt::Uninitialized);
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.constData(), int(key.size()), bytes(data), size_t(data.size()),
         reinterpret_cast<unsigned char *>(mac.data()), &length);
    return mac;
}

} // namespace

// SHA-1 yields 20 bytes at a time, so a 32-byte key takes two blocks of 10,000 rounds each. That
// cost is a reason to derive a password's keys once and pass them around. The result is empty on
// failure.
QByteArray TXPCipher::deriveKey(const QByteArray &password, const QByteArray &salt) {
    QByteArray key(kKeySize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), bytes(salt), int(salt.size()), kRounds,
                          EVP_sha1(), kKeySize, reinterpret_cast<unsigned char *>(key.data())) != 1)
        return {};
    return key;
}

TXPCipher::Keys TXPCipher::keysForPassword(const QByteArray &password) {
    return {deriveKey(password, kEncryptionSalt), deriveKey(password, kHmacSalt)};
}

// Gives an empty array on failure, so callers can tell by the size.
QByteArray TXPCipher::randomBytes(int count) {
    QByteArray random(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(random.data()), count) != 1)
        return {};
    return random;
}

std::optional<QByteArray> TXPCipher::encrypt(const QByteArray &plain, const Keys &keys, MaybeError *error) {
    // A fresh vector for each call makes equal plain texts give different files.
    const QByteArray vector = randomBytes(kVectorSize);
    if (vector.size() != kVectorSize) {
        fail(error, -1, u"No random bytes"_s);
        return std::nullopt;
    }
    const std::optional<QByteArray> ciphertext = aes(true, plain, keys.encryptionKey, vector);
    if (!ciphertext) {
        fail(error, -1, u"Cannot encrypt"_s);
        return std::nullopt;
    }
    // The length is given because the header contains a zero byte, at which a plain string literal
    // would end. The zero option byte says that no salts follow.
    QByteArray file = QByteArray("\x03\x00", 2) + vector + *ciphertext;
    return file + hmac(keys.hmacKey, file);
}

std::optional<QByteArray> TXPCipher::decrypt(const QByteArray &data, const Keys &keys, const QByteArray &password,
                                             MaybeError *error) {
    if (data.size() < 2 || (data[0] != 2 && data[0] != 3)) {
        fail(error, -1, u"Unknown header"_s);
        return std::nullopt;
    }
    const bool usesPassword = (data[1] & 1) != 0;
    // 18 bytes without salts, 34 with them. The check below adds one cipher block and the code, so
    // the shortest accepted files have 66 and 82 bytes.
    const int headerSize = 2 + (usesPassword ? 2 * kSaltSize : 0) + kVectorSize;
    if (data.size() < headerSize + kBlockSize + kHmacLength) {
        fail(error, -1, u"Too short"_s);
        return std::nullopt;
    }
    Keys fileKeys = keys;
    // The file's own salts replace the fixed ones: bytes 2 to 9 for encryption, 10 to 17 for the
    // code.
    if (usesPassword)
        fileKeys = {deriveKey(password, data.mid(2, kSaltSize)),
                    deriveKey(password, data.mid(2 + kSaltSize, kSaltSize))};
    const QByteArray covered = data.left(data.size() - kHmacLength);
    const QByteArray expected = hmac(fileKeys.hmacKey, covered);
    // Compares in constant time, so the duration does not show how many bytes matched. A wrong
    // password normally ends here too.
    if (CRYPTO_memcmp(expected.constData(), data.constData() + covered.size(), kHmacLength) != 0) {
        fail(error, -1, u"HMAC Mismatch"_s);
        return std::nullopt;
    }
    // The vector is the last 16 bytes of the header, with or without salts before it.
    const std::optional<QByteArray> plain =
        aes(false, covered.mid(headerSize), fileKeys.encryptionKey, covered.mid(headerSize - kVectorSize, kVectorSize));
    if (!plain)
        fail(error, -1, u"Cannot decrypt"_s);
    return plain;
}

} // namespace qh

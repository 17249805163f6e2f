/*
 * Derives a database key from a passphrase and hands it to the connection ready made.
 * keyWithPassphrase reads the salt from the file, derivePbkdf2HmacSha1 splits the key into
 * digest-sized blocks, and deriveBlock runs the rounds of one block. The threads share one Hmac,
 * which works because sign is const and changes only its own copy of the states.
 */
#include "database/CipherKey.h"

// The digest's own contexts can be copied, which spares the two pads' hashing in each of the many rounds.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <sqlite3.h>

#include <QFile>

#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace qh {
namespace {

constexpr int kBlockSize = 64;
/// The cipher's defaults: the salt heads the file.
constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
// Must equal the count with which the file was keyed, or the derived key will not open it.
constexpr int kRounds = 64000;

/// HMAC-SHA1 with a fixed key, as the digest states after each of its two pads.
struct Hmac {
    explicit Hmac(QByteArrayView key) {
        unsigned char padded[kBlockSize] = {};
        // A key over 64 bytes is replaced by its 20-byte digest; one of exactly 64 is used as it
        // is. The rest of the buffer stays zero, as the padding.
        if (key.size() > kBlockSize)
            SHA1(reinterpret_cast<const unsigned char *>(key.data()), size_t(key.size()), padded);
        else
            std::memcpy(padded, key.data(), size_t(key.size()));
        unsigned char pad[kBlockSize];
        for (const auto &[state, mask] : {std::pair{&inner, 0x36}, std::pair{&outer, 0x5c}}) {
            for (int i = 0; i < kBlockSize; ++i)
                pad[i] = padded[i] ^ mask;
            SHA1_Init(state);
            SHA1_Update(state, pad, kBlockSize);
        }
        // A plain memset on a buffer that is about to go may be optimised away; this call is not.
        OPENSSL_cleanse(padded, sizeof padded);
        OPENSSL_cleanse(pad, sizeof pad);
    }
    ~Hmac() {
        OPENSSL_cleanse(&inner, sizeof inner);
        OPENSSL_cleanse(&outer, sizeof outer);
    }

    /// `digest` = HMAC(first, second).
    void sign(const unsigned char *first, size_t firstSize, const unsigned char *second, size_t secondSize,
              unsigned char *digest) const {
        // The input is consumed before the digest is written, so digest may be the same buffer as
        // first, as in deriveBlock's loop.
        SHA_CTX context = inner;
        SHA1_Update(&context, first, firstSize);
        SHA1_Update(&context, second, secondSize);
        SHA1_Final(digest, &context);
        context = outer;
        SHA1_Update(&context, digest, SHA_DIGEST_LENGTH);
        SHA1_Final(digest, &context);
        OPENSSL_cleanse(&context, sizeof context);
    }

    SHA_CTX inner{}, outer{};
};

// The first round signs the salt and the big-endian index, each later one signs the digest before
// it, and all the digests are XORed together. `out` may be shorter than a digest but not longer.
void deriveBlock(const Hmac &hmac, QByteArrayView salt, int iterations, quint32 index, std::span<unsigned char> out) {
    const unsigned char number[4] = {uchar(index >> 24), uchar(index >> 16), uchar(index >> 8), uchar(index)};
    unsigned char round[SHA_DIGEST_LENGTH], sum[SHA_DIGEST_LENGTH];
    hmac.sign(reinterpret_cast<const unsigned char *>(salt.data()), size_t(salt.size()), number, sizeof number, round);
    std::memcpy(sum, round, sizeof sum);
    for (int i = 1; i < iterations; ++i) {
        hmac.sign(round, sizeof round, nullptr, 0, round);
        for (int j = 0; j < SHA_DIGEST_LENGTH; ++j)
            sum[j] ^= round[j];
    }
    std::memcpy(out.data(), sum, out.size());
    OPENSSL_cleanse(round, sizeof round);
    OPENSSL_cleanse(sum, sizeof sum);
}

} // namespace

void derivePbkdf2HmacSha1(QByteArrayView passphrase, QByteArrayView salt, int iterations,
                          std::span<unsigned char> key) {
    const Hmac hmac(passphrase);
    // Declared after hmac, so the threads are joined before it is destroyed and the key is
    // complete on return.
    std::vector<std::jthread> helpers;
    for (size_t start = 0; start < key.size(); start += SHA_DIGEST_LENGTH) {
        const auto index = quint32(start / SHA_DIGEST_LENGTH + 1);
        const std::span<unsigned char> block =
            key.subspan(start, std::min<size_t>(SHA_DIGEST_LENGTH, key.size() - start));
        // The last block runs on the calling thread. For a 32-byte key, a helper fills bytes 0 to
        // 19 as block 1, and the remaining 12 are filled here as block 2.
        if (start + SHA_DIGEST_LENGTH >= key.size())
            deriveBlock(hmac, salt, iterations, index, block);
        else
            helpers.emplace_back(
                [&hmac, salt, iterations, index, block] { deriveBlock(hmac, salt, iterations, index, block); });
    }
}

int keyWithPassphrase(sqlite3 *handle, const QString &path, QByteArrayView passphrase) {
    QFile file(path);
    const QByteArray salt = file.open(QIODevice::ReadOnly) ? file.read(kSaltSize) : QByteArray();
    // A file that cannot be opened is treated like one without a salt.
    if (salt.size() < kSaltSize)
        return sqlite3_key(handle, passphrase.data(), int(passphrase.size()));

    std::array<unsigned char, kKeySize> key{};
    derivePbkdf2HmacSha1(passphrase, salt, kRounds, key);
    // A raw key is given as x'…', in hex.
    std::array<char, 3 + 2 * kKeySize> text{'x', '\''};
    constexpr char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < key.size(); ++i) {
        // A first byte of 0xa7 puts 'a' at 2 and '7' at 3; the last byte ends at 65, just before
        // the closing quote at 66.
        text[2 + 2 * i] = kDigits[key[i] >> 4];
        text[3 + 2 * i] = kDigits[key[i] & 15];
    }
    text.back() = '\'';
    const int result = sqlite3_key(handle, text.data(), int(text.size()));
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(text.data(), text.size());
    return result;
}

} // namespace qh

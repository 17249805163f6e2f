#pragma once

#include "platform/Error.h"

#include <QByteArray>

namespace qh {

/// The store's file encryption: AES-256-CBC with PKCS#7 under one key, then HMAC-SHA256 under another over the
/// header and ciphertext. Files carry the keys' form (version 3, options 0); files with bit 0 of the options set carry
/// salts, and their keys are derived from the password.
class TXPCipher {
public:
    struct Keys {
        QByteArray encryptionKey;
        QByteArray hmacKey;
    };

    /// PBKDF2 with HMAC-SHA1, 10,000 rounds, 32 bytes.
    static QByteArray deriveKey(const QByteArray &password, const QByteArray &salt);
    static Keys keysForPassword(const QByteArray &password);

    /// A new random vector every time.
    static std::optional<QByteArray> encrypt(const QByteArray &plain, const Keys &keys, MaybeError *error = nullptr);
    /// Checks the HMAC, in constant time, before it decrypts.
    static std::optional<QByteArray> decrypt(const QByteArray &data, const Keys &keys, const QByteArray &password,
                                             MaybeError *error = nullptr);

    /// Bytes from the system's secure source.
    static QByteArray randomBytes(int count);
};

/// The error domain of the file encryption.
inline const QString kTXPCipherErrorDomain = u"TXPCipherErrorDomain"_s;

} // namespace qh

#pragma once

#include "platform/Error.h"

#include <QByteArray>

namespace qh {

struct KeychainQuery;

inline const QString kTavixSecurityDomain = u"TavixSecurityDomain"_s;
/// The keychain's own status of an item that is not there.
constexpr int kKeychainItemNotFound = -25300;
/// The status when the keychain cannot be asked: no secret service, or locked.
constexpr int kKeychainNotAvailable = -25291;

/// The store's password, kept scrambled in the keychain (through the `Keychain` port).
class KeychainHelper {
public:
    /// The password: the one kept, one taken over from the earlier item, or a new one. A password once made is never
    /// silently replaced: when the keychain has lost it, this fails, and the files stay as they are.
    static std::optional<QByteArray> encryptionKey(MaybeError *error);
    static MaybeError addEncryptionKey(const QByteArray &password);
    static QByteArray generateKey();
    static QByteArray generageRandStringWithLength(int length);
    /// Scrambles, and unscrambles, with the fixed key of the build.
    static QByteArray hashString(const QByteArray &text);
    static KeychainQuery generateQuery();
    static KeychainQuery generatePre13Query();

    /// The user default that records that a password was made.
    static inline const QString kPasswordCreatedKey = u"TXPKeychainPasswordCreated"_s;
};

} // namespace qh

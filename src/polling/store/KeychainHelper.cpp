/*
 * Obtains the password of the store from the keychain, making one on first use. A lookup goes from
 * the current item to the earlier one and then to a new random password; whatever comes from the
 * last two is written back as the current item. A user default remembers that a password exists,
 * which tells a first run from a keychain that has lost its item. Values are scrambled on the way
 * in and unscrambled on the way out by the same function.
 */
#include "polling/store/KeychainHelper.h"

#include "PollingScrambleKey.h"
#include "platform/Format.h"
#include "platform/Keychain.h"
#include "platform/Port.h"
#include "platform/UserDefaults.h"
#include "polling/store/TXPCipher.h"

#include <QtEndian>

namespace qh {

namespace {

// Items are found by these identifiers, so changing one would hide a password that is already
// stored.
const QByteArray kKeychainServiceIdentifier = "com.tavix.polling.service";
const QByteArray kKetchainAccountIdentifier = "com.tavix.polling.account";
const QByteArray kKeychainItemIdentifier = "com.tavix.checkin";
const QByteArray kAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

Error securityError(int code, const QString &text) {
    return {kTavixSecurityDomain, code, text};
}

/// The password of an item's value; an empty one counts as unreadable.
std::optional<QByteArray> passwordOf(const QByteArray &value, MaybeError *error) {
    const QString text = QString::fromUtf8(value);
    // Bytes that are not valid UTF-8 do not survive the round trip through QString, and are
    // refused like an empty value.
    if (value.isEmpty() || text.toUtf8() != value) {
        *error = securityError(-40, u"Empty key read from keychain"_s);
        return std::nullopt;
    }
    return KeychainHelper::hashString(value);
}

} // namespace

KeychainQuery KeychainHelper::generateQuery() {
    return {kKeychainServiceIdentifier, kKetchainAccountIdentifier, {}};
}

KeychainQuery KeychainHelper::generatePre13Query() {
    return {{}, {}, kKeychainItemIdentifier};
}

QByteArray KeychainHelper::hashString(const QByteArray &text) {
    // The array's size counts the terminating zero: 13 characters and 1. The index below wraps at
    // 13, so the terminator is never used.
    static_assert(sizeof(kPollingScrambleKey) == 14, "the scrambling key has 13 characters");
    QByteArray scrambled = text;
    // XOR undoes itself: a byte 0x41 under a key byte 0x13 becomes 0x52, and a second pass gives
    // 0x41 again.
    for (qsizetype i = 0; i < scrambled.size(); ++i)
        scrambled[i] = char(scrambled[i] ^ kPollingScrambleKey[i % 13]);
    return scrambled;
}

QByteArray KeychainHelper::generageRandStringWithLength(int length) {
    const QByteArray random = TXPCipher::randomBytes(length * 4);
    QByteArray text;
    // Four random bytes form a number whose remainder by 62 picks a character, so 32 characters
    // use up 128 bytes.
    for (int i = 0; i + 4 <= random.size(); i += 4)
        text.append(kAlphabet[qFromUnaligned<quint32>(random.constData() + i) % quint32(kAlphabet.size())]);
    return text;
}

QByteArray KeychainHelper::generateKey() {
    return generageRandStringWithLength(32);
}

MaybeError KeychainHelper::addEncryptionKey(const QByteArray &password) {
    if (const MaybeError error = port<Keychain>().add(generateQuery(), hashString(password)))
        return securityError(error->code, formatText("Cannot write to keychain - error code %d", error->code));
    return std::nullopt;
}

std::optional<QByteArray> KeychainHelper::encryptionKey(MaybeError *error) {
    MaybeError failure;
    // Callers may pass a null `error`; the reason is then dropped and the empty result alone tells
    // of the failure.
    const auto failed = [&](Error reason) -> std::optional<QByteArray> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    Keychain &keychain = port<Keychain>();
    const KeychainLookup item = keychain.find(generateQuery());
    switch (item.status) {
    case KeychainLookup::Status::Found: {
        std::optional<QByteArray> password = passwordOf(item.data, &failure);
        if (!password)
            return failed(*failure);
        // Also set for an item that was merely found, so that its later loss is noticed even if
        // the default was missing.
        userDefaults().set(kPasswordCreatedKey, true);
        return password;
    }
    // Kept apart from NotFound: treating an unreachable keychain as an empty one could lead to a
    // second password.
    case KeychainLookup::Status::Unavailable:
        return failed(securityError(kKeychainNotAvailable,
                                    item.error ? item.error->message : u"The keychain is not available"_s));
    case KeychainLookup::Status::NotFound:
        break;
    }

    std::optional<QByteArray> password;
    const KeychainLookup earlier = keychain.find(generatePre13Query());
    if (earlier.status == KeychainLookup::Status::Found) {
        password = passwordOf(earlier.data, &failure);
        if (!password)
            return failed(*failure);
    } else if (earlier.status == KeychainLookup::Status::Unavailable) {
        return failed(securityError(kKeychainNotAvailable, u"The keychain is not available"_s));
    } else if (userDefaults().boolean(kPasswordCreatedKey)) {
        // A locked keyring can read as empty. A new password now would orphan every stored answer.
        return failed(securityError(kKeychainItemNotFound, u"Cannot read or create password"_s));
    } else {
        password = generateKey();
    }
    // A password that could not be stored is not handed out, since data encrypted with it would be
    // unreadable on the next run.
    if (const MaybeError added = addEncryptionKey(*password))
        return failed(*added);
    userDefaults().set(kPasswordCreatedKey, true);
    return password;
}

} // namespace qh

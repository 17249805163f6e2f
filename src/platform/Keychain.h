#pragma once

#include "platform/Error.h"

#include <QByteArray>

#include <map>
#include <memory>
#include <mutex>

namespace qh {

/// Names one secret in the keychain: by service and account, or by a generic attribute alone.
struct KeychainQuery {
    QByteArray service{};
    QByteArray account{};
    QByteArray generic{};

    bool operator<(const KeychainQuery &other) const {
        return std::tie(service, account, generic) < std::tie(other.service, other.account, other.generic);
    }
};

/// What a lookup found. "Unavailable" (no secret service, locked, refused) is never "not found".
struct KeychainLookup {
    enum class Status { Found, NotFound, Unavailable };
    Status status = Status::Unavailable;
    QByteArray data{};
    MaybeError error{};
};

/// The domain of keychain errors.
inline const QString kKeychainErrorDomain = u"com.lanternfield.keychain"_s;

/// Port: the device's store of secrets. Calls block, so they are made on workers only. The default has none.
struct Keychain {
    virtual ~Keychain() = default;
    virtual KeychainLookup find(const KeychainQuery & /*query*/) {
        return {KeychainLookup::Status::Unavailable, {}, Error{kKeychainErrorDomain, -1, u"No keychain"_s}};
    }
    /// Adds the secret, or replaces one of the same name.
    virtual MaybeError add(const KeychainQuery & /*query*/, const QByteArray & /*data*/) {
        return Error{kKeychainErrorDomain, -1, u"No keychain"_s};
    }
};

/// The desktop's secret service. A call waits for the main thread, so it must not be made there.
class SecretServiceKeychain final : public Keychain {
public:
    KeychainLookup find(const KeychainQuery &query) override;
    MaybeError add(const KeychainQuery &query, const QByteArray &data) override;
};

/// Keeps secrets in memory, for tests. It can play a keychain that is locked.
class MemoryKeychain final : public Keychain {
public:
    KeychainLookup find(const KeychainQuery &query) override;
    MaybeError add(const KeychainQuery &query, const QByteArray &data) override;

    void setAvailable(bool isAvailable);
    /// Forgets every secret, as a keyring unlocked with another password seems to.
    void clear();

private:
    std::mutex m_mutex;
    std::map<KeychainQuery, QByteArray> m_items;
    bool m_isAvailable = true;
};

/// Asks the first keychain, and when that has no service, the second, which keeps what the first cannot.
class FallbackKeychain final : public Keychain {
public:
    FallbackKeychain(std::shared_ptr<Keychain> primary, std::shared_ptr<Keychain> fallback);
    KeychainLookup find(const KeychainQuery &query) override;
    MaybeError add(const KeychainQuery &query, const QByteArray &data) override;

private:
    std::shared_ptr<Keychain> m_primary;
    std::shared_ptr<Keychain> m_fallback;
};

} // namespace qh

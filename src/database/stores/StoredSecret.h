#pragma once

#include "database/stores/ObjectStore.h"
#include "platform/Keychain.h"

namespace qh {

/// A secret that no secret service could take, kept in an encrypted store of the device's own, never a plain file.
class StoredSecret : public Entity<StoredSecret, StoredObject> {
public:
    static const EntityClass &entityClass();

    /// The item's names, as hexadecimal text.
    MaybeText service;
    MaybeText account;
    MaybeText generic;
    std::optional<QByteArray> secret;
};

/// The keychain of an encrypted object store: the fallback where the desktop has no secret service.
class ObjectStoreKeychain final : public Keychain {
public:
    /// "Secrets.sqlite" among the private documents unless given.
    explicit ObjectStoreKeychain(QString path = {});

    KeychainLookup find(const KeychainQuery &query) override;
    MaybeError add(const KeychainQuery &query, const QByteArray &data) override;

private:
    Criteria criteriaFor(const KeychainQuery &query) const;

    ObjectStore m_store;
};

} // namespace qh

/*
 * Keeps keychain items in the "secrets" table of an encrypted object store, each under three
 * names. Lookups and writes turn the names into the same hexadecimal text, so that `find` asks for
 * what `add` stored. Adding under names that already exist replaces the secret.
 */
#include "database/stores/StoredSecret.h"

#include "platform/Home.h"

namespace qh {

const EntityClass &StoredSecret::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<StoredSecret>("secrets",
                               {
                                   plain("service", "service", &StoredSecret::service),
                                   plain("account", "account", &StoredSecret::account),
                                   plain("generic", "generic", &StoredSecret::generic),
                                   plain("secret", "secret", &StoredSecret::secret),
                               },
                               {.dbUniqueFields = QStringList{"service", "account", "generic"}});
    return description;
}

// Each keychain has an ObjectStore of its own, outside KVQCoreDataManager, and opens the file
// during construction.
ObjectStoreKeychain::ObjectStoreKeychain(QString path)
    : m_store(path.isEmpty() ? Home::privateDocumentsFolder() + u"/Secrets.sqlite"_s : path,
              ObjectStore::Protection::Encrypted) {}

Criteria ObjectStoreKeychain::criteriaFor(const KeychainQuery &query) const {
    // Hexadecimal turns arbitrary bytes into plain text: the bytes 61 00 become "6100".
    return {{"service", QString::fromLatin1(query.service.toHex())},
            {"account", QString::fromLatin1(query.account.toHex())},
            {"generic", QString::fromLatin1(query.generic.toHex())}};
}

KeychainLookup ObjectStoreKeychain::find(const KeychainQuery &query) {
    // A fetch gives an empty list both when nothing matches and when it fails. Without this count,
    // an unreadable store would pass for one that lacks the secret.
    if (!m_store.countOfItems<StoredSecret>())
        return {
            KeychainLookup::Status::Unavailable, {}, Error{kKeychainErrorDomain, -1, u"The store cannot be read"_s}};
    const StoredSecret::List found = m_store.fetchItems<StoredSecret>(criteriaFor(query));
    if (found.isEmpty())
        return {KeychainLookup::Status::NotFound, {}, std::nullopt};
    // A row without bytes still counts as found, with empty data.
    return {KeychainLookup::Status::Found, found.first()->secret.value_or(QByteArray()), std::nullopt};
}

MaybeError ObjectStoreKeychain::add(const KeychainQuery &query, const QByteArray &data) {
    const StoredSecret::List found = m_store.fetchItems<StoredSecret>(criteriaFor(query));
    // The found record brings its pk into the save, so the same row is written again.
    const auto secret = found.isEmpty() ? std::make_shared<StoredSecret>() : found.first();
    // Has to stay the encoding of `criteriaFor`, or `find` would miss the record.
    secret->service = QString::fromLatin1(query.service.toHex());
    secret->account = QString::fromLatin1(query.account.toHex());
    secret->generic = QString::fromLatin1(query.generic.toHex());
    secret->secret = data;
    return m_store.save(*secret);
}

} // namespace qh

#pragma once

#include "sync/contacts/KVQContactSharingHttpClient.h"

#include <mutex>

namespace qh {

/// How the screens exchange contacts in one event. It stores every result in the attendee database, then announces it
/// with `kKVQContactShareAction` or `kKVQContactShareSync`. Thread-safe.
class KVQContactSharingHelper final : private KVQContactSharingHttpClientDelegate {
public:
    /// For the selected event. An empty queue means that event's attendee database.
    explicit KVQContactSharingHelper(const KVQDatabaseQueue &databaseQueue = {});

    const KVQDatabaseQueue &databaseQueue() const { return m_databaseQueue; }

    /// `completion` runs on a worker when the lists are stored or have failed. It is dropped when the user is signed
    /// out or the helper goes away.
    void updateAllContacts(Job completion = {}) { m_httpClient.fetchContacts(std::move(completion)); }

    void shareWith(const QString &contactOid) { m_httpClient.shareWith(contactOid); }
    void undoShareWith(const QString &contactOid) { m_httpClient.undoShareWith(contactOid); }
    void acceptContactRequest(const QString &contactOid) { m_httpClient.acceptRequestForContactOid(contactOid); }
    void ignoreContactRequest(const QString &contactOid) { m_httpClient.ignoreRequestForContactOid(contactOid); }
    /// A scanned contact goes at once; an exchanged one when the service has confirmed.
    void deleteContactWithOid(const QString &contactOid);

private:
    void didAcceptRequestFor(const Contact::Ptr &contact) override;
    void didIgnoreRequestFor(const QString &contactOid) override;
    void didShareWith(const QString &contactOid) override;
    void didUndoShareWith(const QString &contactOid) override;
    void didReturnContacts(const ContactLists &lists, const MaybeError &error) override;

    bool storeContacts(const ContactLists &lists);
    void cullPersistedContactsWith(const ContactLists &lists);
    void deleteStoredContact(const QString &contactOid, ContactShareAction action);

    const KVQDatabaseQueue m_databaseQueue;
    /// Keeps an action's write out of the middle of a fetched result's.
    std::mutex m_writeMutex;
    /// Last, so that its callbacks end first.
    KVQContactSharingHttpClient m_httpClient;
};

} // namespace qh

#pragma once

#include "model/users/User.h"
#include "sync/contacts/ContactSharing.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// Hears of confirmed actions on the main thread, and of fetched lists on a worker.
struct KVQContactSharingHttpClientDelegate {
    virtual ~KVQContactSharingHttpClientDelegate() = default;
    /// The contact carries its new status, and is not saved yet.
    virtual void didAcceptRequestFor(const Contact::Ptr &) {}
    virtual void didIgnoreRequestFor(const QString & /*contactOid*/) {}
    virtual void didShareWith(const QString & /*contactOid*/) {}
    virtual void didUndoShareWith(const QString & /*contactOid*/) {}
    /// A list that failed is empty.
    virtual void didReturnContacts(const ContactLists &, const MaybeError &) {}
};

/// Speaks to the contact exchange of one event, and announces the failures itself. It does nothing while the event's
/// user is signed out, and drops replies that arrive after a sign-out. The delegate must outlive it.
class KVQContactSharingHttpClient : public LFBaseHTTPSessionManager {
public:
    KVQContactSharingHttpClient(KVQContactSharingHttpClientDelegate &delegate, const QString &eventOid);
    ~KVQContactSharingHttpClient() override;

    /// The contacts of the list's shares; `isPartial`, when given, tells whether a share could not be read. Elements
    /// that are no share at all, nulls among them, name nobody and are passed over.
    static Contact::List parseContactObjectsFromArray(const Value &array, bool *isPartial = nullptr);

    /// Fetches both lists. `completion` follows the delegate's call, and is dropped when there is none.
    void fetchContacts(Job completion = {});

    void acceptRequestForContactOid(const QString &contactOid);
    void ignoreRequestForContactOid(const QString &contactOid);
    void shareWith(const QString &contactOid);
    void undoShareWith(const QString &contactOid);

private:
    using ListCompletion = std::function<void(const Contact::List &, bool isPartial, const MaybeError &)>;

    MaybeText accessToken() const;
    void fetchContactWithPath(const QString &path, const QString &profilerSection, const QString &token,
                              ListCompletion completion);
    void sendAction(ContactShareAction action, const QString &method, const QString &verb, const QString &contactOid,
                    std::function<void(const Value &reply)> success);
    void handleAcceptReply(const QString &contactOid, const Value &reply);

    KVQContactSharingHttpClientDelegate &m_delegate;
    const QString m_eventOid;
    const std::shared_ptr<SerialQueue> m_queue = std::make_shared<SerialQueue>(u"Fetch Contacts"_s);
    Lifetime m_lifetime;
};

} // namespace qh

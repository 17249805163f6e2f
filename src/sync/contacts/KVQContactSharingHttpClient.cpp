/*
 * Sends one event's contact requests to the web service and turns the replies into calls on the
 * delegate. A fetch asks for the received and the shared list side by side and reports once, after
 * both are answered; an action is one request that ends in a delegate call or a posted
 * ContactShareOutcome. Both look up the access token first and compare it again before calling the
 * delegate, so a result from one sign-in is not handed on under another.
 */
#include "sync/contacts/KVQContactSharingHttpClient.h"

#include "database/DatabaseContexts.h"
#include "foundation/Collections.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/users/LFUserManager.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/http/UrlError.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "telemetry/KVQProfiler.h"

namespace qh {
namespace {

/// Null unless the element wraps a contact that has an oid.
Contact::Ptr contactFromElement(const Value &element) {
    const Value json = element["contact"];
    if (!outside::id(json["oid"]))
        return nullptr;
    const Contact::Ptr contact = Contact::lf_createWithJSONObject(json);
    return contact && lf_hasText(contact->oid) ? contact : nullptr;
}

} // namespace

KVQContactSharingHttpClient::KVQContactSharingHttpClient(KVQContactSharingHttpClientDelegate &delegate,
                                                         const QString &eventOid)
    : LFBaseHTTPSessionManager(
          formatText("%@/client/v3/user/events/%@/contacts/", KVQWebServiceClientHelper::plinthworksUrl(), eventOid)),
      m_delegate(delegate), m_eventOid(eventOid) {}

// Stops requests that are still queued or running. The reply handlers and the queued report hold a
// bare this, and rely on m_lifetime to keep them from running on a destroyed client.
KVQContactSharingHttpClient::~KVQContactSharingHttpClient() {
    operationQueue().cancelAllOperations();
}

Contact::List KVQContactSharingHttpClient::parseContactObjectsFromArray(const Value &array, bool *isPartial) {
    const QList<Value::Object> elements = outside::objects(array, u"the contacts");
    Contact::List contacts = lf_map(elements, [](const Value::Object &element) { return contactFromElement(element); });
    // Elements that are no objects are gone before this count, so they do not make the list
    // partial. For [null, {}, {"contact": {"oid": "7"}}] there are two elements and one contact:
    // passedOver is 1 and the list is partial.
    const qsizetype passedOver = elements.size() - contacts.size();
    if (passedOver)
        logWarn("Passed over %d contacts without an oid", passedOver);
    if (isPartial)
        *isPartial = passedOver > 0;
    return contacts;
}

// Read afresh at each call, with the event's oid as the user's identifier. A null result stands
// for no user, one who is not authenticated, or one without a token.
MaybeText KVQContactSharingHttpClient::accessToken() const {
    const UserPtr user = LFUserManager::sharedInstance().userWithIdentifier(m_eventOid);
    return user && user->isAuthenticated() ? user->accessToken() : std::nullopt;
}

void KVQContactSharingHttpClient::fetchContacts(Job completion) {
    const MaybeText token = accessToken();
    if (!token)
        return;

    struct Fetch {
        ContactLists lists;
        MaybeError error;
        int unansweredCount = 2;
    };
    const auto fetch = std::make_shared<Fetch>();
    // A sign-out or a changed token between request and report drops the result along with the
    // completion, so a caller must not count on the completion to run.
    const auto report = [this, fetch, token, completion] {
        if (token != accessToken())
            return;
        m_delegate.didReturnContacts(fetch->lists, fetch->error);
        if (completion)
            completion();
    };
    const auto into = [&](Contact::List &list, bool &isPartial) {
        // The two references point into *fetch, so the lambda must also hold the shared pointer to
        // it, or they would dangle once fetchContacts returns.
        return [this, fetch, report, &list, &isPartial](const Contact::List &contacts, bool partial,
                                                        const MaybeError &error) {
            list = contacts;
            isPartial = partial;
            if (error)
                fetch->error = error;
            // Goes from 2 to 1 to 0 in whichever order the replies come. A failed list must be
            // counted too, or the report would never be made. One error is kept: if both lists
            // fail, the later replaces the earlier.
            if (--fetch->unansweredCount == 0)
                m_queue->async(m_lifetime, report);
        };
    };
    fetchContactWithPath(u"list_received/all"_s, u"get received contacts"_s, *token,
                         into(fetch->lists.received, fetch->lists.isReceivedPartial));
    fetchContactWithPath(u"list_shared"_s, u"get shared contacts"_s, *token,
                         into(fetch->lists.shared, fetch->lists.isSharedPartial));
}

void KVQContactSharingHttpClient::fetchContactWithPath(const QString &path, const QString &profilerSection,
                                                       const QString &token, ListCompletion completion) {
    KVQProfiler_BeginProfileSection(profilerSection);
    get(path, Value::Object{{kUserAccessTokenKey, token}},
        guarded(m_lifetime, [this, profilerSection, completion](const HttpReply &reply) {
            if (reply.error) {
                KVQProfiler_AbortProfileSection(profilerSection);
                notifications().post(kKVQContactShareSync, {{kContactShareSuccessKey, false}}, this);
                // Still completes, so that the other list gets reported; the error tells this
                // empty list from one that is truly empty.
                return completion({}, false, reply.error);
            }
            // Only a list says who the contacts are: anything else, {} among it or a list inside the list, would read
            // as none and remove them.
            const auto isList = [](const Value &element) { return element.isArray(); };
            // An empty array passes, as a true answer of no contacts; null, {} and [[]] do not.
            if (!reply.object.isArray() || std::ranges::any_of(reply.object.toArray(), isList)) {
                KVQProfiler_AbortProfileSection(profilerSection);
                logError("The contacts came as no list");
                notifications().post(kKVQContactShareSync, {{kContactShareSuccessKey, false}}, this);
                return completion({}, false, urlError(kUrlErrorCannotDecodeContentData));
            }
            KVQProfiler_EndProfileSection(profilerSection);
            bool isPartial = false;
            const Contact::List contacts = parseContactObjectsFromArray(reply.object, &isPartial);
            completion(contacts, isPartial, {});
        }));
}

// The one action that reads its reply: the delegate is handed a contact with its new status, where
// the others pass on the oid that was asked for.
void KVQContactSharingHttpClient::acceptRequestForContactOid(const QString &contactOid) {
    sendAction(ContactShareAction::Accept, u"PUT"_s, u"accept"_s, contactOid,
               [this, contactOid](const Value &reply) { handleAcceptReply(contactOid, reply); });
}

void KVQContactSharingHttpClient::ignoreRequestForContactOid(const QString &contactOid) {
    sendAction(ContactShareAction::Ignore, u"PUT"_s, u"ignore"_s, contactOid,
               [this, contactOid](const Value &) { m_delegate.didIgnoreRequestFor(contactOid); });
}

void KVQContactSharingHttpClient::shareWith(const QString &contactOid) {
    sendAction(ContactShareAction::Share, u"POST"_s, u"share_contact"_s, contactOid,
               [this, contactOid](const Value &) { m_delegate.didShareWith(contactOid); });
}

void KVQContactSharingHttpClient::undoShareWith(const QString &contactOid) {
    sendAction(ContactShareAction::UndoShare, u"DELETE"_s, u"unshare_contact"_s, contactOid,
               [this, contactOid](const Value &) { m_delegate.didUndoShareWith(contactOid); });
}

// Common path of the four actions. It turns a failed request into a ContactShareOutcome itself, so
// success runs just for a reply without an error, while the token is still the one that was sent.
void KVQContactSharingHttpClient::sendAction(ContactShareAction action, const QString &method, const QString &verb,
                                             const QString &contactOid,
                                             std::function<void(const Value &reply)> success) {
    const MaybeText token = accessToken();
    if (!token)
        return;
    // An oid that makes no path, such as that of an attendee listed without a contact, cannot be asked for: the
    // screen that asked is told, rather than left waiting for an answer that never comes.
    const MaybeText component = KVQWebServiceClientHelper::encodedPathComponent(contactOid);
    if (!component) {
        ContactShareOutcome{action, contactOid, KVQErrorType::Other}.post();
        return;
    }
    const auto completion = [this, action, contactOid, token, success](const HttpReply &reply) {
        if (reply.error)
            ContactShareOutcome{action, contactOid, kvqErrorType(*reply.error)}.post();
        else if (token == accessToken())
            success(reply.object);
    };
    // For the oid 42 and the verb accept this is a PUT to accept/42, below the event's contacts
    // URL.
    enqueue(operationWithRequest(request(method, verb + u'/' + *component, Value::Object{{kUserAccessTokenKey, token}}),
                                 guarded(m_lifetime, completion)));
}

void KVQContactSharingHttpClient::handleAcceptReply(const QString &contactOid, const Value &reply) {
    const Contact::Ptr accepted = contactFromElement(reply);
    // Without the contact or its status nothing says that the request was accepted: the row stays as it was, and the
    // user is told. A status that the reader does not know still reads as pending.
    if (!accepted || !lf_hasText(reply["contact"]["status"].asText())) {
        logError("The accepted contact came without its oid or its status");
        ContactShareOutcome{ContactShareAction::Accept, contactOid,
                            kvqErrorType(urlError(kUrlErrorCannotDecodeContentData))}
            .post();
        return;
    }
    // Looked up by the oid in the reply. A stored row is preferred, so that its other fields stay
    // as the database has them. Without one the reply's own contact goes to the delegate, and
    // setting its status below changes nothing.
    const Contact::Ptr stored = Contact::findInDatabaseQueue(
        LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(m_eventOid).queue,
        accepted->oid);
    const Contact::Ptr contact = stored ? stored : accepted;
    contact->status = accepted->status;
    contact->sharedOrReceived = kContactReceived;
    m_delegate.didAcceptRequestFor(contact);
}

} // namespace qh

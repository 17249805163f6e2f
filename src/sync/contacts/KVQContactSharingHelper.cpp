/*
 * Brings the stored contacts in line with what the contact service answered and tells the screens
 * how it went. The handlers for single actions write or delete one stored contact, or start a
 * refresh, and then post a ContactShareOutcome. didReturnContacts() takes the two fetched lists,
 * culls stored contacts that neither holds, saves the rest and posts the sync notice. The writes
 * made here hold m_writeMutex, which is released before the notice goes out.
 */
#include "sync/contacts/KVQContactSharingHelper.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "platform/NotificationCenter.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

constexpr qsizetype kContactsPerTransaction = 10;

QString userOid() {
    const UserPtr user = User::eventUser();
    return user ? lf_coalesceString(user->oid()) : QString();
}

/// Whether the stored contact goes when no list holds it. When just one list is empty, its stored contacts are left
/// alone, and so are those of a list with a share that could not be read, which may stand for any of them; such a list
/// counts as not empty.
bool isCulled(const Contact &stored, const ContactLists &lists) {
    // With received empty, shared holding two contacts and both complete, cullsReceived is false
    // and cullsShared true, so only stored shared contacts may go. With both empty and complete,
    // both flags are true. With received partial and shared empty, both are false and nothing
    // goes.
    const bool hasReceived = !lists.received.isEmpty() || lists.isReceivedPartial;
    const bool hasShared = !lists.shared.isEmpty() || lists.isSharedPartial;
    const bool cullsReceived = !lists.isReceivedPartial && (hasReceived || !hasShared);
    const bool cullsShared = !lists.isSharedPartial && (hasShared || !hasReceived);
    if (cullsReceived && cullsShared)
        return stored.isMemberOfContactsList(ContactsListType::All);
    return (cullsReceived && stored.isMemberOfContactsList(ContactsListType::Received)) ||
           (cullsShared && stored.isMemberOfContactsList(ContactsListType::Shared));
}

bool saveShared(Contact &contact, KVQDatabase &db) {
    contact.sharedOrReceived = kContactShared;
    // A public profile is open to anyone who shares with it; a private one waits for its owner's answer.
    contact.status = contact.isPrivate() ? kContactStatusRequested : kContactStatusAccepted;
    return contact.saveInDatabase(db);
}

bool saveReceived(Contact &contact, KVQDatabase &db) {
    // An ignored contact counts as handled, so it is not written again and does not turn the whole
    // sync into a failure.
    if (contact.isIgnored())
        return true;
    contact.sharedOrReceived = kContactReceived;
    if (!contact.saveInDatabase(db))
        return false;
    // Runs on the same database handle after the contact is saved, so a refused save leaves the
    // attendee untouched.
    Attendee::updateWithContact(contact, db);
    return true;
}

// A write that failed is reported as KVQErrorType::Other, which gives the toast of the action's
// own failure.
void announce(ContactShareAction action, const QString &contactOid, bool wasStored = true) {
    ContactShareOutcome{action, contactOid, wasStored ? std::nullopt : std::optional(KVQErrorType::Other)}.post();
}

} // namespace

// The event's oid is handed to the client once, here, so a helper goes on with the event that was
// selected when it was made.
KVQContactSharingHelper::KVQContactSharingHelper(const KVQDatabaseQueue &databaseQueue)
    : m_databaseQueue(databaseQueue ? databaseQueue : currentAttendeeDatabaseQueue()),
      m_httpClient(*this, lf_coalesceString(Event::selectedEventOid())) {}

// Picks the way to remove a contact by where it came from: a local one is deleted from the store
// at once, a shared one has its share undone, and a received one is ignored. An oid that is not
// stored ends the call without a notice.
void KVQContactSharingHelper::deleteContactWithOid(const QString &contactOid) {
    const Contact::Ptr contact = Contact::findInDatabaseQueue(m_databaseQueue, contactOid);
    if (!contact)
        return;
    if (contact->isLocalContact())
        deleteStoredContact(contactOid, ContactShareAction::Delete);
    else if (contact->sharedOrReceived == kContactShared)
        undoShareWith(contactOid);
    else if (contact->sharedOrReceived == kContactReceived)
        ignoreContactRequest(contactOid);
}

// The contact must be non-null and have an oid, which the notice at the end dereferences.
void KVQContactSharingHelper::didAcceptRequestFor(const Contact::Ptr &contact) {
    KVQMetricsManager::sharedInstance().logMetric(u"event_contact_accepted"_s,
                                                  {{"sharer_oid", contact->oid},
                                                   {"visibility", contact->isPrivate() ? "private" : "public"},
                                                   {"accepter_oid", userOid()}});
    std::unique_lock lock(m_writeMutex);
    const bool wasStored = contact->saveInDatabaseQueue(m_databaseQueue);
    lock.unlock();
    announce(ContactShareAction::Accept, *contact->oid, wasStored);
}

void KVQContactSharingHelper::didIgnoreRequestFor(const QString &contactOid) {
    KVQMetricsManager::sharedInstance().logMetric(u"event_contact_ignored"_s,
                                                  {{"sharer_oid", contactOid}, {"ignorer_oid", userOid()}});
    deleteStoredContact(contactOid, ContactShareAction::Ignore);
}

void KVQContactSharingHelper::didShareWith(const QString &contactOid) {
    KVQMetricsManager::sharedInstance().logCountedMetric(
        u"event_contact_shared"_s, Value::Object{{"contact_oid", contactOid}, {"sharer_oid", userOid()}});
    // No contact is written here, and the share is announced as a success whatever becomes of this
    // refresh.
    updateAllContacts();
    announce(ContactShareAction::Share, contactOid);
}

void KVQContactSharingHelper::didUndoShareWith(const QString &contactOid) {
    deleteStoredContact(contactOid, ContactShareAction::UndoShare);
}

void KVQContactSharingHelper::didReturnContacts(const ContactLists &lists, const MaybeError &error) {
    // An error stops the evaluation before storeContacts(), so a failed fetch neither culls nor
    // overwrites stored contacts.
    const bool success = !error && storeContacts(lists);
    const auto boxed = [](const Contact::List &list) { return Value::Array(list.begin(), list.end()); };
    const Value::Object results{{kContactReceived, boxed(lists.received)}, {kContactShared, boxed(lists.shared)}};
    notifications().post(kKVQContactShareSync, {{kContactShareSuccessKey, success}, {kContactShareResultsKey, results}},
                         this);
}

bool KVQContactSharingHelper::storeContacts(const ContactLists &lists) {
    // A contact that cannot be saved does not stop the batch: the rest are still tried, and
    // savedAll makes the result false in the end.
    const auto store = [this](const Contact::List &contacts, bool (*save)(Contact &, KVQDatabase &)) {
        bool savedAll = true;
        const bool committed = m_databaseQueue.batchItemsInTransaction(
            contacts, kContactsPerTransaction,
            [&](KVQDatabase &db, bool &, const Contact::Ptr &contact) { savedAll &= save(*contact, db); });
        return committed && savedAll;
    };
    // Held over the cull and both saves, so that no other write under this mutex comes between
    // them.
    const std::scoped_lock lock(m_writeMutex);
    cullPersistedContactsWith(lists);
    // Kept in a variable so that the received list is saved even when the shared one failed.
    const bool storedShared = store(lists.shared, saveShared);
    return store(lists.received, saveReceived) && storedShared;
}

void KVQContactSharingHelper::cullPersistedContactsWith(const ContactLists &lists) {
    // Both lists together, so a contact stored as shared that now comes only as received is kept
    // and then updated by the save.
    const Contact::List listed = lists.received + lists.shared;
    m_databaseQueue.inTransaction([&](KVQDatabase &db, bool &) {
        for (const Contact::Ptr &stored : Contact::allObjectsInDatabase(db)) {
            if (!stored->isLocalContact() && isCulled(*stored, lists) &&
                std::ranges::none_of(listed, [&](const Contact::Ptr &contact) { return stored->isEqual(*contact); }))
                stored->deleteInDatabase(db);
        }
    });
}

// Serves deleting, undoing and ignoring alike; the action only decides which outcome is announced.
void KVQContactSharingHelper::deleteStoredContact(const QString &contactOid, ContactShareAction action) {
    std::unique_lock lock(m_writeMutex);
    const bool wasDeleted = Contact::deleteFromDatabaseQueue(m_databaseQueue, contactOid);
    lock.unlock();
    announce(action, contactOid, wasDeleted);
}

} // namespace qh

#pragma once

#include "model/people/KVQHasPublicAttributes.h"

namespace qh {

class Attendee;

inline const QString kContactStatusAccepted = u"accepted"_s;
/// Somebody's request waits for the user's answer.
inline const QString kContactStatusPending = u"pending"_s;
/// The user's request waits for the other side.
inline const QString kContactStatusRequested = u"requested"_s;
inline const QString kContactStatusIgnored = u"ignored"_s;

inline const QString kContactShared = u"shared"_s;
inline const QString kContactReceived = u"received"_s;
inline const QString kContactSourceScan = u"scan"_s;

enum class ContactsListType { All = 1, Received, Shared };

/// Somebody with whom the user exchanged details, or whose badge the user scanned. Lives in the attendee database.
class Contact : public Entity<Contact, KVQHasPublicAttributes> {
public:
    static const EntityClass &entityClass();

    static List contactsInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &status);
    static List pendingContactsInDatabaseQueue(const KVQDatabaseQueue &queue);
    static List acceptedContactsInDatabaseQueue(const KVQDatabaseQueue &queue);
    static List requestedContactsInDatabaseQueue(const KVQDatabaseQueue &queue);
    static qsizetype countInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &status);
    static qsizetype numberOfPendingInDatabaseQueue(const KVQDatabaseQueue &queue);
    static qsizetype numberOfAcceptedInDatabaseQueue(const KVQDatabaseQueue &queue);
    static qsizetype numberOfRequestedInDatabaseQueue(const KVQDatabaseQueue &queue);

    /// An unsaved local contact; null when the text is no MECARD.
    static Ptr fromMeCard(const QString &scannedText);

    MaybeText status;
    /// Who began the exchange: `kContactShared` for the user, `kContactReceived` for the other side.
    MaybeText sharedOrReceived;
    MaybeText notificationState;
    MaybeText source;

    bool isLocalContact() const { return source == kContactSourceScan; }
    bool isAcceptedStatus() const { return status == kContactStatusAccepted; }
    bool isPendingStatus() const { return status == kContactStatusPending; }
    bool isRequestedStatus() const { return status == kContactStatusRequested; }
    bool isIgnored() const { return status == kContactStatusIgnored; }
    bool isMemberOfContactsList(ContactsListType list) const;
    /// Whether it may go to the address book.
    bool canExport() const;

    QString derivedDisplayName() const { return displayName(); }
    bool hasValidDisplayName() const;

    /// The selected event's earlier scan of the same name and e-mail address, if any.
    Ptr duplicateContactForNewMeCard() const;
    /// The same person's directory entry.
    std::shared_ptr<Attendee> attendeeInDatabaseQueue(const KVQDatabaseQueue &queue) const;

    /// A contact whose status has changed counts as another one.
    bool isEqual(const LFEntity &other) const override;
    QString remoteEntityName() const override { return u"contact"_s; }
    QString description() const override;

    Value lf_JSONObject() const override;
    void lf_updateWithJSONObject(const Value &json) override;
};

} // namespace qh

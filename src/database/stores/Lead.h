#pragma once

#include "database/stores/ObjectStore.h"

#include <QDateTime>

namespace qh {

/// An attendee's badge as an exhibitor scanned it, kept until the exhibitor's lead service has it, and after.
/// A lead waits for its upload exactly while it has no `uploadedAt`. Leads are never deleted.
class Lead : public Entity<Lead, StoredObject> {
public:
    static const EntityClass &entityClass();
    static ObjectStore &store();

    /// Unsorted; none when the store cannot be read.
    static List fetchItemsWaitingUploadInManagedObjectContext(ObjectStore &context);
    /// `uploadedAt` equal to the value; null selects the waiting leads.
    static Criteria predicateForUpdloadedAt(const Value &value) { return {{u"uploadedAt"_s, value}}; }
    static Criteria predicateForSubmitUrl(const MaybeText &value) { return {{u"submitUrl"_s, Value(value)}}; }

    /// The upload body: {"lead": {"raw_data", "oid", "scanned_at"}}, each missing value as the empty string.
    Value dictionaryForJson() const;
    /// Takes what the lead service made of the lead. The badge's text and the oid stay unless the reply has others.
    void updateWithJsonDictionary(const Value &reply);

    MaybeText oid;
    MaybeText rawData;
    std::optional<QDateTime> scannedAt;
    MaybeText submitUrl;
    std::optional<QDateTime> uploadedAt;
    MaybeText sheetOid;
    MaybeText uri;
    MaybeText firstName;
    MaybeText lastName;
    MaybeText company;
    MaybeText email;
    /// Why the lead service refused the last upload, until one succeeds; absent when it never did.
    MaybeText refusal;
};

inline const QString kLeadScannedAtAttribute = u"scannedAt"_s;

} // namespace qh

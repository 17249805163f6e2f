#pragma once

#include "model/people/KVQHasPublicAttributes.h"

namespace qh {

class Contact;
class KVQAttendeeListResult;

enum class AttendeeSortType { FirstName, LastName, State, Company };

/// Port: the attendee directory's grouped list.
struct AttendeeListSource {
    virtual ~AttendeeListSource() = default;
    virtual std::shared_ptr<KVQAttendeeListResult> attendeeList(const MaybeText & /*searchTerm*/, AttendeeSortType) {
        return nullptr;
    }
};

/// One person of the event's attendee directory. Lives in the attendee database.
class Attendee : public Entity<Attendee, KVQHasPublicAttributes>,
                 public LFEntityHTMLDescribable,
                 public LFSocialSharable {
public:
    static const EntityClass &entityClass();

    static Ptr findByIdent(KVQDatabase &db, const MaybeText &ident);
    static Ptr findByIdent(const KVQDatabaseQueue &queue, const MaybeText &ident);
    static Ptr findByMessagingId(KVQDatabase &db, const MaybeText &messagingId);
    static Ptr findByMessagingId(const KVQDatabaseQueue &queue, const MaybeText &messagingId);
    static Ptr findByContactId(KVQDatabase &db, const MaybeText &contactId);
    static Ptr findByContactId(const KVQDatabaseQueue &queue, const MaybeText &contactId);
    /// Those of the selected event that exist, in the order asked for.
    static List attendesWithOids(const QStringList &oids);

    /// How the event wants its attendees sorted.
    static AttendeeSortType currentSortType();
    static std::shared_ptr<KVQAttendeeListResult> fetchAttendeeListWithFilter(const MaybeText &searchTerm);

    /// Applies a directory entry only if its generation is newer, and answers whether it did.
    static bool tryUpdateAttendee(Attendee &attendee, const Value &entry);
    /// The greatest generation that an entry is taken with: past 2 to the power of 53 a JSON number no longer holds
    /// every whole value, and no real directory counts so far.
    static constexpr qint64 kLastGeneration = qint64(1) << 53;
    /// A directory entry's generation, 0 when it gives none; nothing when it is past `kLastGeneration`, for such an
    /// entry, stored, would hold back every later one.
    static std::optional<qint64> generationOf(const Value &entry);

    /// From attendee property to the contact property that an exchange copies onto it.
    static QMap<QString, QString> contactMapping();
    /// Copies what the contact shared onto the stored attendee that it stands for.
    static bool updateWithContact(const Contact &contact, KVQDatabase &db);
    static bool updateWithContact(const Contact &contact, const KVQDatabaseQueue &queue);

    /// The person's identifier in the directory service.
    MaybeText ident;
    std::optional<bool> visibleOnAttendeeList;
    std::optional<bool> isConfirmed;
    MaybeText sortKey;
    /// The entry's revision; higher is newer.
    std::optional<qint64> generation;
    /// The oid of the contact that stands for this person.
    MaybeText contactId;
    MaybeText messagingId;
    /// Not stored: the directory has dropped this person.
    bool removed = false;

    /// Saves the attendee, or deletes a removed one.
    bool updateDatabase(KVQDatabase &db, MaybeError *error = nullptr);
    /// Copies what the contact shared, in memory only.
    void mergeContact(const Contact &contact);

    MaybeText socialSharingId() const { return messagingId; }
    bool isEqualToUser(const User *user) const override;
    MaybeText htmlDescription() const override { return bio; }
    bool hasSocialShareLinks() const override { return hasSocialProfile(); }
    QString remoteEntityName() const override { return u"attendee"_s; }
    QString description() const override;

    Value lf_JSONObject() const override;
    /// Takes a directory entry.
    void lf_updateWithJSONObject(const Value &json) override;
};

} // namespace qh

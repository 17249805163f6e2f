#pragma once

#include "lists/table_list/KVQTableItem.h"

namespace qh {

class KVQHasPublicAttributes;

/// The row of one person in the lists of contacts and attendees.
class KVQContactsListItem : public KVQTableItem {
public:
    /// What every item of one list reads alike, so that a long list reads it once.
    struct Context {
        /// The selected event's: the status of each of its contacts, by oid, and how it writes names.
        static Context current();

        QHash<QString, QString> contactStatuses;
        bool displayLastNameFirst = false;
        bool showsSuffix = false;
    };

    /// From a row of the attendee database, by column name.
    explicit KVQContactsListItem(const Value::Object &attributes, const Context &context = Context::current());
    /// From an attendee or a contact record.
    explicit KVQContactsListItem(const KVQHasPublicAttributes &person, const Context &context = Context::current());

    MaybeText oid;
    MaybeText firstName;
    MaybeText lastName;
    MaybeText suffix;
    MaybeText organization;
    MaybeText email;
    MaybeText jobTitle;
    MaybeText avatarUrl;
    bool displayLastNameFirst = false;
    /// The status of the contact of the same oid; none when there is no such contact.
    MaybeText status;

    bool isRequestedStatus() const;
    bool isPendingStatus() const;
    bool isAcceptedStatus() const;

    virtual QString tablename() const;
    QString displayName() const;
    QString description() const;

private:
    bool m_showsSuffix = false;
};

} // namespace qh

/*
 * Gathers what a contacts list shows of a person, either from a row of query columns or from a
 * model object. The display settings and the known contact statuses come from a context that is
 * read once and shared by the items of a list. Each item copies what it needs from it, so a later
 * change of settings or statuses reaches only items made with a new context.
 */
#include "lists/people/KVQContactsListItem.h"

#include "database/DatabaseContexts.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/KVQNameFormatter.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/Contact.h"

namespace qh {

KVQContactsListItem::Context KVQContactsListItem::Context::current() {
    Context context;
    // Any other setting, or none, puts the first name first.
    context.displayLastNameFirst = KVQSettingsHelper::settingValueForName(u"attendeeDisplay"_s) == u"lnfn"_s;
    context.showsSuffix = KVQFeatureFlags::profileSuffixEnabled();
    if (const KVQDatabaseQueue queue = currentAttendeeDatabaseQueue()) {
        // Reading the contacts once into a map spares a query for each item. Those without an oid
        // or a status are left out, and without an attendee database the map stays empty.
        for (const Contact::Ptr &contact : Contact::allObjectsInDatabaseQueue(queue)) {
            if (contact->oid && contact->status)
                context.contactStatuses.insert(*contact->oid, *contact->status);
        }
    }
    return context;
}

KVQContactsListItem::KVQContactsListItem(const Value::Object &attributes, const Context &context)
    : oid(attributes.value(u"oid"_s).asText()), firstName(attributes.value(u"first_name"_s).asText()),
      lastName(attributes.value(u"last_name"_s).asText()), suffix(attributes.value(u"suffix"_s).asText()),
      organization(attributes.value(u"organization_name"_s).asText()),
      email(attributes.value(u"display_email"_s).asText()), jobTitle(attributes.value(u"job_title"_s).asText()),
      avatarUrl(attributes.value(u"avatar_url"_s).asText()), displayLastNameFirst(context.displayLastNameFirst),
      m_showsSuffix(context.showsSuffix) {
    // The lookup gives an empty text for an oid that is not among the contacts. The check below
    // turns that into no status, so that a stranger and a contact with an empty status look the
    // same.
    if (oid)
        status = context.contactStatuses.value(*oid);
    if (status && status->isEmpty())
        status.reset();
}

KVQContactsListItem::KVQContactsListItem(const KVQHasPublicAttributes &person, const Context &context)
    : oid(person.oid), firstName(person.firstName), lastName(person.lastName), suffix(person.suffix),
      organization(person.organizationName), email(person.displayEmail), jobTitle(person.jobTitle),
      avatarUrl(person.avatarUrl), displayLastNameFirst(context.displayLastNameFirst),
      m_showsSuffix(context.showsSuffix) {
    // A contact brings its own status, which counts even when it is unset. For other people the
    // context is asked, and an oid it does not know leaves the status unset.
    if (const auto *contact = dynamic_cast<const Contact *>(&person))
        status = contact->status;
    else if (oid && context.contactStatuses.contains(*oid))
        status = context.contactStatuses.value(*oid);
}

bool KVQContactsListItem::isRequestedStatus() const {
    // An unset status equals none of the constants, so this and the two checks below are all false
    // for a person who is not a contact.
    return status == kContactStatusRequested;
}

bool KVQContactsListItem::isPendingStatus() const {
    return status == kContactStatusPending;
}

bool KVQContactsListItem::isAcceptedStatus() const {
    return status == kContactStatusAccepted;
}

// Items made from other kinds of people report the contacts' table as well.
QString KVQContactsListItem::tablename() const {
    return Contact::tableName();
}

QString KVQContactsListItem::displayName() const {
    // The suffix follows a comma only when the last name comes second. For Ana Ruiz with the
    // suffix PhD the four formats give "Ruiz, Ana PhD", "Ruiz, Ana", "Ana Ruiz, PhD" and "Ana
    // Ruiz".
    const QString format = displayLastNameFirst ? (m_showsSuffix ? u"LL, FF S"_s : u"LL, FF"_s)
                                                : (m_showsSuffix ? u"FF LL, S"_s : u"FF LL"_s);
    return KVQNameFormatter(format).name(firstName, lastName, suffix);
}

QString KVQContactsListItem::description() const {
    return u"KVQContactsListItem - "_s + displayName();
}

} // namespace qh

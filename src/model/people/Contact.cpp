#include "model/people/Contact.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/KVQMeCardParser.h"
#include "foundation/strings/Strings.h"
#include "model/people/Attendee.h"
#include "model/users/User.h"
#include "platform/Format.h"

namespace qh {

const EntityClass &Contact::entityClass() {
    using namespace mapping;
    static const PropertyTransforms columns{
        text("status", "status", &Contact::status),
        text("sharedOrReceived", "shared_or_received", &Contact::sharedOrReceived),
        text("notificationState", "notification_state", &Contact::notificationState),
        text("source", "source", &Contact::source),
    };
    static const auto basic = describe<Contact>("contacts", columns);
    static const auto withCustomFields = describe<Contact>("contacts", columns + customFieldTransforms());
    return KVQFeatureFlags::customAttendeeFieldsEnabled() ? withCustomFields : basic;
}

Contact::List Contact::contactsInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &status) {
    return findObjectsInDatabaseQueue(queue, {{"status", status}});
}

Contact::List Contact::pendingContactsInDatabaseQueue(const KVQDatabaseQueue &queue) {
    return contactsInDatabaseQueue(queue, kContactStatusPending);
}

Contact::List Contact::acceptedContactsInDatabaseQueue(const KVQDatabaseQueue &queue) {
    return contactsInDatabaseQueue(queue, kContactStatusAccepted);
}

Contact::List Contact::requestedContactsInDatabaseQueue(const KVQDatabaseQueue &queue) {
    return contactsInDatabaseQueue(queue, kContactStatusRequested);
}

qsizetype Contact::countInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &status) {
    return countOfObjectsInDatabaseQueue(queue, {{"status", status}});
}

qsizetype Contact::numberOfPendingInDatabaseQueue(const KVQDatabaseQueue &queue) {
    return countInDatabaseQueue(queue, kContactStatusPending);
}

qsizetype Contact::numberOfAcceptedInDatabaseQueue(const KVQDatabaseQueue &queue) {
    return countInDatabaseQueue(queue, kContactStatusAccepted);
}

qsizetype Contact::numberOfRequestedInDatabaseQueue(const KVQDatabaseQueue &queue) {
    return countInDatabaseQueue(queue, kContactStatusRequested);
}

Contact::Ptr Contact::fromMeCard(const QString &scannedText) {
    const Value card = KVQMeCardParser::parsedResultAsDictionaryForString(scannedText);
    if (card.isNull())
        return nullptr;

    const auto contact = std::make_shared<Contact>();
    if (const QString name = card["name"].toText(); !name.isEmpty()) {
        const QStringList parts = name.split(u',');
        contact->lastName = parts[0];
        if (parts.size() > 1)
            contact->firstName = parts[1];
    }
    if (const QString address = card["address"].toText(); !address.isEmpty()) {
        QStringList parts = address.split(u',');
        parts.removeIf([](const QString &part) { return !lf_hasVisibleText(part); });
        contact->address = parts.join(u", "_s);
    }
    contact->phoneOther = card["phoneNumber"].asText();
    contact->website = card["website"].asText();
    contact->displayEmail = card["email"].asText();
    contact->organizationName = card["organization"].asText();
    contact->jobTitle = card["title"].asText();
    contact->source = kContactSourceScan;
    contact->status = kContactStatusAccepted;
    contact->oid = KVQOidGenerator::generateOidString();
    return contact;
}

bool Contact::isMemberOfContactsList(ContactsListType list) const {
    switch (list) {
    case ContactsListType::All:
        return true;
    case ContactsListType::Received:
        return sharedOrReceived == kContactReceived;
    case ContactsListType::Shared:
        return sharedOrReceived == kContactShared || sharedOrReceived == kContactSourceScan;
    }
    return false;
}

bool Contact::canExport() const {
    return isLocalContact() || (isAcceptedStatus() && KVQIsAuthenticatedUser());
}

bool Contact::hasValidDisplayName() const {
    return lf_hasVisibleText(displayName());
}

Contact::Ptr Contact::duplicateContactForNewMeCard() const {
    if (!isLocalContact() || isNilOrEmpty(displayEmail))
        return nullptr;
    const List scans = findObjectsInDatabaseQueue(currentAttendeeDatabaseQueue(),
                                                  {{"source", kContactSourceScan}, {"displayEmail", displayEmail}});
    const auto found = std::ranges::find(scans, displayName(), &Contact::displayName);
    return found == scans.end() ? nullptr : *found;
}

Attendee::Ptr Contact::attendeeInDatabaseQueue(const KVQDatabaseQueue &queue) const {
    return isNilOrEmpty(oid) ? nullptr : Attendee::findByContactId(queue, oid);
}

bool Contact::isEqual(const LFEntity &other) const {
    const auto *contact = dynamic_cast<const Contact *>(&other);
    return contact && oid && oid == contact->oid && status == contact->status;
}

QString Contact::description() const {
    return formatText("Contact: %@ %@ %@", displayName(), oid, status);
}

void Contact::lf_updateWithJSONObject(const Value &json) {
    if (!json.isObject())
        return;
    KVQHasPublicAttributes::lf_updateWithJSONObject(json);
    status = json["status"].asText();
    if (!isAcceptedStatus() && !isRequestedStatus() && !isIgnored())
        status = kContactStatusPending;
    readCustomFields(json["public_attributes"]);
}

Value Contact::lf_JSONObject() const {
    Value::Object json = KVQHasPublicAttributes::lf_JSONObject().toObject();
    json["status"] = lf_coalesceString(status);
    json.insert(customFieldsJSON());
    return json;
}

} // namespace qh

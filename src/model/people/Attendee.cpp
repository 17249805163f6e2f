#include "model/people/Attendee.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/strings/Strings.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/Contact.h"
#include "model/users/User.h"
#include "platform/Format.h"
#include "platform/Port.h"

namespace qh {

const EntityClass &Attendee::entityClass() {
    using namespace mapping;
    static const PropertyTransforms columns{
        text("ident", "ident", &Attendee::ident),
        plain("visibleOnAttendeeList", "visible_on_attendee_list", &Attendee::visibleOnAttendeeList),
        plain("isConfirmed", "is_confirmed", &Attendee::isConfirmed),
        text("sortKey", "sort_key", &Attendee::sortKey),
        plain("generation", "generation", &Attendee::generation),
        text("contactId", "contact_id", &Attendee::contactId),
        text("messagingId", "messaging_id", &Attendee::messagingId),
    };
    static const auto basic = describe<Attendee>("attendees", columns);
    static const auto withCustomFields = describe<Attendee>("attendees", columns + customFieldTransforms());
    return KVQFeatureFlags::customAttendeeFieldsEnabled() ? withCustomFields : basic;
}

Attendee::Ptr Attendee::findByIdent(KVQDatabase &db, const MaybeText &ident) {
    return findFirstInDatabase(db, {{"ident", ident}});
}

Attendee::Ptr Attendee::findByIdent(const KVQDatabaseQueue &queue, const MaybeText &ident) {
    return queue.inDatabase([&](KVQDatabase &db) { return findByIdent(db, ident); });
}

Attendee::Ptr Attendee::findByMessagingId(KVQDatabase &db, const MaybeText &messagingId) {
    return findFirstInDatabase(db, {{"messagingId", messagingId}});
}

Attendee::Ptr Attendee::findByMessagingId(const KVQDatabaseQueue &queue, const MaybeText &messagingId) {
    return queue.inDatabase([&](KVQDatabase &db) { return findByMessagingId(db, messagingId); });
}

Attendee::Ptr Attendee::findByContactId(KVQDatabase &db, const MaybeText &contactId) {
    return findFirstInDatabase(db, {{"contactId", contactId}});
}

Attendee::Ptr Attendee::findByContactId(const KVQDatabaseQueue &queue, const MaybeText &contactId) {
    return queue.inDatabase([&](KVQDatabase &db) { return findByContactId(db, contactId); });
}

Attendee::List Attendee::attendesWithOids(const QStringList &oids) {
    return currentAttendeeDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        List attendees;
        for (const QString &oid : oids) {
            if (Ptr attendee = findInDatabase(db, oid))
                attendees.append(std::move(attendee));
        }
        return attendees;
    });
}

AttendeeSortType Attendee::currentSortType() {
    static const QHash<QString, AttendeeSortType> sortTypes{
        {u"lname"_s, AttendeeSortType::LastName},
        {u"state"_s, AttendeeSortType::State},
        {u"company"_s, AttendeeSortType::Company},
    };
    const MaybeText order = KVQSettingsHelper::settingValueForName(u"attendeeOrder"_s);
    return sortTypes.value(order.value_or(QString()), AttendeeSortType::FirstName);
}

std::shared_ptr<KVQAttendeeListResult> Attendee::fetchAttendeeListWithFilter(const MaybeText &searchTerm) {
    return port<AttendeeListSource>().attendeeList(searchTerm, currentSortType());
}

bool Attendee::tryUpdateAttendee(Attendee &attendee, const Value &entry) {
    const std::optional<qint64> generation = generationOf(entry);
    if (!entry.isObject() || !generation || *generation <= attendee.generation.value_or(0))
        return false;
    attendee.lf_updateWithJSONObject(entry);
    return true;
}

std::optional<qint64> Attendee::generationOf(const Value &entry) {
    const Value number = lf_numberWithKey(entry, "generation");
    if (!number.isNumber())
        return 0;
    return outside::integer<qint64>(number, std::numeric_limits<qint64>::min(), kLastGeneration);
}

QMap<QString, QString> Attendee::contactMapping() {
    QStringList shared{
        "bio",         "organizationName", "jobTitle", "phoneWork", "phoneMobile", "website", "website2", "twitterUrl",
        "facebookUrl", "linkedinUrl",      "address",  "address2",  "city",        "state",   "country",  "zipcode"};
    if (KVQFeatureFlags::customAttendeeFieldsEnabled())
        shared << "customFieldsJSONString"
               << "customFieldSearchData";

    QMap<QString, QString> mapping{{"accountEmail", "displayEmail"}};
    for (const QString &property : shared)
        mapping[property] = property;
    return mapping;
}

bool Attendee::updateWithContact(const Contact &contact, KVQDatabase &db) {
    const QMap<QString, QString> mapping = contactMapping();
    Value::Object values;
    for (const auto &[attendeeProperty, contactProperty] : mapping.asKeyValueRange()) {
        values[entityClass().transformForProperty(attendeeProperty)->fieldName()] =
            Contact::entityClass().transformForProperty(contactProperty)->fieldValue(contact);
    }
    // Attendees without a contact hold "", which a contact without an oid must not match.
    const QString sql = u"UPDATE attendees SET %1 WHERE contact_id = :contactOid AND contact_id <> ''"_s.arg(
        lf_parameterBindings(values));
    values["contactOid"] = contact.oid;
    return db.executeUpdate(sql, values);
}

bool Attendee::updateWithContact(const Contact &contact, const KVQDatabaseQueue &queue) {
    return queue.inDatabase([&](KVQDatabase &db) { return updateWithContact(contact, db); });
}

void Attendee::mergeContact(const Contact &contact) {
    const QMap<QString, QString> mapping = contactMapping();
    for (const auto &[attendeeProperty, contactProperty] : mapping.asKeyValueRange())
        setValueForKey(attendeeProperty, contact.valueForKey(contactProperty));
}

bool Attendee::updateDatabase(KVQDatabase &db, MaybeError *error) {
    return removed ? deleteInDatabase(db, error) : saveInDatabase(db, error);
}

bool Attendee::isEqualToUser(const User *user) const {
    return KVQHasPublicAttributes::isEqualToUser(user) || (user && !isNilOrEmpty(ident) && user->ident() == ident);
}

QString Attendee::description() const {
    return LFEntity::description() +
           formatText(" - %@, %@, %@ : oid = %@, ident = %@", lastName, firstName, suffix, oid, ident);
}

void Attendee::lf_updateWithJSONObject(const Value &json) {
    if (!json.isObject())
        return;
    const DateFormatter &timestamps = KVQDateFormatterManager::dateFormatterFromStyle(KVQDateStyle::Iso8601);
    ident = lf_stringWithKey(json, "ident");
    oid = lf_stringWithKey(json, "oid");
    contactId = lf_stringWithKey(json, "contact_id");
    messagingId = lf_stringWithKey(json, "messaging_id");
    updatedAt = lf_dateWithKey(json, "updated_at", timestamps);
    createdAt = lf_dateWithKey(json, "created_at", timestamps);
    isPublic = lf_boolWithKey(json, "is_public");
    messagingActivated = lf_boolWithKey(json, "messaging_activated");
    generation = generationOf(json).value_or(0);
    sortKey = lf_stringWithKey(json, "sort_key");
    visibleOnAttendeeList = lf_boolWithKey(json, "visible");
    isConfirmed = lf_boolWithKey(json, "is_confirmed");
    removed = json["removed"].toBool();
    readCustomFields(json["profile"]);
    updateWithPublicAttributes(json["profile"]);
    fillInCompanyAndTitle(json);
}

Value Attendee::lf_JSONObject() const {
    Value::Object profile = profileJSON();
    profile.insert(customFieldsJSON());
    profile.insert({
        {"email", lf_coalesceString(accountEmail)},
        {"job_title", lf_coalesceString(jobTitle)},
        {"organization_name", lf_coalesceString(organizationName)},
    });

    Value::Object json = recordJSON();
    json.insert({
        {"ident", lf_coalesceString(ident)},
        {"contact_id", lf_coalesceString(contactId)},
        {"messaging_id", lf_coalesceString(messagingId)},
        {"created_at", KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::Database, createdAt)},
        {"generation", QString::number(generation.value_or(0))},
        {"sort_key", lf_coalesceString(sortKey)},
        {"profile", profile},
    });
    if (visibleOnAttendeeList)
        json["visible"] = *visibleOnAttendeeList;
    if (isConfirmed)
        json["is_confirmed"] = *isConfirmed;
    return json;
}

} // namespace qh

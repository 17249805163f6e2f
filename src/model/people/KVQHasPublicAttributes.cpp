/*
 * Moves a person's published profile between the service's JSON, the members and the database
 * columns. Reading takes the top level first, then the nested public attributes, and last fills
 * gaps in company and title from the top level. Writing builds the record and the profile as
 * separate objects and nests the second in the first. Tables of keys and members drive both
 * directions, so an entry added there is read and written alike. Custom fields have helpers of
 * their own, which the general read and write do not call.
 */
#include "model/people/KVQHasPublicAttributes.h"

#include "foundation/Json.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/KVQNameFormatter.h"
#include "foundation/strings/Strings.h"
#include "model/users/User.h"

#include <span>

namespace qh {

namespace {

using Profile = KVQHasPublicAttributes;

// Pairs a JSON key with the member that holds its text. Members inherited from the contact bases
// fit too, since a pointer to a base's member converts to one of the derived class.
struct ProfileKey {
    const char *key;
    MaybeText Profile::*member;
};

/// The attributes that are read and written under the same key. E-mail address, company and title are not.
constexpr ProfileKey kProfileKeys[] = {
    {"first_name", &Profile::firstName},
    {"last_name", &Profile::lastName},
    {"suffix", &Profile::suffix},
    {"display_email", &Profile::displayEmail},
    {"bio", &Profile::bio},
    {"avatar_url", &Profile::avatarUrl},
    {"website", &Profile::website},
    {"website_2", &Profile::website2},
    {"tessel_url", &Profile::tesselUrl},
    {"twitter_url", &Profile::twitterUrl},
    {"facebook_url", &Profile::facebookUrl},
    {"linkedin_url", &Profile::linkedinUrl},
    {"phone_mobile", &Profile::phoneMobile},
    {"phone_work", &Profile::phoneWork},
    {"phone_other", &Profile::phoneOther},
    {"phone_other_type", &Profile::phoneOtherType},
};

constexpr ProfileKey kAddressKeys[] = {
    {"address", &Profile::address}, {"address_2", &Profile::address2}, {"city", &Profile::city},
    {"state", &Profile::state},     {"country", &Profile::country},    {"zipcode", &Profile::zipcode},
};

// Writes a key for each table entry even when the member is absent, so the object has the same
// keys for every person.
Value::Object textsAsJSON(const Profile &profile, std::span<const ProfileKey> keys) {
    Value::Object json;
    for (const auto &[key, member] : keys)
        json[key] = lf_coalesceString(profile.*member);
    return json;
}

} // namespace

const EntityClass &KVQHasPublicAttributes::entityClass() {
    using namespace mapping;
    // Built once, on the first call, and shared afterwards. The two custom-field columns are not
    // part of it; a class that stores them has to add customFieldTransforms to its own
    // description.
    static const auto description = describe<Profile>(
        "", KVQContactablePerson::propertyTransforms<Profile>() +
                KVQContactableOrganization::propertyTransforms<Profile>() +
                KVQContactableAddress::propertyTransforms<Profile>() +
                KVQContactablePhone::propertyTransforms<Profile>() + KVQContactableUrl::propertyTransforms<Profile>() +
                KVQContactableWebsite::propertyTransforms<Profile>() +
                PropertyTransforms{
                    text("organizationOid", "organization_oid", &Profile::organizationOid),
                    text("bio", "bio", &Profile::bio),
                    text("accountEmail", "account_email", &Profile::accountEmail),
                    text("displayEmail", "display_email", &Profile::displayEmail),
                    text("tesselUrl", "tessel_url", &Profile::tesselUrl),
                    text("avatarUrl", "avatar_url", &Profile::avatarUrl),
                    plain("isPublic", "is_public", &Profile::isPublic),
                    plain("messagingActivated", "messaging_activated", &Profile::messagingActivated),
                });
    return description;
}

PropertyTransforms KVQHasPublicAttributes::customFieldTransforms() {
    using namespace mapping;
    return {
        text("customFieldsJSONString", "custom_fields", &Profile::customFieldsJSONString),
        text("customFieldSearchData", "custom_fields_search_data", &Profile::customFieldSearchData),
    };
}

QString KVQHasPublicAttributes::fullName() const {
    // The suffix is passed in both cases; the flag changes only the pattern.
    return KVQNameFormatter(KVQFeatureFlags::profileSuffixEnabled() ? u"FF LL, S"_s : u"FF LL"_s)
        .name(firstName, lastName, suffix);
}

bool KVQHasPublicAttributes::isEqualToUser(const User *user) const {
    // A record without an oid equals no user, so two missing identifiers never count as a match.
    return user && !isNilOrEmpty(oid) && user->oid() == oid;
}

void KVQHasPublicAttributes::lf_updateWithJSONObject(const Value &json) {
    // An empty object leaves the record as it is. With any other, the four members below are
    // assigned even if their keys are missing, so a partial object does not merge with the old
    // values.
    if (json.toObject().isEmpty())
        return;
    oid = LFStringFromObject(json["oid"]);
    updatedAt = KVQDateHelper::dateFromDbString(json["updated_at"]);
    isPublic = json["is_public"].toBool();
    messagingActivated = json["messaging_activated"].toBool();
    updateWithPublicAttributes(json["public_attributes"]);
    // Has to come after the profile, which assigns company and title itself and would overwrite
    // what is filled in here. If the attributes were empty, the earlier company and title are
    // still set and are kept.
    fillInCompanyAndTitle(json);
}

void KVQHasPublicAttributes::updateWithPublicAttributes(const Value &attributes) {
    if (attributes.toObject().isEmpty())
        return;
    for (const auto &[key, member] : kProfileKeys)
        this->*member = LFStringFromObject(attributes[key]);
    // These three are not in the key table because reading and writing differ. The account address
    // comes in as email and goes out as account_email, while company and title go out at the top
    // level, through recordJSON.
    accountEmail = LFStringFromObject(attributes["email"]);
    organizationName = LFStringFromObject(attributes["organization_name"]);
    jobTitle = LFStringFromObject(attributes["job_title"]);
    // Runs even when the address is missing, so that the members of an old address do not outlive
    // the profile they came with.
    parseAddress(attributes["address"]);
}

void KVQHasPublicAttributes::parseAddress(const Value &json) {
    for (const auto &[key, member] : kAddressKeys)
        this->*member = lf_coalesceString(json[key]);
}

void KVQHasPublicAttributes::readCustomFields(const Value &attributes) {
    // With the flag off, values read earlier stay in the members; they are not cleared.
    if (!KVQFeatureFlags::customAttendeeFieldsEnabled())
        return;
    const Value fields = attributes["custom_fields"];
    // The object is kept as text, the form that KVQCustomFieldsCollection parses later. Anything
    // but an object clears the member.
    customFieldsJSONString = fields.isObject() ? stringWithJsonObject(fields) : std::nullopt;
    customFieldSearchData =
        attributes.isObject() ? MaybeText(lf_stringWithKey(attributes, "custom_fields_search_data")) : std::nullopt;
}

void KVQHasPublicAttributes::fillInCompanyAndTitle(const Value &json) {
    if (!KVQFeatureFlags::hideAttendeeEnabled())
        return;
    // Company and title are checked one by one, so a profile that has a title but no company keeps
    // its title and takes only the company from the top level.
    if (isNilOrEmpty(organizationName))
        organizationName = LFStringFromObject(json["organization_name"]);
    if (isNilOrEmpty(jobTitle))
        jobTitle = LFStringFromObject(json["job_title"]);
}

Value KVQHasPublicAttributes::lf_JSONObject() const {
    Value::Object attributes = profileJSON();
    // Added here and not in profileJSON, so another form built on profileJSON does not carry the
    // account address.
    attributes["account_email"] = lf_coalesceString(accountEmail);
    Value::Object json = recordJSON();
    json["public_attributes"] = attributes;
    return json;
}

Value::Object KVQHasPublicAttributes::recordJSON() const {
    Value::Object json{
        {"oid", lf_coalesceString(oid)},
        {"updated_at", KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::Database, updatedAt)},
        {"organization_name", lf_coalesceString(organizationName)},
        {"job_title", lf_coalesceString(jobTitle)},
    };
    // An unset flag is left out, not written as false, which keeps unknown and false apart in the
    // output.
    if (isPublic)
        json["is_public"] = *isPublic;
    if (messagingActivated)
        json["messaging_activated"] = *messagingActivated;
    return json;
}

Value::Object KVQHasPublicAttributes::profileJSON() const {
    Value::Object json = textsAsJSON(*this, kProfileKeys);
    // The address is nested under its own key, the shape that updateWithPublicAttributes hands to
    // parseAddress.
    json["address"] = textsAsJSON(*this, kAddressKeys);
    return json;
}

Value::Object KVQHasPublicAttributes::customFieldsJSON() const {
    // With the flag off the object is empty, so a form that merges it gains no keys.
    if (!KVQFeatureFlags::customAttendeeFieldsEnabled())
        return {};
    return {{"custom_fields", lf_coalesceString(customFieldsJSONString)},
            {"custom_fields_search_data", lf_coalesceString(customFieldSearchData)}};
}

} // namespace qh

/*
 * Maps exhibitors and sponsors to the organizations table and answers what lists, pages and
 * surveys ask about them. Lists work on raw result rows without building an object, while the
 * location name may need a second record from the current event's database.
 */
#include "model/people/Organization.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "model/places/Location.h"

namespace qh {

const EntityClass &Organization::entityClass() {
    using namespace mapping;
    // The first custom value is mapped as it is, and the other four go through databaseDate
    // because they may hold dates.
    static const auto description = describe<Organization>(
        "organizations",
        KVQContactableOrganization::propertyTransforms<Organization>() + contactTransforms<Organization>() +
            PropertyTransforms{
                text("locationOid", "location_oid", &Organization::locationOid),
                plain("isSponsor", "is_sponsor", &Organization::isSponsor),
                text("orgDescription", "org_description", &Organization::orgDescription),
                plain("locationName", "location_name", &Organization::locationName),
                plain("leadRetrievalSurveyOid", "lead_retrieval_survey_oid", &Organization::leadRetrievalSurveyOid),
                plain("customOne", "custom_one", &Organization::customOne),
                databaseDate("customTwo", "custom_two", &Organization::customTwo),
                databaseDate("customThree", "custom_three", &Organization::customThree),
                databaseDate("customFour", "custom_four", &Organization::customFour),
                databaseDate("customFive", "custom_five", &Organization::customFive),
                plain("source", "source", &Organization::source),
                text("sponsorshipLevelOid", "sponsorship_level_oid", &Organization::sponsorshipLevelOid),
            },
        {.singularJSONName = "organization"});
    return description;
}

bool Organization::highlightInListUsingValues(const Value::Object &row) {
    // Reads the raw row, so the list's query has to select is_sponsor; extraListQueryColumns names
    // it for that purpose.
    return row.value(u"is_sponsor"_s).toBool();
}

MaybeText Organization::displayableLocationName() const {
    // The record's own location name counts only when no location is linked. Once there is an oid,
    // a location that is not found or has no name gives an absent result, without falling back to
    // locationName. Each such call makes a lookup, which adds up when done for every row of a
    // list.
    if (isNilOrEmpty(locationOid))
        return locationName;
    const Location::Ptr location = Location::findInDatabaseQueue(currentEventDatabaseQueue(), locationOid);
    return location ? location->name : std::nullopt;
}

Value::Object Organization::surveyMetadata() const {
    return makeSurveyMetadata(oid, organizationName, entityClass().name());
}

} // namespace qh

/*
 * Maps listed people to their table and works out the name, company and title line that pages
 * show. Relations are declared in entityClass under a text key, and the getters fetch them by the
 * same key, so a key must be changed in both places. The derived texts prefer what the organiser
 * entered and fall back to name parts or to the related organization.
 */
#include "model/people/Person.h"

#include "foundation/strings/KVQNameFormatter.h"
#include "foundation/strings/Strings.h"
#include "model/LFRelatedItemFactory.h"
#include "model/content/Asset.h"
#include "model/people/Organization.h"
#include "model/schedule/Activity.h"

namespace qh {

const EntityClass &Person::entityClass() {
    using namespace mapping;
    // The job title is stored in the column title. Its member is inherited, so the cast makes the
    // pointer one of Person, the class that this description is for.
    static const auto description =
        describe<Person>("people",
                         KVQContactablePerson::propertyTransforms<Person>() +
                             KVQContactableOrganization::propertyTransforms<Person>() + contactTransforms<Person>() +
                             PropertyTransforms{
                                 text("jobTitle", "title", static_cast<MaybeText Person::*>(&Person::jobTitle)),
                                 text("organizationOid", "organization_oid", &Person::organizationOid),
                                 plain("bio", "bio", &Person::bio),
                                 plain("displayName", "display_name", &Person::displayName),
                             },
                         {.singularJSONName = "person",
                          .relatedItemInitializers = {
                              {"organization", LFRelatedEntityFactory<Organization>{"organizationOid"}},
                              {"mainAsset", LFRelatedMainAssetFactory()},
                              {"relatedActivities", LFRelatedActivitiesFactory<Person>()},
                          }});
    return description;
}

Activity::List Person::activitiesRelatedToEntityWithOid(const QString &oid, KVQDatabase &db) {
    // The subquery only tests membership, so a session appears once even if the view links the
    // person to it several times. The oid is bound as a parameter and needs no quoting.
    return Activity::findObjectsInDatabase(
        db, u"oid in (select activity_oid from v_activities_people where person_oid = :oid)"_s, {{u"oid"_s, oid}});
}

Organization::Ptr Person::organization() const {
    return relatedItem<Organization>(u"organization"_s);
}

Asset::Ptr Person::mainAsset() const {
    return relatedItem<Asset>(u"mainAsset"_s);
}

Activity::List Person::relatedActivities() const {
    return relatedList<Activity>(u"relatedActivities"_s);
}

QString Person::formattedDisplayName() const {
    // A display name of nothing but spaces counts as missing here, whereas contactDisplayName
    // returns it unchanged.
    return lf_hasVisibleText(displayName) ? *displayName : KVQNameFormatter().name(firstName, lastName, suffix);
}

MaybeText Person::companyString() const {
    // The entered company wins, and the related organization is not asked for at all in that case.
    if (!isNilOrEmpty(organizationName))
        return organizationName;
    const Organization::Ptr employer = organization();
    return employer ? employer->organizationName : std::nullopt;
}

MaybeText Person::titleAndCompanyString() const {
    // With the title Engineer, no company entered and a related organization named Acme, the
    // result is "Engineer, Acme".
    return joinTitleAndCompany(jobTitle, companyString());
}

Value::Object Person::surveyMetadata() const {
    // Uses the displayable name, so a person without a display name is still identified by the
    // name's parts.
    return makeSurveyMetadata(oid, displayableName(), entityClass().name());
}

} // namespace qh

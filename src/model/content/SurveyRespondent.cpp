/*
 * Keeps one event's survey credentials in step with an app setting that holds those of all events.
 * The setting is a JSON object from event oid to a string, and that string is itself JSON, so
 * reading and writing go through two layers. updateSurveyRespondentWithAuthDict changes only the
 * object in memory; saveRespondent must follow to store it.
 */
#include "model/content/SurveyRespondent.h"

#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"

namespace qh {

namespace {

const QString kSettingKey = u"surveyAuthJson"_s;

void storeRespondents(const Value::Object &respondents) {
    KVQSettingsHelper::setValue(stringWithJsonObject(respondents), kSettingKey, /*isUserSetting=*/true,
                                SettingsType::App);
}

} // namespace

SurveyRespondent::SurveyRespondent(MaybeText oid) : eventOid(std::move(oid)) {
    if (const UserPtr user = User::eventUser())
        userOid = user->oid();
    // The parameter has been moved from by now, so the member is read.
    if (!eventOid)
        return;
    if (const MaybeText entry = Value(allSurveyRespondents())[*eventOid].asText()) {
        const Value stored = objectFromJSONString(*entry);
        respondentId = outside::id(stored["respondent_id"]);
        surveyToken = outside::id(stored["survey_token"]);
    }
}

std::optional<Value::Object> SurveyRespondent::allSurveyRespondents() {
    return KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(kSettingKey, SettingsType::App);
}

bool SurveyRespondent::updateSurveyRespondentWithAuthDict(const Value &credentials) {
    MaybeText id = outside::id(credentials["respondent_id"]);
    MaybeText token = outside::id(credentials["survey_token"]);
    // Both values are checked before either is assigned, so a half answer cannot mix new and old
    // credentials.
    if (!id || !token)
        return false;
    respondentId = std::move(id);
    surveyToken = std::move(token);
    return true;
}

void SurveyRespondent::saveRespondent() const {
    Value::Object entry{{"user_oid", userOid}, {"respondent_id", respondentId}, {"survey_token", surveyToken}};
    entry.removeIf([](Value::Object::iterator member) { return member->isNull(); });

    // Starts from the stored map, so that the entries of other events survive the write.
    Value::Object respondents = allSurveyRespondents().value_or(Value::Object());
    if (eventOid)
        respondents[*eventOid] = stringWithJsonObject(entry);
    storeRespondents(respondents);
}

void SurveyRespondent::deleteRespondent() const {
    auto respondents = allSurveyRespondents();
    if (!respondents || !eventOid)
        return;
    // Only the stored entry goes; this object's own fields keep their values.
    respondents->remove(*eventOid);
    storeRespondents(*respondents);
}

} // namespace qh

#include "model/content/Survey.h"

#include "foundation/Json.h"
#include "model/content/SurveyRespondent.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/Person.h"
#include "support/database/Oids.h"
#include "support/foundation/FeatureFlags.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using test::oids;

const QDateTime kNoon = test::instant("2016-05-01T12:00:00Z");
const char *const kEveryPerson = R"({"rules": [{"collection": "Person"}]})";

struct Surveys : testing::Test, test::TestEvent {
    Surveys() {
        test::setFeatureFlag("Polling", true);
        speaker.oid = "p";
    }

    /// A survey that opened at noon.
    Survey::Ptr add(const QString &oid, const QString &rules, Value::Object properties = {}) {
        Value::Object all{{"oid", oid}, {"relatedEntities", rules}, {"surveyType", "SIMPLE"}, {"publishedAt", kNoon}};
        all.insert(properties);
        const auto survey = Survey::newObjectWithDictionary(all);
        EXPECT_TRUE(survey->saveInDatabaseQueue(database));
        return survey;
    }

    test::FakeClock clock{kNoon};
    Person speaker;
};

TEST_F(Surveys, RulesChooseEntitiesByClassOidOrTag) {
    test::execute(database, R"(
        insert into tags (oid, name) values ('t1', 'Keynote'), ('t2', 'Panel');
        insert into taggings (oid, tag_oid, entity_table_name, entity_record_oid) values
            ('g1', 't1', 'people', 'p'), ('g2', 't2', 'pages', 'p');)");
    const auto filter = [](const char *filters) {
        return u"{\"rules\": [{\"collection\": \"Person\", \"filter\": [%1]}]}"_s.arg(filters);
    };
    const std::pair<QString, int> cases[] = {
        {kEveryPerson, 1},
        {R"({"rules": [{"collection": "Person"}, {"collection": "Person"}]})", 1},
        {R"({"rules": [{"collection": "Activity"}]})", 0},
        {filter(R"({"byField": {"name": "oid", "matchValue": ["q", "p"]}})"), 1},
        {filter(R"({"byField": {"name": "oid", "matchValue": ["q"]}})"), 0},
        {filter(R"({"byField": {"name": "ident", "matchValue": ["p"]}})"), 0},
        {filter(R"({"byField": {"name": "oid", "matchValue": ["q"]}, "byTagName": {"any": ["Keynote"]}})"), 1},
        {filter(R"({"byTagName": {"any": ["Panel"]}})"), 0},
        {filter(""), 0},
        {filter(R"(7, {"byField": [], "byTagName": {"any": "Keynote"}})"), 0},
        {"{not JSON", 0},
    };
    for (const auto &[rules, count] : cases) {
        add("s", rules);
        EXPECT_EQ(Survey::surveysForEntity(speaker, kSurveyTypeSimple).size(), count) << rules.toStdString();
    }
}

TEST_F(Surveys, OnlyLiveAndEnabledOnesAreOfferedUnlessPollingIsOff) {
    add("unnumbered", kEveryPerson);
    add("closing", kEveryPerson, {{"sequenceNumber", 2}, {"endAt", kNoon}});
    add("open", kEveryPerson, {{"sequenceNumber", 1}, {"endAt", kNoon.addDays(1)}});
    add("closed", kEveryPerson, {{"sequenceNumber", 3}, {"endAt", kNoon.addMSecs(-1)}});
    add("coming", kEveryPerson, {{"sequenceNumber", 4}, {"publishedAt", kNoon.addMSecs(1)}});
    add("draft", kEveryPerson, {{"sequenceNumber", 5}, {"publishedAt", nullptr}});
    add("poll", kEveryPerson, {{"sequenceNumber", 6}, {"surveyType", "POLLING"}});

    EXPECT_EQ(oids(Survey::surveysForEntity(speaker, kSurveyTypeSimple)),
              (QStringList{"open", "closing", "unnumbered"}));
    EXPECT_TRUE(Survey::surveysForEntity(speaker, kSurveyTypePolling).isEmpty());
    event->features = QStringList{"polls"};
    EXPECT_EQ(oids(Survey::surveysForEntity(speaker, kSurveyTypePolling)), QStringList{"poll"});

    test::setFeatureFlag("Polling", false);
    EXPECT_EQ(oids(Survey::surveysForEntity(speaker, kSurveyTypePolling)),
              (QStringList{"open", "closing", "closed", "coming", "draft", "poll", "unnumbered"}));
}

TEST_F(Surveys, AreFoundByTheirExactExternalId) {
    add("none", kEveryPerson);
    Survey::lf_createWithJSONObject(jsonObject(R"({"oid": "s", "tavix_survey_id": "16777217"})"))
        ->saveInDatabaseQueue(database);
    EXPECT_EQ(Survey::allSurveyIds(), QList<qint64>{16777217});
    EXPECT_TRUE(Survey::findBySurveyId(16777217));
    EXPECT_TRUE(Survey::findBySurveyId("16777217"));
    EXPECT_FALSE(Survey::findBySurveyId({}));
}

TEST_F(Surveys, EachEventKeepsItsOwnCredentialsInOneSetting) {
    const auto stored = [] { return KVQSettingsHelper::settingValueForName("surveyAuthJson", SettingsType::App); };
    SurveyRespondent first("one"), second("two");
    first.deleteRespondent();
    EXPECT_EQ(stored(), std::nullopt);

    first.updateSurveyRespondentWithAuthDict(jsonObject(R"({"respondent_id": "r1", "survey_token": "t1"})"));
    first.saveRespondent();
    second.respondentId = "r2";
    second.saveRespondent();
    EXPECT_EQ(SurveyRespondent("one").surveyToken, "t1");

    first.deleteRespondent();
    EXPECT_EQ(stored(), R"({"two":"{\"respondent_id\":\"r2\"}"})");
    second.deleteRespondent();
    EXPECT_EQ(stored(), "{}");
}

} // namespace
} // namespace qh

/*
 * Checks how the polling data is read from the service's JSON, held, and written again for the
 * service, the script or the store. Most tests parse a small literal, build a model from it, and
 * compare either its accessors or the JSON it writes. Much of the weight lies on input that is
 * null, missing, of the wrong type or out of range, because these cases have different results.
 * The last tests cover the stored response times, the URLs and the date texts, which depend on
 * static settings such as the device zone and the base path.
 */
#include "polling/model/TXPResponses.h"
#include "polling/model/TXPSurvey.h"
#include "polling/model/TXPSurveyState.h"
#include "polling/session/TXPDateUtils.h"
#include "polling/sync/TXPURLUtils.h"

#include "platform/Clock.h"
#include "support/platform/FakeClock.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

const char *kUuid = "6f0c1a2b-0000-4000-8000-00000000000a";

// Dereferences the parse result without a check, so pass only literals that are valid JSON.
TXPJson json(const char *text) {
    return *parseJson(text);
}

} // namespace

TEST(TXPSurveyModel, ReadsTheDefinitionAsTheServiceSendsItAndWritesItForTheScript) {
    const TXPSurveyPtr survey = TXPSurvey::initWithValues(json(R"({
        "id": 12, "surveyType": "simple", "questions": null,
        "sections": [{"id": "6F0C1A2B-0000-4000-8000-00000000000A", "label": "About you"}],
        "style": {"questionStyle": {"fontSize": 0}, "responseStyle": null},
        "schedule": {"start": 1458033600}})"));
    EXPECT_EQ(survey->surveyId(), 12);
    EXPECT_EQ(survey->surveyTypeEnum(), 2) << "types are compared as they are written";
    EXPECT_TRUE(survey->questions().empty());
    const TXPJson written = survey->swgJSONValue();
    // The id is read under "id" but written under "_id" for the script. The last check of this
    // test shows the consequence: sections that were written and read again have no id.
    EXPECT_EQ(written["sections"][0], json(R"({"_id": "6F0C1A2B-0000-4000-8000-00000000000A", "label": "About you"})"));
    // A size of 0 that was sent is kept as it is, while the buttonStyle that was not sent gets the
    // default of 18.
    EXPECT_EQ(written["style"]["questionStyle"]["fontSize"], 0);
    EXPECT_FALSE(written["style"].contains("responseStyle")) << "null leaves it out";
    EXPECT_EQ(written["style"]["buttonStyle"]["fontSize"], 18) << "missing builds it with its defaults";
    EXPECT_EQ(written["questions"], TXPJson::array());
    EXPECT_EQ(written["tags"], TXPJson::array());
    EXPECT_EQ(TXPSurvey::initWithValues({{"sections", written["sections"]}})->sections()[0]._id(), std::nullopt);
}

TEST(TXPSurveyModel, AChoiceTakesTheStyleItsNameGivesAndAlwaysHasAValidation) {
    // The four choices cover the four cases: a name with a record class of its own, a name without
    // one, which gets the general class, an explicit null, which gives no style, and a missing
    // style, which is built with defaults.
    const TXPQuestion question(TXPRecord::initWithValues(txp::kQuestion, json(R"({"id": "not a uuid", "choices": [
        {"choiceStyle": {"name": "SLIDING_SCALE", "lowerBound": {"value": 1}}},
        {"choiceStyle": {"name": "STARS"}},
        {"choiceStyle": null},
        {}]})")));
    EXPECT_EQ(question._id(), std::nullopt);
    const std::vector<TXPChoice> choices = question.choices();
    EXPECT_STREQ(choices[0].record().nested("choiceStyle")->recordClass().name, "TXPSlidingScaleChoice");
    EXPECT_EQ(choices[1].choiceStyleName(), "STARS");
    EXPECT_STREQ(choices[1].record().nested("choiceStyle")->recordClass().name, "TXPChoiceStyle");
    EXPECT_EQ(choices[2].record().nested("choiceStyle"), nullptr);
    EXPECT_NE(choices[3].record().nested("choiceStyle"), nullptr);
    EXPECT_NE(choices[3].record().nested("validation"), nullptr);
    EXPECT_EQ(choices[3].validationType(), std::nullopt);
}

TEST(TXPWireModel, DatesUuidsAndNullsTravelAsTheServiceWritesThem) {
    Clock::setDeviceZone(QTimeZone::utc());
    // Zero is a date, the epoch, and must not be taken for a missing value. Numbers count seconds,
    // so 1.25 becomes 1250 ms.
    EXPECT_EQ(dateWithValues(0), QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()));
    EXPECT_EQ(dateWithValues(1.25)->toMSecsSinceEpoch(), 1250);
    EXPECT_EQ(dateWithValues("2016-03-15T09:20:00Z"), std::nullopt);
    // 10:20 at an offset of one hour is 09:20 in UTC. This text with milliseconds and a numeric
    // offset is read, while the one above, without milliseconds and ending in Z, is not.
    EXPECT_EQ(dateText(*dateWithValues("2016-03-15T10:20:00.000+0100")), "2016-03-15T09:20:00.000+0000");

    // Something other than a list under answerChoices becomes an empty list instead of failing the
    // whole answer, and the id is written in upper case.
    const TXPAnswer answer = TXPAnswer::initWithValues(
        json(R"({"questionId": "6f0c1a2b-0000-4000-8000-00000000000a", "answerChoices": {"not": "a list"}})"));
    EXPECT_EQ(answer.swgJSONValue(),
              json(R"({"questionId": "6F0C1A2B-0000-4000-8000-00000000000A", "answerChoices": []})"));
    EXPECT_EQ(TXPAnswerChoice::initWithValues(json(R"({"choiceId": null, "value": null})")).swgJSONValue(),
              TXPJson::object());
    // The context "x" is no uuid, so it is dropped on reading and not written. The null inside
    // metaData is dropped as well, and its neighbour stays.
    TXPAnswerSet set = TXPAnswerSet::initWithValues(json(R"({"context": "x", "metaData": {"a": null, "b": 1}})"));
    EXPECT_EQ(set.context, std::nullopt);
    EXPECT_EQ(set.swgJSONValue(), json(R"({"metaData": {"b": 1}})"));
    EXPECT_EQ(TXPTimeZone::initWithValues("Europe/Copenhagen").swgJSONValue(),
              json(R"({"displayName": "Europe/Copenhagen"})"));
}

// What the service sends beyond any date or count is no date and no wrapped number, and a list keeps only its objects.
TEST(TXPWireModel, OddDatesNumbersAndListElementsAreNoneOrTheNearestHeld) {
    Clock::setDeviceZone(QTimeZone::utc());
    // A signed 64-bit count ends near 9.2e18, so 1.8e19 seconds overflow it even before they are
    // turned into milliseconds.
    for (const char *date :
         {"1e300", "-1e300", "1.8e19", "\"9999-12-31T00:00:00.000Z\"", "\"0001-01-01T00:00:00.000Z\""})
        EXPECT_EQ(dateWithValues(json(date)), std::nullopt) << date;
    EXPECT_EQ(TXPAnswerSet::initWithValues(json(R"({"lastModified": 1e300})")).lastModified, std::nullopt);

    // This is 2^64 - 1, which would wrap to -1. An id has no useful nearest value, so it becomes
    // none, whereas the counts below are held at the limit they pass.
    EXPECT_EQ(TXPSurvey::initWithValues(json(R"({"id": 18446744073709551615})"))->surveyId(), std::nullopt)
        << "an id beyond 64 signed bits wrapped";
    const struct {
        const char *question;
        qint64 minResponses, maxResponses;
    } questions[] = {
        {R"({"minResponses": 1e300, "maxResponses": -1e300})", std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::min()},
        {R"({"minResponses": 18446744073709551615, "maxResponses": -1})", std::numeric_limits<qint64>::max(), -1},
        {R"({"minResponses": true, "maxResponses": "5"})", 0, 0},
    };
    // Numbers out of range go to the nearest end of qint64, -1 passes unchanged, and a boolean or
    // a text counts as 0.
    for (const auto &[text, minimum, maximum] : questions) {
        const TXPQuestion question(TXPRecord::initWithValues(txp::kQuestion, json(text)));
        EXPECT_EQ(question.minResponses(), minimum) << text;
        EXPECT_EQ(question.maxResponses(), maximum) << text;
    }
    const TXPQuestion listed(TXPRecord::initWithValues(
        txp::kQuestion, json(R"({"choices": [null, {"id": "6f0c1a2b-0000-4000-8000-00000000000a"}, 5, "x"]})")));
    ASSERT_EQ(listed.choices().size(), 1u) << "a null in the list became a choice without an id";
    EXPECT_EQ(listed.choices()[0]._id(), QUuid::fromString(QString(kUuid)));

    // A status out of range is not held at a limit like a count, but falls back: to never edited
    // for the upload, and to 1, invalid, for the validation.
    const TXPQuestionResponse stored =
        TXPQuestionResponse::initWithValues(json(R"({"uploadStatus": 1e300, "validationStatus": -1e300})"));
    EXPECT_EQ(stored.uploadStatus, kTXPNeverEdited);
    EXPECT_EQ(stored.validationStatus, 1);
}

TEST(TXPResponseModel, KeepsTheOrderOfChoicesAndMapsToAndFromTheWire) {
    EXPECT_EQ(TXPSurveyResponse{}.swgJSONValue(),
              json(R"({"questionResponses": {}, "currentQuestionId": null, "metadataPosted": false})"));
    // The choices stand in the order C, B, A, so a container sorted by id would show. B is not
    // selected and is not sent although it has a value; C is selected without a value and is sent
    // with an empty text.
    const TXPQuestionResponse stored = TXPQuestionResponse::initWithValues(json(R"({"uploadStatus": 1,
        "choiceResponses": {"6F0C1A2B-0000-4000-8000-00000000000C": {"selected": true},
                            "6f0c1a2b-0000-4000-8000-00000000000b": {"selected": false, "value": "kept"},
                            "6F0C1A2B-0000-4000-8000-00000000000A": {"selected": true, "value": 3}}})"));
    EXPECT_EQ(stored.validationStatus, 1) << "without a status of its own it counts as invalid";
    const TXPJson sent = convertQuestionResponseToAnswer(stored, QUuid::fromString(QString(kUuid))).swgJSONValue();
    EXPECT_EQ(sent["answerChoices"], json(R"([{"choiceId": "6F0C1A2B-0000-4000-8000-00000000000C", "value": ""},
                                               {"choiceId": "6F0C1A2B-0000-4000-8000-00000000000A", "value": 3}])"));
    const TXPQuestionResponse back = convertAnswerToQuestionResponse(TXPAnswer::initWithValues(sent));
    EXPECT_EQ(back.uploadStatus, kTXPUploaded);
    // C is still first after the way to the wire and back.
    EXPECT_EQ(back.choiceResponses->begin()->first, QUuid::fromString(u"6F0C1A2B-0000-4000-8000-00000000000C"_s));

    // A date is written as its milliseconds, and reading cannot tell them from a plain number: the
    // value comes back as 1000.0 and not as a date.
    TXPChoiceResponse dated{true, QDateTime::fromMSecsSinceEpoch(1000, QTimeZone::utc())};
    EXPECT_EQ(dated.swgJSONValue()["value"], 1000.0);
    EXPECT_EQ(TXPChoiceResponse::initWithValues(dated.swgJSONValue()).value, Value(1000.0));
}

TEST(TXPSurveyState, KeepsTheLastResponseTimeInMillisecondsPerSurveyAndRespondent) {
    // The clock stands 1.25 s after the epoch, which is stored as 1250.
    FakeClock clock(instant("1970-01-01T00:00:01.250Z"));
    TXPSurveyState::updateLastUpdatedTimeStampOnSurveyWithId(7, "rat-a");
    EXPECT_EQ(TXPSurveyState(7, "rat-a").lastResponseUpdate(), 1250);
    EXPECT_EQ(TXPSurveyState(7, "rat-b").lastResponseUpdate(), 0);
    const TXPSurveyState read = TXPSurveyState::initWithValues(json(R"({"surveyId": 7, "surveyState": 0})"));
    EXPECT_EQ(read.rat, "");
    EXPECT_EQ(read.lastResponseUpdate(), 0) << "reading JSON does not consult the defaults";
}

TEST(TXPURLUtils, ImagesComeFromTheRootPathAndOnlyTheServiceGetsTheToken) {
    TXPURLUtils::setBasePath("https://polls.northlight.example:8443/polling/v1");
    EXPECT_EQ(TXPURLUtils::basePath(), "https://polls.northlight.example:8443/polling/v1/");
    // The image path already holds "polling/v1", so it is joined to the host's root. Joined to the
    // base path it would contain that part twice.
    EXPECT_EQ(TXPURLUtils::imageURLWithPath("polling/v1/images/stage.png"),
              "https://polls.northlight.example:8443/polling/v1/images/stage.png");
    EXPECT_EQ(TXPURLUtils::imageURLWithPath("http://cdn.example/a.png"), "http://cdn.example/a.png");
    // The base path ends with a slash and the second part begins with one, yet the result has a
    // single slash between them.
    EXPECT_EQ(TXPURLUtils::string(TXPURLUtils::basePath(), "/assets/survey-workflow-bundle.js"),
              "https://polls.northlight.example:8443/polling/v1/assets/survey-workflow-bundle.js");
    // Scheme, host and port must all match, and the host's case does not count. The second URL
    // differs by its implied port 443, the third by its scheme, and the fourth has the service's
    // host only as a prefix of its own.
    for (const auto &[url, isService] : {std::pair{"https://POLLS.northlight.example:8443/x.png", true},
                                         {"https://polls.northlight.example/x.png", false},
                                         {"http://polls.northlight.example:8443/x.png", false},
                                         {"https://polls.northlight.example.evil:8443/x.png", false}})
        EXPECT_EQ(TXPURLUtils::isServiceOrigin(url), isService) << url;
}

TEST(TXPDateUtils, TheWheelsRowsAndTheDeviceZone) {
    EXPECT_EQ(TXPDateUtils::compsToArray({0, 3}).value(2), Value(Value::Object{{"val", 2}, {"string", "02"}}));
    // The pair is a start and a count, not two ends: {0, 12} gives the values 0 to 11, which are
    // shown as 01 to 12. In the same way {1, 12} gives the twelve months.
    const Value::Array hours = TXPDateUtils::compsToHours12hrFormat({0, 12});
    EXPECT_EQ(hours.first()[u"string"_s].toText(), "01");
    EXPECT_EQ(hours.last(), Value(Value::Object{{"val", 11}, {"string", "12"}}));
    const Value::Array months = TXPDateUtils::monthRangeToArray({1, 12}, QLocale(QLocale::English));
    EXPECT_EQ(months.first()[u"string"_s].toText(), "Jan");
    EXPECT_EQ(months.last()[u"string"_s].toText(), "Dec");
    Clock::setDeviceZone(QTimeZone("Europe/Copenhagen"));
    // Copenhagen is one hour ahead of UTC in winter, so 23:30 on the leap day is already 00:30 on
    // 1 March there. Formatting in UTC would show another day.
    const QDateTime lateEvening = instant("2016-02-29T23:30:00Z");
    EXPECT_EQ(TXPDateUtils::sharedDateFormatFullYearEurope(lateEvening), "01/03/2016");
    EXPECT_EQ(TXPDateUtils::sharedTimeFormat24Hr(lateEvening), "00:30");
}

} // namespace qh::test

/*
 * Lays down, as constant tables, which fields the survey records have and how they are read, and
 * builds the typed view of a survey on top of them. TXPSurvey::initWithValues reads the service's
 * JSON through the kSurvey table, whose entries lead on to questions, choices, styles and images.
 * The survey, question and choice classes then look fields up by name in the records they hold, so
 * a name in a table and the name in its accessor must stay the same. Questions are filtered and
 * wrapped once, at the start, while choices and sections are wrapped anew on each call.
 */
#include "polling/model/TXPSurvey.h"

#include "platform/Log.h"

namespace qh {

using enum TXPFieldKind;

namespace txp {
// The header declares these constants extern; a const defined here without that would have
// internal linkage and stay out of reach of other sources. The tables point to one another by
// address, so they must remain objects that live as long as the program.
const TXPRecordClass kSurveyTag{"TXPSurveyTag", {{"name"}, {"value"}}};
const TXPRecordClass kSchedule{"TXPSchedule", {{"start", Date}, {"end", Date}}};
// Shared by choices, questions and the survey style, so a change here touches all three.
const TXPRecordClass kImageRef{"TXPImageRef", {{"id"}, {"surveyId"}, {"url"}}};
const TXPRecordClass kBound{"TXPBound", {{"value"}, {"label"}}};
const TXPRecordClass kChoiceValidation{"TXPChoiceValidation", {{"type"}}};
const TXPRecordClass kDateChoiceOptions{
    "TXPDateChoiceOptions",
    {{"minimumDateAllowed", Date}, {"maximumDateAllowed", Date}, {"monthPosition"}, {"dayPosition"}, {"yearPosition"}}};
const TXPRecordClass kTimeChoiceOptions{"TXPTimeChoiceOptions", {{"time24Hours"}}};
// The choice styles' font size of 16 is fixed, and neither read nor written.
const TXPRecordClass kChoiceStyle{"TXPChoiceStyle", {{"name"}}};
// The bounds exist only in this style class; the constant-sum class has the same single field as
// the plain one and differs from it by name alone.
const TXPRecordClass kSlidingScaleChoice{
    "TXPSlidingScaleChoice",
    {{"name"}, {"hasFixedBounds"}, {"lowerBound", Nested, &kBound}, {"upperBound", Nested, &kBound}}};
const TXPRecordClass kConstantSumChoice{"TXPConstantSumChoice", {{"name"}}};
// The choiceStyle field names no record class, unlike the nested fields around it, because the
// class depends on the name inside the style itself; choiceStyleClassNamed holds that mapping.
const TXPRecordClass kChoice{"TXPChoice",
                             {{"id", Uuid},
                              {"value"},
                              {"score"},
                              {"maxResponseLength"},
                              {"choiceType"},
                              {"choiceStyle", ChoiceStyle},
                              {"validation", Nested, &kChoiceValidation},
                              {"label"},
                              {"imageRef", Nested, &kImageRef},
                              {"dateChoiceOptions", Nested, &kDateChoiceOptions},
                              {"timeChoiceOptions", Nested, &kTimeChoiceOptions},
                              {"active"},
                              {"totalResponses"}}};
const TXPRecordClass kQuestion{"TXPQuestion",
                               {{"choices", List, &kChoice},
                                {"label"},
                                {"style"},
                                {"questionCode"},
                                {"minResponses"},
                                {"maxResponses"},
                                {"id", Uuid},
                                {"status"},
                                {"sectionId", Uuid},
                                {"displayParentId", Uuid},
                                {"imageRef", Nested, &kImageRef},
                                {"userProvidedValues"},
                                {"questionType"}}};
// A section is read from "id" but written under "_id", so the script sees its id there.
const TXPRecordClass kSurveySection{"TXPSurveySection",
                                    {{"id", Uuid, nullptr, "_id"}, {"label"}, {"displayParentId", Uuid}}};
const TXPRecordClass kComponentStyle{
    "TXPComponentStyle",
    {{"bold"}, {"italicized"}, {"underlined"}, {"fontColor"}, {"fontSize", Plain, nullptr, nullptr, 20}}};
const TXPRecordClass kResponseStyle{"TXPResponseStyle",
                                    {{"borderColor"},
                                     {"backgroundColor"},
                                     {"bold"},
                                     {"italicized"},
                                     {"underlined"},
                                     {"fontColor"},
                                     {"fontSize", Plain, nullptr, nullptr, 16}}};
const TXPRecordClass kButtonStyle{"TXPButtonStyle",
                                  {{"fontColor"}, {"fontSize", Plain, nullptr, nullptr, 18}, {"backgroundColor"}}};
const TXPRecordClass kSurveyStyle{"TXPSurveyStyle",
                                  {{"questionStyle", Nested, &kComponentStyle},
                                   {"responseStyle", Nested, &kResponseStyle},
                                   {"buttonStyle", Nested, &kButtonStyle},
                                   {"backgroundColor"},
                                   {"backgroundImageStyle"},
                                   {"backgroundImageRef", Nested, &kImageRef}}};
// A macro, since a braced list cannot be spliced into another one. A field added here reaches both
// kSurveyInfo and kSurvey.
#define TXP_SURVEY_INFO_FIELDS                                                                                         \
    {"id"}, {"name"}, {"metaData"}, {"tags", Set, &kSurveyTag}, {"masterTag"}, {"appId"},                              \
        {"schedule", Nested, &kSchedule}, {"timezoneId"}, {"status"}, {"style", Nested, &kSurveyStyle}, {"theme"}, {   \
        "surveyType"                                                                                                   \
    }
const TXPRecordClass kSurveyInfo{"TXPSurveyInfo", {TXP_SURVEY_INFO_FIELDS}};
// The "type" field is separate from "surveyType" among the shared fields; surveyTypeEnum goes by
// the latter.
const TXPRecordClass kSurvey{"TXPSurvey",
                             {TXP_SURVEY_INFO_FIELDS,
                              {"endingMessage"},
                              {"questions", List, &kQuestion},
                              {"sections", List, &kSurveySection},
                              {"type"}}};
#undef TXP_SURVEY_INFO_FIELDS

const TXPRecordClass kRespondent{"TXPRespondent",
                                 {{"id", Uuid},
                                  {"firstName"},
                                  {"middleName"},
                                  {"lastName"},
                                  {"age"},
                                  {"gender"},
                                  {"timezone"},
                                  {"device"},
                                  {"operatingSystem"},
                                  {"operatingSystemLevel"},
                                  {"surveyTags", List, &kSurveyTag},
                                  {"metaData"}}};
const TXPRecordClass kGrantedAuthorization{"TXPGrantedAuthorization", {{"appId"}, {"roles"}}};
const TXPRecordClass kAuthorization{
    "TXPAuthorization",
    {{"metadata"}, {"roles"}, {"grantedAuthorizations", Set, &kGrantedAuthorization}, {"additionalProperties"}}};
const TXPRecordClass kGrantedAPIKey{"TXPGrantedAPIKey",
                                    {{"appId"},
                                     {"created", Date},
                                     {"lastModified", Date},
                                     {"apiKey"},
                                     {"apiSecret"},
                                     {"authorization", Optional, &kAuthorization},
                                     {"accessTokenTTL"},
                                     {"additionalProperties"}}};
const TXPRecordClass kActivationRequest{"TXPActivationRequest", {{"end", Date}, {"timezoneId"}}};
} // namespace txp

// An absent name equals neither constant, so it ends at the plain style just as an unknown name
// does. For example "SLIDING_SCALE" gives the class with bounds, while "sliding_scale" gives the
// plain one, as the comparison minds case.
const TXPRecordClass &choiceStyleClassNamed(const MaybeText &name) {
    if (name == TXPChoiceStyle_name_SLIDING_SCALE)
        return txp::kSlidingScaleChoice;
    if (name == TXPChoiceStyle_name_CONSTANT_SUM)
        return txp::kConstantSumChoice;
    return txp::kChoiceStyle;
}

namespace {

// Takes a null reference, so callers can pass on the nested image without checking that there is
// one.
MaybeText urlOf(const TXPRecordPtr &imageRef) {
    return imageRef ? imageRef->text("url") : std::nullopt;
}

} // namespace

// Nothing comes back both when the choice has no validation record and when that record has no
// type.
MaybeText TXPChoice::validationType() const {
    const TXPRecordPtr validation = m_record->nested("validation");
    return validation ? validation->text("type") : std::nullopt;
}

MaybeText TXPChoice::choiceStyleName() const {
    const TXPRecordPtr style = m_record->nested("choiceStyle");
    return style ? style->text("name") : std::nullopt;
}

// Nothing means that no lower limit was given, be it for lack of the options record or of the date
// in it; callers must not take it for a date.
std::optional<QDateTime> TXPChoice::minimumDateAllowed() const {
    const TXPRecordPtr options = m_record->nested("dateChoiceOptions");
    return options ? options->date("minimumDateAllowed") : std::nullopt;
}

std::optional<QDateTime> TXPChoice::maximumDateAllowed() const {
    const TXPRecordPtr options = m_record->nested("dateChoiceOptions");
    return options ? options->date("maximumDateAllowed") : std::nullopt;
}

MaybeText TXPChoice::imageUrl() const {
    return urlOf(m_record->nested("imageRef"));
}

// Builds a new vector on each call, so iterators from two calls must not be mixed, and a caller
// that loops often should keep the result. Choices without a UUID stay in, unlike such questions,
// so _id() may be empty.
std::vector<TXPChoice> TXPQuestion::choices() const {
    std::vector<TXPChoice> choices;
    for (const TXPRecordPtr &record : m_record->records("choices"))
        choices.emplace_back(record);
    return choices;
}

MaybeText TXPQuestion::imageUrl() const {
    return urlOf(m_record->nested("imageRef"));
}

// Filled while still mutable, then handed out as a pointer to const, so the record and the
// filtered questions cannot drift apart later. The record itself keeps the questions that are left
// out, and swgJSONValue works from that record, not from m_questions.
std::shared_ptr<const TXPSurvey> TXPSurvey::initWithValues(const TXPJson &values) {
    auto survey = std::make_shared<TXPSurvey>();
    survey->m_record = TXPRecord::initWithValues(txp::kSurvey, values);
    // Answers are filed under their question's id, so a question without one could never keep its answer.
    const std::vector<TXPRecordPtr> &questions = survey->m_record->records("questions");
    // The log counts from 1: with a valid id, then "abc", then another valid id, question 2 is
    // reported and m_questions holds the first and third. Positions in m_questions may thus differ
    // from those in the record.
    for (size_t position = 0; position < questions.size(); ++position) {
        if (questions[position]->uuid("id"))
            survey->m_questions.emplace_back(questions[position]);
        else
            logWarn("Question %lu of survey %@ has no UUID as its id and is left out", qulonglong(position + 1),
                    survey->surveyId());
    }
    return survey;
}

// Only a JSON integer counts: 12 gives 12, while the text "12" and the fraction 12.5 give nothing,
// even though _id() still returns them as they came.
std::optional<qint64> TXPSurvey::surveyId() const {
    const TXPJson *id = _id();
    if (!id || !id->is_number_integer())
        return std::nullopt;
    return integerOf(*id);
}

// The option lies inside the survey's metadata, not among its own fields, so either level may be
// missing; both cases give nothing.
MaybeText TXPSurvey::pollShowOption() const {
    const TXPJson *settings = metaData();
    const TXPJson *option = settings ? objectOrNil(*settings, "pollShowOption") : nullptr;
    return option ? textOf(*option) : std::nullopt;
}

// The match is exact and 2 is the catch-all, so a missing type gives 2, and so does "simple" in
// lower case.
int TXPSurvey::surveyTypeEnum() const {
    const MaybeText type = surveyType();
    if (type == TXPSurveyInfo_surveyType_SIMPLE)
        return 1;
    if (type == TXPSurveyInfo_surveyType_STANDARD)
        return 0;
    if (type == TXPSurveyInfo_surveyType_POLLING)
        return 3;
    return 2;
}

// Sections are not filtered by id as questions are, so one without a UUID still appears here and
// its _id() is empty.
std::vector<TXPSurveySection> TXPSurvey::sections() const {
    std::vector<TXPSurveySection> sections;
    for (const TXPRecordPtr &record : m_record->records("sections"))
        sections.emplace_back(record);
    return sections;
}

} // namespace qh

/*
 * Turns survey answers and their related tables into JSON and back. Reading is lenient: a missing
 * member or an unreadable UUID or date leaves its field unset or at a default, and question or
 * choice keys that are no UUID are dropped. Writers differ in whether an absent field is omitted
 * or written as null, so that choice is part of each type's format. Answers come in two shapes,
 * responses keyed by choice and flat answers with a list of choices, and the two convert functions
 * lead from one to the other.
 */
#include "polling/model/TXPResponses.h"

#include "foundation/OutsideValues.h"

#include <QRegularExpression>

namespace qh {

namespace {

// For keys that are written even without a UUID; their value is then null.
TXPJson uuidJson(const std::optional<QUuid> &uuid) {
    return uuid ? TXPJson(uuidText(*uuid).toStdString()) : TXPJson();
}

std::optional<QUuid> uuidAt(const TXPJson &object, const char *key) {
    const TXPJson *value = objectOrNil(object, key);
    return value ? uuidWithValues(*value) : std::nullopt;
}

std::optional<QDateTime> dateAt(const TXPJson &object, const char *key) {
    // The const operator[] below requires the key to exist, hence the contains check. A null gets
    // through, and dateWithValues turns it into nothing.
    if (!object.is_object() || !object.contains(key))
        return std::nullopt;
    return dateWithValues(object[key]);
}

bool boolAt(const TXPJson &object, const char *key) {
    const TXPJson *value = objectOrNil(object, key);
    // Numbers count as well, 0 as false and any other as true; a text such as "true" is false.
    if (!value || !(value->is_boolean() || value->is_number()))
        return false;
    return value->is_boolean() ? value->get<bool>() : value->get<double>() != 0;
}

/// Plain values are written without their nulls.
void putPlain(TXPJson &object, const char *key, const TXPJson &value) {
    if (!value.is_null())
        object[key] = withoutNulls(value);
}

} // namespace

// Values that are no object give an unselected choice, since objectOrNil finds no members in them.
TXPChoiceResponse TXPChoiceResponse::initWithValues(const TXPJson &values) {
    TXPChoiceResponse response;
    response.selected = boolAt(values, "selected");
    if (const TXPJson *value = objectOrNil(values, "value"))
        response.value = valueFromJson(*value);
    return response;
}

// A date becomes milliseconds since 1970, so one second past the epoch is 1000.0. jsonFromValue
// would give text, as it still does for dates inside an array or object. initWithValues reads the
// number back as a number, not as a date.
TXPJson TXPChoiceResponse::valueToJSON(const Value &value) {
    if (const auto date = value.asDate(); date && value.type() == Value::Type::Date)
        return double(date->toMSecsSinceEpoch());
    return jsonFromValue(value);
}

TXPJson TXPChoiceResponse::swgJSONValue() const {
    TXPJson object = {{"selected", selected}};
    if (!value.isNull())
        object["value"] = valueToJSON(value);
    return object;
}

TXPQuestionResponse TXPQuestionResponse::initWithValues(const TXPJson &values) {
    TXPQuestionResponse response;
    // Nothing stands for a missing, null or non-numeric status, so each use below decides its own
    // fallback. Truncation makes 1.9 a 1 and -1.9 a -1.
    const auto status = [&values](const char *key) -> std::optional<int> {
        const TXPJson *status = objectOrNil(values, key);
        if (!status || !status->is_number() || status->is_boolean())
            return std::nullopt;
        // Toward zero, as the statuses were always read.
        return outside::integer<int>(Value(std::trunc(status->get<double>())));
    };
    if (const auto upload = status("uploadStatus"))
        response.uploadStatus = *upload;
    // Without a status of its own the answer counts as invalid, so that it is never sent unchecked.
    response.validationStatus = status("validationStatus").value_or(1);
    // choiceResponses stays unset when the key is missing, null or no object, but is set and empty
    // for {}. swgJSONValue keeps the two apart by writing the key only when it is set.
    if (const TXPJson *choices = objectOrNil(values, "choiceResponses"); choices && choices->is_object()) {
        auto &entries = response.choiceResponses.emplace();
        for (const auto &[key, member] : choices->items()) {
            // Keys that differ only in letter case are the same UUID, and the later entry then
            // replaces the earlier one.
            if (const auto uuid = uuidWithValues(key))
                entries[*uuid] = TXPChoiceResponse::initWithValues(member);
        }
    }
    return response;
}

TXPJson TXPQuestionResponse::swgJSONValue() const {
    TXPJson object = {{"uploadStatus", uploadStatus}, {"validationStatus", validationStatus}};
    if (choiceResponses) {
        TXPJson choices = TXPJson::object();
        for (const auto &[uuid, choice] : *choiceResponses)
            choices[uuidText(uuid).toStdString()] = choice.swgJSONValue();
        object["choiceResponses"] = choices;
    }
    return object;
}

TXPSurveyResponse TXPSurveyResponse::initWithValues(const TXPJson &values) {
    TXPSurveyResponse response;
    // Set before the member is looked up, so a survey response that was read has a map, if only an
    // empty one, unlike choiceResponses in TXPQuestionResponse.
    auto &questions = response.questionResponses.emplace();
    if (const TXPJson *members = objectOrNil(values, "questionResponses"); members && members->is_object()) {
        for (const auto &[key, member] : members->items()) {
            if (const auto uuid = uuidWithValues(key))
                questions[*uuid] = TXPQuestionResponse::initWithValues(member);
        }
    }
    response.currentQuestionId = uuidAt(values, "currentQuestionId");
    response.metadataPosted = boolAt(values, "metadataPosted");
    // Kept as read, inner nulls included; putPlain takes them out on writing.
    if (const TXPJson *metaData = objectOrNil(values, "metaData"))
        response.metaData = *metaData;
    return response;
}

TXPJson TXPSurveyResponse::swgJSONValue() const {
    TXPJson questions = TXPJson::object();
    if (questionResponses) {
        for (const auto &[uuid, question] : *questionResponses)
            questions[uuidText(uuid).toStdString()] = question.swgJSONValue();
    }
    // questionResponses is written as {} when unset and currentQuestionId as null when absent;
    // only metaData may be left out.
    TXPJson object = {{"questionResponses", questions},
                      {"currentQuestionId", uuidJson(currentQuestionId)},
                      {"metadataPosted", metadataPosted}};
    putPlain(object, "metaData", metaData);
    return object;
}

TXPSessionContext TXPSessionContext::initWithValues(const TXPJson &values) {
    return {uuidAt(values, "id")};
}

// The id key is written even when there is no id, as null.
TXPJson TXPSessionContext::swgJSONValue() const {
    return {{"id", uuidJson(_id)}};
}

TXPAnswerChoice TXPAnswerChoice::initWithValues(const TXPJson &values) {
    TXPAnswerChoice choice;
    choice.choiceId = uuidAt(values, "choiceId");
    if (const TXPJson *value = objectOrNil(values, "value"))
        choice.value = valueFromJson(*value);
    return choice;
}

// Absent fields are left out here. A date value goes through jsonFromValue and becomes wire text,
// not the milliseconds that TXPChoiceResponse writes.
TXPJson TXPAnswerChoice::swgJSONValue() const {
    TXPJson object = TXPJson::object();
    if (choiceId)
        object["choiceId"] = uuidText(*choiceId).toStdString();
    if (!value.isNull())
        object["value"] = jsonFromValue(value);
    return object;
}

TXPAnswer TXPAnswer::initWithValues(const TXPJson &values) {
    TXPAnswer answer;
    answer.respondentId = uuidAt(values, "respondentId");
    answer.context = uuidAt(values, "context");
    answer.questionId = uuidAt(values, "questionId");
    // Each element gives a choice, in order; one that is no object gives a choice with neither id
    // nor value.
    if (values.is_object() && values.contains("answerChoices") && values["answerChoices"].is_array()) {
        for (const TXPJson &element : values["answerChoices"])
            answer.answerChoices.push_back(TXPAnswerChoice::initWithValues(element));
    }
    answer.lastModified = dateAt(values, "lastModified");
    return answer;
}

TXPJson TXPAnswer::swgJSONValue() const {
    TXPJson object = TXPJson::object();
    if (respondentId)
        object["respondentId"] = uuidText(*respondentId).toStdString();
    if (context)
        object["context"] = uuidText(*context).toStdString();
    if (questionId)
        object["questionId"] = uuidText(*questionId).toStdString();
    TXPJson choices = TXPJson::array();
    for (const TXPAnswerChoice &choice : answerChoices)
        choices.push_back(choice.swgJSONValue());
    // Written even when empty, whereas TXPAnswerSet leaves out an empty answers list.
    object["answerChoices"] = choices;
    if (lastModified)
        object["lastModified"] = dateText(*lastModified).toStdString();
    return object;
}

TXPAnswerSet TXPAnswerSet::initWithValues(const TXPJson &values) {
    TXPAnswerSet set;
    if (values.is_object() && values.contains("answers") && values["answers"].is_array()) {
        for (const TXPJson &element : values["answers"])
            set.answers.push_back(TXPAnswer::initWithValues(element));
    }
    set.context = uuidAt(values, "context");
    if (const TXPJson *metaData = objectOrNil(values, "metaData"))
        set.metaData = *metaData;
    set.respondentId = uuidAt(values, "respondentId");
    set.lastModified = dateAt(values, "lastModified");
    return set;
}

TXPJson TXPAnswerSet::swgJSONValue() const {
    TXPJson object = TXPJson::object();
    // A set read from an empty array and one read without the key both end here with an empty
    // list, so the difference is not written back.
    if (!answers.empty()) {
        TXPJson array = TXPJson::array();
        for (const TXPAnswer &answer : answers)
            array.push_back(answer.swgJSONValue());
        object["answers"] = array;
    }
    if (context)
        object["context"] = uuidText(*context).toStdString();
    putPlain(object, "metaData", metaData);
    if (respondentId)
        object["respondentId"] = uuidText(*respondentId).toStdString();
    if (lastModified)
        object["lastModified"] = dateText(*lastModified).toStdString();
    return object;
}

TXPTimeZone TXPTimeZone::initWithValues(const TXPJson &values) {
    TXPTimeZone zone;
    // A zone given as a bare text is taken as its displayName. swgJSONValue then writes it as an
    // object with that one key, not as text again.
    if (values.is_string()) {
        zone.displayName = values;
        return zone;
    }
    // Pairs each key with the field it fills. Values are copied without a type check, and
    // swgJSONValue walks a list of its own with the same keys, so a new field has to be added to
    // both.
    for (auto [key, field] : {std::pair{"displayName", &zone.displayName}, std::pair{"iD", &zone.iD},
                              std::pair{"rawOffset", &zone.rawOffset}, std::pair{"dSTSavings", &zone.dSTSavings}}) {
        if (const TXPJson *value = objectOrNil(values, key))
            *field = *value;
    }
    return zone;
}

TXPJson TXPTimeZone::swgJSONValue() const {
    TXPJson object = TXPJson::object();
    for (auto [key, field] : {std::pair{"displayName", &displayName}, std::pair{"iD", &iD},
                              std::pair{"rawOffset", &rawOffset}, std::pair{"dSTSavings", &dSTSavings}}) {
        // Only a field that is itself null is skipped; nulls deeper inside are written, unlike
        // with putPlain.
        if (!field->is_null())
            object[key] = *field;
    }
    return object;
}

// Fills in just the question and its choices; respondentId, context and lastModified stay unset.
TXPAnswer convertQuestionResponseToAnswer(const TXPQuestionResponse &response, const std::optional<QUuid> &questionId) {
    TXPAnswer answer;
    answer.questionId = questionId;
    if (response.choiceResponses) {
        for (const auto &[choiceId, choice] : *response.choiceResponses) {
            // Unselected choices are left out, so converting back does not restore them. A
            // selected choice without a value gets an empty text.
            if (choice.selected)
                answer.answerChoices.push_back({choiceId, choice.value.isNull() ? Value(QString()) : choice.value});
        }
    }
    return answer;
}

// Marks the answer as uploaded and sets validationStatus to 0, where a response read without a
// status would get 1.
TXPQuestionResponse convertAnswerToQuestionResponse(const TXPAnswer &answer) {
    TXPQuestionResponse response;
    response.uploadStatus = kTXPUploaded;
    response.validationStatus = 0;
    auto &choices = response.choiceResponses.emplace();
    for (const TXPAnswerChoice &choice : answer.answerChoices) {
        // Without an id there is no key to store the choice under, so it is passed over. If an id
        // occurs twice, the later value wins.
        if (choice.choiceId)
            choices[*choice.choiceId] = {true, choice.value};
    }
    return response;
}

TXPRATMap TXPRATMap::initWithValues(const TXPJson &values) {
    TXPRATMap map;
    const TXPJson *rats = objectOrNil(values, "rats");
    if (!rats || !rats->is_object())
        return map;
    // An entry that is no object still gets its place in the map, with nothing read into it.
    for (const auto &[rat, entry] : rats->items()) {
        TXPRATInfo info;
        if (const TXPJson *directory = objectOrNil(entry, "ratDirectory"))
            info.ratDirectory = textOf(*directory);
        if (const TXPJson *surveys = objectOrNil(entry, "ratSurveys"); surveys && surveys->is_array()) {
            for (const TXPJson &survey : *surveys) {
                // is_number_integer goes by how the number was written, so [12, 12.0, "12"] gives
                // a single 12.
                if (const auto id = survey.is_number_integer() ? integerOf(survey) : std::nullopt)
                    info.ratSurveys.append(*id);
            }
        }
        map.rats[QString::fromStdString(rat)] = info;
    }
    return map;
}

TXPJson TXPRATMap::swgJSONValue() const {
    TXPJson rats = TXPJson::object();
    for (const auto &[rat, info] : this->rats) {
        TXPJson surveys = TXPJson::array();
        for (const qint64 survey : info.ratSurveys)
            surveys.push_back(survey);
        // An entry has both keys: ratDirectory is null when absent, and ratSurveys is an array
        // even when empty.
        rats[rat.toStdString()] = {
            {"ratDirectory", info.ratDirectory ? TXPJson(info.ratDirectory->toStdString()) : TXPJson()},
            {"ratSurveys", surveys}};
    }
    return {{"rats", rats}};
}

// Searches the pairs one by one. The pointer leads into imageDic, so it should not be kept across
// a call to set, which may append.
TXPImageInfo *TXPImageMap::find(const QString &url) {
    for (auto &[address, info] : imageDic) {
        if (address == url)
            return &info;
    }
    return nullptr;
}

// Replacing in place keeps one entry per address and leaves it where it was. A new address goes
// last, and swgJSONValue writes the entries in this order.
void TXPImageMap::set(const QString &url, const TXPImageInfo &info) {
    if (TXPImageInfo *found = find(url))
        *found = info;
    else
        imageDic.emplace_back(url, info);
}

// The cast only lets a const method call find, which changes nothing itself; the entry must stay
// read-only here. An unknown address gives QSizeF(), whose width and height are -1, so isValid is
// false for it.
QSizeF TXPImageMap::sizeForImageAtURL(const QString &url) const {
    const TXPImageInfo *found = const_cast<TXPImageMap *>(this)->find(url);
    return found ? found->imageSize : QSizeF();
}

TXPImageMap TXPImageMap::initWithValues(const TXPJson &values) {
    TXPImageMap map;
    const TXPJson *images = objectOrNil(values, "imageDic");
    if (!images || !images->is_object())
        return map;
    // Matches the form swgJSONValue writes: {640, 480} gives width 640 and height 480, and the
    // spaces are optional. A text that does not match leaves imageSize at its initial value.
    static const QRegularExpression sizeText(u"^\\{\\s*([-0-9.eE]+)\\s*,\\s*([-0-9.eE]+)\\s*\\}$"_s);
    for (const auto &[url, entry] : images->items()) {
        TXPImageInfo info;
        if (const TXPJson *name = objectOrNil(entry, "imageName"))
            info.imageName = textOf(*name);
        if (const TXPJson *size = objectOrNil(entry, "imageSize")) {
            const QRegularExpressionMatch match = sizeText.match(textOf(*size).value_or(QString()));
            if (match.hasMatch())
                info.imageSize = QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
        }
        // Appended without a call to find, since the keys of a parsed JSON object do not repeat.
        map.imageDic.emplace_back(QString::fromStdString(url), info);
    }
    return map;
}

TXPJson TXPImageMap::swgJSONValue() const {
    TXPJson images = TXPJson::object();
    for (const auto &[url, info] : imageDic) {
        // Both keys are written for each image, imageName as null when there is none.
        images[url.toStdString()] = {
            {"imageName", info.imageName ? TXPJson(info.imageName->toStdString()) : TXPJson()},
            {"imageSize",
             QString(u"{%1, %2}"_s).arg(info.imageSize.width()).arg(info.imageSize.height()).toStdString()}};
    }
    return {{"imageDic", images}};
}

} // namespace qh

/*
 * Keeps one respondent's answers together with the list of question ids that the survey's script
 * says to show, and moves between questions along that list. Each edit of a choice changes
 * `response` first and then asks the script engine for a new path, which arrives later through a
 * callback and ends in `pathUpdated`. Moving forward depends on both: the stored answer must pass
 * its checks, and the question must stand on the path. `initializeVM` has to load the script
 * before any path can be computed; until then the path is empty and no question has a position on
 * it.
 */
#include "polling/session/TXPSurveyContext.h"

#include "platform/Clock.h"
#include "polling/TXPTexts.h"
#include "polling/session/TXPScriptEngine.h"
#include "polling/session/TXPValidators.h"
#include "polling/store/TXPStorageService.h"

namespace qh {

namespace {

// Two missing ids do not match, so a question without a section id never finds a section that
// lacks an id too.
bool hasId(const std::optional<QUuid> &id, const std::optional<QUuid> &other) {
    return id && other && *id == *other;
}

} // namespace

// Loads the script, creates the engine and asks for the first path. `success` is called without a
// check, so it must be set, while `failure` may be empty. A failure to load leaves `jsContext` as
// it was.
void TXPSurveyContext::initializeVM(std::function<void()> success, std::function<void(const Error &)> failure) {
    TXPStorageService::loadJSFile(
        guarded(this,
                [this, success, failure](const QString &script) {
                    jsContext = TXPScriptEngine::make();
                    // The answers are read only now, after the script has loaded, so edits made
                    // during loading are part of the first path.
                    const std::optional<QByteArray> answers = getAnswersJSONArray();
                    ++m_pendingPaths;
                    // The count is shared with `updateAnswers`, so an edit made while the script
                    // starts outdates this request. If the start takes 1 and an edit takes 2, the
                    // start's path is dropped when it arrives, but `success` still runs.
                    const quint64 generation = ++m_pathGeneration;
                    jsContext->start(script, prettyJson(survey->swgJSONValue()), answers.value_or("[]"),
                                     guarded(this, [this, generation, success, failure](const TXPScriptResult &result) {
                                         --m_pendingPaths;
                                         if (result.error) {
                                             scriptError = result.error;
                                             // Without a first path there is nothing to navigate:
                                             // with the list empty, `surveyEnded` is true for
                                             // every question and `getQuestionFromQuestion` finds
                                             // none. A failed run in `updateAnswers` differs, as
                                             // it keeps the earlier path.
                                             quesionPathIds.clear();
                                             if (failure)
                                                 failure(*result.error);
                                             return;
                                         }
                                         if (generation == m_pathGeneration)
                                             applyPath(result.path);
                                         success();
                                     }));
                }),
        [failure](const Error &error) {
            if (failure)
                failure(error);
        });
}

// Sends all current answers to the script, not just the changed one, so a caller must have
// finished its edit of `response` before calling. The path is still the old one on return.
void TXPSurveyContext::updateAnswers() {
    // Before the engine exists there is nobody to ask, and nothing is lost, since `initializeVM`
    // sends whatever has been answered by then.
    if (!jsContext)
        return;
    ++m_pendingPaths;
    const quint64 generation = ++m_pathGeneration;
    jsContext->computePath(getAnswersJSONArray().value_or("[]"),
                           guarded(this, [this, generation](const TXPScriptResult &result) {
                               --m_pendingPaths;
                               // With requests 2 and 3 both waiting, the result of 2 finds the
                               // count at 3 and one request still pending, so it changes nothing
                               // and tells nobody. The result of 3 is the latest and is applied.
                               const bool isLatest = generation == m_pathGeneration;
                               if (isLatest)
                                   scriptError = result.error;
                               // A later edit's path supersedes this one, and a run that was stopped gave none, so
                               // the last path that the script gave stays; the last to finish still tells, so that
                               // whoever waits for the path learns that it is settled.
                               if (isLatest && !result.error)
                                   applyPath(result.path);
                               else if (isLatest || m_pendingPaths == 0)
                                   pathUpdated.notify();
                           }));
}

// True only for the error after which the engine runs the script no more. Other errors, such as a
// run stopped at the time limit, leave it false, because a later request may still give a path.
bool TXPSurveyContext::workflowHasEnded() const {
    return scriptError && scriptError->is(TXP_GENERAL_DOMAIN, kTXPScriptCannotRun);
}

// Replaces the whole path and then notifies, even if the new path equals the old one or is empty.
void TXPSurveyContext::applyPath(const QStringList &path) {
    quesionPathIds.clear();
    // The script's answer is not trusted to be a path: a question stands once, where it first does, and one that the
    // survey lacks is left out, so that Next always leads on to the end.
    for (const QString &text : path) {
        const QUuid id = QUuid::fromString(text);
        // Positions are found by the first match of an id, so a repeated one would send the reader
        // round in circles: in A, B, A, C the second A would lead to B again and C would never be
        // reached. Here that path becomes A, B, C.
        if (!questionWithId(id) || std::ranges::find(quesionPathIds, id) != quesionPathIds.end())
            continue;
        quesionPathIds.push_back(id);
    }
    pathUpdated.notify();
}

TXPJson TXPSurveyContext::getAnswersArray() const {
    TXPJson answers = TXPJson::array();
    if (!response.questionResponses)
        return answers;
    for (const auto &[questionId, questionResponse] : *response.questionResponses) {
        // Responses that convert to a JSON null are left out, so the script may see fewer answers
        // than there are stored responses.
        TXPJson answer = convertQuestionResponseToAnswer(questionResponse, questionId).swgJSONValue();
        if (!answer.is_null())
            answers.push_back(std::move(answer));
    }
    return answers;
}

std::optional<QByteArray> TXPSurveyContext::getAnswersJSONArray() const {
    return prettyJson(getAnswersArray());
}

// Gives the zero-based place on the current path, or nothing for a question without an id or off
// the path. The place can change with every applied path, so it should not be kept across an edit.
std::optional<qsizetype> TXPSurveyContext::positionOnPath(const TXPQuestion &question) const {
    const std::optional<QUuid> id = question._id();
    if (!id)
        return std::nullopt;
    const auto found = std::find(quesionPathIds.begin(), quesionPathIds.end(), *id);
    if (found == quesionPathIds.end())
        return std::nullopt;
    return found - quesionPathIds.begin();
}

std::optional<TXPQuestion> TXPSurveyContext::getQuestionFromQuestion(const TXPQuestion &question, int offset) const {
    const std::optional<qsizetype> position = positionOnPath(question);
    if (!position)
        return std::nullopt;
    // The sum is signed so that a step before the start shows as -1 rather than wrapping round. On
    // a path of three, position 2 with offset 1 gives 3, which is past the end, and position 0
    // with offset -1 gives -1; both return nothing.
    const qsizetype target = *position + offset;
    if (target < 0 || target >= qsizetype(quesionPathIds.size()))
        return std::nullopt;
    return questionWithId(quesionPathIds[size_t(target)]);
}

// An empty result has two meanings: the answer does not allow going on, or the path ends here.
// `surveyEnded` looks only at the position and tells the second case apart.
std::optional<TXPQuestion> TXPSurveyContext::nextQuestion(const TXPQuestion &question) const {
    // The lookups called here are not const because they hand out pointers through which a
    // response can be edited; this method only reads through them.
    auto *self = const_cast<TXPSurveyContext *>(this);
    // This check comes first and holds for optional questions too: one may be left blank, but not
    // with a value that failed its validator.
    if (const TXPQuestionResponse *stored = self->responseForQuestion(question);
        stored && stored->validationStatus == 1)
        return std::nullopt;
    if (!isQuestionOptional(question) && !self->isAnswered(question))
        return std::nullopt;
    return getQuestionFromQuestion(question, 1);
}

std::optional<TXPQuestion> TXPSurveyContext::previousQuestion(const TXPQuestion &question) const {
    return getQuestionFromQuestion(question, -1);
}

// A question off the path has no position, and an empty optional does not equal 0, so the answer
// is then false.
bool TXPSurveyContext::isFirstQuestion(const TXPQuestion &question) const {
    return positionOnPath(question) == 0;
}

// A question that is not on the path counts as ended, as does any question while the path is
// empty. On a path of three, position 2 is the end because 2 + 1 reaches the size.
bool TXPSurveyContext::surveyEnded(const TXPQuestion &question) const {
    const std::optional<qsizetype> position = positionOnPath(question);
    return !position || *position + 1 >= qsizetype(quesionPathIds.size());
}

std::optional<TXPQuestion> TXPSurveyContext::questionWithId(const QUuid &id) const {
    for (const TXPQuestion &question : survey->questions()) {
        if (hasId(question._id(), id))
            return question;
    }
    return std::nullopt;
}

std::optional<TXPChoice> TXPSurveyContext::choiceWithId(const QUuid &id, const TXPQuestion &question) const {
    for (const TXPChoice &choice : question.choices()) {
        if (hasId(choice._id(), id))
            return choice;
    }
    return std::nullopt;
}

std::optional<TXPSurveySection> TXPSurveyContext::surveySectionForQuestion(const TXPQuestion &question) const {
    for (const TXPSurveySection &section : survey->sections()) {
        if (hasId(section._id(), question.sectionId()))
            return section;
    }
    return std::nullopt;
}

// The pointer leads into `response` itself, so writing through it changes the stored answer. It is
// null when the question has no stored response, and callers must check for that.
TXPQuestionResponse *TXPSurveyContext::responseForQuestion(const TXPQuestion &question) {
    const std::optional<QUuid> id = question._id();
    if (!id || !response.questionResponses)
        return nullptr;
    return response.questionResponses->find(*id);
}

const TXPOrderedMap<TXPChoiceResponse> *TXPSurveyContext::choiceResponsesForQuestion(const TXPQuestion &question) {
    const TXPQuestionResponse *stored = responseForQuestion(question);
    return stored && stored->choiceResponses ? &*stored->choiceResponses : nullptr;
}

TXPChoiceResponse *TXPSurveyContext::responseForChoice(const TXPChoice &choice, const TXPQuestion &question) {
    TXPQuestionResponse *stored = responseForQuestion(question);
    const std::optional<QUuid> id = choice._id();
    if (!stored || !stored->choiceResponses || !id)
        return nullptr;
    return stored->choiceResponses->find(*id);
}

// Counts by the `selected` flag and not by entries, because a deselected choice of a question that
// is no picklist keeps its entry.
int TXPSurveyContext::selectedChoicesCount(const TXPQuestion &question) {
    int count = 0;
    if (const auto *choices = choiceResponsesForQuestion(question)) {
        for (const auto &[id, choice] : *choices)
            count += choice.selected;
    }
    return count;
}

// No choice map gives false, but a map that exists and is empty gives true, since no entry in it
// lacks a value. Removing the last choice leaves such an empty map behind.
bool TXPSurveyContext::responsesForQuestionNotNil(const TXPQuestion &question) {
    const auto *choices = choiceResponsesForQuestion(question);
    if (!choices)
        return false;
    return std::all_of(choices->begin(), choices->end(),
                       [](const auto &entry) { return !entry.second.value.isNull(); });
}

// Creates whichever levels are missing, from the question map down to the choice's entry. An
// existing entry is returned untouched, so setting the flag keeps a value stored earlier, and the
// reverse.
TXPChoiceResponse &TXPSurveyContext::getOrInsertChoiceResponseForChoice(const TXPChoice &choice,
                                                                        const TXPQuestion &question) {
    if (TXPChoiceResponse *existing = responseForChoice(choice, question))
        return *existing;
    auto &questions = response.questionResponses ? *response.questionResponses : response.questionResponses.emplace();
    TXPQuestionResponse &stored = questions[question._id().value_or(QUuid())];
    auto &choices = stored.choiceResponses ? *stored.choiceResponses : stored.choiceResponses.emplace();
    return choices[choice._id().value_or(QUuid())];
}

// Selecting one choice does not deselect the others, even where only one is allowed;
// `isAnsweredWithReason` reports that as `kTXPTooManyChoices`.
void TXPSurveyContext::setChoiceResponseSelected(bool selected, const TXPChoice &choice, const TXPQuestion &question) {
    if (selected) {
        getOrInsertChoiceResponseForChoice(choice, question).selected = true;
    } else {
        if (TXPChoiceResponse *existing = responseForChoice(choice, question))
            existing->selected = false;
        // Picklists drop the entry altogether, while other types keep it with its value and only
        // lose the flag.
        if (isPicklistOrPicklistImage(question))
            removeChoiceResponseForChoice(choice, question);
    }
    if (TXPQuestionResponse *stored = responseForQuestion(question))
        stored->uploadStatus = kTXPWaitingForUpload;
    // This must come last, as the answers are turned into JSON inside the call and would otherwise
    // lack this change.
    updateAnswers();
}

void TXPSurveyContext::setChoiceResponseValue(const Value &value, const TXPChoice &choice,
                                              const TXPQuestion &question) {
    TXPChoiceResponse &edited = getOrInsertChoiceResponseForChoice(choice, question);
    edited.value = value;
    const std::unique_ptr<TXPTextValidator> validator = TXPUtils::subtypeDelegate(choice);
    // Looked up after the insertion above, which may have just created the question's response.
    TXPQuestionResponse *stored = responseForQuestion(question);
    stored->uploadStatus = kTXPWaitingForUpload;
    // Each edit starts from a clean status, so a corrected value lifts an earlier failure. Without
    // a validator for the choice the status stays 0.
    stored->validationStatus = 0;
    if (validator && !validateWithShortTextValidator(validator.get(), question, &edited))
        stored->validationStatus = 1;
    // A value that failed is stored but does not reach the script yet: the path stays as it was,
    // and the status of 1 makes `nextQuestion` give nothing until the value is corrected.
    if (stored->validationStatus == 0)
        updateAnswers();
}

void TXPSurveyContext::removeChoiceResponseForChoice(const TXPChoice &choice, const TXPQuestion &question) {
    TXPQuestionResponse *stored = responseForQuestion(question);
    if (stored && stored->choiceResponses && choice._id())
        stored->choiceResponses->erase(*choice._id());
}

// Finds the first reason why the question does not count as answered. The order matters: rank
// order, constant sum, required sliding scales and choices with a validator return early, so the
// checks on count, date and length further down never see them.
TXPAnswerReason TXPSurveyContext::isAnsweredWithReason(const TXPQuestion &question) {
    const QString type = question.questionType();
    const auto *choices = choiceResponsesForQuestion(question);
    const auto values = [&] {
        std::vector<const TXPChoiceResponse *> found;
        if (choices) {
            for (const auto &[id, choice] : *choices)
                found.push_back(&choice);
        }
        return found;
    }();
    if (type == TXPQuestion_questionType_RANK_ORDER) {
        // Rank order is checked only when one response is required, and then a single ranked
        // choice is enough.
        if (question.minResponses() != 1)
            return kTXPAnswered;
        const bool anyValue = std::any_of(values.begin(), values.end(), [](auto *c) { return !c->value.isNull(); });
        return anyValue ? kTXPAnswered : kTXPNotEnoughAnswers;
    }
    if (type == TXPQuestion_questionType_CONSTANT_SUM) {
        if (isQuestionOptional(question))
            return kTXPAnswered;
        float sum = 0;
        for (const TXPChoiceResponse *choice : values)
            sum += float(choice->value.toReal());
        // With a total of 100, values of 60 and 30 add up to 90 and are reported as too low.
        return sum < question.totalValue() ? kTXPSumTooLow : kTXPAnswered;
    }
    if (type == TXPQuestion_questionType_SLIDING_SCALE && question.minResponses() == 1) {
        const bool anyMissing = std::any_of(values.begin(), values.end(), [](auto *c) { return c->value.isNull(); });
        return anyMissing ? kTXPNotEnoughAnswers : kTXPAnswered;
    }
    const int count = selectedChoicesCount(question);
    const std::vector<TXPChoice> questionChoices = question.choices();
    if (!questionChoices.empty()) {
        // Only the first choice decides whether a validator applies, and its verdict is final for
        // the question.
        if (const auto validator = TXPUtils::subtypeDelegate(questionChoices.front())) {
            return validateWithShortTextValidator(validator.get(), question,
                                                  responseForChoice(questionChoices.front(), question))
                       ? kTXPAnswered
                       : kTXPNotEnoughAnswers;
        }
    }
    if (count < question.minResponses())
        return kTXPNotEnoughAnswers;
    if (isPicklistOrPicklistImage(question) && question.maxResponses() == 1 && count > 1)
        return kTXPTooManyChoices;
    if (type == TXPQuestion_questionType_DATE_TIME) {
        for (const TXPChoice &choice : questionChoices) {
            const auto minimum = choice.minimumDateAllowed(), maximum = choice.maximumDateAllowed();
            const TXPChoiceResponse *stored = responseForChoice(choice, question);
            // The range is checked only for date choices that have both bounds and a stored
            // response. Both bounds are themselves allowed.
            if (choice.choiceType() != TXPChoice_choiceType_DATE || !minimum || !maximum || !stored)
                continue;
            if (stored->value.type() == Value::Type::Date) {
                const QDateTime date = *stored->value.asDate();
                if (date < *minimum || date > *maximum)
                    return kTXPDateOutOfRange;
            } else if (stored->value.isText()) {
                // The screens store a date as its day, "dd/MM/yyyy", which is compared by day.
                const QDate day = QDate::fromString(stored->value.toText(), u"dd/MM/yyyy"_s);
                const QTimeZone zone = Clock::deviceZone();
                // The bounds are instants, so they are first turned into days in the device's
                // zone. A minimum of 22:30 UTC on 5 March is already 6 March at UTC+2, so
                // "05/03/2024" is out of range there. Text that does not parse as a day is not
                // judged here.
                if (day.isValid() && (day < minimum->toTimeZone(zone).date() || day > maximum->toTimeZone(zone).date()))
                    return kTXPDateOutOfRange;
            }
        }
    }
    if (isLongTextOrShortText(question)) {
        for (const TXPChoice &choice : questionChoices) {
            const TXPChoiceResponse *stored = responseForChoice(choice, question);
            const qsizetype length = stored ? TXPStringUtils::unicodeLength(stored->value.asText()) : 0;
            // A choice without a maximum of its own takes what its field or box takes.
            const qint64 limit = choice.maxResponseLength() > 0                          ? choice.maxResponseLength()
                                 : choice.choiceType() == TXPChoice_choiceType_LONG_TEXT ? 500
                                                                                         : 140;
            // The limit is above zero in every branch, so the unsigned comparison cannot wrap. A
            // length equal to the limit passes: with 140, a text of 140 is accepted and one of 141
            // is too long.
            if (quint64(length) > quint64(limit))
                return kTXPTextTooLong;
        }
    }
    return kTXPAnswered;
}

// With no validator or no stored response, only an optional question passes. If one response is
// required, the validator judges even a missing text; otherwise a blank passes only if the
// question is optional, and anything typed must still be valid.
bool TXPSurveyContext::validateWithShortTextValidator(const TXPTextValidator *validator, const TXPQuestion &question,
                                                      const TXPChoiceResponse *choiceResponse) {
    if (!validator || !choiceResponse)
        return isQuestionOptional(question);
    const MaybeText text = choiceResponse->value.isNull() ? std::nullopt : MaybeText(choiceResponse->value.toText());
    if (question.minResponses() == 1)
        return validator->isValidAnswer(text);
    if (!text || text->isEmpty())
        return isQuestionOptional(question);
    return validator->isValidAnswer(text);
}

bool TXPSurveyContext::isRankOrderQuestion(const TXPQuestion &question) {
    return question.questionType() == TXPQuestion_questionType_RANK_ORDER;
}

bool TXPSurveyContext::isConstantSumQuestion(const TXPQuestion &question) {
    return question.questionType() == TXPQuestion_questionType_CONSTANT_SUM;
}

bool TXPSurveyContext::isSlidingScaleQuestion(const TXPQuestion &question) {
    return question.questionType() == TXPQuestion_questionType_SLIDING_SCALE;
}

bool TXPSurveyContext::isPicklistOrPicklistImage(const TXPQuestion &question) {
    return question.questionType() == TXPQuestion_questionType_PICKLIST ||
           question.questionType() == TXPQuestion_questionType_PICKLIST_IMAGE;
}

bool TXPSurveyContext::isLongTextOrShortText(const TXPQuestion &question) {
    return question.questionType() == TXPQuestion_questionType_LONG_TEXT ||
           question.questionType() == TXPQuestion_questionType_SHORT_TEXT;
}

} // namespace qh

/*
 * Turns a survey question and its stored answers into what can be shown and saved: hint texts,
 * refusal messages, cell kinds, slider ranges and new answer states. The functions keep no state
 * of their own; answers live in the TXPSurveyContext passed in, which is read and written choice
 * by choice. Picks go through tapChoice, which applies the exclusive N/A choice and the maximum,
 * and storeOtherText builds on it for choices with typed text. Rankings written by storeRanking
 * are read back by rankOrderedChoices, and storedSum and cappedConstantSum work on the sliders
 * that share one total.
 */
#include "features/surveys/QuestionRules.h"

#include "platform/Format.h"
#include "polling/TXPTexts.h"
#include "polling/session/TXPValidators.h"

namespace qh {

namespace {

// The English sentence itself is handed to txpLocalized, so rewording one here also changes what
// is looked up there.
QString tr(const char *english) {
    return txpLocalized(QString::fromUtf8(english));
}

// Text questions take their validation from the first choice alone. A question without choices
// gives nullopt, which equals neither the phone nor the email type, so callers fall through to
// their general text.
MaybeText firstValidation(const TXPQuestion &question) {
    const auto choices = question.choices();
    return choices.empty() ? std::nullopt : choices.front().validationType();
}

} // namespace

// The hint is chosen by question type, then refined by the maximum, the choice types or the
// validation. A type not handled here gives nullopt, which is different from an empty hint.
MaybeText QuestionRules::questionSubtextForQuestion(const TXPQuestion &question) {
    const QString type = question.questionType();
    if (type == TXPQuestion_questionType_PICKLIST || type == TXPQuestion_questionType_PICKLIST_IMAGE) {
        // Only a maximum above one, or -1 for any number, asks for more than one answer.
        const qint64 maximum = question.maxResponses();
        return maximum == -1 || maximum > 1 ? tr("Please select one or more answers:") : tr("Please select an answer:");
    }
    if (type == TXPQuestion_questionType_SLIDING_SCALE)
        return tr("Please adjust the slider below to indicate your answer.");
    if (type == TXPQuestion_questionType_CONSTANT_SUM)
        return tr("Please adjust the sliders below to indicate your answer.");
    if (type == TXPQuestion_questionType_RANK_ORDER)
        return tr("Please tap and drag the options below to rank them.");
    if (type == TXPQuestion_questionType_DATE_TIME) {
        QString text = tr("Please enter a ");
        bool hasDate = false, hasTime = false;
        const QString joint = u" "_s + tr("and") + u" "_s;
        // The words follow the survey's order of choices, and each kind is named once. A date
        // choice followed by a time choice gives "Please enter a date and time." in English; a
        // second date choice would add nothing. The loop ends as soon as both kinds are named.
        for (const TXPChoice &choice : question.choices()) {
            if (!hasTime && choice.choiceType() == TXPChoice_choiceType_TIME) {
                text += (hasDate ? joint : QString()) + tr("time");
                hasTime = true;
            } else if (!hasDate && choice.choiceType() == TXPChoice_choiceType_DATE) {
                text += (hasTime ? joint : QString()) + tr("date");
                hasDate = true;
            }
            if (hasDate && hasTime)
                return text + u"."_s;
        }
        return text;
    }
    if (type == TXPQuestion_questionType_LONG_TEXT || type == TXPQuestion_questionType_SHORT_TEXT) {
        const MaybeText validation = firstValidation(question);
        if (validation == TXPChoiceValidation_type_PHONE)
            return tr("Please enter a 10-digit phone number.");
        if (validation == TXPChoiceValidation_type_EMAIL)
            return tr("Please enter an email address.");
        const auto choices = question.choices();
        const qint64 own = choices.empty() ? 0 : choices.front().maxResponseLength();
        // A limit of zero or less counts as unset. A long text question then shows 500 and a short
        // one 140; the same two numbers stand in maxResponseLength, so change them together or the
        // hint and the limit will disagree.
        const qint64 limit = own > 0 ? own : (type == TXPQuestion_questionType_LONG_TEXT ? 500 : 140);
        return formatText(tr("Please enter an answer up to [%d] characters."), limit);
    }
    return std::nullopt;
}

// True in just the case where toasterMessage asks to reorder the choices, so a caller can tell
// that message apart without comparing its text.
bool QuestionRules::isRankOrderOffer(int reason, const TXPQuestion &question) {
    return reason == kTXPToasterNotAcceptable && question.questionType() == TXPQuestion_questionType_RANK_ORDER;
}

// The maximum and invalid reasons are answered without looking at the stored answer. The not
// acceptable reason asks the context why the answer fails and words the message by question type.
// Other reasons, and types not handled, give nullopt.
MaybeText QuestionRules::toasterMessage(int reason, const TXPQuestion &question, TXPSurveyContext &context) {
    const auto validationMessage = [&]() -> QString {
        const MaybeText validation = firstValidation(question);
        if (validation == TXPChoiceValidation_type_PHONE)
            return tr("Please enter a phone number in this format: (123) 456-7890.");
        if (validation == TXPChoiceValidation_type_EMAIL)
            return tr("Please enter a valid email address.");
        return tr("Question response is not valid.");
    };
    if (reason == kTXPToasterMaxResponses)
        return formatText(tr("You may choose at most %d options for this question."), question.maxResponses());
    if (reason == kTXPToasterInvalid)
        return validationMessage();
    if (reason != kTXPToasterNotAcceptable)
        return std::nullopt;

    const QString type = question.questionType();
    const TXPAnswerReason why = context.isAnsweredWithReason(question);
    // A question with no type is treated as a picklist, and the substring test takes in the image
    // picklist as well.
    if (type.isEmpty() || type.contains(u"PICKLIST"_s)) {
        if (why == kTXPTooManyChoices)
            return formatText(tr("You may choose at most %d options for this question."), question.maxResponses());
        // The exact pair comes before the looser test: minimum 1 and maximum 1 asks for "one
        // option", minimum 1 and maximum 3 for "at least one option", and minimum 2 for "at least
        // 2 options".
        if (question.minResponses() == 1 && question.maxResponses() == 1)
            return tr("Please choose one option to continue.");
        if (question.minResponses() == 1)
            return tr("Please choose at least one option to continue.");
        return formatText(tr("Please choose at least %d options to continue."), question.minResponses());
    }
    if (type == TXPQuestion_questionType_DATE_TIME)
        return why == kTXPDateOutOfRange ? tr("Please input valid date in the date picker.")
                                         : tr("Please input an answer in the date picker.");
    if (type == TXPQuestion_questionType_LONG_TEXT || type == TXPQuestion_questionType_SHORT_TEXT) {
        if (why == kTXPTextTooLong) {
            // The limit that the answer went past: the choice's own, or what its field or box takes without one.
            const auto choices = question.choices();
            return formatText(tr("Maximum %d characters can be input in text box."),
                              choices.empty() ? 0
                                              : maxResponseLength(choices.front(), choices.front().choiceType() ==
                                                                                       TXPChoice_choiceType_LONG_TEXT));
        }
        // A phone or email question explains the expected format even when the complaint is a
        // missing answer; other text questions just ask for input.
        const MaybeText validation = firstValidation(question);
        if (validation == TXPChoiceValidation_type_PHONE || validation == TXPChoiceValidation_type_EMAIL)
            return validationMessage();
        return tr("Please input an answer in the text box.");
    }
    if (type == TXPQuestion_questionType_CONSTANT_SUM)
        return formatText(tr("Please adjust the sliders until the total adds up to %.0f."),
                          double(question.totalValue()));
    if (type == TXPQuestion_questionType_SLIDING_SCALE)
        return tr("Please select a value using the slider.");
    if (type == TXPQuestion_questionType_RANK_ORDER)
        return tr("Please reorder the above choices.");
    return std::nullopt;
}

// The result names how a choice is answered. The checks run from special to general: text choices
// inside picklists first, then ranking, which overrides the choice's own type, then that type
// itself.
QString QuestionRules::mapChoiceType(const TXPChoice &choice, const TXPQuestion &question) {
    const QString type = question.questionType();
    const MaybeText choiceType = choice.choiceType();
    if (type == TXPQuestion_questionType_PICKLIST || type == TXPQuestion_questionType_PICKLIST_IMAGE) {
        // This must precede the plain short text test below, which would also match and give an
        // image picklist's text choice the simple kind. Long text has no image kind, so both
        // picklists share one.
        if (choiceType == TXPChoice_choiceType_SHORT_TEXT && type == TXPQuestion_questionType_PICKLIST_IMAGE)
            return u"IMAGE_CHOICE_SHORT_TEXT"_s;
        if (choiceType == TXPChoice_choiceType_LONG_TEXT)
            return u"SIMPLE_CHOICE_LONG_TEXT"_s;
        if (choiceType == TXPChoice_choiceType_SHORT_TEXT)
            return u"SIMPLE_CHOICE_SHORT_TEXT"_s;
    }
    if (type == TXPQuestion_questionType_RANK_ORDER)
        return u"RANK_ORDER"_s;
    if (choiceType)
        return *choiceType;
    // A plain choice has no type of its own: the question's says how it is answered.
    return type;
}

// The same types as in answersInStrips plus rank order, which can be cleared but is not answered
// in strips.
bool QuestionRules::shouldAddClearCellIntoQuestion(const TXPQuestion &question) {
    const QString type = question.questionType();
    return type == TXPQuestion_questionType_DATE_TIME || type == TXPQuestion_questionType_CONSTANT_SUM ||
           type == TXPQuestion_questionType_SLIDING_SCALE || type == TXPQuestion_questionType_RANK_ORDER;
}

bool QuestionRules::answersInStrips(const TXPQuestion &question) {
    const QString type = question.questionType();
    return type == TXPQuestion_questionType_DATE_TIME || type == TXPQuestion_questionType_SLIDING_SCALE ||
           type == TXPQuestion_questionType_CONSTANT_SUM;
}

// The match is on the choice's stored value, exactly "N/A" with its capitals, not on the label. A
// choice without a value is an ordinary one.
bool QuestionRules::isNA(const TXPChoice &choice) {
    const TXPJson *value = choice.record().plain("value");
    return value && textOf(*value) == u"N/A"_s;
}

// A tap toggles the choice. Room is made first by letting go of choices that cannot stay, then the
// maximum is checked, then the new state is stored, so a refused tap leaves the tapped choice as
// it was. With selectable false the maximum is not enforced.
QuestionRules::TapOutcome QuestionRules::tapChoice(TXPSurveyContext &context, const TXPQuestion &question,
                                                   const TXPChoice &choice, bool selectable) {
    const TXPChoiceResponse *stored = context.responseForChoice(choice, question);
    const bool wasSelected = stored && stored->selected;
    const bool exclusive = isNA(choice);
    const auto deselectOthers = [&] {
        for (const TXPChoice &other : question.choices()) {
            const TXPChoiceResponse *response = context.responseForChoice(other, question);
            if (other._id() != choice._id() && response && response->selected)
                context.setChoiceResponseSelected(false, other, question);
        }
    };
    // With a maximum of 1, a tap swaps the answer: if A is picked and B is tapped, A is let go
    // here, the count below is 0, and B is accepted. Without this step the count would be 1 and B
    // refused. Tapping N/A lets go of the others whatever the maximum is.
    if (question.maxResponses() == 1 ? (context.selectedChoicesCount(question) < 2 || exclusive) : exclusive)
        deselectOthers();
    const bool selecting = !wasSelected;
    // Picking an ordinary choice lets go of N/A, before the count so that N/A takes up no place.
    // The search ends at the first N/A choice.
    if (!exclusive && selecting) {
        for (const TXPChoice &other : question.choices()) {
            if (isNA(other)) {
                if (const TXPChoiceResponse *response = context.responseForChoice(other, question);
                    response && response->selected)
                    context.setChoiceResponseSelected(false, other, question);
                break;
            }
        }
    }
    // A question without a maximum, or with -1, takes any number of answers.
    if (selecting && selectable && question.maxResponses() > 0 &&
        quint64(context.selectedChoicesCount(question)) >= quint64(question.maxResponses()))
        return TapOutcome::Refused;
    context.setChoiceResponseSelected(selecting, choice, question);
    if (question.questionType() == TXPQuestion_questionType_PICKLIST) {
        const TXPJson *value = choice.record().plain("value");
        // A choice let go keeps its value, unpicked.
        context.setChoiceResponseValue(value ? Value(textOf(*value).value_or(QString())) : Value(), choice, question);
    }
    return selecting ? TapOutcome::Selected : TapOutcome::Deselected;
}

// Sets the state outright, with no toggle and no check of the maximum. A picked image choice
// stores its label as the value; letting go blanks the value in the existing response, if there is
// one.
void QuestionRules::setImageChoiceSelected(TXPSurveyContext &context, const TXPQuestion &question,
                                           const TXPChoice &choice, bool selected) {
    context.setChoiceResponseSelected(selected, choice, question);
    if (selected)
        context.setChoiceResponseValue(Value(choice.label().value_or(QString())), choice, question);
    else if (TXPChoiceResponse *response = context.responseForChoice(choice, question))
        response->value = Value(QString());
}

// Text of spaces alone counts as no answer and is stored empty, while other text is kept as typed,
// outer spaces included. The selected flag follows the text.
void QuestionRules::storeText(TXPSurveyContext &context, const TXPQuestion &question, const TXPChoice &choice,
                              const QString &text) {
    const bool hasText = !text.trimmed().isEmpty();
    context.setChoiceResponseValue(Value(hasText ? text : QString()), choice, question);
    // The response is looked up after the value is stored, so that it reflects that call. The flag
    // is written only when it changes, and a blank text with no response sets no flag.
    if (TXPChoiceResponse *response = context.responseForChoice(choice, question);
        response && response->selected != hasText)
        context.setChoiceResponseSelected(hasText, choice, question);
    else if (!response && hasText)
        context.setChoiceResponseSelected(true, choice, question);
}

// Typing into an "other" field picks its choice and emptying the field lets it go, under the same
// rules as a tap. When the maximum refuses the pick, the text is not stored.
QuestionRules::TapOutcome QuestionRules::storeOtherText(TXPSurveyContext &context, const TXPQuestion &question,
                                                        const TXPChoice &choice, const QString &text) {
    const TXPChoiceResponse *stored = context.responseForChoice(choice, question);
    const bool wasSelected = stored && stored->selected;
    if (text.trimmed().isEmpty()) {
        // tapChoice toggles, so it may run only while the choice is selected; otherwise clearing
        // an unpicked field would pick it.
        if (wasSelected)
            tapChoice(context, question, choice, true);
        if (TXPChoiceResponse *kept = context.responseForChoice(choice, question))
            kept->value = Value(QString());
        return TapOutcome::Deselected;
    }
    if (!wasSelected) {
        if (tapChoice(context, question, choice, true) == TapOutcome::Refused)
            return TapOutcome::Refused;
        if (question.questionType() == TXPQuestion_questionType_PICKLIST_IMAGE)
            setImageChoiceSelected(context, question, choice, true);
    }
    // The text goes in last because the steps above store values of their own: tapChoice writes a
    // picklist choice's preset value, and setImageChoiceSelected writes the label.
    context.setChoiceResponseValue(Value(text), choice, question);
    return TapOutcome::Selected;
}

// Works on a local list, so the question keeps its order. A response without a number counts as
// unranked: with A and D unranked, B at 0 and C at 1, the survey order A, B, C, D becomes B, C, A,
// D.
std::vector<TXPChoice> QuestionRules::rankOrderedChoices(TXPSurveyContext &context, const TXPQuestion &question) {
    std::vector<TXPChoice> choices = question.choices();
    const auto rank = [&](const TXPChoice &choice) -> std::optional<qint64> {
        const TXPChoiceResponse *response = context.responseForChoice(choice, question);
        if (!response || !response->value.isNumber())
            return std::nullopt;
        return response->value.toInteger();
    };
    // A consistent key: ranked choices by rank, then the unranked in the survey's order.
    std::stable_sort(choices.begin(), choices.end(), [&](const TXPChoice &a, const TXPChoice &b) {
        const auto ra = rank(a), rb = rank(b);
        if (ra && rb)
            return *ra < *rb;
        return ra.has_value() && !rb.has_value();
    });
    return choices;
}

// Ranks start at 0 and follow the given order. Each choice is also marked selected, so storing an
// untouched order still counts as picking them all.
void QuestionRules::storeRanking(TXPSurveyContext &context, const TXPQuestion &question,
                                 const std::vector<TXPChoice> &order) {
    for (qsizetype position = 0; position < qsizetype(order.size()); ++position) {
        context.setChoiceResponseValue(Value(qint64(position)), order[size_t(position)], question);
        context.setChoiceResponseSelected(true, order[size_t(position)], question);
    }
}

// Formats a number while it is being typed, and can be run again on its own output since the
// punctuation is dropped first. In the default pattern, 123 gives "(123", 12345 gives "(123) 45"
// and 1234567 gives "(123) 456-7".
QString QuestionRules::formatPhone(const QString &text) {
    // A national number of ten digits: whatever else is typed is dropped, and so are digits past the tenth.
    QString digits;
    for (const QChar c : text) {
        // digitValue turns decimal digits of other scripts into 0 to 9, so the stored number holds
        // plain digits.
        if (c.isDigit() && digits.size() < 10)
            digits += QString::number(c.digitValue());
    }
    // With no digit left the field is empty again, so that a touched optional answer can be left blank.
    if (digits.isEmpty())
        return {};
    if (digits.size() > 6)
        return formatText(txpLocalized(u"(%@) %@-%@"_s), digits.left(3), digits.mid(3, 3), digits.mid(6));
    if (digits.size() > 3)
        return formatText(txpLocalized(u"(%@) %@"_s), digits.left(3), digits.mid(3));
    return u"("_s + digits;
}

// The choice's own limit wins when it is above zero; otherwise long text takes 500 characters and
// short text 140.
qsizetype QuestionRules::maxResponseLength(const TXPChoice &choice, bool isLong) {
    const qint64 own = choice.maxResponseLength();
    return own > 0 ? own : (isLong ? 500 : 140);
}

// A constant sum slider runs from 0 to the question's total, without labels. Other sliders fall
// back to -100 to 100 unless both this choice and the question's first one carry a style and this
// one's is the sliding scale.
QuestionRules::SliderBounds QuestionRules::sliderBounds(const TXPChoice &choice, const TXPQuestion &question) {
    if (question.questionType() == TXPQuestion_questionType_CONSTANT_SUM)
        return {0, double(qint64(question.totalValue())), std::nullopt, std::nullopt, false};
    const auto choices = question.choices();
    const TXPRecordPtr first = choices.empty() ? nullptr : choices.front().record().nested("choiceStyle");
    const TXPRecordPtr own = choice.record().nested("choiceStyle");
    if (!own || choice.choiceStyleName() != TXPChoiceStyle_name_SLIDING_SCALE || !first)
        return {-100, 100, std::nullopt, std::nullopt, false};
    // Bounds, labels and the fixed flag come from the first choice's style, so all sliders of the
    // question share them; the choice's own style only decided whether to get this far.
    const TXPRecordPtr lower = first->nested("lowerBound");
    const TXPRecordPtr upper = first->nested("upperBound");
    const TXPJson *hasLower = lower ? lower->plain("value") : nullptr;
    const TXPJson *hasUpper = upper ? upper->plain("value") : nullptr;
    const double low = lower ? double(lower->integer("value")) : 0;
    const double high = upper ? double(upper->integer("value")) : 0;
    const TXPJson *fixedFlag = first->plain("hasFixedBounds");
    const bool fixed = fixedFlag && fixedFlag->is_boolean() && fixedFlag->get<bool>();
    SliderBounds bounds{-100, 100, lower ? lower->text("label") : std::nullopt,
                        upper ? upper->text("label") : std::nullopt, fixed};
    // Fixed bounds must lie within 0 to 100, and each bad end is replaced alone: -5 and 50 become
    // 0 and 50, while 50 and 200 become 50 and 100. A reversed pair such as 20 and 10 loses both
    // and gives 0 to 100.
    if (fixed) {
        bounds.lower = low >= 0 && low < 100 && low < high ? low : 0;
        bounds.upper = high >= 1 && high <= 100 && high > low ? high : 100;
    } else {
        // Bounds that are not fixed may lie outside -100 to 100, so -500 and 500 are kept. A
        // missing value, read from hasLower or hasUpper, gives the default end instead of a zero.
        bounds.lower = hasLower && low < high ? low : -100;
        bounds.upper = hasUpper && high > low ? high : 100;
    }
    return bounds;
}

// Limits one slider to what the others leave. With a total of 100 and others at 70, a wanted 40
// becomes 30; with others already at 120 the result is 0, not -20.
double QuestionRules::cappedConstantSum(double wanted, double others, double total) {
    return others + wanted > total ? std::max(0.0, total - others) : wanted;
}

// Adds up the numeric answers; choices with no response or another kind of value add nothing.
// Leaving out the choice being moved gives the sum of the others that cappedConstantSum needs,
// without counting its old value.
double QuestionRules::storedSum(TXPSurveyContext &context, const TXPQuestion &question,
                                const std::optional<QUuid> &leftOut) {
    double sum = 0;
    for (const TXPChoice &choice : question.choices()) {
        if (leftOut && choice._id() == leftOut)
            continue;
        if (const TXPChoiceResponse *response = context.responseForChoice(choice, question);
            response && response->value.isNumber())
            sum += response->value.toReal();
    }
    return sum;
}

} // namespace qh

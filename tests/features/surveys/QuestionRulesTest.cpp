/*
 * Checks the rules for answering questions, without showing a page, and the helpers that read
 * colours and build the results address. Session wraps one question in a survey context; taps,
 * typed text and rankings go through QuestionRules into that context, and the tests read the
 * stored responses back from it. The choice, text and ranking tests carry one session through
 * several steps, so there the order of the calls is part of what is checked.
 */
#include "features/surveys/QuestionRules.h"
#include "features/surveys/UIUtils.h"

#include "polling/sync/TXPURLUtils.h"
#include "support/polling/SurveyJson.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Session gives its question number 0, so choices are numbered from 1.
QString id(int n) {
    return surveyItemId(1, n);
}

TXPJson choice(int n, const char *label, const TXPJson &extra = TXPJson::object()) {
    return choiceJson(id(n), label, extra);
}

/// An answering session over one question, without a branching script.
struct Session {
    // The question is taken by value because its id is filled in here; callers can leave the id
    // out.
    explicit Session(TXPJson question, const char *type = "STANDARD") : context(std::make_shared<TXPSurveyContext>()) {
        question["id"] = id(0).toStdString();
        context->survey = TXPSurvey::initWithValues({{"id", 42}, {"surveyType", type}, {"questions", {question}}});
    }
    TXPQuestion question() const { return context->survey->questions().front(); }
    // Throws on an unknown label, so a misspelt name stops the test at once and no other choice is
    // used in its place.
    TXPChoice choiceNamed(const QString &label) const {
        for (const TXPChoice &found : question().choices()) {
            if (found.label() == label)
                return found;
        }
        throw std::runtime_error("no such choice");
    }
    QuestionRules::TapOutcome tap(const QString &label) {
        return QuestionRules::tapChoice(*context, question(), choiceNamed(label), true);
    }
    // Lists labels in the order of the question and not in the order of the taps. A choice that
    // has no response yet counts as not selected.
    QStringList selected() const {
        QStringList names;
        for (const TXPChoice &found : question().choices()) {
            const TXPChoiceResponse *response = context->responseForChoice(found, question());
            if (response && response->selected)
                names << found.label().value_or(QString());
        }
        return names;
    }
    TXPSurveyContextPtr context;
};

// The N/A choice is built like the other four and differs from them by its label alone, so its
// exclusive behaviour has to come from that.
TXPJson picklist(int minimum, int maximum) {
    return {{"questionType", "PICKLIST"},
            {"minResponses", minimum},
            {"maxResponses", maximum},
            {"choices", {choice(1, "A"), choice(2, "B"), choice(3, "C"), choice(4, "D"), choice(5, "N/A")}}};
}

} // namespace

TEST(QuestionRules, ChoicesFollowTheMaximumAndTheExclusiveNotApplicable) {
    Session one(picklist(1, 1));
    one.tap("A");
    one.tap("B");
    EXPECT_EQ(one.selected(), QStringList({"B"})) << "one answer: the new one replaces the old";

    Session three(picklist(1, 3));
    for (const char *label : {"A", "B", "C"})
        three.tap(label);
    // With a maximum of 3 the fourth pick is turned away and the first three stay, unlike a
    // maximum of 1, where the new pick takes the old one's place.
    EXPECT_EQ(three.tap("D"), QuestionRules::TapOutcome::Refused);
    EXPECT_EQ(three.selected(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(QuestionRules::toasterMessage(1, three.question(), *three.context),
              "You may choose at most 3 options for this question.");

    // B gets a second tap before N/A is picked. Whatever is still selected by then has to go when
    // N/A comes in.
    three.tap("B");
    three.tap("N/A");
    EXPECT_EQ(three.selected(), QStringList({"N/A"})) << "N/A clears the others";
    three.tap("C");
    EXPECT_EQ(three.selected(), QStringList({"C"})) << "and a later choice clears N/A";
    // Selecting a choice also stores a value for it, which reads as the choice's label.
    EXPECT_EQ(three.context->responseForChoice(three.choiceNamed("C"), three.question())->value.toText(), "C");
}

TEST(QuestionRules, EachChoiceGetsTheRowOfItsQuestionAndChoiceTypes) {
    // A short text choice gets a different row when the question has pictures, while a long text
    // choice gets the same row in both. A RANK_ORDER question keeps its own row even if the choice
    // asks for short text.
    const struct {
        const char *questionType;
        const char *choiceType;
        const char *row;
    } cases[] = {
        {"PICKLIST_IMAGE", "SHORT_TEXT", "IMAGE_CHOICE_SHORT_TEXT"},
        {"PICKLIST", "SHORT_TEXT", "SIMPLE_CHOICE_SHORT_TEXT"},
        {"PICKLIST", "LONG_TEXT", "SIMPLE_CHOICE_LONG_TEXT"},
        {"PICKLIST_IMAGE", "LONG_TEXT", "SIMPLE_CHOICE_LONG_TEXT"},
        {"RANK_ORDER", "SHORT_TEXT", "RANK_ORDER"},
        {"DATE_TIME", "DATE", "DATE"},
        {"SHORT_TEXT", "SHORT_TEXT", "SHORT_TEXT"},
    };
    for (const auto &row : cases) {
        const Session session(
            {{"questionType", row.questionType}, {"choices", {choice(1, "A", {{"choiceType", row.choiceType}})}}});
        EXPECT_EQ(QuestionRules::mapChoiceType(session.question().choices().front(), session.question()), row.row)
            << row.questionType << " " << row.choiceType;
    }
}

TEST(QuestionRules, TypedTextIsStoredAsTypedAndBlankTextAsEmptyWithTheChoiceUnselected) {
    Session session({{"questionType", "SHORT_TEXT"}, {"choices", {choice(1, "A", {{"choiceType", "SHORT_TEXT"}})}}});
    const TXPChoice typed = session.question().choices().front();
    // Gives the word none when there is no response at all, which keeps that case apart from a
    // response whose value is empty.
    const auto stored = [&] {
        const TXPChoiceResponse *response = session.context->responseForChoice(typed, session.question());
        return std::pair(response ? response->value.toText() : u"none"_s, response && response->selected);
    };
    // All four texts go into the same session, so each blank one follows a filled one and has to
    // wipe it: the value becomes empty and the selection is taken back. The spaces around the a
    // have to survive.
    for (const auto &[text, value, selected] :
         {std::tuple(u" a "_s, u" a "_s, true), std::tuple(u"  \n "_s, QString(), false),
          std::tuple(u"b"_s, u"b"_s, true), std::tuple(QString(), QString(), false)}) {
        QuestionRules::storeText(*session.context, session.question(), typed, text);
        EXPECT_EQ(stored(), std::pair(value, selected)) << text.toStdString();
    }
}

TEST(QuestionRules, TheMessageSaysWhatIsMissing) {
    struct Case {
        TXPJson question;
        const char *message;
    };
    const TXPJson phone = {{"validation", {{"type", "PHONE"}}}, {"choiceType", "SHORT_TEXT"}};
    const Case cases[] = {
        {picklist(1, 1), "Please choose one option to continue."},
        {picklist(1, 3), "Please choose at least one option to continue."},
        {picklist(2, 3), "Please choose at least 2 options to continue."},
        {{{"questionType", "CONSTANT_SUM"}, {"minResponses", 1}, {"choices", {choice(1, "A")}}},
         "Please adjust the sliders until the total adds up to 100."},
        {{{"questionType", "SHORT_TEXT"}, {"minResponses", 1}, {"choices", {choice(1, "Phone", phone)}}},
         "Please enter a phone number in this format: (123) 456-7890."},
        {{{"questionType", "DATE_TIME"}, {"minResponses", 1}, {"choices", {choice(1, "Date")}}},
         "Please input an answer in the date picker."},
        {{{"questionType", "RANK_ORDER"}, {"minResponses", 1}, {"choices", {choice(1, "A")}}},
         "Please reorder the above choices."},
    };
    for (const Case &test : cases) {
        Session session(test.question);
        SCOPED_TRACE(test.message);
        // Request 0 gives the message about the answer that is still needed. None of these
        // sessions has an answer yet.
        EXPECT_EQ(QuestionRules::toasterMessage(0, session.question(), *session.context), test.message);
    }
    Session any(picklist(1, 1));
    EXPECT_FALSE(QuestionRules::toasterMessage(3, any.question(), *any.context)) << "request 3 says nothing";

    // A text longer than a box without a maximum of its own takes, as one downloaded from the service may be.
    Session tooLong({{"questionType", "SHORT_TEXT"},
                     {"minResponses", 1},
                     {"choices", {choice(1, "A", {{"choiceType", "SHORT_TEXT"}})}}});
    const TXPChoice line = tooLong.question().choices().front();
    // 141 characters is one more than the 140 allowed. The value and the selection are written
    // straight into the context, without storeText(), as if the answer had been there already.
    tooLong.context->setChoiceResponseValue(Value(QString(141, u'x')), line, tooLong.question());
    tooLong.context->setChoiceResponseSelected(true, line, tooLong.question());
    EXPECT_EQ(QuestionRules::toasterMessage(0, tooLong.question(), *tooLong.context),
              "Maximum 140 characters can be input in text box.");
}

TEST(QuestionRules, TheLineUnderAQuestionSaysHowToAnswerIt) {
    const TXPJson email = {{"validation", {{"type", "EMAIL"}}}, {"choiceType", "SHORT_TEXT"}};
    const std::pair<TXPJson, const char *> cases[] = {
        {picklist(1, 1), "Please select an answer:"},
        {picklist(1, -1), "Please select one or more answers:"},
        {picklist(1, 3), "Please select one or more answers:"},
        // No maximum, or one that means none of the two, asks for an answer.
        {picklist(1, 0), "Please select an answer:"},
        {picklist(1, -2), "Please select an answer:"},
        {{{"questionType", "SHORT_TEXT"}, {"choices", {choice(1, "Mail", email)}}}, "Please enter an email address."},
        {{{"questionType", "SHORT_TEXT"}, {"choices", {choice(1, "Name", {{"maxResponseLength", 20}})}}},
         "Please enter an answer up to [20] characters."},
        {{{"questionType", "LONG_TEXT"}, {"choices", {choice(1, "Notes")}}},
         "Please enter an answer up to [500] characters."},
        {{{"questionType", "DATE_TIME"},
          {"choices", {choice(1, "Time", {{"choiceType", "TIME"}}), choice(2, "Date", {{"choiceType", "DATE"}})}}},
         "Please enter a time and date."},
        {{{"questionType", "DATE_TIME"}, {"choices", {choice(1, "Date", {{"choiceType", "DATE"}})}}},
         "Please enter a date"},
    };
    for (const auto &[question, text] : cases) {
        Session session(question);
        // A question without a line of its own would compare as an empty string here and fail,
        // since every case expects some text.
        EXPECT_EQ(QuestionRules::questionSubtextForQuestion(session.question()).value_or(QString()), text);
    }
}

// The digits are picked out first and then laid out afresh. From "+45 12 34 56 78" come 4512345678
// and so "(451) 234-5678". Deleting the 1 from "(1" leaves a bracket without digits, which gives
// an empty field, so the bracket does not stay behind.
TEST(QuestionRules, PhoneNumbersAreLaidOutAsTypedAndNoDigitsLeaveTheFieldEmpty) {
    const std::pair<const char *, const char *> cases[] = {
        {"1", "(1"},
        {"1234", "(123) 4"},
        {"1234567", "(123) 456-7"},
        {"1234567890", "(123) 456-7890"},
        // Only the digits count, and only the first ten of them.
        {"+45 12 34 56 78", "(451) 234-5678"},
        {" +1", "(1"},
        {"123456789012", "(123) 456-7890"},
        {"(12a3) 4-5", "(123) 45"},
        {"(", ""},
        {"abc", ""},
        {"", ""},
    };
    for (const auto &[typed, shown] : cases)
        EXPECT_EQ(QuestionRules::formatPhone(QString::fromUtf8(typed)), shown) << typed;
}

TEST(QuestionRules, ARankingWithSomeChoicesUnrankedPutsThemLastInTheirOrder) {
    Session session({{"questionType", "RANK_ORDER"},
                     {"choices", {choice(1, "A"), choice(2, "B"), choice(3, "C"), choice(4, "D")}}});
    const TXPQuestion question = session.question();
    // The ranks are set in reverse, C to 1 and then B to 0, so the order has to come from the
    // values and not from the order of the calls. A and D get none and follow in the question's
    // order.
    session.context->setChoiceResponseValue(Value(qint64(1)), session.choiceNamed("C"), question);
    session.context->setChoiceResponseValue(Value(qint64(0)), session.choiceNamed("B"), question);
    QStringList order;
    for (const TXPChoice &found : QuestionRules::rankOrderedChoices(*session.context, question))
        order << found.label().value_or(QString());
    EXPECT_EQ(order, QStringList({"B", "C", "A", "D"}));

    // Storing the completed order gives every choice a rank, counted from 0: B 0, C 1, A 2 and D
    // 3.
    QuestionRules::storeRanking(*session.context, question,
                                QuestionRules::rankOrderedChoices(*session.context, question));
    for (qint64 rank = 0; const QString &label : order)
        EXPECT_EQ(session.context->responseForChoice(session.choiceNamed(label), question)->value.toInteger(), rank++);
}

TEST(QuestionRules, SlidersKeepToTheirBoundsAndAConstantSumToItsTotal) {
    const TXPJson fixed = {{"choiceStyle",
                            {{"name", "SLIDING_SCALE"},
                             {"hasFixedBounds", true},
                             {"lowerBound", {{"value", 20}}},
                             {"upperBound", {{"value", 60}}}}}};
    Session scale({{"questionType", "SLIDING_SCALE"}, {"choices", {choice(1, "A", fixed)}}});
    const auto bounds = QuestionRules::sliderBounds(scale.question().choices().front(), scale.question());
    EXPECT_EQ(bounds.lower, 20);
    EXPECT_EQ(bounds.upper, 60);
    EXPECT_TRUE(bounds.isFixed);

    // With 80 of 100 already given, a wish for 40 is cut to the 20 that are left, while 10 fits
    // and stays. Once the total is reached nothing more can be given.
    EXPECT_EQ(QuestionRules::cappedConstantSum(40, 80, 100), 20);
    EXPECT_EQ(QuestionRules::cappedConstantSum(10, 80, 100), 10);
    EXPECT_EQ(QuestionRules::cappedConstantSum(10, 100, 100), 0);
}

// The first character is dropped unseen and the rest is read as one hexadecimal number. "FF8000"
// thus becomes F8000, or 0F 80 00, and "#ABC" becomes 00 0A BC, not the doubled digits of web
// shorthand. Text that is no number gives black, while a missing text gives no colour.
TEST(UIUtils, ColoursAreReadAsSurveysWriteThem) {
    EXPECT_EQ(UIUtils::colorFromHexString(u"#FF8000"_s), QColor(255, 128, 0));
    EXPECT_EQ(UIUtils::colorFromHexString(u"FF8000"_s), QColor(0x0f, 0x80, 0x00)) << "the first character is skipped";
    EXPECT_EQ(UIUtils::colorFromHexString(u"#ABC"_s), QColor(0x00, 0x0a, 0xbc));
    EXPECT_EQ(UIUtils::colorFromHexString(u"#zz"_s), QColor(Qt::black));
    EXPECT_FALSE(UIUtils::colorFromHexString(std::nullopt));
    // The limit between dark and light lies somewhere from 7F to 88 for a grey. A missing colour
    // counts as dark.
    EXPECT_TRUE(UIUtils::isDark(QColor(0x7f, 0x7f, 0x7f)));
    EXPECT_FALSE(UIUtils::isDark(QColor(0x88, 0x88, 0x88)));
    EXPECT_TRUE(UIUtils::isDark(std::nullopt));
}

TEST(UIUtils, TheResultsAddressEncodesEveryValueThatIsFilledIn) {
    TXPURLUtils::setBasePath(u"https://polls.example/polling/v1/"_s);
    Session session(picklist(1, 1), "POLLING");
    // These characters have a meaning of their own in an address: left as they are, the & would
    // end the value and the # would start the fragment. Getting the same text back after decoding
    // shows that they were encoded.
    session.context->rat = u"a&b+c#d%"_s;
    // QUuid by default writes itself in lower case and within braces, while the address checked
    // below has it in upper case and without them.
    session.context->sessionContext._id = QUuid::fromString(u"C0FFEE00-0000-4000-8000-000000000001"_s);
    const QString address = UIUtils::pollResultsAddress(*session.context, *session.question()._id());
    const QUrl url(address);
    const QUrlQuery query(url);
    EXPECT_EQ(url.path(), "/polling/v1/auth/login/") << "one slash at each join";
    EXPECT_EQ(query.queryItemValue(u"token"_s, QUrl::FullyDecoded), session.context->rat);
    EXPECT_EQ(query.queryItemValue(u"type"_s), "BEARER");
    EXPECT_EQ(query.queryItemValue(u"redirect"_s, QUrl::FullyDecoded),
              "https://polls.example/polling/v1/views/survey/42/context/C0FFEE00-0000-4000-8000-000000000001/"
              "question/" +
                  id(0));
}

} // namespace qh::test

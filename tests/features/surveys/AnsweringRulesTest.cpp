/*
 * Drives survey question pages with taps, keys and drags, and checks the stored answers, the
 * messages and the layout that follow. Small helpers build questions as JSON; `open()` shows them,
 * either one question by its index or, with no index and the "SIMPLE" style, all on one page.
 * Afterwards `context` holds the responses, `container` records moves and finishes, and the page's
 * toaster holds a refusal's text. `Animation::setEnabled` is a switch for the whole program, so
 * tests that turn it on turn it off again before they end. `MessageOverButtons` runs once as a
 * phone and once as a tablet, and `ToasterTest` shows a toaster on a bare view without a survey.
 */
#include "QuestionPageTest.h"

#include "features/surveys/DatePickerView.h"
#include "features/surveys/SurveyStyle.h"
#include "features/surveys/Toaster.h"
#include "kit/Animation.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/Slider.h"
#include "kit/controls/TextField.h"
#include "kit/controls/TextView.h"
#include "kit/scrolling/ReorderColumn.h"
#include "kit/scrolling/ScrollView.h"
#include "platform/Port.h"
#include "polling/store/TXPStorageService.h"
#include "support/kit/SteppedAnimations.h"

#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Questions and choices draw their ids from the same numbers, so a number must not serve twice
// within a survey. The tests keep them apart by numbering question 1's choices from 11, question
// 2's from 21, and so on.
QString id(int n) {
    return surveyItemId(3, n);
}

// `extra` carries the members a plain choice lacks, such as a choice type, a validation or a
// length limit.
TXPJson choice(int n, const char *label, const TXPJson &extra = TXPJson::object()) {
    return choiceJson(id(n), label, extra);
}

// In a picklist this type gives the choice a text field of its own, which the tests find under the
// label followed by " text".
TXPJson other(int n, const char *label) {
    return choice(n, label, {{"choiceType", "SHORT_TEXT"}});
}

/// A question; a maximum below -1 leaves it out.
TXPJson question(int n, const char *type, std::vector<TXPJson> choices, int minimum = 1, int maximum = 1) {
    // A minimum of 1, the default, makes the question required; tests that want to leave it
    // unanswered pass 0.
    TXPJson made = {{"id", id(n).toStdString()}, {"questionType", type}, {"label", "Question " + std::to_string(n)},
                    {"minResponses", minimum},   {"status", "ACTIVE"},   {"choices", TXPJson(std::move(choices))}};
    // So -1 is written out as a maximum like other numbers, while -2 leaves the survey without a
    // `maxResponses` member at all.
    if (maximum >= -1)
        made["maxResponses"] = maximum;
    return made;
}

// Bounds of 0 and 10 put the untouched thumb at 5, and one key to the right then gives 6. Each
// bound is an object, so that a test can add a label beside its value.
TXPJson slider(int n, const char *label) {
    return choice(n, label,
                  {{"choiceStyle",
                    {{"name", "SLIDING_SCALE"},
                     {"hasFixedBounds", true},
                     {"lowerBound", {{"value", 0}}},
                     {"upperBound", {{"value", 10}}}}}});
}

class AnsweringRules : public QuestionPageTest {
protected:
    // `index` counts the survey's questions from 0 and is not the number in their ids:
    // `question(1, ...)`, when it comes first, is index 0.
    TXPQuestion shownQuestion(int index = 0) { return context->survey->questions()[size_t(index)]; }
    // Null while nothing is stored for the choice, so tests assert the pointer before they read
    // through it. They ask again after an action rather than keep the pointer, since the action
    // may change what is stored.
    TXPChoiceResponse *stored(int question, int choiceIndex) {
        const TXPQuestion asked = shownQuestion(question);
        return context->responseForChoice(asked.choices()[size_t(choiceIndex)], asked);
    }
    // A choice that was let go can keep its response with `selected` false, so having a response
    // is not enough to count as picked.
    bool isPicked(int question, int choiceIndex) {
        const TXPChoiceResponse *response = stored(question, choiceIndex);
        return response && response->selected;
    }
    // Empty while no message is showing, whatever the toaster held before, so a comparison with an
    // empty text means that nothing was refused.
    QString toasterText() {
        return questionPage().toaster()->isShowing() ? questionPage().toaster()->text() : QString();
    }
    void hideToaster() { questionPage().toaster()->hideToaster(); }
    /// Shows one question with a picture, whose stored image has this shape.
    ImageView *openWithPicture(QSizeF shape) {
        // The picture's address in the question must match the key in `images`, which ties it to a
        // stored file and its shape. The result is null when the page has no picture cell, so
        // callers assert it first.
        TXPJson pictured = question(1, "PICKLIST", {choice(11, "Yes")});
        pictured["imageRef"] = {{"url", "https://example.com/picture.png"}};
        TXPImageMap images;
        images.set(u"https://example.com/picture.png"_s, {u"picture.png"_s, shape});
        open({pictured}, TXPJson::object(), 0, "STANDARD", images);
        return dynamic_cast<ImageView *>(find(u"ImageCell"_s));
    }
};

} // namespace

TEST_F(AnsweringRules, ARequiredSliderIsAnsweredOnlyOnceMovedAndNoLongerAfterReset) {
    // The second question gives Next and `nextQuestion()` somewhere to lead, so that staying put
    // means a refusal and not the survey's end.
    open({question(1, "SLIDING_SCALE", {slider(11, "How useful?")}), question(2, "PICKLIST", {choice(21, "Yes")})},
         TXPJson::object(), 0);
    // Runs twice, before the slider is moved and after Reset. It hides the toaster first, so that
    // the message it reads was brought up by its own tap.
    const auto refusesToLeave = [&](const char *when) {
        SCOPED_TRACE(when);
        hideToaster();
        tap(u"Next"_s);
        EXPECT_EQ(toasterText(), "Please select a value using the slider.");
        EXPECT_TRUE(container.moves.isEmpty());
        EXPECT_FALSE(context->nextQuestion(shownQuestion())) << "a swipe asks the same";
    };
    refusesToLeave("untouched");
    // The thumb stands at 5, halfway between 0 and 10, though nothing is stored. That is why a
    // required slider must not count as answered from what it displays.
    EXPECT_EQ(find<Slider>(u"How useful?"_s)->value(), 5) << "the middle is shown";

    // One key moves the value from 5 to 6. The key goes to the focused widget, hence the focus
    // first.
    find<Slider>(u"How useful?"_s)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    ASSERT_TRUE(stored(0, 0) && stored(0, 0)->value.isNumber());
    EXPECT_EQ(stored(0, 0)->value.toInteger(), 6);
    EXPECT_TRUE(context->nextQuestion(shownQuestion()));
    tap(u"Next"_s);
    EXPECT_EQ(container.moves, QList<int>{kTXPDirectionForward});

    // The move made just before is still recorded, and `refusesToLeave` expects an empty list.
    container.moves.clear();
    tap(u"Reset"_s);
    EXPECT_TRUE(sees(u"Not yet answered"_s));
    EXPECT_TRUE(find(u"Reset"_s)->isEnabled()) << "it says so, and still takes a tap";
    EXPECT_EQ(find<Slider>(u"How useful?"_s)->value(), 5);
    refusesToLeave("after Reset");
}

// The Reset row says what the question's first row tells: a later slider moved alone leaves it "Not yet answered".
TEST_F(AnsweringRules, TheResetRowReadsAsTheFirstRowTells) {
    // Both sliders are optional and the maximum of 2 leaves room for both, so nothing but the
    // row's own wording is under test.
    open({question(1, "SLIDING_SCALE", {slider(11, "Speakers?"), slider(12, "Rooms?")}, 0, 2)}, TXPJson::object(), 0);
    const auto move = [&](const QString &label) {
        find<Slider>(label)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
    };
    EXPECT_EQ(find<Button>(u"Reset"_s)->title(), u"Not yet answered"_s);
    move(u"Rooms?"_s);
    ASSERT_TRUE(stored(0, 1) && stored(0, 1)->value.isNumber());
    EXPECT_EQ(find<Button>(u"Reset"_s)->title(), u"Not yet answered"_s) << "the second slider alone";
    move(u"Speakers?"_s);
    EXPECT_EQ(find<Button>(u"Reset"_s)->title(), u"Reset"_s);
}

TEST_F(AnsweringRules, ASlidersValueAndTheTotalAreInTheAnswersStyle) {
    TXPJson sum = question(1, "CONSTANT_SUM", {choice(11, "Talks"), choice(12, "Food")});
    open({sum},
         {{"backgroundColor", "#F7F5F2"},
          {"responseStyle", {{"italicized", 1}, {"fontColor", "#224466"}, {"backgroundColor", "#FFEEDD"}}}},
         0);
    Label *total = find<Label>(u"SliderTotalCell"_s);
    ASSERT_TRUE(total);
    // Neither choice has a share yet, so the total stands at 0 of 100.
    EXPECT_EQ(total->text(), u"Total:0/100"_s);
    Label *value = nullptr;
    // The value's label is told apart by its text, made of digits alone, which "Total:0/100" is
    // not. The check for an empty text is needed because `all_of` is true of an empty range.
    for (Label *label : findAll<Label>()) {
        const QString text = label->text();
        if (!text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
            value = label;
    }
    ASSERT_TRUE(value);
    // Both labels must follow `responseStyle` in font, text colour and ground; the page's own
    // background colour, set to a different value, must not show through on them.
    for (Label *label : {total, value}) {
        EXPECT_EQ(label->font(), SurveyStyle::fontWithBold(false, true, 16)) << label->text().toStdString();
        EXPECT_EQ(label->textColor(), QColor(u"#224466"_s)) << label->text().toStdString();
        EXPECT_EQ(label->backgroundColor(), QColor(u"#FFEEDD"_s)) << label->text().toStdString();
    }
}

TEST_F(AnsweringRules, AConstantSumsSliderDarkensTheTrackAsFarAsTheTotalLetsItGo) {
    open({question(1, "CONSTANT_SUM", {choice(11, "Talks"), choice(12, "Food")})}, TXPJson::object(), 0);
    // End takes Talks to 100 while Food is at 0, and forty keys to the left, one point each, bring
    // it back to 60.
    find<Slider>(u"Talks"_s)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    for (int step = 0; step < 40; ++step)
        press(Qt::Key_Left);
    ASSERT_EQ(find<Slider>(u"Talks"_s)->value(), 60);
    saveScreenshot(u"phone-survey-sum-room"_s);
    // Food, still at naught, may grow by 40 of the 100 before the total is reached.
    Slider *food = find<Slider>(u"Food"_s);
    const QImage drawn = food->grab().toImage();
    // The colour of the track at a share of its length. The thumb's centre cannot reach the
    // widget's edges, so the track runs from 13 to the width less 13: in a slider 326 wide, a
    // share of 0.25 lies at 13 + 0.25 * 300 = 88. The point is then scaled, because the grabbed
    // image is in device pixels.
    const auto trackAt = [&](double share) {
        const qreal thumbRadius = 13;
        const qreal x = thumbRadius + share * (food->width() - 2 * thumbRadius);
        return drawn.pixelColor(QPointF(x, food->height() / 2.0).toPoint() * drawn.devicePixelRatio());
    };
    // The border between the colours lies at 40 of 100, a share of 0.4, so the two probes at 0.25
    // and 0.75 stand well to either side of it.
    EXPECT_EQ(trackAt(0.25), QColor(u"#777777"_s)) << "the room it still has";
    EXPECT_EQ(trackAt(0.75), QColor(u"#b5b5b5"_s)) << "beyond the total";
}

TEST_F(AnsweringRules, ABoundsLabelsTakeThePlaceOfTheChoicesLabelOrOfTheValue) {
    // A lower label takes the place of "How useful?" and an upper one that of the value, 5. With
    // both set neither is left, and with none both stay.
    const struct {
        const char *lower;
        const char *upper;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"Not at all", "Very", {"Not at all", "Very"}, {"How useful?", "5"}},
        {nullptr, "Very", {"How useful?", "Very"}, {"5"}},
        {"Not at all", nullptr, {"Not at all", "5"}, {"How useful?"}},
        {nullptr, nullptr, {"How useful?", "5"}, {}},
    };
    for (const auto &bounds : cases) {
        SCOPED_TRACE(std::string(bounds.lower ? bounds.lower : "-") + " / " + (bounds.upper ? bounds.upper : "-"));
        // Built anew for each case, since the labels are written into it and would otherwise carry
        // over to the next.
        TXPJson scale = slider(11, "How useful?");
        // A null leaves the member out altogether, which is not the same as sending an empty
        // label.
        if (bounds.lower)
            scale["choiceStyle"]["lowerBound"]["label"] = bounds.lower;
        if (bounds.upper)
            scale["choiceStyle"]["upperBound"]["label"] = bounds.upper;
        open({question(1, "SLIDING_SCALE", {scale})}, TXPJson::object(), 0);
        // The list is searched for whole texts, so "5" is not found inside a longer one.
        QStringList texts;
        for (const Label *label : findAll<Label>())
            texts << label->text();
        for (const QString &text : bounds.shown)
            EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(u", "_s).toStdString();
        for (const QString &text : bounds.hidden)
            EXPECT_FALSE(texts.contains(text)) << text.toStdString() << " in " << texts.join(u", "_s).toStdString();
    }
}

TEST_F(AnsweringRules, TypingInAnOtherFieldPicksItsChoiceByTheQuestionsRules) {
    // With a maximum of 1 a new pick replaces the old one. With a maximum of 2 already reached, a
    // third is refused instead, as `AFullQuestionRefusesTheOtherFieldAndThePictureWithAField`
    // shows.
    open({question(1, "PICKLIST", {choice(11, "Morning"), other(12, "Another time")}, 1, 1)}, TXPJson::object(), 0);
    tap(u"Morning"_s);
    type(u"Another time text"_s, u"After the budget review"_s);
    EXPECT_FALSE(isPicked(0, 0)) << "one answer: the typed one replaces the tapped one";
    EXPECT_TRUE(isPicked(0, 1));
    EXPECT_EQ(context->selectedChoicesCount(shownQuestion()), 1);
    ASSERT_TRUE(stored(0, 1));
    EXPECT_EQ(stored(0, 1)->value.toText(), "After the budget review") << "what was typed, and only that";
    // The typed text is enough: the choice was never tapped, yet the question counts as answered
    // and Next moves on.
    EXPECT_TRUE(context->isAnswered(shownQuestion()));
    tap(u"Next"_s);
    EXPECT_EQ(container.moves, QList<int>{kTXPDirectionForward});
}

TEST_F(AnsweringRules, BlanksTypedIntoAnEmptyTextAnswerNothingUntilTheyFollowText) {
    for (const char *kind : {"SHORT_TEXT", "LONG_TEXT"}) {
        open({question(1, kind, {choice(11, "Line", {{"choiceType", kind}})}, 0, 1)}, TXPJson::object(), 0);
        // Three blanks in a field that was empty must not create a response, since a stored one
        // would wait for upload.
        type(u"Line"_s, u"   "_s);
        EXPECT_FALSE(context->responseForQuestion(shownQuestion())) << kind << ": nothing to upload, nothing stored";
        type(u"Line"_s, u"a"_s);
        ASSERT_TRUE(stored(0, 0)) << kind;
        EXPECT_EQ(context->responseForQuestion(shownQuestion())->uploadStatus, kTXPWaitingForUpload);
        // What was text and is now blank is reported, and stored empty.
        type(u"Line"_s, u"  "_s);
        EXPECT_EQ(stored(0, 0)->value.toText(), QString()) << kind;
        // The response stays, unpicked, so that the service can be told that the earlier text is
        // gone.
        EXPECT_FALSE(stored(0, 0)->selected) << kind;
    }
}

TEST_F(AnsweringRules, OnlyAOneLineFieldIsLaidOutAsAPhoneNumber) {
    const TXPJson phone = {{"validation", {{"type", "PHONE"}}}};
    for (const char *kind : {"SHORT_TEXT", "LONG_TEXT"}) {
        // A fresh copy, because the choice type written into it differs from pass to pass.
        TXPJson line = phone;
        line["choiceType"] = kind;
        open({question(1, kind, {choice(11, "Line", line)}, 0, 1)}, TXPJson::object(), 0);
        type(u"Line"_s, u"call 5551234"_s);
        ASSERT_TRUE(stored(0, 0)) << kind;
        // The one-line field drops the letters and sets the digits 5551234 out as "(555) 123-4";
        // the long text keeps what was typed. `kind` is compared with a `std::string` so that the
        // texts are compared and not their addresses.
        EXPECT_EQ(stored(0, 0)->value.toText(),
                  kind == std::string("SHORT_TEXT") ? u"(555) 123-4"_s : u"call 5551234"_s)
            << kind;
    }
}

TEST_F(AnsweringRules, AnEditInsideAOneLineFieldThatIsLaidOutOrCutLeavesTheCaretNearIt) {
    // Five characters in eight units.
    constexpr const char *kFaces = "\U0001F600\U0001F600\U0001F600ab";
    // In all four cases the caret ends where it stood plus the growth of the text. "555123" is
    // laid out as "(555) 123", 9 units, and "(595) 512-3" has 11, so the caret goes from 2 to 2 +
    // 2 = 4. "abcde" and "abXcd" are equally long, so it stays at 2. In the last case 9 units grow
    // to 11, and the caret goes from 9 to 11, the end.
    const struct {
        TXPJson options;
        const char *before;
        int caret;
        const char *typed;
        const char *after;
        int caretAfter;
    } cases[] = {
        // One more character than was typed: the caret moves on by one.
        {{{"validation", {{"type", "PHONE"}}}}, "555123", 2, "9", "(595) 512-3", 4},
        // One fewer: the caret goes back by one, to where the text is cut.
        {{{"maxResponseLength", 5}}, "abcde", 2, "X", "abXcd", 2},
        // A limit counted in characters is not a place in the text: each face is two units, and the caret stays at
        // the end, never between a face's halves, so that the next key is cut off too.
        {{{"maxResponseLength", 5}}, kFaces, 8, "cd", kFaces, 8},
        // Laid out longer than the limit: the caret still goes past what was typed.
        {{{"validation", {{"type", "PHONE"}}}, {"maxResponseLength", 10}}, "555123", 9, "4", "(555) 123-4", 11},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.after);
        // The cases are constant, so the choice type is added to a copy.
        TXPJson options = each.options;
        options["choiceType"] = "SHORT_TEXT";
        open({question(1, "SHORT_TEXT", {choice(11, "Line", options)}, 0, 1)}, TXPJson::object(), 0);
        auto *field = find<TextField>(u"Line"_s);
        field->setFocus(Qt::OtherFocusReason);
        // All at once, as a paste gives it, so that a face is not sent as two halves.
        QTest::sendKeyEvent(QTest::Click, window().windowHandle(), Qt::Key_unknown, QString::fromUtf8(each.before), {});
        // The text must have been laid out before the caret is placed: position 9 is the end of
        // "(555) 123" but lies beyond the six characters of "555123".
        settle();
        field->setCursorPosition(each.caret);
        QTest::keyClicks(field, QString::fromUtf8(each.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(each.after));
        EXPECT_EQ(field->cursorPosition(), each.caretAfter);
    }
}

TEST_F(AnsweringRules, AnOtherFieldTakesAsManyCharactersAsItsLimitHoweverTheyAreWritten) {
    // The limit of 3 counts characters. Counted in units of UTF-16 it would keep one face and half
    // of the next; here three whole faces stay, which are six units.
    const auto limited = [](int n, const char *label) {
        return choice(n, label, {{"choiceType", "SHORT_TEXT"}, {"maxResponseLength", 3}});
    };
    for (const char *kind : {"PICKLIST", "PICKLIST_IMAGE"}) {
        open({question(1, kind, {choice(11, "Morning"), limited(12, "Another time")}, 1, 1)}, TXPJson::object(), 0);
        find(u"Another time text"_s)->setFocus(Qt::OtherFocusReason);
        // Four faces at once, as an input method or a paste gives them: eight units of text, four characters.
        QTest::sendKeyEvent(QTest::Click, window().windowHandle(), Qt::Key_unknown,
                            u"\U0001F600\U0001F600\U0001F600\U0001F600"_s, {});
        settle();
        ASSERT_TRUE(stored(0, 1)) << kind;
        EXPECT_EQ(stored(0, 1)->value.toText(), u"\U0001F600\U0001F600\U0001F600"_s) << kind << ": three, not four";
        EXPECT_EQ(find<TextField>(u"Another time text"_s)->text(), u"\U0001F600\U0001F600\U0001F600"_s) << kind;
    }
}

TEST_F(AnsweringRules, AnEditThatFillsAnOtherFieldLeavesTheCaretAfterWhatWasTyped) {
    const auto limited = [](int n, const char *label) {
        return choice(n, label, {{"choiceType", "SHORT_TEXT"}, {"maxResponseLength", 60}});
    };
    // 5 + 53 = 58 characters, two short of the limit of 60. X and Y still fit, and Z pushes the
    // last "f" out: 8 + 52 = 60. The caret goes from 5 to 8 all the same, although the third key
    // did not lengthen the text.
    const QString rest = u"f"_s.repeated(53);
    for (const char *kind : {"PICKLIST", "PICKLIST_IMAGE"}) {
        SCOPED_TRACE(kind);
        open({question(1, kind, {choice(11, "Morning"), limited(12, "Another time")}, 1, 1)}, TXPJson::object(), 0);
        auto *field = find<TextField>(u"Another time text"_s);
        field->setFocus(Qt::OtherFocusReason);
        QTest::sendKeyEvent(QTest::Click, window().windowHandle(), Qt::Key_unknown, u"abcde"_s + rest, {});
        settle();
        field->setCursorPosition(5);
        QTest::keyClicks(field, u"XYZ"_s);
        EXPECT_EQ(field->text(), u"abcdeXYZ"_s + rest.left(52));
        EXPECT_EQ(field->cursorPosition(), 8);

        // Takes out the Z just before the caret. The "f" that was cut off does not come back, so 7
        // + 52 = 59 characters are left.
        QTest::keyClick(field, Qt::Key_Backspace);
        settle();
        EXPECT_EQ(field->text(), u"abcdeXY"_s + rest.left(52));
        ASSERT_TRUE(stored(0, 1));
        // The store must follow the field after the cut and after the deletion, or the answer sent
        // would differ from the text on the screen.
        EXPECT_EQ(stored(0, 1)->value.toText(), field->text());
    }
}

// The answer rules count a text's code points, so the rows cut it to as many, and never inside a character: what the
// row keeps is always accepted.
TEST_F(AnsweringRules, ATextIsCutToItsLimitInCodePointsAndNeverInsideACharacter) {
    // An "e" with a combining accent is one character to the reader but two code points, so five
    // of them just fill the limit of 10.
    const QString accented = u"e\u0301"_s;
    // Six accented letters are 12 code points and lose the last letter whole. Nine plain letters
    // and an accented one are 11: a cut at 10 would keep the "e" and drop its accent, so the whole
    // character goes and 9 are left.
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {accented.repeated(6), accented.repeated(5)},
        {accented.repeated(5), accented.repeated(5)},
        {u"abcdefghi"_s + accented, u"abcdefghi"_s},
    };
    for (const char *kind : {"SHORT_TEXT", "LONG_TEXT"}) {
        for (const auto &[typed, kept] : cases) {
            SCOPED_TRACE(kind + (" " + typed.toStdString()));
            open({question(1, kind, {choice(11, "Line", {{"choiceType", kind}, {"maxResponseLength", 10}})}, 1, 1),
                  question(2, kind, {choice(21, "Other line", {{"choiceType", kind}})}, 0, 1)},
                 TXPJson::object(), 0);
            // A pass ends with a move, and the check at the end expects this pass's move alone.
            container.moves.clear();
            find(u"Line"_s)->setFocus(Qt::OtherFocusReason);
            // All at once, as a paste or an input method gives it.
            QTest::sendKeyEvent(QTest::Click, window().windowHandle(), Qt::Key_unknown, typed, {});
            settle();
            ASSERT_TRUE(stored(0, 0));
            EXPECT_EQ(stored(0, 0)->value.toText().toStdString(), kept.toStdString());
            // One of the two is null, depending on the kind: a short text is a `TextField`, a long
            // one a `TextView`. If neither were found, the empty text would fail the comparison.
            const auto *field = find<TextField>(u"Line"_s);
            const auto *box = find<TextView>(u"Line"_s);
            EXPECT_EQ((field ? field->text() : box ? box->text() : QString()).toStdString(), kept.toStdString());
            // The rows cut the text and the rules judge it separately. If they counted
            // differently, a full field would be refused here and Next would bring up a message.
            EXPECT_EQ(context->isAnsweredWithReason(shownQuestion()), kTXPAnswered);
            tap(u"Next"_s);
            EXPECT_EQ(toasterText(), QString());
            EXPECT_EQ(container.moves, QList<int>{kTXPDirectionForward});
        }
    }
}

TEST_F(AnsweringRules, TickingAnOtherChoiceKeepsItsFieldForWhatIsTyped) {
    open({question(1, "PICKLIST", {choice(11, "Morning"), other(12, "Another time")}, 1, 1)}, TXPJson::object(), 0);
    // On its label, above the field.
    QWidget *tile = find(u"Another time"_s);
    tapAt(tile->mapTo(&window(), QPoint(tile->width() / 3, 18)));
    auto *field = find<TextField>(u"Another time text"_s);
    EXPECT_EQ(field->placeholderText(), "");
    // Ticking the choice stores a response with an empty text, which the field then shows and the
    // typing fills. Were the label stored instead, it would turn up in the field as if the user
    // had written it.
    ASSERT_TRUE(stored(0, 1));
    EXPECT_EQ(stored(0, 1)->value.toText(), "") << "not the choice's label";
    questionPage().enableDisableNavigationButtons(shownQuestion());
    EXPECT_EQ(field->text(), "") << "shown again as stored";
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(field, u"After the budget review"_s);
    EXPECT_EQ(field->text(), "After the budget review");
    EXPECT_EQ(stored(0, 1)->value.toText(), "After the budget review");
}

TEST_F(AnsweringRules, AFullQuestionRefusesTheOtherFieldAndThePictureWithAField) {
    // Both questions allow two answers and are filled up. The third then comes in two ways, by
    // typing into a field and by tapping a picture that has one, and both must be refused.
    open({question(1, "PICKLIST", {choice(11, "A"), choice(12, "B"), other(13, "Else")}, 1, 2),
          question(2, "PICKLIST_IMAGE", {choice(21, "X"), choice(22, "Y"), other(23, "Own")}, 1, 2)},
         TXPJson::object(), std::nullopt, "SIMPLE");
    tap(u"A"_s);
    tap(u"B"_s);
    type(u"Else text"_s, u"C"_s);
    EXPECT_EQ(toasterText(), "You may choose at most 2 options for this question.");
    EXPECT_FALSE(isPicked(0, 2));
    EXPECT_EQ(find<TextField>(u"Else text"_s)->text(), "") << "the refused text is not kept";
    EXPECT_EQ(context->selectedChoicesCount(shownQuestion(0)), 2);

    // The second refusal has the same wording as the first, so the first must be gone before the
    // tap that is to bring it up again.
    hideToaster();
    tap(u"X"_s);
    tap(u"Y"_s);
    // "Own" may lie below the visible part of the page, where a tap would not reach it.
    ASSERT_TRUE(scrollTo(*find<ScrollView>(u"questions"_s), u"Own"_s));
    tap(u"Own"_s);
    EXPECT_EQ(toasterText(), "You may choose at most 2 options for this question.");
    EXPECT_FALSE(isPicked(1, 2));
    EXPECT_EQ(context->selectedChoicesCount(shownQuestion(1)), 2);
}

TEST_F(AnsweringRules, APicklistChoiceLetGoKeepsItsValueUnpicked) {
    open({question(1, "PICKLIST", {choice(11, "Morning", {{"value", "am"}}), choice(12, "Evening")})},
         TXPJson::object(), 0);
    // The first tap picks the choice and the second lets it go. The response stays, and its value
    // is the choice's own "am" and not its label.
    tap(u"Morning"_s);
    tap(u"Morning"_s);
    ASSERT_TRUE(stored(0, 0));
    EXPECT_FALSE(stored(0, 0)->selected);
    EXPECT_EQ(stored(0, 0)->value, Value(u"am"_s));
    EXPECT_FALSE(context->isAnswered(shownQuestion()));
}

TEST_F(AnsweringRules, AQuestionWithoutAMaximumTakesAnyNumberOfAnswers) {
    // The maximum of -2 leaves `maxResponses` out of the question, so there is no number to be
    // checked against.
    open({question(1, "PICKLIST", {choice(11, "A"), choice(12, "B"), choice(13, "C")}, 1, -2)}, TXPJson::object(), 0);
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s})
        tap(name);
    EXPECT_EQ(context->selectedChoicesCount(shownQuestion()), 3);
    EXPECT_EQ(toasterText(), "");
}

TEST_F(AnsweringRules, APictureLetGoStaysLetGoBesideAnUnpickedOne) {
    open({question(1, "PICKLIST_IMAGE", {choice(11, "X"), other(12, "Own")}, 0, -1)}, TXPJson::object(), 0);
    tap(u"X"_s);
    // A blank text keeps the tile with a field answered but unpicked, after the picked one.
    context->setChoiceResponseValue(Value(u" "_s), shownQuestion().choices()[1], shownQuestion());
    // Lets X go. The response for Own is there but unpicked; it must neither count as a pick nor
    // keep X picked, so the count ends at 0.
    tap(u"X"_s);
    EXPECT_FALSE(isPicked(0, 0));
    EXPECT_EQ(context->selectedChoicesCount(shownQuestion()), 0);
}

// Before its picture has come, and without one, a tile is as large as with it, so that nothing moves when it comes.
TEST_F(AnsweringRules, APictureToPickIsSquareBeforeItsPictureHasCome) {
    open({question(1, "PICKLIST_IMAGE", {choice(11, "X"), choice(12, "Y"), other(13, "Own")}, 0, -1)},
         TXPJson::object(), 0);
    // A plain tile and one with a field. The choices name no picture, so the size can come from
    // the layout alone.
    for (const QString &tile : {u"X"_s, u"Own"_s}) {
        SCOPED_TRACE(tile.toStdString());
        ASSERT_TRUE(sees(tile));
        const auto *picture = find(tile)->findChild<ImageView *>(u"choice_picture"_s);
        ASSERT_TRUE(picture);
        EXPECT_GT(picture->width(), 96);
        EXPECT_EQ(picture->height(), picture->width());
    }
}

TEST_F(AnsweringRules, ADateTurnedAndLeftForTheTimeIsDroppedAndACommittedOneShownInTheOrderOfItsWheels) {
    // The positions put the day first, then the month, then the year, and the button's title,
    // "15-Mar-2016", follows the same order. The allowed days run from 1 to 31 March, so the
    // wheels open on the middle one, the 16th.
    const TXPJson date = choice(11, "Date",
                                {{"choiceType", "DATE"},
                                 {"dateChoiceOptions",
                                  {{"minimumDateAllowed", "2016-03-01T12:00:00.000+0000"},
                                   {"maximumDateAllowed", "2016-03-31T12:00:00.000+0000"},
                                   {"monthPosition", 1},
                                   {"dayPosition", 0},
                                   {"yearPosition", 2}}}});
    const TXPJson time = choice(12, "Time", {{"choiceType", "TIME"}, {"timeChoiceOptions", {{"time24Hours", true}}}});
    open({question(1, "DATE_TIME", {date, time}, 0, 2)}, TXPJson::object(), 0);
    // Looks inside the date wheels alone, so that a widget of the same name elsewhere on the page
    // is not taken for a wheel.
    const auto wheel = [&](const QString &name) {
        for (QWidget *widget : find(u"Date wheels"_s)->findChildren<QWidget *>()) {
            if (widget->accessibleName() == name)
                return widget;
        }
        return static_cast<QWidget *>(nullptr);
    };

    tap(u"Date"_s);
    ASSERT_TRUE(sees(u"Date wheels"_s));
    // Opening the time closes the date's wheels. That is not a commit, so the date they displayed
    // must not be stored.
    tap(u"Time"_s);
    EXPECT_FALSE(stored(0, 0)) << "wheels only opened store nothing";
    EXPECT_TRUE(doesNotSee(u"Date wheels"_s));

    // Dates and times cannot tell whether they are answered, so their Reset row always offers to reset.
    EXPECT_EQ(find<Button>(u"Reset"_s)->title(), u"Reset"_s);

    const auto turnTheDay = [&] {
        tap(u"Date"_s);
        ASSERT_TRUE(sees(u"Date wheels"_s));
        wheel(u"Day"_s)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Up); // From the middle of the allowed days, 16 March, to the 15th.
    };
    // This time the wheel has been turned, to the 15th. Leaving for the time still drops it, and
    // the button goes on asking for a date.
    turnTheDay();
    tap(u"Time"_s);
    EXPECT_FALSE(stored(0, 0)) << "turned, then left for the time: nothing is committed";
    EXPECT_EQ(find<Button>(u"Date"_s)->title(), u"Set Date:"_s);
    EXPECT_TRUE(sees(u"Time wheels"_s));
    EXPECT_TRUE(doesNotSee(u"Date wheels"_s));

    tap(u"Date"_s);
    ASSERT_TRUE(sees(u"Date wheels"_s));
    EXPECT_EQ(find<DatePickerView>(u"Date wheels"_s)->date(), QDate(2016, 3, 15)) << "they open where they were left";
    EXPECT_TRUE(doesNotSee(u"Time wheels"_s));
    // A second tap on the date's own button commits what the wheels show, unlike the tap on Time
    // before.
    tap(u"Date"_s);
    ASSERT_TRUE(stored(0, 0));
    // The stored text has the month as a number, while the button spells it.
    EXPECT_EQ(stored(0, 0)->value.toText(), "15/03/2016");
    EXPECT_EQ(find<Button>(u"Date"_s)->title(), u"Set Date:  15-Mar-2016"_s);
    EXPECT_EQ(find<Button>(u"Reset"_s)->title(), u"Reset"_s);
}

TEST_F(AnsweringRules, AnAddressOnTheLastQuestionIsAcceptedAndReturnDoesNotFinish) {
    const TXPJson mail = choice(11, "E-mail", {{"choiceType", "SHORT_TEXT"}, {"validation", {{"type", "EMAIL"}}}});
    // The sole question is also the last, so the button that is found as "Next" reads "Finish". An
    // optional question could be left blank, but a text that is there must still pass the address
    // check.
    open({question(1, "SHORT_TEXT", {mail}, 0, 1)}, TXPJson::object(), 0);
    type(u"E-mail"_s, u"name@mail.example"_s);
    EXPECT_TRUE(find<Button>(u"Next"_s)->isEnabled()) << "any well-formed address";
    EXPECT_EQ(find<Button>(u"Next"_s)->title(), "Finish");
    find(u"E-mail"_s)->setFocus(Qt::OtherFocusReason);
    // In a field elsewhere Return leads on to the next question; here that would end the survey by
    // accident.
    press(Qt::Key_Return);
    EXPECT_TRUE(container.moves.isEmpty()) << "finishing takes a tap of its own";
    tap(u"Finish"_s);
    EXPECT_EQ(container.moves, QList<int>{kTXPDirectionForward});
}

TEST_F(AnsweringRules, ReturnOnAOnePageSurveyBringsTheNextQuestionUp) {
    std::vector<TXPJson> questions;
    // Five questions leave enough page below the third for it to scroll all the way to the top.
    for (int n = 1; n <= 5; ++n)
        questions.push_back(question(n, "SHORT_TEXT", {choice(10 + n, "Line", {{"choiceType", "SHORT_TEXT"}})}, 0, 1));
    open(questions, TXPJson::object(), std::nullopt, "SIMPLE");
    QWidget *third = within(2, u"QuestionCell"_s);
    const int before = third->mapTo(page->view(), QPoint()).y();
    // `within()` counts from 0, so this is the second question's field, and Return in it brings up
    // the third.
    within(1, u"Line"_s)->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Return);
    settle();
    // The scroll may take some time, hence the wait for a rise of more than 100 points before the
    // final place is checked.
    EXPECT_TRUE(waitUntil([&] { return third->mapTo(page->view(), QPoint()).y() < before - 100; }))
        << "the third question rises towards the top";
    EXPECT_EQ(third->mapTo(page->view(), QPoint()).y(), 0) << "its header at the top";
}

TEST_F(AnsweringRules, OnATabletTheFirstTwoRowsOfADateQuestionStandSideBySide) {
    // The device is chosen before the page is built, since the layout under test depends on it.
    useTablet();
    // The name belongs to the button, and the row is its parent. Frames are taken in window
    // coordinates so that rows can be compared with each other.
    const auto frameOf = [&](const QString &name) {
        QWidget *row = find(name)->parentWidget();
        return QRect(row->mapTo(row->window(), QPoint()), row->size());
    };
    open({question(1, "DATE_TIME", {choice(11, "Date", {{"choiceType", "DATE"}})}, 0, 1)}, TXPJson::object(), 0);
    saveScreenshot(u"tablet-survey-date"_s);
    const QRect date = frameOf(u"Date"_s), reset = frameOf(u"Reset"_s);
    EXPECT_EQ(date.top(), reset.top());
    EXPECT_NEAR(date.width(), reset.width(), 1);
    // `QRect::right()` is the last column inside, one less than left plus width, hence the extra
    // 1. A row from 0 with a width of 100 ends at 99, and with the next one at 120 the gap is 120
    // - 99 - 1 = 20.
    EXPECT_EQ(reset.left() - date.right() - 1, 20);

    // Now there are three rows, so Date and Time share the first line and Reset, which stood
    // beside Date above, moves below them.
    open({question(1, "DATE_TIME",
                   {choice(11, "Date", {{"choiceType", "DATE"}}), choice(12, "Time", {{"choiceType", "TIME"}})}, 0, 1)},
         TXPJson::object(), 0);
    const QRect day = frameOf(u"Date"_s), time = frameOf(u"Time"_s);
    EXPECT_EQ(day.top(), time.top());
    EXPECT_GT(frameOf(u"Reset"_s).top(), day.bottom()) << "the third row goes below";
}

TEST_F(AnsweringRules, OnAPhoneDatesAndTimesShareTheLineBetweenThem) {
    open({question(1, "DATE_TIME",
                   {choice(11, "Date", {{"choiceType", "DATE"}}), choice(12, "Time", {{"choiceType", "TIME"}})}, 0, 2)},
         {{"responseStyle", {{"fontColor", "#CC0000"}, {"backgroundColor", "#FFFFFF"}}}}, 0);
    // The colour of a row's first line of pixels, in its middle.
    const auto topLine = [&](const QString &name) {
        QWidget *row = find(name)->parentWidget();
        return row->grab().toImage().pixelColor(row->width() / 2, 0);
    };
    // Were a line drawn above both rows, the edge between them would be twice as thick, so the
    // second row must start with its ground colour.
    EXPECT_EQ(topLine(u"Date"_s), QColor(u"#CC0000"_s)) << "a line above the first";
    EXPECT_EQ(topLine(u"Time"_s), QColor(u"#FFFFFF"_s)) << "the line above the second is the first's line below";
    tap(u"Date"_s);
    ASSERT_TRUE(sees(u"Date wheels"_s));
    // The row includes the wheels while they are open, so its last line of pixels lies below them.
    QWidget *date = find(u"Date"_s)->parentWidget();
    const QImage drawn = date->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() - 1), QColor(u"#CC0000"_s))
        << "the line below the open wheels";
    saveScreenshot(u"phone-survey-date-time"_s);
}

TEST_F(AnsweringRules, ADateRowsGroundLightensWhileItIsTouched) {
    const auto brightness = [](const QColor &colour) { return colour.valueF(); };
    // The brightness is multiplied by 1.1. Black is first counted as 0.1, or it would stay black,
    // and gives 0.11; 0.5 gives 0.55; 0.95 would give 1.045 and is held at 1.
    EXPECT_NEAR(brightness(SurveyStyle::lighterColor(Qt::black)), 0.11, 0.005) << "black counts as a tenth";
    EXPECT_NEAR(brightness(SurveyStyle::lighterColor(QColor::fromHsvF(0.5f, 0.4f, 0.5f))), 0.55, 0.005);
    EXPECT_EQ(SurveyStyle::lighterColor(QColor::fromHsvF(0.5f, 0.4f, 0.95f)), QColor::fromHsvF(0.5f, 0.4f, 1.0f))
        << "at most full brightness, hue and saturation kept";

    open({question(1, "DATE_TIME", {choice(11, "Date", {{"choiceType", "DATE"}})}, 0, 1)},
         {{"responseStyle", {{"backgroundColor", "#3366CC"}}}}, 0);
    auto *button = find<Button>(u"Date"_s);
    ASSERT_TRUE(button);
    // The ground belongs to the row around the button and not to the button, though the button
    // takes the touch.
    auto *row = dynamic_cast<View *>(button->parentWidget());
    ASSERT_TRUE(row);
    const QColor ground = row->backgroundColor();
    // Press and release are sent apart, because the lighter ground has to be seen between them and
    // must be gone afterwards.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(row->backgroundColor(), SurveyStyle::lighterColor(ground));
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(row->backgroundColor(), ground);
}

TEST_F(AnsweringRules, OnATabletTheWheelsComeInAPopoverTitledForWhatTheySet) {
    useTablet();
    open({question(1, "DATE_TIME",
                   {choice(11, "Date", {{"choiceType", "DATE"}}), choice(12, "Time", {{"choiceType", "TIME"}})}, 0, 1)},
         TXPJson::object(), 0);
    const QFont reset = find<Button>(u"Reset"_s)->font();
    EXPECT_EQ(reset.pixelSize(), 18);
    EXPECT_EQ(reset.weight(), QFont::Normal) << "the plain font";
    for (const char *row : {"Date", "Time"}) {
        const QString title = u"Set "_s + QString::fromUtf8(row);
        tap(QString::fromUtf8(row));
        ASSERT_TRUE(sees(QString::fromUtf8(row) + u" wheels"_s));
        EXPECT_TRUE(sees(title)) << row;
        saveScreenshot(u"tablet-survey-popover-"_s + QString::fromUtf8(row).toLower());
        // In the popover it is Done that commits, even when no wheel was turned.
        tap(u"Done"_s);
        EXPECT_TRUE(doesNotSee(QString::fromUtf8(row) + u" wheels"_s));
        // Choice 0 is the date and choice 1 the time. The `string_view` makes this a comparison of
        // texts and not of pointers.
        EXPECT_TRUE(isPicked(0, row == std::string_view("Date") ? 0 : 1)) << "Done commits";
    }
}

TEST_F(AnsweringRules, WheelsThatOpenBelowADateComeToTheMiddleOfThePage) {
    // Three questions above and three below the date give the page enough length to scroll the
    // wheels to its middle.
    std::vector<TXPJson> questions;
    for (int n = 1; n <= 3; ++n)
        questions.push_back(question(n, "PICKLIST", {choice(10 * n + 1, "Yes"), choice(10 * n + 2, "No")}, 0, 1));
    questions.push_back(question(4, "DATE_TIME", {choice(41, "Date", {{"choiceType", "DATE"}})}, 0, 1));
    for (int n = 5; n <= 7; ++n)
        questions.push_back(question(n, "PICKLIST", {choice(10 * n + 1, "Yes"), choice(10 * n + 2, "No")}, 0, 1));
    open(questions, TXPJson::object(), std::nullopt, "SIMPLE");
    auto *scroll = find<ScrollView>(u"questions"_s);
    tap(scrollTo(*scroll, u"Date"_s));
    ASSERT_TRUE(sees(u"Date wheels"_s));
    QWidget *wheels = find(u"Date wheels"_s);
    // One point of tolerance allows for the rounding of the two halves.
    EXPECT_NEAR(wheels->mapTo(scroll, wheels->rect().center()).y(), scroll->height() / 2, 1);
    saveScreenshot(u"phone-survey-wheels-centred"_s);
}

TEST_F(AnsweringRules, OnATabletWheelsLeftWithoutDoneOpenAgainWhereTheyWereLeft) {
    useTablet();
    open({question(1, "DATE_TIME", {choice(11, "Date", {{"choiceType", "DATE"}})}, 0, 1)}, TXPJson::object(), 0);
    tap(u"Date"_s);
    ASSERT_TRUE(sees(u"Date wheels"_s));
    // No range is given, so the day the wheels start on is not known beforehand, and the test
    // reckons from what they show.
    const QDate start = find<DatePickerView>(u"Date wheels"_s)->date();
    find<DatePickerView>(u"Date wheels"_s)->setDate(start.addDays(-1));
    // Leaves the popover without Done. The turned day is not stored, but the wheels must remember
    // it for the next time they open.
    goBack();
    ASSERT_TRUE(doesNotSee(u"Date wheels"_s));
    EXPECT_FALSE(stored(0, 0)) << "only Done commits";
    tap(u"Date"_s);
    ASSERT_TRUE(sees(u"Date wheels"_s));
    EXPECT_EQ(find<DatePickerView>(u"Date wheels"_s)->date(), start.addDays(-1));
    tap(u"Done"_s);
    ASSERT_TRUE(stored(0, 0));
    EXPECT_EQ(stored(0, 0)->value.toText(), start.addDays(-1).toString(u"dd/MM/yyyy"_s));
}

TEST_F(AnsweringRules, ATapThatClosesOpenWheelsGoesNowhere) {
    const TXPJson date = choice(11, "Date", {{"choiceType", "DATE"}});
    open({question(1, "DATE_TIME", {date}, 0, 1), question(2, "PICKLIST", {choice(21, "Yes")})}, TXPJson::object(), 0);
    tap(u"Date"_s);
    ASSERT_TRUE(sees(u"Date wheels"_s));
    // On a page of one question the tap that closes the wheels is used up by that, so a second one
    // is needed to move on. On a page of all questions, in the next test, the touch closes the
    // wheels and also does its own work.
    tap(u"Next"_s);
    EXPECT_TRUE(doesNotSee(u"Date wheels"_s));
    EXPECT_TRUE(container.moves.isEmpty()) << "the tap only closed the wheels";
    tap(u"Next"_s);
    EXPECT_EQ(container.moves, QList<int>{kTXPDirectionForward});
}

TEST_F(AnsweringRules, OpenWheelsCloseAtATouchOnAnotherQuestionOrAScrollAndFinishingWithoutAskingFinishes) {
    const TXPJson date = choice(11, "Date", {{"choiceType", "DATE"}});
    // All three questions are optional, so nothing stands in the way of finishing at the end.
    open({question(1, "DATE_TIME", {date}, 0, 1), question(2, "PICKLIST", {choice(21, "Yes")}, 0, 1),
          question(3, "SHORT_TEXT", {choice(31, "Line", {{"choiceType", "SHORT_TEXT"}})}, 0, 1)},
         TXPJson::object(), std::nullopt, "SIMPLE");
    tap(u"Date"_s);
    ASSERT_TRUE(sees(u"Date wheels"_s));
    tap(u"Yes"_s);
    EXPECT_TRUE(doesNotSee(u"Date wheels"_s));
    EXPECT_TRUE(isPicked(1, 0)) << "the touch still picks";

    QWidget *questions = find(u"questions"_s);
    // Taken in window coordinates, as the drags below need it.
    const QPoint middle = questions->mapTo(questions->window(), questions->rect().center());
    tap(u"Date"_s);
    ASSERT_TRUE(sees(u"Date wheels"_s));
    QWidget *year = find(u"Year"_s);
    // The drag starts on a wheel and is as long as the scroll that follows, so the two differ in
    // where they begin and not in how far they go.
    const QPoint onYear = year->mapTo(year->window(), year->rect().center());
    drag(onYear, onYear - QPoint(0, 60));
    EXPECT_TRUE(find(u"Date wheels"_s)->isVisible()) << "turning a wheel is no scroll";
    drag(middle, middle - QPoint(0, 60));
    EXPECT_TRUE(doesNotSee(u"Date wheels"_s));
    // Typing leaves the focus in the field, which is what the next drag has to take away.
    type(u"Line"_s, u"a"_s);
    QWidget *line = find(u"Line"_s);
    ASSERT_TRUE(line->hasFocus());
    drag(middle, middle + QPoint(0, 60));
    EXPECT_FALSE(line->hasFocus()) << "the typing ended";

    // The finish cell is the last on a long page and must be scrolled to before it can be tapped.
    tap(scrollTo(*find<ScrollView>(u"questions"_s), u"FinishSurveyCell"_s));
    EXPECT_EQ(container.finishes, 1);
}

TEST_F(AnsweringRules, APickedChoicesTickSlidesInFromTheLeftAndItsTextMovesOverForIt) {
    open({question(1, "PICKLIST", {choice(11, "Talks"), other(12, "Something else")}, 1, 2)}, TXPJson::object(), 0);
    // The row's two moving parts: the panel with the tick and the text. Both are null if the row
    // is missing.
    const auto partsOf = [&](const char *name) {
        QWidget *row = find(QString::fromUtf8(name));
        return std::pair(row ? row->findChild<View *>(u"accessory"_s) : nullptr,
                         row ? row->findChild<QWidget *>(u"value"_s) : nullptr);
    };
    const auto [accessory, value] = partsOf("Talks");
    ASSERT_TRUE(accessory && value);
    EXPECT_FALSE(accessory->isVisible()) << "no tick while not picked";
    EXPECT_EQ(value->x(), 15);
    const int width = value->width();

    // Animation time now moves on by `step()` alone, so positions in the middle of a movement can
    // be checked exactly.
    SteppedAnimations frames;
    Animation::setEnabled(true);
    tap(u"Talks"_s);
    EXPECT_TRUE(accessory->isVisible());
    EXPECT_EQ(accessory->x(), -40) << "it comes from beyond the left edge";
    // The numbers fit a run of 150, with 75 as its half: the panel goes from -40 to 0 and is at
    // -20, the text from 15 to 43 and is at 29. The 80 that follow carry it just past the end.
    frames.step(75);
    EXPECT_EQ(accessory->x(), -20);
    EXPECT_EQ(value->x(), 29);
    EXPECT_NEAR(accessory->backgroundColor().alphaF(), 0.5, 0.02) << "fading in as it comes";
    frames.step(80);
    EXPECT_EQ(accessory->x(), 0);
    EXPECT_EQ(value->x(), 43) << "just past the tick's panel";
    EXPECT_EQ(value->width(), width) << "a plain choice keeps its width";
    // Lets whatever is still pending run out, so that the picture is taken at rest.
    settle();
    frames.step(160);
    saveScreenshot(u"survey-choice-picked"_s);

    tap(u"Talks"_s);
    frames.step(75);
    EXPECT_EQ(accessory->x(), -20) << "and it slides out as it is let go";
    EXPECT_EQ(value->x(), 29);
    frames.step(80);
    EXPECT_FALSE(accessory->isVisible());
    EXPECT_EQ(value->x(), 15);
    EXPECT_EQ(value->width(), width);

    const auto [otherAccessory, otherValue] = partsOf("Something else");
    ASSERT_TRUE(otherAccessory && otherValue);
    // Measured before the tap, since picking the choice makes the text narrower.
    const int otherWidth = otherValue->width();
    // On its text, above the field.
    tapAt(otherValue->mapTo(&window(), QPoint(10, 8)));
    // One step longer than the whole run. The text stops at 43 as in the plain row, but here it
    // also becomes narrower by 40, the distance the panel slid in.
    frames.step(155);
    EXPECT_EQ(otherValue->x(), 43);
    EXPECT_EQ(otherValue->width(), otherWidth - 40) << "a choice with a field gives up the tick's width";
    Animation::setEnabled(false);
}

TEST_F(AnsweringRules, APickedPicturesTickFadesInAndOutAndIsNotThereWhileItIsNotPicked) {
    open({question(1, "PICKLIST_IMAGE", {choice(11, "Stage"), choice(12, "Hall")}, 1, 2)}, TXPJson::object(), 0);
    QWidget *picture = find(u"Stage"_s);
    ASSERT_TRUE(picture);
    auto *tick = picture->findChild<QWidget *>(u"tick"_s);
    ASSERT_TRUE(tick);
    // Whether anything is drawn in its middle, on nothing.
    const auto tickShows = [&] {
        // Drawn on a transparent image, and without the window's background, so that a pixel with
        // any alpha must come from the tick itself.
        QImage drawn(tick->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        tick->render(&drawn, {}, {}, QWidget::DrawChildren);
        return drawn.pixelColor(tick->width() / 2, tick->height() / 2).alpha() > 0;
    };
    EXPECT_FALSE(tickShows()) << "no tick, nor ring, on a picture not picked";

    SteppedAnimations frames;
    Animation::setEnabled(true);
    tap(u"Stage"_s);
    // The tick starts from nothing at the moment of the tap, is half there after 75 and fully
    // there after 155.
    EXPECT_EQ(alpha(tick), 0);
    frames.step(75);
    EXPECT_NEAR(alpha(tick), 0.5, 0.05);
    frames.step(80);
    settle();
    EXPECT_EQ(alpha(tick), 1);
    EXPECT_TRUE(tickShows());
    EXPECT_EQ(static_cast<View *>(picture->findChild<QWidget *>(u"face"_s))->borderWidth(), 0)
        << "a picked picture sinks, with no border";
    tap(u"Stage"_s);
    frames.step(75);
    EXPECT_NEAR(alpha(tick), 0.5, 0.05) << "it fades out as well";
    // The check of the pixels comes after the fade has run out; before that a trace of the tick
    // would still be drawn.
    frames.step(80);
    settle();
    Animation::setEnabled(false);
    EXPECT_FALSE(tickShows());
}

// A page that is closed while its picture is read, or while a picked picture's tick fades in, leaves nothing running
// that reaches it.
TEST_F(AnsweringRules, APageClosedWhileItsPictureLoadsOrATickFadesLeavesNothingThatReachesIt) {
    for (const bool fading : {false, true}) {
        SCOPED_TRACE(fading ? "a tick fading in" : "its picture loading");
        // Present in the fading pass alone, and gone at the end of it, so the pass with the
        // loading picture runs without stepped time.
        std::optional<SteppedAnimations> frames;
        if (fading) {
            open({question(1, "PICKLIST_IMAGE", {choice(11, "Stage"), choice(12, "Hall")}, 1, 2)}, TXPJson::object(),
                 0);
            frames.emplace();
            Animation::setEnabled(true);
            tap(u"Stage"_s);
            // Stops early in the fade, so that the page is closed with an animation still under
            // way.
            frames->step(30);
        } else {
            ASSERT_TRUE(openWithPicture({300, 100}));
        }
        // Watches the page without keeping it alive. Once the test gives up its own pointer, the
        // page must expire; if it does not, something still holds it.
        const std::weak_ptr<ViewController> gone = page;
        page.reset();
        showView(new QWidget);
        if (frames)
            frames->step(300);
        // The empty task waits for its turn on the queue, behind the reading that was put there
        // before. `settle()` then lets a result arrive that would touch the closed page.
        TXPStorageService::launchIoQueue().sync([] {});
        settle();
        EXPECT_TRUE(gone.expired());
        Animation::setEnabled(false);
    }
}

TEST_F(AnsweringRules, AQuestionsPictureTakesTheShapeOfTheStoredImage) {
    QWidget *picture = openWithPicture({300, 100});
    ASSERT_TRUE(picture);
    // Wider than the image's own 300, so it is scaled up to the question's width. The height
    // follows from the stored shape: a width of 345, say, gives a height of 115.
    EXPECT_GT(picture->width(), 300);
    EXPECT_EQ(picture->height(), qRound(picture->width() / 3.0)) << "three times as wide as high";
}

TEST_F(AnsweringRules, ATallPictureTakesItsWholeShapeAtTheQuestionsWidth) {
    ImageView *picture = openWithPicture({100, 300});
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->height(), qRound(picture->width() * 3.0)) << "three times as high as wide, however high";
}

TEST_F(AnsweringRules, APictureOfAPointsWidthIsNoHigherThanThreeScreens) {
    ImageView *picture = openWithPicture({1, 16384});
    ASSERT_TRUE(picture);
    // By its shape alone a picture 345 wide would be 345 * 16384 = 5652480 high, and the answers
    // below it out of reach.
    EXPECT_EQ(picture->height(), 3 * Device::screenSize().height()) << "the answers stay within reach";
}

TEST_F(AnsweringRules, OnlyTheAffirmButtonAcceptsTheRankOrderShown) {
    open({question(1, "RANK_ORDER", {choice(11, "Talks"), choice(12, "Food")}),
          question(2, "PICKLIST", {choice(21, "Yes")})},
         TXPJson::object(), 0);
    // The order displayed has not been confirmed by the user, so Next makes an offer instead of
    // moving on.
    tap(u"Next"_s);
    EXPECT_TRUE(sees(u"Accept Default Order"_s));
    tap(u"QuestionCell"_s);
    EXPECT_TRUE(doesNotSee(u"Accept Default Order"_s)) << "a tap elsewhere hides it";
    EXPECT_FALSE(stored(0, 0)) << "and stores nothing";
    EXPECT_TRUE(container.moves.isEmpty());

    tap(u"Next"_s);
    tap(u"Accept Default Order"_s);
    ASSERT_TRUE(stored(0, 1));
    // Ranks count from 0, so the second choice in the accepted order holds 1.
    EXPECT_EQ(stored(0, 1)->value.toInteger(), 1);
    EXPECT_EQ(container.moves, QList<int>{kTXPDirectionForward});
}

TEST_F(AnsweringRules, APageThatGoesOutOfSightTakesItsMessageWithIt) {
    open({question(1, "RANK_ORDER", {choice(11, "Talks"), choice(12, "Food")}),
          question(2, "PICKLIST", {choice(21, "Yes")})},
         TXPJson::object(), 0);
    tap(u"Next"_s);
    ASSERT_TRUE(questionPage().toaster()->isShowing());
    // Keeps the page alive while another controller takes its place, since its toaster is asked
    // about afterwards.
    const ViewControllerPtr kept = page;
    show(std::make_shared<ViewController>());
    EXPECT_FALSE(questionPage().toaster()->isShowing()) << "the offer does not wait for the page to come back";
}

TEST_F(AnsweringRules, ARankOrderRowIsItsText11PointsAboveAndBelowAndAtLeastAShareOfItsWidthHigh) {
    const char *wordy = "The keynote on Tuesday morning, with the panel that followed it and the questions from the "
                        "floor that ran on until lunch";
    open({question(1, "RANK_ORDER", {choice(11, "Talks"), choice(12, wordy)})}, TXPJson::object(), 0);
    const auto textOf = [](QWidget *row, const char *text) {
        for (Label *label : row->findChildren<Label *>()) {
            if (label->text() == QString::fromUtf8(text))
                return label;
        }
        return static_cast<Label *>(nullptr);
    };
    for (const char *text : {"Talks", wordy}) {
        QWidget *row = find(QString::fromUtf8(text));
        ASSERT_TRUE(row);
        Label *label = textOf(row, text);
        ASSERT_TRUE(label);
        const QMargins margins = label->contentsMargins();
        // `heightForWidth()` includes the label's margins, so they are taken off to leave the
        // lines of text alone.
        const int lines = label->heightForWidth(label->width()) - margins.top() - margins.bottom();
        // The greater of two heights. At a width of 375 the share is 51.56, rounded up to 52: a
        // text 20 high needs 20 + 22 = 42 and gets 52, while one of 60 gets 82.
        EXPECT_EQ(row->height(), std::max(int(std::ceil(row->width() * 0.1375)), lines + 22)) << text;
    }
}

TEST_F(AnsweringRules, ARankOrderRowIsLiftedByItsHandleAloneAndNotBesideIt) {
    open({question(1, "RANK_ORDER", {choice(11, "Talks"), choice(12, "Food"), choice(13, "Venue")}),
          question(2, "PICKLIST", {choice(21, "Yes")})},
         TXPJson::object(), 0);
    auto *ranking = find<ReorderColumn>(u"ranking"_s);
    ASSERT_TRUE(ranking);
    // Drags the last row up by two rows and returns where it ends: 2 if it stayed, 0 if it came to
    // the top. The start is that many points left of the handle's left edge, so a negative number
    // starts inside the handle.
    const auto dragLast = [&](int besideHandle) {
        QWidget *last = ranking->rows()[2];
        QWidget *handle = last->findChild<QWidget *>(u"handle"_s);
        const QPoint from = handle->mapTo(&window(), QPoint(-besideHandle, handle->height() / 2));
        drag(from, from - QPoint(0, 2 * last->height()));
        return ranking->rows().indexOf(last);
    };
    // This has to come first: it leaves the order as it was, so the drag by the handle starts from
    // the same place.
    EXPECT_EQ(dragLast(4), 2) << "a press just beside the handle lifts nothing";
    EXPECT_EQ(dragLast(-4), 0);
}

TEST_F(AnsweringRules, AResetOfADateOrARankingThatTheServiceHasGoesToItAgainAsNoAnswer) {
    // What the upload would send for the question after its Reset, once the service had the answer.
    const auto resetGoesUp = [&](const char *what) {
        TXPQuestionResponse *response = context->responseForQuestion(shownQuestion());
        ASSERT_TRUE(response) << what;
        // Set by hand to stand for an upload that went through. Without it the answer would still
        // be waiting, and the later check could not tell that Reset had queued it anew.
        response->uploadStatus = kTXPUploaded;
        tap(u"Reset"_s);
        // Asked for again, because Reset may have replaced the response.
        response = context->responseForQuestion(shownQuestion());
        ASSERT_TRUE(response) << what;
        EXPECT_EQ(response->uploadStatus, kTXPWaitingForUpload) << what << ": the reset waits to be sent";
        EXPECT_TRUE(convertQuestionResponseToAnswer(*response, shownQuestion()._id()).answerChoices.empty())
            << what << ": as an answer of no choice";
    };

    const TXPJson date = choice(11, "Date",
                                {{"choiceType", "DATE"},
                                 {"dateChoiceOptions",
                                  {{"minimumDateAllowed", "2016-03-01T12:00:00.000+0000"},
                                   {"maximumDateAllowed", "2016-03-31T12:00:00.000+0000"}}}});
    open({question(1, "DATE_TIME", {date}, 0, 1)}, TXPJson::object(), 0);
    // The first tap opens the wheels and the second commits the date they show, without a wheel
    // being turned.
    tap(u"Date"_s);
    tap(u"Date"_s);
    ASSERT_TRUE(isPicked(0, 0)) << "the date shown is committed";
    resetGoesUp("a date");
    EXPECT_FALSE(isPicked(0, 0));
    ASSERT_TRUE(stored(0, 0));
    // After Reset the date keeps a response with an empty text and is no longer picked.
    EXPECT_EQ(stored(0, 0)->value, Value(QString())) << "an empty value";

    open({question(1, "RANK_ORDER", {choice(11, "Talks"), choice(12, "Food")}),
          question(2, "PICKLIST", {choice(21, "Yes")})},
         TXPJson::object(), 0);
    tap(u"Next"_s);
    tap(u"Accept Default Order"_s);
    ASSERT_TRUE(isPicked(0, 1));
    resetGoesUp("a ranking");
    // Both outcomes are accepted: no response for the choice, or one whose value is no longer a
    // number.
    EXPECT_FALSE(stored(0, 0) && stored(0, 0)->value.isNumber()) << "no rank is left";
}

/// A page of every question whose finish button stays fixed to the bottom, as the app's own style has it.
struct StickyFinish : TXPStyleOverrideDelegate {
    bool shouldUseStickyDoneButton() override { return true; }
};

// The parameter names the device. It decides the layout in `SetUp()` and begins the names of the
// screenshots, so the two runs do not overwrite each other's pictures.
class MessageOverButtons : public QuestionPageTest, public testing::WithParamInterface<const char *> {
protected:
    void SetUp() override {
        if (QString::fromUtf8(GetParam()) == u"tablet"_s)
            useTablet();
    }
    void TearDown() override {
        // An installed port outlasts the test that set it, so the plain delegate is put back here;
        // otherwise the fixed finish button would turn up in later tests.
        installPort<TXPStyleOverrideDelegate, TXPStyleOverrideDelegate>();
        QuestionPageTest::TearDown();
    }
    /// The message is in sight, and none of these buttons lies under it.
    void expectClearOf(const QString &shot, const QString &message, std::initializer_list<const char *> buttons) {
        ASSERT_TRUE(sees(message)) << shot.toStdString();
        saveScreenshot(QString::fromUtf8(GetParam()) + u"-"_s + shot);
        QWidget *toaster = questionPage().toaster();
        // The toaster and the buttons have different parents, so both frames are brought to window
        // coordinates before they are compared.
        const QRect covered(toaster->mapTo(&window(), QPoint()), toaster->size());
        for (const char *name : buttons) {
            QWidget *button = find(QString::fromUtf8(name));
            ASSERT_TRUE(button) << name;
            const QRect shown(button->mapTo(&window(), QPoint()), button->size());
            EXPECT_FALSE(covered.intersects(shown))
                << shot.toStdString() << ": " << name << " at " << shown.top() << ".." << shown.bottom()
                << ", the message at " << covered.top() << ".." << covered.bottom();
        }
    }
};

TEST_P(MessageOverButtons, LeavesTheButtonsAtTheBottomInSight) {
    const TXPJson mail = choice(21, "E-mail", {{"choiceType", "SHORT_TEXT"}, {"validation", {{"type", "EMAIL"}}}});
    // Opened at index 1, the last of two questions, so that both Previous and Finish are on the
    // page.
    open({question(1, "PICKLIST", {choice(11, "Yes")}), question(2, "SHORT_TEXT", {mail}, 0, 1)}, TXPJson::object(), 1);
    // An address without a dot after the at sign is refused, which brings up the message.
    type(u"E-mail"_s, u"name@mail"_s);
    tap(u"Finish"_s);
    expectClearOf(u"survey-invalid"_s, u"Please enter a valid email address."_s, {"Previous", "Finish"});
    EXPECT_TRUE(container.moves.isEmpty());

    // The offer with its button stands higher, and still above them.
    open({question(1, "PICKLIST", {choice(11, "Yes")}),
          question(2, "RANK_ORDER", {choice(21, "Talks"), choice(22, "Food")}),
          question(3, "PICKLIST", {choice(31, "No")})},
         TXPJson::object(), 1);
    tap(u"Next"_s);
    expectClearOf(u"survey-offer"_s, u"Accept Default Order"_s, {"Previous", "Next"});

    // Installed before the page is opened, so that the page is built with the fixed button.
    installPort<TXPStyleOverrideDelegate, StickyFinish>();
    open({question(1, "PICKLIST", {choice(11, "Yes")}), question(2, "PICKLIST", {choice(21, "No")})}, TXPJson::object(),
         std::nullopt, "SIMPLE");
    // The unchecked cast relies on the "SIMPLE" style, opened without an index, making this
    // controller. The call goes to the second question, still unanswered, and brings up its
    // message.
    static_cast<MultiQuestionViewController &>(*page).scrollToFirstUnansweredQuestionWithQuestionIndex(1);
    expectClearOf(u"survey-unanswered"_s, u"Please choose one option to continue."_s, {"FinishSurveyCell"});
}

INSTANTIATE_TEST_SUITE_P(On, MessageOverButtons, testing::Values("phone", "tablet"));

class ToasterTest : public ScreenTest {};

// A plain message after one with a button hides as a plain one does: after its time, not at the next tap.
TEST_F(ToasterTest, APlainMessageAfterOneWithAButtonStaysThroughATap) {
    auto *page = new View(Qt::white);
    auto *tapped = new Button(u"Beneath"_s);
    page->resize(320, 480);
    tapped->setGeometry(20, 20, 120, 44);
    tapped->setParent(page);
    auto *toaster = new RedToasterView(page);
    showView(page);
    // The second message replaces the first while it is still up. The first one goes at the next
    // tap, and that must not pass on to the second, which has no button.
    toaster->showWithText(u"Your ranking is not complete."_s, u"Accept Default Order"_s, [](bool) {});
    toaster->showWithText(u"You must be connected to the internet to see poll results."_s);
    // The tap lands on a button beside the message and not on the message itself.
    tap(u"Beneath"_s);
    settle();
    EXPECT_TRUE(toaster->isShowing());
    EXPECT_EQ(toaster->text(), u"You must be connected to the internet to see poll results."_s);
}

TEST_F(ToasterTest, AOneLineMessageTakesTheStripsHeightWithOrWithoutItsButton) {
    // The phone comes first, because the test does not switch back once `useTablet()` has been
    // called.
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        if (tablet)
            useTablet();
        auto *page = new View(Qt::white);
        page->resize(tablet ? 768 : 375, 480);
        auto *toaster = new RedToasterView(page);
        showView(page);
        toaster->showWithText(u"Please select an answer."_s);
        EXPECT_EQ(toaster->height(), tablet ? 48 : 40);
        // The second message takes over the same toaster, which must grow for the button: from 40
        // to 80 on a phone and from 48 to 98 on a tablet.
        toaster->showWithText(u"Please reorder the above choices."_s, u"Accept Default Order"_s, [](bool) {});
        EXPECT_EQ(toaster->height(), tablet ? 98 : 80);
    }
}

TEST_F(ToasterTest, AMessageShowsWholeAtOnce) {
    auto *page = new View(Qt::white);
    page->resize(320, 480);
    auto *toaster = new RedToasterView(page);
    showView(page);
    // With animations on, a message that faded in would still be partly transparent at the check
    // below.
    Animation::setEnabled(true);
    toaster->showWithText(u"Please select an answer."_s);
    EXPECT_TRUE(toaster->isVisible());
    EXPECT_EQ(alpha(toaster), 1.0);
    // Hiding does fade, but it starts from full strength, so right after the call the message is
    // still wholly there.
    toaster->hideToaster();
    EXPECT_EQ(alpha(toaster), 1.0) << "it fades as it goes";
    Animation::setEnabled(false);
    EXPECT_TRUE(doesNotSee(u"Please select an answer."_s));
}

} // namespace qh::test

/*
 * Opens question pages in a window and checks the colours, fonts, distances and taps that come
 * out. The JSON builders make the questions and a survey style, and QuestionPageStyle::SetUp puts
 * a Hooks object in place as the host's style delegate. A test first sets the switches it needs on
 * hooks(), then calls open(), and reads the widgets back by their object names. TearDown returns
 * the hooks to their defaults before the base class drops the applied style. The parameterised
 * tests near the end repeat their checks on a phone and on a tablet.
 */
#include "QuestionPageTest.h"

#include "features/surveys/AnswerRows.h"
#include "features/surveys/FlatViews.h"
#include "features/surveys/QuestionViewController.h"
#include "features/surveys/SurveyStyle.h"
#include "features/surveys/Toaster.h"
#include "features/surveys/UIUtils.h"

#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/Slider.h"
#include "kit/controls/TextField.h"
#include "kit/controls/TextView.h"
#include "kit/scrolling/ScrollView.h"
#include "platform/Port.h"
#include "polling/TXPolling.h"
#include "support/polling/SurveyJson.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Questions and choices draw on the same numbers, so the tests count questions from 1 and choices
// from 11 to keep every id on a page distinct.
QString id(int n) {
    return surveyItemId(2, n);
}

TXPJson choice(int n, const char *label, const TXPJson &extra = TXPJson::object()) {
    return choiceJson(id(n), label, extra);
}

// With a minimum of one answer a fresh question counts as unanswered, which the test of the dimmed
// Next button relies on. The maximum of one is what makes a second pick release the first in the
// test of the choice tile's face.
TXPJson question(int n, const char *type, std::vector<TXPJson> choices, int minimum = 1) {
    return {{"id", id(n).toStdString()},
            {"questionType", type},
            {"label", "Question " + std::to_string(n)},
            {"minResponses", minimum},
            {"maxResponses", 1},
            {"status", "ACTIVE"},
            {"choices", TXPJson(std::move(choices))}};
}

// The name serves both as the choice's label and as its style's name. The tests find the slider by
// that label, so it has to be unique on the page.
TXPJson slider(int n, const char *name) {
    return choice(n, name,
                  {{"choiceStyle",
                    {{"name", name},
                     {"hasFixedBounds", true},
                     {"lowerBound", {{"value", 0}}},
                     {"upperBound", {{"value", 10}}}}}});
}

/// A question of every hooked kind, in the order of their numbers.
std::vector<TXPJson> everyKind() {
    // Every label here occurs once, so within(0, label) reaches a choice whichever question holds
    // it. Names that repeat in each question, such as QuestionCell, give the topmost one at index
    // 0.
    return {question(1, "PICKLIST", {choice(11, "Plain")}),
            question(2, "SHORT_TEXT", {choice(12, "Line", {{"choiceType", "SHORT_TEXT"}})}),
            question(3, "LONG_TEXT", {choice(13, "Box", {{"choiceType", "LONG_TEXT"}})}),
            question(4, "SLIDING_SCALE", {slider(14, "SLIDING_SCALE")}),
            question(5, "CONSTANT_SUM", {slider(15, "CONSTANT_SUM")})};
}

// Each colour is different, so a widget that took its colour from the wrong part of the style
// fails its check. The tests spell the same values out again as QColor, so a change here has to be
// made there too.
TXPJson lightStyle() {
    return {{"backgroundColor", "#F7F5F2"},
            {"questionStyle", {{"fontColor", "#1E2235"}, {"bold", 1}}},
            {"responseStyle", {{"fontColor", "#223344"}, {"backgroundColor", "#FFEEDD"}}},
            {"buttonStyle", {{"fontColor", "#FFFFFF"}, {"backgroundColor", "#0E7C86"}}}};
}

/// A host that paints each element it may take over in a colour of its own, or that only picks a spacing level.
struct Hooks : TXPStyleOverrideDelegate {
    // One switch for all the painting hooks. While it is off they touch nothing and those with a
    // result return false, which leaves the element to the survey's style.
    bool styles = false;
    unsigned level = 0;
    // The sliders handed to the two slider hooks, recorded so that a test can tell which hook was
    // called with which widget. They are not owned, and they stay null as long as styles is off.
    Slider *slider = nullptr;
    Slider *constantSum = nullptr;

    bool applyStyleToChoiceTextCell(AnswerRow &cell, Label &textLabel) override {
        if (!styles)
            return false;
        // The colour goes on the row, but the test reads it back from the top layer of the tile's
        // face, so it also checks that the row passes its background on.
        cell.setBackgroundColor(Qt::cyan);
        textLabel.setTextColor(Qt::darkCyan);
        return true;
    }
    bool applyStyleToQuestionCell(Label &textLabel) override {
        if (!styles)
            return false;
        // Size and weight both differ from what the survey gives, which is 20 pixels and bold, so
        // either one shows whose font is in use.
        textLabel.setFont(style::font(23, QFont::Light));
        textLabel.setTextColor(Qt::darkRed);
        return true;
    }
    bool applyStyleToInstructionsCell(Label &textLabel) override {
        if (styles)
            textLabel.setTextColor(Qt::darkGreen);
        return styles;
    }
    bool applyStyleToShortTextCell(TextField &oneLine) override {
        if (styles)
            oneLine.setBackgroundColor(Qt::yellow);
        return styles;
    }
    bool applyStyleToLongTextCell(TextView &commentBox) override {
        if (styles)
            commentBox.setBackgroundColor(Qt::magenta);
        return styles;
    }
    bool applyStyleToSliderCell(AnswerRow &cell, Slider &shown) override {
        if (styles) {
            cell.setBackgroundColor(Qt::darkBlue);
            slider = &shown;
        }
        return styles;
    }
    bool applyStyleToSliderConstantSumCell(AnswerRow &cell, Slider &shown) override {
        if (styles) {
            cell.setBackgroundColor(Qt::darkMagenta);
            constantSum = &shown;
        }
        return styles;
    }
    // This hook has no result with which to decline. With styles off it leaves the button as it
    // came, and the test then expects the survey's button colour on it.
    void applyStyleToClearCell(ClearAllRow &cell) override {
        if (styles)
            cell.button()->setTitleColor(Qt::darkYellow);
    }
    // Answers whatever styles says, so spacing can be tested on a page that otherwise keeps the
    // survey's own look.
    unsigned customSpacing() override { return level; }
    bool toggles = false;
    bool shouldUseChoiceTextCellIconToggling() override { return toggles; }
};

class QuestionPageStyle : public QuestionPageTest {
public:
    void SetUp() override { installPort<TXPStyleOverrideDelegate, Hooks>(); }
    // Assigning a fresh Hooks clears the switches and the recorded slider pointers in one go, so
    // neither outlives the test that set them.
    void TearDown() override {
        hooks() = Hooks();
        QuestionPageTest::TearDown();
    }
    // The cast is unchecked and holds only because SetUp installed a Hooks as this port, so call
    // it no earlier than that.
    static Hooks &hooks() { return static_cast<Hooks &>(port<TXPStyleOverrideDelegate>()); }
};

// The slider has to be a direct child of its AnswerRow. The cast does not check this, so a widget
// put between the two would call for a change here.
QColor stripOf(Slider *slider) {
    return static_cast<AnswerRow *>(slider->parentWidget())->backgroundColor();
}

/// The first descendant of the class; the kit's classes are told apart by their C++ type alone.
template <class Widget>
Widget *firstOf(QWidget *parent) {
    // findChildren goes by Qt's meta-object, so it is asked for plain QWidgets and dynamic_cast
    // does the choosing. The result is null when no descendant is of the class.
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (auto *found = dynamic_cast<Widget *>(child))
            return found;
    }
    return nullptr;
}

/// The face of a choice tile, which shows its colour and its state.
FlatTwoLayerView *faceOf(QWidget *tile) {
    return firstOf<FlatTwoLayerView>(tile);
}

// One pixel of exactly this colour is enough. Pixels blended with their neighbours, as along a
// smoothed edge, do not count as a match.
bool shows(QWidget *widget, const QColor &colour) {
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

TEST_F(QuestionPageStyle, TheHostStylesEachElementItTakesOverAndTheSurveyStylesTheRest) {
    struct Element {
        const char *what;
        // Reads the colour at the time of the check. Each open() builds a new page, so a widget
        // looked up while the table is filled would not be the one on show.
        std::function<QColor(QuestionPageStyle &)> shown;
        QColor bySurvey, byHost;
    };
    // The answer background, answer text and question text colours of lightStyle().
    const QColor card(0xff, 0xee, 0xdd), ink(0x22, 0x33, 0x44), heading(0x1e, 0x22, 0x35);
    const Element elements[] = {
        {"question text", [](auto &t) { return t.template within<Label>(0, u"QuestionCell"_s)->textColor(); }, heading,
         Qt::darkRed},
        {"hint", [](auto &t) { return t.template within<Label>(0, u"QuestionInstructionCell"_s)->textColor(); },
         // Without a picture behind it, in the grey that reads on a light ground.
         QColor(126, 126, 126), Qt::darkGreen},
        {"choice", [](auto &t) { return faceOf(t.template within<AnswerRow>(0, u"Plain"_s))->topLayerColor(); }, card,
         Qt::cyan},
        {"choice text", [](auto &t) { return firstOf<Label>(t.find(u"Plain"_s))->textColor(); }, ink, Qt::darkCyan},
        {"one line", [](auto &t) { return t.template within<TextField>(0, u"Line"_s)->backgroundColor(); }, card,
         Qt::yellow},
        {"box", [](auto &t) { return t.template within<TextView>(0, u"Box"_s)->backgroundColor(); }, card, Qt::magenta},
        {"slider's strip", [](auto &t) { return stripOf(t.template within<Slider>(0, u"SLIDING_SCALE"_s)); },
         // On the survey's own ground.
         QColor(0xf7, 0xf5, 0xf2), Qt::darkBlue},
        {"constant sum's strip", [](auto &t) { return stripOf(t.template within<Slider>(0, u"CONSTANT_SUM"_s)); },
         QColor(0xf7, 0xf5, 0xf2), Qt::darkMagenta},
        {"clear row", [](auto &t) { return t.template within<Button>(0, u"Reset"_s)->titleColor(); },
         QColor(0x0e, 0x7c, 0x86), Qt::darkYellow},
    };
    // The survey's pass has to come first: it expects the recorded sliders to be null, and the
    // host's pass fills them in.
    for (const bool byHost : {false, true}) {
        hooks().styles = byHost;
        // Without a single index all five questions stand on one page, so every element of the
        // table can be found after one open().
        open(everyKind(), lightStyle(), std::nullopt, "SIMPLE");
        for (const Element &element : elements) {
            SCOPED_TRACE(std::string(element.what) + (byHost ? " by the host" : " by the survey"));
            EXPECT_EQ(element.shown(*this), byHost ? element.byHost : element.bySurvey);
        }
        auto *title = within<Label>(0, u"QuestionCell"_s);
        EXPECT_EQ(title->font().pixelSize(), byHost ? 23 : 20);
        EXPECT_EQ(title->font().bold(), !byHost) << "the survey's question style is bold";
        EXPECT_EQ(SurveyStyle::questionTextFont().pixelSize(), byHost ? 23 : 20) << "the host's font is the questions'";
        auto *sliding = within<Slider>(0, u"SLIDING_SCALE"_s);
        auto *shared = within<Slider>(0, u"CONSTANT_SUM"_s);
        // Comparing addresses shows that each kind of slider reached its own hook and not the
        // other one's.
        EXPECT_EQ(hooks().slider, byHost ? sliding : nullptr);
        EXPECT_EQ(hooks().constantSum, byHost ? shared : nullptr) << "a constant sum has a hook of its own";
        if (!byHost)
            EXPECT_TRUE(shows(sliding, card)) << "the survey's answer colour fills the track";
        // Outlined in the survey's grey, unless the host takes the field over.
        const QColor outline(120, 120, 120);
        // The comparison is itself compared with !byHost, so the line checks both passes: the
        // border must be this grey for the survey and must be something else for the host.
        EXPECT_EQ(within<TextField>(0, u"Line"_s)->borderColor() == outline, !byHost);
        EXPECT_EQ(within<TextView>(0, u"Box"_s)->borderColor() == outline, !byHost);
        if (!byHost)
            EXPECT_EQ(within<TextField>(0, u"Line"_s)->textMargins().left(), 5) << "its text 5 points in";
    }
}

} // namespace qh::test

namespace qh::test {

TEST_F(QuestionPageStyle, TheHostsSpacingLevelSetsTheRoomAroundAndBetweenQuestions) {
    struct Case {
        // Level 2, for example, expects the question's title 20 from the left, a row of 20 around
        // RequiredCell and a row of 50 around the Reset button.
        unsigned level;
        int sideInset, betweenQuestions, clearRow;
    };
    // Without a level a phone keeps its own; a level that the host has no table for takes all away.
    const Case cases[] = {{0, 11, 90, 44}, {1, 0, 10, 25}, {2, 20, 20, 50}, {3, 40, 30, 75}, {7, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        // Set before open(), so that the page is laid out with this level from the start.
        hooks().level = c.level;
        open({question(1, "PICKLIST", {choice(11, "First"), choice(12, "Second")}),
              question(2, "SLIDING_SCALE", {slider(14, "SLIDING_SCALE")})},
             lightStyle(), std::nullopt, "SIMPLE");
        auto *title = within<Label>(0, u"QuestionCell"_s);
        EXPECT_EQ(title->geometry().left(), c.sideInset);
        // The name belongs to a widget inside the row, and the height in question is that of the
        // row, hence the step to the parent.
        EXPECT_EQ(within(0, u"RequiredCell"_s)->parentWidget()->height(), c.betweenQuestions);
        EXPECT_EQ(within(0, u"Reset"_s)->parentWidget()->height(), c.clearRow);
        // The rows of a choice lie a little apart; the strips of a slider lie edge to edge on a phone.
        auto *first = within(0, u"First"_s);
        // QRect::bottom() is the last line inside the rectangle, one less than top plus height, so
        // the gap needs the extra 1. A row with top 0 and height 44 has its bottom at 43; with the
        // next top at 49 the gap is 49 - 43 - 1 = 5.
        EXPECT_EQ(within(0, u"Second"_s)->geometry().top() - first->geometry().bottom() - 1, 5);
        QWidget *strip = within(0, u"SLIDING_SCALE"_s)->parentWidget();
        EXPECT_EQ(strip->geometry().left(), 0);
        EXPECT_EQ(strip->width(), title->parentWidget()->width());
        // Unless the host keeps it fixed to the bottom, the finish button follows the last question.
        QWidget *finish = within(0, u"FinishSurveyCell"_s);
        ASSERT_TRUE(finish);
        // Sharing a parent with the title puts both in the same coordinates, which the distance
        // measured below depends on.
        EXPECT_EQ(finish->parentWidget(), title->parentWidget());
        EXPECT_EQ(finish->height(), 45);
        // Index 1 is the second and last question's cell. The distance of 70 is expected at every
        // level in the table, even where the level takes the other spacing away.
        EXPECT_EQ(finish->geometry().top() - within(1, u"RequiredCell"_s)->parentWidget()->geometry().bottom() - 1, 70);
    }
}

TEST_F(QuestionPageStyle, ATapAroundNextActsAsNextAlsoWhileItIsDimmed) {
    open({question(1, "PICKLIST", {choice(11, "Plain"), choice(12, "Other")})}, lightStyle(), 0);
    auto *next = find<Button>(u"Next"_s);
    QWidget *wrapper = find(u"nextButtonWrapper"_s);
    ASSERT_TRUE(next && wrapper);
    EXPECT_FALSE(next->isEnabled()) << "an unanswered question dims its way on";
    // A point just inside the wrapper's corner, in the window's coordinates as tapAt() takes them.
    // The assertion after it makes sure that the point misses the button; otherwise the test would
    // prove nothing about the margin.
    const QPoint margin = wrapper->mapTo(&window(), QPoint(3, 3));
    ASSERT_FALSE(next->geometry().contains(wrapper->mapFrom(&window(), margin)));

    // Both places are tried while Next is dimmed. The toaster is hidden before each tap, so the
    // second check cannot pass on the message left by the first.
    for (const QPoint at : {margin, next->mapTo(&window(), next->rect().center())}) {
        static_cast<BaseQuestionViewController &>(*page).toaster()->hideToaster();
        tapAt(at);
        EXPECT_TRUE(static_cast<BaseQuestionViewController &>(*page).toaster()->isShowing())
            << "the refused move says why";
        EXPECT_TRUE(container.moves.isEmpty());
    }
    // Picking an answer enables Next without reopening the page. From then on the margin and the
    // button each add one forward move to the container's list.
    tap(u"Plain"_s);
    EXPECT_TRUE(next->isEnabled());
    tapAt(margin);
    EXPECT_EQ(container.moves, QList<int>{kTXPDirectionForward});
    tap(u"Next"_s);
    EXPECT_EQ(container.moves, (QList<int>{kTXPDirectionForward, kTXPDirectionForward}));
}

TEST_F(QuestionPageStyle, PreviousStandsOnADarkBackdropOverAPictureAndClearOtherwise) {
    struct Case {
        const char *ground;
        TXPJson style;
        QColor backdrop, title, pressedTitle;
    };
    // The picture's style keeps the light background colour, so the white title shows that a
    // picture outweighs the colour. open() gets no images here, so the reference in the style is
    // all the page has to go by.
    TXPJson picture = lightStyle();
    picture["backgroundImageRef"] = {{"url", "https://example.com/hall.png"}};
    TXPJson dark = lightStyle();
    dark["backgroundColor"] = "#202020";
    const Case cases[] = {
        {"a picture", picture, QColor(0, 0, 0, 179), Qt::white, Qt::white},
        {"a light colour", lightStyle(), style::kClear, QColor(126, 126, 126), QColor(126, 126, 126, 204)},
        {"a dark colour", dark, style::kClear, Qt::white, QColor(255, 255, 255, 204)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ground);
        // Opened at index 1, the second question, so that there is a question to go back to.
        open({question(1, "PICKLIST", {choice(11, "Plain")}), question(2, "PICKLIST", {choice(12, "Other")})}, c.style,
             1);
        auto *previous = find<Button>(u"Previous"_s);
        ASSERT_TRUE(previous);
        EXPECT_EQ(previous->backgroundColor(), c.backdrop);
        EXPECT_EQ(previous->titleColor(), c.title);
        // The arrow takes the title's colour.
        const QImage arrow = previous->image().toImage();
        // Looks for one pixel of exactly the title's colour and stops both loops once it is found.
        // An image without pixels leaves this false and fails the check.
        bool found = false;
        for (int y = 0; y < arrow.height() && !found; ++y) {
            for (int x = 0; x < arrow.width() && !found; ++x)
                found = arrow.pixelColor(x, y) == c.title;
        }
        EXPECT_TRUE(found);
        // Pressed, it fades to 0.8 where it stands on no backdrop of its own.
        const QPoint centre = previous->mapTo(&window(), previous->rect().center());
        // Press and release are sent separately so that the title can be read while the button is
        // held. The expected alpha of 204 is 0.8 of 255.
        QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, centre);
        EXPECT_EQ(previous->titleColor(), c.pressedTitle);
        QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, centre);
        settle();
    }
}

TEST_F(QuestionPageStyle, WithoutAPictureTheHintLiesAtTheLeftEdgeAsHighAsItsLinesAndThreePoints) {
    open({question(1, "PICKLIST", {choice(11, "Plain")})}, lightStyle(), 0);
    auto *hint = within<Label>(0, u"QuestionInstructionCell"_s);
    auto *title = within<Label>(0, u"QuestionCell"_s);
    ASSERT_TRUE(hint && title);
    // The hint's text is inset by the label's own margins, so positions and widths are compared
    // for the text and not for the label's box.
    const QMargins margins = hint->contentsMargins();
    EXPECT_EQ(hint->x() + margins.left(), title->x()) << "its text starts where the question's box does";
    EXPECT_EQ(hint->width() - margins.left() - margins.right(), title->width() - 20);
    // heightForWidth() counts the margins in, so they are taken off to leave the lines alone. If
    // it gave 24 with margins of 2 above and 2 below, the lines would be 20 and the label is
    // expected to be 23 high.
    const int lines = hint->heightForWidth(hint->width()) - margins.top() - margins.bottom();
    EXPECT_EQ(hint->height(), lines + 3);
}

TEST_F(QuestionPageStyle, ARankedChoiceAndAPicturesLabelAreInTheAnswersStyle) {
    TXPJson underlined = lightStyle();
    // Added to the shared style because an underline is easy to tell from a default font, so
    // seeing it shows that the label follows the survey's answer style.
    underlined["responseStyle"]["underlined"] = 1;
    open({question(1, "RANK_ORDER", {choice(11, "Talks"), choice(12, "Food")}),
          question(2, "PICKLIST_IMAGE", {choice(21, "Stage")})},
         underlined, std::nullopt, "SIMPLE");
    for (const char *name : {"Talks", "Stage"}) {
        SCOPED_TRACE(name);
        QWidget *row = find(QString::fromUtf8(name));
        ASSERT_TRUE(row);
        Label *label = nullptr;
        // The label is chosen by its text and not by its place, since a row may hold further
        // labels.
        for (QWidget *each : row->findChildren<QWidget *>()) {
            if (auto *text = dynamic_cast<Label *>(each); text && text->text() == QString::fromUtf8(name))
                label = text;
        }
        ASSERT_TRUE(label);
        EXPECT_TRUE(label->font().underline());
        EXPECT_EQ(label->font().pixelSize(), style::font(16).pixelSize());
        EXPECT_EQ(label->textColor(), QColor(0x22, 0x33, 0x44));
    }
}

} // namespace qh::test

namespace qh::test {

TEST_F(QuestionPageStyle, AChoiceTilesFaceShowsItPressedAndPicked) {
    open({question(1, "PICKLIST", {choice(11, "Plain"), choice(12, "Other")})}, lightStyle(), 0);
    // This pointer is used until the end of the test, so it also relies on the page keeping the
    // tile when answers change.
    FlatTwoLayerView *face = faceOf(find(u"Plain"_s));
    ASSERT_TRUE(face && face->hasTopLayer());
    const QColor card(0xff, 0xee, 0xdd);
    EXPECT_EQ(face->topLayerRect().top(), 0);
    const QPoint centre = face->mapTo(&window(), face->rect().center());
    // Held down, the face has to sink by 2 and darken. After the release the colour returns to the
    // card's, while the sunk position stays because the choice is now picked.
    QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(face->topLayerColor(), UIUtils::darkerColor(card, 10)) << "pressed, the face darkens";
    EXPECT_EQ(face->topLayerRect().top(), 2);
    QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, centre);
    settle();
    EXPECT_EQ(face->topLayerColor(), card);
    EXPECT_TRUE(face->isCurrentlySelected()) << "the press and its release were a tap";
    EXPECT_EQ(face->topLayerRect().top(), 2) << "a picked choice stays sunk";
    tap(u"Other"_s);
    EXPECT_FALSE(face->isCurrentlySelected()) << "one answer: picking another lets this one rise";
    EXPECT_EQ(face->topLayerRect().top(), 0);
    EXPECT_TRUE(faceOf(find(u"Other"_s))->isCurrentlySelected());
}

} // namespace qh::test

namespace qh::test {

// The parameter names the device. It selects the layout and also goes into the screenshot's name,
// so the two runs write separate pictures.
class TickToggling : public QuestionPageStyle, public testing::WithParamInterface<const char *> {};

TEST_P(TickToggling, AChoiceNotPickedShowsNoTick) {
    // Comparing with a string_view compares the text; two plain char pointers would be compared by
    // address. The device has to be chosen before the page is opened.
    if (GetParam() == std::string_view("tablet"))
        useTablet();
    hooks().toggles = true;
    // Whether the tick draws anything in its middle, on nothing.
    const auto tickShows = [&](const QString &choice) {
        QWidget *tick = find(choice)->findChild<QWidget *>(u"tick"_s);
        // A new QImage starts with undefined contents, so it is filled with transparency first.
        // Rendering with DrawChildren alone leaves out the widget's background, so any alpha in
        // the middle comes from the tick itself.
        QImage drawn(tick->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        tick->render(&drawn, {}, {}, QWidget::DrawChildren);
        return drawn.pixelColor(tick->width() / 2, tick->height() / 2).alpha() > 0;
    };
    open({question(1, "PICKLIST", {choice(11, "Plain"), choice(12, "Other")})}, lightStyle(), 0);
    tap(u"Plain"_s);
    EXPECT_TRUE(tickShows(u"Plain"_s));
    EXPECT_FALSE(tickShows(u"Other"_s)) << "no ring while it is not picked";
    saveScreenshot(QString::fromUtf8(GetParam()) + u"-survey-toggled-ticks"_s);
}

INSTANTIATE_TEST_SUITE_P(On, TickToggling, testing::Values("phone", "tablet"));

} // namespace qh::test

namespace qh::test {

class ShortPage : public QuestionPageStyle, public testing::WithParamInterface<const char *> {};

// A page shorter than its view is moved down by half of the room under its last row, as though that room lay above
// the page as much as below it.
TEST_P(ShortPage, StandsInTheMiddleOfTheRoomUnderItsLastRow) {
    if (GetParam() == std::string_view("tablet"))
        useTablet();
    const struct {
        // Type, index and last row belong together: a STANDARD page shows one question and ends
        // with its last choice, while a SIMPLE page shows all and ends with the finish button.
        const char *type;
        std::optional<int> single;
        const char *last;
    } pages[] = {{"STANDARD", 0, "Second"}, {"SIMPLE", std::nullopt, "FinishSurveyCell"}};
    for (const auto &each : pages) {
        SCOPED_TRACE(each.type);
        open({question(1, "PICKLIST", {choice(11, "First"), choice(12, "Second")})}, lightStyle(), each.single,
             each.type);
        const auto *scroll = find(u"questions"_s);
        const QWidget *title = within(0, u"QuestionCell"_s);
        const QWidget *last = within(0, QString::fromUtf8(each.last));
        ASSERT_TRUE(scroll && title && last);
        // On a tablet, also after a turn has given the view another height.
        for (const bool turned : {false, true}) {
            SCOPED_TRACE(turned ? "turned" : "as opened");
            if (turned) {
                // Swapping width and height stands for the turn, and settle() lets the new layout
                // take effect before anything is measured.
                window().resize(window().height(), window().width());
                settle();
            }
            const int top = title->mapTo(scroll, QPoint()).y();
            const int bottom = last->mapTo(scroll, QPoint(0, last->height())).y();
            // Unmoved, the title would stand at the top and the last row end the length of the page below it.
            const int room = scroll->height() - (bottom - top);
            EXPECT_EQ(top, qRound(room * 0.5)) << "view " << scroll->height() << ", page " << bottom - top;
            if (!Device::isTablet())
                break;
        }
        // Swaps the sides back, so that the screenshot and the next page type start from the
        // upright window.
        if (Device::isTablet())
            window().resize(window().height(), window().width());
        saveScreenshot(QString::fromUtf8(GetParam()) + u"-survey-short-"_s + QString::fromUtf8(each.type).toLower());
    }
}

INSTANTIATE_TEST_SUITE_P(On, ShortPage, testing::Values("phone", "tablet"));

class LongPage : public QuestionPageStyle, public testing::WithParamInterface<const char *> {};

// A page longer than its view is not moved: it starts at the top, and scrolled to its end, its last row stands the
// last section's inset above the footer.
TEST_P(LongPage, StartsAtTheTopAndEndsItsInsetAboveTheFooter) {
    if (GetParam() == std::string_view("tablet"))
        useTablet();
    std::vector<TXPJson> choices;
    // Gives the ids 11 to 34 and the labels Choice 0 to Choice 23, the last of which the table
    // below looks up.
    for (int n = 0; n < 24; ++n)
        choices.push_back(choice(11 + n, ("Choice " + std::to_string(n)).c_str()));
    const struct {
        const char *type;
        std::optional<int> single;
        const char *last;
    } pages[] = {{"STANDARD", 0, "Choice 23"}, {"SIMPLE", std::nullopt, "FinishSurveyCell"}};
    for (const auto &each : pages) {
        SCOPED_TRACE(each.type);
        // The choices are copied into the question and not moved, because the second page type
        // needs them again.
        open({question(1, "PICKLIST", choices)}, lightStyle(), each.single, each.type);
        auto *scroll = find<ScrollView>(u"questions"_s);
        const QWidget *title = within(0, u"QuestionCell"_s);
        const QWidget *last = within(0, QString::fromUtf8(each.last));
        ASSERT_TRUE(scroll && title && last);
        // Guards the test's premise: on a page that fits its view, the checks below would be about
        // centring and not about scrolling.
        ASSERT_GT(scroll->contentSize().height(), scroll->height()) << "the page is to be longer than its view";
        // Measured in the content view, so the result does not depend on the scroll position. It
        // shows that no shift was added above a long page.
        EXPECT_EQ(title->mapTo(scroll->contentView(), QPoint()).y(), 0);
        saveScreenshot(QString::fromUtf8(GetParam()) + u"-survey-long-top-"_s + QString::fromUtf8(each.type).toLower());
        scroll->scrollToBottom();
        settle();
        // Measured in the scroll view, after scrolling. In a view 600 high the last row's lower
        // edge has to stand at 589.
        EXPECT_EQ(scroll->height() - last->mapTo(scroll, QPoint(0, last->height())).y(), 11);
        saveScreenshot(QString::fromUtf8(GetParam()) + u"-survey-long-"_s + QString::fromUtf8(each.type).toLower());
    }
}

INSTANTIATE_TEST_SUITE_P(On, LongPage, testing::Values("phone", "tablet"));

} // namespace qh::test

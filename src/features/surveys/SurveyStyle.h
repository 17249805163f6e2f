#pragma once

#include "kit/Image.h"
#include "polling/model/TXPRecord.h"
#include <QMargins>

#include <QColor>
#include <QFont>

namespace qh {

class AnswerRow;
class Button;
class ImageView;
class View;
class ClearAllRow;
class Label;
class NavigationController;
class RequiredMarker;
class Slider;
class TextField;
class TextView;

/// The text styles of a survey, by the numbers that callers pass.
enum TXPStyleClass {
    TXPStyleClassQuestion = 0,
    TXPStyleClassResponse = 1,
    TXPStyleClassButton = 2,
    TXPStyleClassResponseSmall = 3,
};

/// How a text of the survey looks: each part only when the style gives it.
struct TextAttributes {
    std::optional<QFont> font;
    bool underline = false;
    std::optional<QColor> color;
};

/// Port: the host's hooks for the look of the survey screens. A hook that answers true has styled its element, and
/// the screens leave that element as the host made it; the default answers false, and the screens style it
/// themselves. The required marker and the clear row are offered after their own styling.
struct TXPStyleOverrideDelegate {
    virtual ~TXPStyleOverrideDelegate() = default;
    virtual bool applyStyleToNavigationController(NavigationController & /*stack*/) { return false; }
    /// A choice of text; its label shows the choice.
    virtual bool applyStyleToChoiceTextCell(AnswerRow & /*cell*/, Label & /*textLabel*/) { return false; }
    /// The question's text; a font set here is also the font of the questions' sub-headings.
    virtual bool applyStyleToQuestionCell(Label & /*textLabel*/) { return false; }
    /// The hint under a question, how to answer it.
    virtual bool applyStyleToInstructionsCell(Label & /*textLabel*/) { return false; }
    virtual bool applyStyleToLongTextCell(TextView & /*commentBox*/) { return false; }
    virtual bool applyStyleToShortTextCell(TextField & /*oneLine*/) { return false; }
    /// Whether a page of every question keeps its finish button fixed to the bottom, instead of after the questions.
    virtual bool shouldUseStickyDoneButton() { return false; }
    /// Whether a choice of text shows its tick in place as it is picked, instead of on a panel that slides in.
    virtual bool shouldUseChoiceTextCellIconToggling() { return false; }
    /// The finish button; the page still dims it while it cannot be used.
    virtual bool applyStyleToStickyDoneButton(Button & /*finish*/) { return false; }
    virtual bool applyStyleToSliderCell(AnswerRow & /*cell*/, Slider & /*slider*/) { return false; }
    virtual bool applyStyleToSliderConstantSumCell(AnswerRow & /*cell*/, Slider & /*slider*/) { return false; }
    virtual void applyStyleToRequiredCell(RequiredMarker & /*cell*/) {}
    virtual void applyStyleToClearCell(ClearAllRow & /*cell*/) {}
    /// A level of 1 to 3 for the spacing between questions, around their sections and of the clear row; 0 keeps the
    /// screens' own.
    virtual unsigned customSpacing() { return 0; }
};

/// Asks the host's hooks, as the survey screens style each element.
struct StyleOverrides {
    static bool overridesNavigationController(NavigationController &stack);
    static bool overridesResponse(AnswerRow &cell, Label &textLabel);
    static bool overridesQuestion(Label &textLabel);
    static bool overridesInstructions(Label &textLabel);
    static bool overridesLongTextCell(TextView &commentBox);
    static bool overridesShortTextCell(TextField &oneLine);
    static bool overridesDoneButton(Button &finish);
    static bool overridesSlider(AnswerRow &cell, Slider &slider);
    static bool overridesSliderConstantSum(AnswerRow &cell, Slider &slider);
    static void overridesRequiredCell(RequiredMarker &cell);
    static void overridesClearCell(ClearAllRow &cell);
    static bool shouldUseStickyDoneButton();
    static bool shouldUseChoiceTextCellIconToggling();
    // Each writes the host's value for its level over the caller's own, and leaves it without a level.
    static void overridesSpacingBetweenQuestions(qreal &spacing);
    static void overridesQuestionInsets(QMargins &insets);
    static void overridesClearCellHeight(int &height);
};

/// Turns the style of the survey being shown into fonts, colours and images for its screens.
struct SurveyStyle {
    /// Bold, italic and underlined text, and its colour, of a question or an answer style; any other record, or none,
    /// gives plain text without a colour.
    static TextAttributes textAttributesfromStyle(const TXPRecordPtr &style, qreal size);
    /// A style's yes or no: true and false, or numbers, of which any but 0 is yes.
    static bool flag(const TXPRecordPtr &record, const char *key);
    static QFont fontWithBold(bool bold, bool italic, qreal size);
    static TextAttributes attributesForStyleClass(int styleClass);
    /// Sets the label's text in the class's style: the font always, the underline and colour where the style has them.
    static void styleText(Label &label, const QString &text, int styleClass);
    /// The font of the questions, as the host may have set it.
    static QFont questionTextFont();
    /// The questions' own colour, when the style gives one.
    static std::optional<QColor> questionFontColor();

    static bool hasBackgroundImage();
    /// White over a dark background or none, else a mid grey.
    static QColor colorContrastToBackground();
    /// A tenth brighter, at most white; black counts as a little above it.
    static QColor lighterColor(const QColor &color);
    /// The way on, in the buttons' text colour.
    static Image rightArrow();
    /// The way back: white over a picture, else in the colour that reads on the background.
    static Image leftArrow();

    /// The bar over the survey, a shade darker than its background, unless the host takes it over.
    static void styleNavigationController(NavigationController &stack);
    /// Dims a button that cannot be used yet, in the survey's colours otherwise.
    static void styleNextButton(Button &button, bool enabled, bool arrow);
    static void styleFinishButtonCell(Button &finish, bool enabled);
    /// Over a picture the button gets a dark see-through backdrop; else it stands clear, in the contrast colour.
    static void stylePreviousButton(Button &button);
    static void styleChoiceContainer(AnswerRow &cell, Label &textLabel);
    static void styleChoiceImageCell(ImageView &optionImage);
    /// The line of a date's or time's strip, in the answers' text colour.
    static void styleDateCellBorder(View &strip, Qt::Edges edges = Qt::TopEdge | Qt::BottomEdge);
    static void styleQuestionCell(Label &textLabel);
    static void styleInstructionCell(Label &textLabel);
    static void formatTextField(TextField &field);
    static void formatTextView(TextView &view);
    static void formatShortTextViewCell(TextField &oneLine);
    static void formatLongTextViewCell(TextView &commentBox);
};

} // namespace qh

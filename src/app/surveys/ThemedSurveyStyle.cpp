/*
 * Styles survey elements with the event's theme colours and the app's fonts. Each hook sets the
 * colours, fonts and shapes of the controls it is handed, and those that answer a bool answer
 * true. The hooks share helpers for cards, text boxes and sliders, so a change there reaches
 * several kinds of question. Colours are looked up on every call and none is kept here.
 */
#include "app/surveys/ThemedSurveyStyle.h"

#include "features/surveys/AnswerRows.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/Slider.h"
#include "kit/controls/TextField.h"
#include "kit/controls/TextView.h"
#include "navigation/screens/BarColors.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"

namespace qh {

namespace {

QColor cardColor() {
    // White stands in when the theme names no list background.
    return themeColor(themeKey::kListItemBackgroundBase, Qt::white);
}

QColor titleColor() {
    return themeColor(themeKey::kListItemTitleText, style::kText);
}

/// A text box on the event's cards, outlined in a pale shade of its accent.
template <class Box>
void styleBox(Box &box) {
    // A template, because the one-line and the long text controls are separate types that share
    // just these setters.
    box.setBackgroundColor(cardColor());
    box.setTextColor(titleColor());
    box.setFont(lf_stylesheetRegularFontOfSize(16));
    box.setBorder(style::mixed(themeAccentColor(), Qt::white, 0.6), 1);
    box.setCornerRadius(QuillhavenStylesheet::regularButtonCornerRadius());
}

void styleSlider(AnswerRow &cell, Slider &slider) {
    cell.setBackgroundColor(cardColor());
    // The second colour is mixed from the accent, so the slider needs no theme key of its own.
    slider.setColors(themeAccentColor(), style::mixed(themeAccentColor(), Qt::white, 0.75));
}

} // namespace

bool ThemedSurveyStyle::applyStyleToNavigationController(NavigationController &stack) {
    applyThemeColors(stack.navigationBar());
    return true;
}

bool ThemedSurveyStyle::applyStyleToChoiceTextCell(AnswerRow &cell, Label &textLabel) {
    // The background goes on the whole row, while the label gets only its font and colour.
    cell.setBackgroundColor(cardColor());
    textLabel.setFont(lf_stylesheetRegularFontOfSize(16));
    textLabel.setTextColor(titleColor());
    return true;
}

bool ThemedSurveyStyle::applyStyleToQuestionCell(Label &textLabel) {
    textLabel.setFont(style::font(20, QFont::DemiBold));
    textLabel.setTextColor(titleColor());
    return true;
}

bool ThemedSurveyStyle::applyStyleToInstructionsCell(Label &textLabel) {
    // On a card of its own, so that it reads over a survey's picture as well.
    textLabel.setFont(lf_body1Font());
    textLabel.setTextColor(themeColor(themeKey::kListItemSecondaryTitle, style::kSecondaryText));
    textLabel.setBackgroundColor(cardColor());
    textLabel.setCornerRadius(QuillhavenStylesheet::regularButtonCornerRadius());
    // The label paints the card itself, so the margins, 10 at the sides and 6 above and below,
    // keep the text off its rounded edge.
    textLabel.setContentsMargins(10, 6, 10, 6);
    return true;
}

bool ThemedSurveyStyle::applyStyleToLongTextCell(TextView &commentBox) {
    styleBox(commentBox);
    return true;
}

bool ThemedSurveyStyle::applyStyleToShortTextCell(TextField &oneLine) {
    styleBox(oneLine);
    return true;
}

bool ThemedSurveyStyle::applyStyleToStickyDoneButton(Button &finish) {
    finish.setBackgroundColor(themeAccentColor());
    finish.setTitleColor(themeColor(themeKey::kPrimaryButtonText, Qt::white));
    return true;
}

bool ThemedSurveyStyle::applyStyleToSliderCell(AnswerRow &cell, Slider &slider) {
    styleSlider(cell, slider);
    return true;
}

// Constant-sum sliders look the same as plain ones; both go through styleSlider().
bool ThemedSurveyStyle::applyStyleToSliderConstantSumCell(AnswerRow &cell, Slider &slider) {
    styleSlider(cell, slider);
    return true;
}

void ThemedSurveyStyle::applyStyleToClearCell(ClearAllRow &cell) {
    // Only the title takes the accent; the row's background is left alone.
    cell.button()->setTitleColor(themeAccentColor());
}

} // namespace qh

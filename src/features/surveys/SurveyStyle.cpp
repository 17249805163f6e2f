/*
 * Styles the widgets of the survey screens from the shared survey style, letting the host's hooks
 * take over certain elements first. StyleOverrides passes each question on to the hook port, and
 * SurveyStyle reads the nested style records and writes the result into the widget it is handed.
 * The style is looked up at every call and not kept, so a widget that is already styled follows a
 * changed style only when it is styled again.
 */
#include "features/surveys/SurveyStyle.h"

#include "features/surveys/AnswerRows.h"
#include "features/surveys/UIUtils.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextField.h"
#include "kit/controls/TextView.h"
#include "platform/Port.h"
#include "polling/TXPolling.h"

#include <map>

namespace qh {

namespace {

TXPStyleOverrideDelegate &hooks() {
    return port<TXPStyleOverrideDelegate>();
}

/// The spacing that the host picked, by level: between questions, around a question's sections, of the clear row.
struct SpacingLevel {
    qreal betweenQuestions;
    int insets;
    int clearCellHeight;
};

// No level and an unknown level differ. Level 0 gives nullopt, and the callers leave their values
// alone; a level outside the table, such as 4, gives a row of zeros, which the callers do write,
// so spacing, insets and clear row height all become 0.
std::optional<SpacingLevel> customSpacingLevel() {
    static const std::map<unsigned, SpacingLevel> levels = {
        {1, {10, 0, 25}},
        {2, {20, 20, 50}},
        {3, {30, 40, 75}},
    };
    const unsigned level = hooks().customSpacing();
    if (level == 0)
        return std::nullopt;
    const auto found = levels.find(level);
    return found == levels.end() ? SpacingLevel{0, 0, 0} : found->second;
}

std::optional<QColor> colour(const TXPRecordPtr &record, const char *key) {
    return record ? UIUtils::colorFromHexString(record->text(key)) : std::nullopt;
}

// Null when there is no survey style as well as when the style lacks the part; colour() and flag()
// both accept that null.
TXPRecordPtr part(const char *key) {
    const TXPRecordPtr style = TXPStyleUtils::sharedSurveyStyle();
    return style ? style->nested(key) : nullptr;
}

std::optional<QColor> backgroundColour() {
    return colour(TXPStyleUtils::sharedSurveyStyle(), "backgroundColor");
}

/// The border of the survey's text boxes.
constexpr QColor kFieldBorder{120, 120, 120};

} // namespace

// A true from this or the hooks below has to end the caller's own styling of that element, or it
// would write over what the host has just set.
bool StyleOverrides::overridesNavigationController(NavigationController &stack) {
    return hooks().applyStyleToNavigationController(stack);
}

bool StyleOverrides::overridesResponse(AnswerRow &cell, Label &textLabel) {
    return hooks().applyStyleToChoiceTextCell(cell, textLabel);
}

bool StyleOverrides::overridesQuestion(Label &textLabel) {
    return hooks().applyStyleToQuestionCell(textLabel);
}

bool StyleOverrides::overridesInstructions(Label &textLabel) {
    return hooks().applyStyleToInstructionsCell(textLabel);
}

bool StyleOverrides::overridesLongTextCell(TextView &commentBox) {
    return hooks().applyStyleToLongTextCell(commentBox);
}

bool StyleOverrides::overridesShortTextCell(TextField &oneLine) {
    return hooks().applyStyleToShortTextCell(oneLine);
}

bool StyleOverrides::overridesDoneButton(Button &finish) {
    return hooks().applyStyleToStickyDoneButton(finish);
}

bool StyleOverrides::overridesSlider(AnswerRow &cell, Slider &slider) {
    return hooks().applyStyleToSliderCell(cell, slider);
}

bool StyleOverrides::overridesSliderConstantSum(AnswerRow &cell, Slider &slider) {
    return hooks().applyStyleToSliderConstantSumCell(cell, slider);
}

void StyleOverrides::overridesRequiredCell(RequiredMarker &cell) {
    hooks().applyStyleToRequiredCell(cell);
}

void StyleOverrides::overridesClearCell(ClearAllRow &cell) {
    hooks().applyStyleToClearCell(cell);
}

bool StyleOverrides::shouldUseStickyDoneButton() {
    return hooks().shouldUseStickyDoneButton();
}

bool StyleOverrides::shouldUseChoiceTextCellIconToggling() {
    return hooks().shouldUseChoiceTextCellIconToggling();
}

void StyleOverrides::overridesSpacingBetweenQuestions(qreal &spacing) {
    if (const auto level = customSpacingLevel())
        spacing = level->betweenQuestions;
}

// Level 2 replaces the insets with 20 on all four sides. Level 1 replaces them with 0, which is
// not the same as level 0, where the caller's insets stay.
void StyleOverrides::overridesQuestionInsets(QMargins &insets) {
    if (const auto level = customSpacingLevel())
        insets = QMargins(level->insets, level->insets, level->insets, level->insets);
}

void StyleOverrides::overridesClearCellHeight(int &height) {
    if (const auto level = customSpacingLevel())
        height = level->clearCellHeight;
}

TextAttributes SurveyStyle::textAttributesfromStyle(const TXPRecordPtr &style, qreal size) {
    bool bold = false;
    bool italic = false;
    TextAttributes attributes;
    const QString kind = style ? QString::fromLatin1(style->recordClass().name) : QString();
    // The record's class name decides, not the key it was found under. A null style has an empty
    // name, matches neither and keeps the plain defaults.
    if (kind == u"TXPComponentStyle"_s || kind == u"TXPResponseStyle"_s) {
        bold = flag(style, "bold");
        italic = flag(style, "italicized");
        attributes.underline = flag(style, "underlined");
        attributes.color = colour(style, "fontColor");
    }
    // Set on every path, even for a null style; questionTextFont relies on this when it
    // dereferences the font unchecked.
    attributes.font = fontWithBold(bold, italic, size);
    return attributes;
}

// A missing record and a missing key both count as no.
bool SurveyStyle::flag(const TXPRecordPtr &record, const char *key) {
    const TXPJson *value = record ? record->plain(key) : nullptr;
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    // Booleans need their own branch above because JSON does not class them as numbers. Here 1
    // gives yes and 0 gives no, while text, even the word true, is not a number and gives no.
    return value->is_number() && value->get<double>() != 0;
}

QFont SurveyStyle::fontWithBold(bool bold, bool italic, qreal size) {
    // The app's own face stands in for the one the surveys are designed in.
    QFont font = bold ? style::boldFont(size) : style::font(size);
    font.setItalic(italic);
    return font;
}

// Both response classes read the same record and differ only in size, 16 against 12. An unknown
// number gets plain text of 16 without a colour instead of failing.
TextAttributes SurveyStyle::attributesForStyleClass(int styleClass) {
    switch (styleClass) {
    case TXPStyleClassQuestion:
        return textAttributesfromStyle(part("questionStyle"), 20);
    case TXPStyleClassResponse:
        return textAttributesfromStyle(part("responseStyle"), 16);
    case TXPStyleClassButton:
        return textAttributesfromStyle(part("buttonStyle"), 16);
    case TXPStyleClassResponseSmall:
        return textAttributesfromStyle(part("responseStyle"), 12);
    default:
        return textAttributesfromStyle(nullptr, 16);
    }
}

void SurveyStyle::styleText(Label &label, const QString &text, int styleClass) {
    const TextAttributes attributes = attributesForStyleClass(styleClass);
    QFont font = attributes.font.value_or(label.font());
    // Written whether true or false, so a label that was underlined before loses its line when the
    // new style has none.
    font.setUnderline(attributes.underline);
    label.setFont(font);
    // Without a colour in the style the label keeps the one it already has, including one from an
    // earlier call.
    if (attributes.color)
        label.setTextColor(*attributes.color);
    label.setText(text);
}

// The hook can only style a label, so a throwaway one is offered and its font read back. The probe
// dies on return, so a hook must not hold on to the label it gets. A hook that answers true
// without setting a font yields the label's own default.
QFont SurveyStyle::questionTextFont() {
    Label probe;
    if (StyleOverrides::overridesQuestion(probe))
        return probe.font();
    return *attributesForStyleClass(TXPStyleClassQuestion).font;
}

std::optional<QColor> SurveyStyle::questionFontColor() {
    return colour(part("questionStyle"), "fontColor");
}

// Tells only that the style names a picture, not that the picture has been loaded.
bool SurveyStyle::hasBackgroundImage() {
    const TXPRecordPtr reference = part("backgroundImageRef");
    return reference && reference->text("url");
}

QColor SurveyStyle::colorContrastToBackground() {
    return UIUtils::isDark(backgroundColour()) ? QColor(Qt::white) : QColor(126, 126, 126);
}

QColor SurveyStyle::lighterColor(const QColor &color) {
    if (!color.isValid())
        return color;
    float hue = 0, saturation = 0, brightness = 0, alpha = 0;
    color.getHsvF(&hue, &saturation, &brightness, &alpha);
    // Scaling a brightness of 0 would leave it at 0, so black starts from 0.1 and ends at 0.11.
    // Otherwise 0.5 becomes 0.55, and 0.95 would become 1.045 but is held at 1, since fromHsvF
    // rejects values above that. Hue, saturation and alpha pass through unchanged.
    const float from = brightness == 0 ? 0.1f : brightness;
    return QColor::fromHsvF(hue, saturation, std::min(from * 1.1f, 1.0f), alpha);
}

Image SurveyStyle::rightArrow() {
    const Image arrow = Image::glyph(u"chevron-right"_s, 20);
    const std::optional<QColor> tint = colour(part("buttonStyle"), "fontColor");
    return arrow.tinted(tint.value_or(Qt::white));
}

// Over a picture the background colour says nothing about what lies behind the arrow, so white is
// used, which matches the dark backdrop from stylePreviousButton.
Image SurveyStyle::leftArrow() {
    const Image arrow = Image::glyph(u"chevron-left"_s, 20);
    return arrow.tinted(hasBackgroundImage() ? QColor(Qt::white) : colorContrastToBackground());
}

void SurveyStyle::styleNavigationController(NavigationController &stack) {
    if (StyleOverrides::overridesNavigationController(stack))
        return;
    const std::optional<QColor> background = backgroundColour();
    // Stays empty when the style has no background colour, and the bar is then clear.
    const std::optional<QColor> bar = background ? std::optional(UIUtils::darkerColor(*background, 10)) : std::nullopt;
    NavigationBar *navigationBar = stack.navigationBar();
    navigationBar->setBarColor(bar.value_or(style::kClear));
    // Darkness is judged on the bar's own colour, after darkening, because that is what the
    // buttons stand on; the page's background may be judged differently.
    navigationBar->setTintColor(UIUtils::isDark(bar) ? QColor(Qt::white) : *UIUtils::colorFromHexString(u"#888888"_s));
    if (const auto title = questionFontColor())
        navigationBar->setTitleColor(*title);
}

// The button is enabled or disabled here as well as coloured, so callers run this again whenever
// the answer's validity changes. When enabled, a colour that the style lacks is not written and
// the button keeps the one it has.
void SurveyStyle::styleNextButton(Button &button, bool enabled, bool arrow) {
    button.setEnabled(enabled);
    setAlpha(&button, enabled ? 1.0 : 0.3);
    button.setFont(style::boldFont(18));
    const TXPRecordPtr buttons = part("buttonStyle");
    if (enabled) {
        if (const auto face = colour(buttons, "backgroundColor"))
            button.setBackgroundColor(*face);
        if (const auto text = colour(buttons, "fontColor"))
            button.setTitleColor(*text);
        // The arrow's colour is part of its image, so it is set anew to replace the white one that
        // the disabled look uses.
        if (arrow)
            button.setImage(rightArrow());
        return;
    }
    // Set for the disabled state alone, so the ordinary title colour is not lost. The black face
    // below is seen at the 0.3 opacity set above, which over white comes out as a light grey of
    // about 178.
    button.setTitleColor(Qt::white, ControlState::Disabled);
    if (arrow)
        button.setImage(Image::glyph(u"chevron-right"_s, 20).tinted(Qt::white));
    button.setBackgroundColor(Qt::black);
}

void SurveyStyle::styleFinishButtonCell(Button &finish, bool enabled) {
    // State and opacity come before the hook is asked, so a button that the host styles still
    // stops taking taps and still dims. Everything after the hook, the round corners included, is
    // skipped for such a button.
    finish.setEnabled(enabled);
    setAlpha(&finish, enabled ? 1.0 : 0.3);
    if (StyleOverrides::overridesDoneButton(finish))
        return;
    finish.setFont(style::boldFont(18));
    const TXPRecordPtr buttons = part("buttonStyle");
    if (enabled) {
        if (const auto face = colour(buttons, "backgroundColor"))
            finish.setBackgroundColor(*face);
        if (const auto text = colour(buttons, "fontColor"))
            finish.setTitleColor(*text);
    } else {
        finish.setTitleColor(Qt::white, ControlState::Disabled);
        finish.setBackgroundColor(Qt::black);
    }
    finish.setCornerRadius(20);
}

void SurveyStyle::stylePreviousButton(Button &button) {
    button.setCornerRadius(2.5);
    // The image already on the button tells whether it shows an arrow. It must therefore be set
    // before this call; a button with only a title gets no arrow here.
    if (!button.image().isNull())
        button.setImage(leftArrow());
    if (hasBackgroundImage()) {
        // The alpha is 0.7 of 255, about 179, and falls to 153 while pressed.
        const QColor backdrop(0, 0, 0, qRound(0.7 * 255));
        button.setBackgroundColor(backdrop);
        // Pressed, the backdrop clears a little, and the title keeps its strength.
        button.setBackgroundColor(QColor(0, 0, 0, qRound(0.6 * 255)), ControlState::Highlighted);
        button.setTitleColor(Qt::white);
        button.setTitleColor(Qt::white, ControlState::Highlighted);
        return;
    }
    button.setBackgroundColor(style::kClear);
    const QColor title = colorContrastToBackground();
    button.setTitleColor(title);
    // Pressed, the whole button fades to 0.8.
    QColor pressed = title;
    // The background is clear here, so fading the title and the arrow is enough to fade all that
    // is seen.
    pressed.setAlphaF(0.8);
    button.setTitleColor(pressed, ControlState::Highlighted);
    // A title colour does not reach the image, so the pressed arrow needs its own copy in the
    // faded tint.
    if (!button.image().isNull())
        button.setImage(Image::glyph(u"chevron-left"_s, 20).tinted(pressed), ControlState::Highlighted);
}

// Only the cell's face is set here; the label is passed for the hook and is otherwise left as the
// caller made it.
void SurveyStyle::styleChoiceContainer(AnswerRow &cell, Label &textLabel) {
    if (StyleOverrides::overridesResponse(cell, textLabel))
        return;
    if (const auto face = colour(part("responseStyle"), "backgroundColor"))
        cell.setBackgroundColor(*face);
}

// No hook is asked for picture choices. The corners are rounded in any case, the face is coloured
// only when the style names a colour.
void SurveyStyle::styleChoiceImageCell(ImageView &optionImage) {
    optionImage.setCornerRadius(2.5);
    if (const auto face = colour(part("responseStyle"), "backgroundColor"))
        optionImage.setBackgroundColor(*face);
}

// Without a text colour in the answer style the strip keeps the lines it has.
void SurveyStyle::styleDateCellBorder(View &strip, Qt::Edges edges) {
    if (const auto line = colour(part("responseStyle"), "fontColor"))
        strip.setHairlines(edges, *line);
}

void SurveyStyle::styleQuestionCell(Label &textLabel) {
    if (StyleOverrides::overridesQuestion(textLabel))
        return;
    // The label's own text is handed back to it, so only the look changes. The text may be set
    // before or after this call.
    styleText(textLabel, textLabel.text(), TXPStyleClassQuestion);
}

void SurveyStyle::styleInstructionCell(Label &textLabel) {
    if (StyleOverrides::overridesInstructions(textLabel))
        return;
    textLabel.setCornerRadius(2.5);
    // Over a picture the hint keeps the panel and colours that the caller gave it, so that it
    // stays readable; only the corners have changed by now.
    if (hasBackgroundImage())
        return;
    // Without its panel the hint moves to the question's left edge, as wide as it was, and is as high as its lines
    // with 3 points to spare.
    textLabel.setBackgroundColor(style::kClear);
    const QMargins margins = textLabel.contentsMargins();
    // The left margin moves to the right side and their sum stays the same, so the lines wrap
    // where they did: 12 and 8 become 0 and 20. A second call finds 0 and 20 and gives the same
    // again.
    textLabel.setContentsMargins(0, 1, margins.left() + margins.right(), 2);
    textLabel.setTextColor(colorContrastToBackground());
}

void SurveyStyle::formatTextField(TextField &field) {
    field.setBorder(kFieldBorder, 1);
    field.setCornerRadius(2);
    field.setPadding(5, 0);
}

void SurveyStyle::formatTextView(TextView &view) {
    view.setBorder(kFieldBorder, 1);
    view.setCornerRadius(4);
}

// The hook is asked first and the default box is drawn only when it declines, so the border,
// corners and padding set by a host are not replaced.
void SurveyStyle::formatShortTextViewCell(TextField &oneLine) {
    if (!StyleOverrides::overridesShortTextCell(oneLine))
        formatTextField(oneLine);
}

void SurveyStyle::formatLongTextViewCell(TextView &commentBox) {
    if (!StyleOverrides::overridesLongTextCell(commentBox))
        formatTextView(commentBox);
}

} // namespace qh

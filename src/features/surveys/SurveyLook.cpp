/*
 * Gathers the shared survey style into one struct of plain colours, flags and a background
 * picture, so that screens need not walk the nested records themselves. A missing record and a
 * missing colour end alike, in the fallback given beside each field. The result holds values only,
 * so a later change of the style shows only after current() is called again.
 */
#include "features/surveys/SurveyLook.h"

#include "features/surveys/SurveyStyle.h"
#include "features/surveys/UIUtils.h"
#include "kit/Style.h"
#include "polling/TXPolling.h"
#include "polling/model/TXPSurvey.h"

namespace qh {

namespace {

// Takes a null record too, so the nested lookups can be passed in unchecked.
std::optional<QColor> colour(const TXPRecordPtr &record, const char *key) {
    return record ? UIUtils::colorFromHexString(record->text(key)) : std::nullopt;
}

} // namespace

SurveyLook SurveyLook::current() {
    const TXPRecordPtr style = TXPStyleUtils::sharedSurveyStyle();
    const TXPRecordPtr question = style ? style->nested("questionStyle") : nullptr;
    const TXPRecordPtr response = style ? style->nested("responseStyle") : nullptr;
    const TXPRecordPtr button = style ? style->nested("buttonStyle") : nullptr;
    SurveyLook look;
    look.background = colour(style, "backgroundColor").value_or(style::kGroupedBackground);
    look.questionText = colour(question, "fontColor").value_or(style::kText);
    look.responseText = colour(response, "fontColor").value_or(style::kText);
    look.responseBackground = colour(response, "backgroundColor").value_or(Qt::white);
    look.button = colour(button, "backgroundColor").value_or(style::kTint);
    look.buttonText = colour(button, "fontColor").value_or(Qt::white);
    // Asked of the style again because value_or has hidden where the colour came from: a style
    // that names exactly the fallback colour still counts as giving one.
    look.hasBackgroundColor = colour(style, "backgroundColor").has_value();
    look.hasResponseBackground = colour(response, "backgroundColor").has_value();
    look.responseBold = SurveyStyle::flag(response, "bold");
    look.responseItalic = SurveyStyle::flag(response, "italicized");
    if (const TXPRecordPtr image = style ? style->nested("backgroundImageRef") : nullptr)
        look.backgroundImageUrl = image->text("url");
    // Without a style, or with any other text, neither comparison holds and the mode stays at the
    // struct's Tile.
    const MaybeText fit = style ? style->text("backgroundImageStyle") : std::nullopt;
    if (fit == TXPSurveyStyle_backgroundImageStyle_FILL)
        look.backgroundImageMode = ContentMode::AspectFill;
    else if (fit == TXPSurveyStyle_backgroundImageStyle_FIT)
        look.backgroundImageMode = ContentMode::AspectFit;
    return look;
}

// Weight is chosen with the face and italic is set on top, so the two flags combine freely.
QFont SurveyLook::responseFont(qreal size) const {
    QFont font = responseBold ? style::boldFont(size) : style::font(size);
    font.setItalic(responseItalic);
    return font;
}

} // namespace qh

/*
 * Checks how a survey's style JSON turns into the look that screens draw with. Each case parses a
 * survey, applies its style through a static call and then reads SurveyLook::current(), so the
 * order matters and the last applied style wins. Background modes are judged by rendering a small
 * two-coloured picture and sampling pixels; fonts are judged by their flags. Both tests end by
 * applying a null style, so that nothing carries over.
 */
#include "features/surveys/SurveyLook.h"

#include "polling/TXPolling.h"
#include "polling/model/TXPSurvey.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// Twice as wide as high: red on the left, blue on the right.
Image halves() {
    return Image::drawn({20, 10}, [](QPainter &painter, const QRectF &) {
        painter.fillRect(QRectF(0, 0, 10, 10), Qt::red);
        painter.fillRect(QRectF(10, 0, 10, 10), Qt::blue);
    });
}

} // namespace

TEST(SurveyLook, BackgroundImageFillsFitsOrTilesAsTheStyleSays) {
    // Matches a pixel that nothing was painted on, since the target picture is cleared to
    // transparent before rendering.
    const QColor none(0, 0, 0, 0);
    struct Case {
        std::optional<std::string> imageStyle;
        QColor top, left, right, farRight;
    };
    // On a square page: fitted keeps the proportions with empty bands above and below; filled covers the page and
    // crops the sides; anything else repeats the picture at its own size.
    const Case cases[] = {
        {"FIT", none, Qt::red, Qt::blue, Qt::blue},
        {"FILL", Qt::red, Qt::red, Qt::blue, Qt::blue},
        {"TILE", Qt::red, Qt::red, Qt::red, Qt::blue},
        {std::nullopt, Qt::red, Qt::red, Qt::red, Qt::blue},
    };
    // The 20 by 10 picture goes on a 100 by 100 page. Fitted, it is 100 by 50 and covers y 25 to
    // 75, so y 5 stays empty. Filled, it is 200 by 100 with 50 cropped from each side, so x 65
    // falls on 115, in the blue half. Tiled, x 65 falls on 5 of a tile, which is red, and x 95 on
    // 15, which is blue.
    for (const Case &c : cases) {
        TXPJson style = {{"backgroundImageRef", {{"url", "https://example.com/back.png"}}}};
        // Without a value the key is left out altogether, which must behave like tiling.
        if (c.imageStyle)
            style["backgroundImageStyle"] = *c.imageStyle;
        const auto survey = TXPSurvey::initWithValues({{"id", 7}, {"style", style}});
        TXPStyleUtils::applyStyle(survey->style());
        const SurveyLook look = SurveyLook::current();
        SCOPED_TRACE(c.imageStyle.value_or("none"));
        EXPECT_EQ(look.backgroundImageUrl, u"https://example.com/back.png"_s);

        ImageView page(halves(), look.backgroundImageMode);
        page.resize(100, 100);
        QImage shown(page.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        // Drawing only the children, without the window background, keeps uncovered areas
        // transparent.
        page.render(&shown, {}, {}, QWidget::DrawChildren);
        EXPECT_EQ(shown.pixelColor(25, 5), c.top);
        EXPECT_EQ(shown.pixelColor(25, 50), c.left);
        EXPECT_EQ(shown.pixelColor(65, 50), c.right);
        EXPECT_EQ(shown.pixelColor(95, 50), c.farRight);
    }
    // An empty style must also drop the address left by the last case.
    TXPStyleUtils::applyStyle(TXPSurvey::initWithValues({{"id", 7}, {"style", TXPJson::object()}})->style());
    EXPECT_FALSE(SurveyLook::current().backgroundImageUrl);
    TXPStyleUtils::applyStyle(nullptr);
}

TEST(SurveyLook, TheAnswersAreBoldOrItalicWhenTheStyleSaysSoByNumberOrByYesAndNo) {
    for (const TXPJson &yes : {TXPJson(true), TXPJson(1)}) {
        const auto survey = TXPSurvey::initWithValues(
            {{"id", 7}, {"style", {{"responseStyle", {{"bold", yes}, {"italicized", yes}}}}}});
        TXPStyleUtils::applyStyle(survey->style());
        const QFont font = SurveyLook::current().responseFont();
        EXPECT_TRUE(font.bold()) << yes.dump();
        EXPECT_TRUE(font.italic()) << yes.dump();
    }
    // The loop above left bold switched on, so this also shows that a new style replaces the old
    // one.
    TXPStyleUtils::applyStyle(
        TXPSurvey::initWithValues({{"id", 7}, {"style", {{"responseStyle", {{"bold", 0}}}}}})->style());
    EXPECT_FALSE(SurveyLook::current().responseFont().bold());
    TXPStyleUtils::applyStyle(nullptr);
}

} // namespace qh::test

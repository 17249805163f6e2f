#include "features/surveys/SurveyViewController.h"
#include "kit/containers/NavigationController.h"
#include "support/kit/ScreenTest.h"
#include "support/polling/SurveyJson.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

TXPJson question(int n, const char *label, const char *answer) {
    return {{"id", surveyItemId(4, n).toStdString()},
            {"questionType", "PICKLIST"},
            {"label", label},
            {"minResponses", 1},
            {"maxResponses", 1},
            {"status", "ACTIVE"},
            {"choices", {choiceJson(surveyItemId(4, n + 50), answer)}}};
}

} // namespace

class SurveyContainer : public ScreenTest {
protected:
    /// A paged survey over a plain screen. Its respondent is unknown to the store, so every save fails.
    void present() {
        context = std::make_shared<TXPSurveyContext>();
        context->survey = TXPSurvey::initWithValues(
            {{"id", 42},
             {"surveyType", "STANDARD"},
             {"questions", {question(1, "First question", "Yes"), question(2, "Second question", "No")}}});
        for (const TXPQuestion &each : context->survey->questions())
            context->quesionPathIds.push_back(*each._id());
        show(root);
        root->present(std::make_shared<NavigationController>(std::make_shared<SurveyViewController>(context, blocks)),
                      false);
        settle();
    }

    ViewControllerPtr root = std::make_shared<ViewController>();
    TXPSurveyContextPtr context;
    TXPollingBlocks blocks;
};

TEST_F(SurveyContainer, AFailedSaveOfAPagedSurveySaysSoAndClosesIt) {
    present();
    tap(u"Yes"_s);
    tap(u"Next"_s);
    ASSERT_TRUE(sees(u"Second question"_s));
    EXPECT_EQ(promptTexts(), (QStringList{u"Error"_s, u"General application error"_s, u"Dismiss"_s}));
    answer(u"Dismiss"_s);
    EXPECT_TRUE(doesNotSee(u"Second question"_s));
    EXPECT_FALSE(root->presentedController());
}

} // namespace qh::test

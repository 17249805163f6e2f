#pragma once

#include "features/surveys/QuestionViewController.h"
#include "features/surveys/SurveyNavigationDelegate.h"
#include "polling/TXPolling.h"
#include "support/kit/ScreenTest.h"
#include "support/polling/SurveyJson.h"

namespace qh::test {

/// Counts the page's moves.
struct Container : SurveyNavigationDelegate {
    void finishSurvey() override { ++finishes; }
    bool navigateWithDirection(int direction, ViewController *) override {
        moves << direction;
        return true;
    }
    void setNavigationEnabled(bool) override {}
    void resetNavigationCache() override {}
    QList<int> moves;
    int finishes = 0;
};

/// A page of a survey's questions, shown in a window of its own with a container that counts its moves.
class QuestionPageTest : public ScreenTest {
public:
    void TearDown() override { TXPStyleUtils::applyStyle(nullptr); }

    /// Shows one page of the survey's questions, all of them, or one of them with its neighbours on the path.
    void open(std::vector<TXPJson> questions, const TXPJson &surveyStyle, std::optional<int> single = std::nullopt,
              const char *type = "STANDARD", std::optional<TXPImageMap> images = std::nullopt) {
        context = std::make_shared<TXPSurveyContext>();
        context->imageMap = std::move(images);
        context->survey = TXPSurvey::initWithValues(
            {{"id", 42}, {"surveyType", type}, {"style", surveyStyle}, {"questions", std::move(questions)}});
        for (const TXPQuestion &each : context->survey->questions())
            context->quesionPathIds.push_back(*each._id());
        TXPStyleUtils::applyStyle(context->survey->style());
        if (single)
            page = std::make_shared<SingleQuestionViewController>(
                context, context->survey->questions()[size_t(*single)], &container);
        else
            page = std::make_shared<MultiQuestionViewController>(context, context->survey->questions(), &container);
        show(page);
        settle();
    }
    QWidget *within(int questionIndex, const QString &name) {
        // Names repeat from question to question; the n-th of them is that question's.
        QList<QWidget *> found;
        for (QWidget *widget : page->view()->findChildren<QWidget *>()) {
            if (widget->objectName() == name)
                found << widget;
        }
        std::sort(found.begin(), found.end(), [this](QWidget *a, QWidget *b) {
            return a->mapTo(page->view(), QPoint()).y() < b->mapTo(page->view(), QPoint()).y();
        });
        return found.value(questionIndex);
    }
    template <class Widget>
    Widget *within(int questionIndex, const QString &name) {
        return dynamic_cast<Widget *>(within(questionIndex, name));
    }
    BaseQuestionViewController &questionPage() { return static_cast<BaseQuestionViewController &>(*page); }

    TXPSurveyContextPtr context;
    ViewControllerPtr page;
    Container container;
};

} // namespace qh::test

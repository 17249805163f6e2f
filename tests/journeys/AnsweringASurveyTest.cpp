#include "support/app/AppTest.h"

#include "events/surveys/KVQSurveyManager.h"
#include "features/surveys/FlatViews.h"
#include "kit/containers/Bars.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/controls/Slider.h"
#include "kit/controls/TextField.h"
#include "kit/scrolling/ReorderColumn.h"
#include "kit/scrolling/ScrollView.h"
#include "kit/web/WebView.h"
#include "navigation/KVQNavigator.h"
#include "polling/TXPolling.h"
#include "polling/store/TXPStorageService.h"
#include "polling/sync/TXPSyncService.h"
#include "support/platform/Recorders.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

#include <QFile>
#include <QTest>

#include <semaphore>

namespace qh::test {

/// Each journey ends as the app does, which ends the script engines of the surveys left open.
class AnsweringASurvey : public DeviceJourney {
protected:
    void TearDown() override {
        quit();
        DeviceJourney::TearDown();
    }
};

namespace {

const QString kFeedbackRoute =
    u"kv://detail?tableName=surveys&external_id=101&entity_oid=talk-1&entity_table_name=activities"_s;

/// Scrolls the page of questions until the widget of that name is in sight, once the page that holds it has come: a
/// page turn waits for the survey's rules, and for a moment after.
void reveal(ScreenDriver &driver, const QString &name) {
    ScrollView *scroller = nullptr;
    QWidget *target = nullptr;
    const bool isThere = waitUntil([&] {
        scroller = driver.find<ScrollView>(u"questions"_s);
        target = nullptr;
        for (QWidget *widget : scroller ? scroller->findChildren<QWidget *>() : QList<QWidget *>()) {
            if (widget->objectName() == name || widget->accessibleName() == name)
                target = widget;
        }
        return target != nullptr;
    });
    ASSERT_TRUE(isThere) << name.toStdString();
    const QPoint top = target->mapTo(scroller->contentView(), QPoint());
    scroller->scrollRectToVisible(QRect(top, target->size()).adjusted(0, -40, 0, 40));
    driver.settle();
}

/// Whether the app says that every stored answer of the survey, in the context of that entity, has reached the
/// service. Each call that finds the last check done asks again.
std::function<bool()> everyAnswerIsSent(qint64 surveyId, const QString &entityOid) {
    const TXPSessionContext context{
        KVQSurveyManager::contextUUIDSeededWithEventOid(sample::kEvent, QString::number(surveyId), entityOid)};
    const auto sent = std::make_shared<std::optional<bool>>(false);
    return [=] {
        if (!sent->has_value())
            return false;
        if (**sent)
            return true;
        sent->reset();
        TXPolling::checkIfResponsesAreUploadedForSurveyId(surveyId, context,
                                                          [sent](bool all, const MaybeError &) { *sent = all; });
        return false;
    };
}

} // namespace

TEST_P(AnsweringASurvey, AnAttendeeAnswersTheSessionFeedbackAlongItsBranchesAndTheAnswersReachTheService) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));

    std::optional<bool> finished;
    TXPolling::sharedInstance()->blocks.surveyFinishedBlock = [&](qint64 id, bool done) {
        EXPECT_EQ(id, 101);
        finished = done;
    };
    EXPECT_TRUE(open(kFeedbackRoute));
    ASSERT_TRUE(sees("How would you rate this session overall?"));
    EXPECT_TRUE(sees("The session")) << "the section band";
    const auto stack = std::dynamic_pointer_cast<NavigationController>(window().topmostViewController());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->navigationBar()->barColor(), themeColor(themeKey::kNavBarBackground)) << "the event's colours";
    EXPECT_EQ(find<Label>(u"QuestionCell"_s)->textColor(), themeColor(themeKey::kListItemTitleText));
    const auto *excellentFace = find(u"Excellent"_s)->findChild<QWidget *>(u"face"_s);
    ASSERT_TRUE(dynamic_cast<const FlatTwoLayerView *>(excellentFace));
    EXPECT_EQ(dynamic_cast<const FlatTwoLayerView *>(excellentFace)->topLayerColor(),
              themeColor(themeKey::kListItemBackgroundBase));
    // A swipe past the unanswered required question is refused, and says why; so is its Next button.
    const QPoint middle = window().rect().center();
    drag(middle + QPoint(120, 0), middle - QPoint(140, 0));
    EXPECT_TRUE(sees("Please choose one option to continue.")) << "a required question cannot be left unanswered";
    EXPECT_TRUE(sees("How would you rate this session overall?"));
    tap("Next");
    EXPECT_TRUE(sees("Please choose one option to continue."));
    tap("Excellent");
    tap("Next");
    ASSERT_TRUE(sees("Would you recommend this speaker to a colleague?"));
    tap("No");
    tap("Next");
    // "No" skips the detailed questions.
    ASSERT_TRUE(sees("Anything else you would like the organisers to know?"));
    EXPECT_TRUE(sees("You")) << "the next section";
    type("Your comments", u"More time for questions, please."_s);
    tap("Next");
    ASSERT_TRUE(sees("May the speaker send you the slides? Your e-mail address:"));
    EXPECT_TRUE(sees("Finish")) << "the last question on the path ends the survey";
    type("E-mail", u"maya.lind@harbour"_s);
    tap("Finish");
    EXPECT_TRUE(sees("Please enter a valid email address."));
    type("E-mail", u"maya.lind@harbour.org"_s);
    tap("Finish");
    ASSERT_TRUE(sees("Thank you! Your feedback goes straight to the speakers."));
    tap("Exit Survey");
    ASSERT_TRUE(doesNotSee("Exit Survey"));
    EXPECT_EQ(finished, true);

    const QUuid context = KVQSurveyManager::contextUUIDSeededWithEventOid(sample::kEvent, "101", u"talk-1"_s);
    Value set;
    ASSERT_TRUE(waitUntil([&] {
        const Value sets = services.send("GET", "/control/polling/answers").json["answerSets"]["101"];
        set = sets.toObject().isEmpty() ? Value() : sets.toObject().first()[uuidText(context)];
        return set["answers"].toObject().size() == 4;
    }));
    EXPECT_EQ(set["metaData"]["entityType"].toText(), "Activity");
    EXPECT_EQ(
        set["answers"]["5E0F1A2B-0000-4000-8000-000000000016"]["answerChoices"].toArray().value(0)["value"].toText(),
        "maya.lind@harbour.org");
    EXPECT_EQ(
        set["answers"]["5E0F1A2B-0000-4000-8000-000000000012"]["answerChoices"].toArray().value(0)["value"].toText(),
        "No");
}

TEST_P(AnsweringASurvey, AGuestWhoIsNotSignedInIsStoppedByTheRulesAndThenLetThrough) {
    startInSampleEvent();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60))) << "a guest is a respondent too";
    // The page turn that brings the slider up already sends its question, untouched. That upload is held until the
    // survey is left, so that the answers below are only read once the app says it has sent the later ones.
    services.stall({.path = u"000000000014/answer"_s});

    EXPECT_TRUE(open(kFeedbackRoute));
    ASSERT_TRUE(sees("How would you rate this session overall?"));
    picture("survey-question-picture");
    // The picture takes its whole shape, and on a tablet pushes the answers below the fold.
    reveal(*this, u"Good"_s);
    tap("Good");
    tap("Next");
    ASSERT_TRUE(sees("Would you recommend this speaker to a colleague?"));
    // One answer: what is typed in "It depends" replaces the tapped "Yes", and is all that is kept of it.
    tap("Yes");
    type("It depends text", u"If the talk is on their topic"_s);
    EXPECT_FALSE(find<QWidget>(u"Yes"_s)->accessibleDescription().contains(u"selected"_s));
    EXPECT_EQ(find<QWidget>(u"It depends"_s)->accessibleDescription(), "selected");
    picture("survey-other");
    tap("Next");
    ASSERT_TRUE(sees("What did you value most? Put them in order."));
    tap("Next");
    ASSERT_TRUE(sees("How relevant was the session to your work?"));
    picture("survey-slider-untouched");

    // The slider shows its middle, but an untouched one is no answer: neither Next nor a swipe passes it.
    tap("Next");
    EXPECT_TRUE(sees("Please select a value using the slider."));
    const QPoint middle = window().rect().center();
    drag(middle + QPoint(120, 0), middle - QPoint(140, 0));
    EXPECT_TRUE(sees("How relevant was the session to your work?"));
    EXPECT_TRUE(doesNotSee("Anything else you would like the organisers to know?"));
    auto *relevance = find<Slider>(u"Relevance"_s);
    ASSERT_TRUE(relevance);
    relevance->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    tap("Reset");
    EXPECT_TRUE(sees("Not yet answered"));
    tap("Next");
    EXPECT_TRUE(sees("Please select a value using the slider.")) << "after Reset it must be moved again";
    relevance->setFocus(Qt::TabFocusReason);
    press(Qt::Key_End);
    tap("Next");
    ASSERT_TRUE(sees("Anything else you would like the organisers to know?"));
    tap("Next");
    ASSERT_TRUE(sees("May the speaker send you the slides? Your e-mail address:"));
    tap("Finish");
    ASSERT_TRUE(sees("Thank you! Your feedback goes straight to the speakers."));
    tap("Exit Survey");
    ASSERT_TRUE(doesNotSee("Exit Survey"));
    // The upload sets out once its page's save is done, which may come after all the taps; a release before it
    // reaches the services would hold nothing.
    ASSERT_TRUE(waitUntil([&] { return !services.requests(u"000000000014/answer"_s).isEmpty(); }));
    services.release();
    ASSERT_TRUE(waitUntil(everyAnswerIsSent(101, u"talk-1"_s)));

    const Value sets = services.send("GET", "/control/polling/answers").json["answerSets"]["101"];
    const Value answers = sets.toObject().isEmpty() ? Value() : sets.toObject().first().toObject().first()["answers"];
    const Value recommended = answers["5E0F1A2B-0000-4000-8000-000000000012"]["answerChoices"];
    ASSERT_EQ(recommended.toArray().size(), 1);
    EXPECT_EQ(recommended.toArray().first()["value"].toText(), "If the talk is on their topic");
    EXPECT_EQ(answers["5E0F1A2B-0000-4000-8000-000000000014"]["answerChoices"].toArray().value(0)["value"].toInteger(),
              10);
}

TEST_P(AnsweringASurvey, ANewcomerReachesTheFeedbackAndThePollFromTheSideMenu) {
    startInSampleEvent();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));
    // Far down the menu, as a person would scroll to them.
    revealInSideMenu("Session Feedback");
    picture("side-menu-surveys");
    startSurveyFromSideMenu("Session Feedback", "How would you rate this session overall?");
    leaveSurvey("Exit Survey", "How would you rate this session overall?");
    startSurveyFromSideMenu("Live Poll", "Vote for the track that should get one more workshop");
}

// A survey whose store answers only after the person has gone to another screen stays out of the way, and says
// nothing there: neither when it opens nor when it cannot.
TEST_P(AnsweringASurvey, ASurveyThatOpensAfterThePersonWentOnIsNotShownOverWhereTheyWent) {
    startInSampleEvent();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));
    // The store answers late: its queue waits until the gate opens.
    struct Gate {
        ~Gate() { open.release(); }
        std::binary_semaphore open{0};
    };
    const QString question = u"How would you rate this session overall?"_s;
    const auto askThenGoTo = [&](const QString &route, const QString &title, const std::function<void()> &meanwhile) {
        const auto gate = std::make_shared<Gate>();
        TXPStorageService::launchIoQueue().async([gate] { gate->open.acquire(); });
        const LogRecorder log;
        KVQNavigator::sharedInstance().open(kFeedbackRoute, [](bool) {});
        ASSERT_TRUE(open(route));
        ASSERT_TRUE(sees(title));
        meanwhile();

        gate->open.release();
        ASSERT_TRUE(waitUntil([&] {
            return log.contains(u"is not shown"_s) || log.contains(u"Failed To Launch Survey"_s) ||
                   visibleTexts().contains(question) || isPromptShown();
        }));
        settle();
        EXPECT_FALSE(visibleTexts().contains(question)) << "the survey covers the screen the person went to";
        EXPECT_FALSE(isPromptShown()) << promptTexts().join(u" | "_s).toStdString();
        EXPECT_TRUE(sees(title));
    };
    askThenGoTo(u"kv://sponsors"_s, u"Sponsors"_s, [] {});
    // Its definition can no longer be read when the store comes to it.
    askThenGoTo(u"kv://eventTessel"_s, u"Activity Feed"_s, [] {
        QFile definition(TXPStorageService::pathForDirectoryWithSurveyId(101) + u"/Survey.json"_s);
        ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
        definition.write("no survey");
    });
}

TEST_P(AnsweringASurvey, LeavingHalfWayAndComingBackResumesOnTheSameQuestion) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));

    EXPECT_TRUE(open(kFeedbackRoute));
    tap("Excellent");
    {
        // A press that leaves the button before it lets go goes nowhere, and the button comes back as it was.
        auto *next = find<Button>(u"Next"_s);
        ASSERT_TRUE(next);
        const QColor face = next->backgroundColor();
        const QMargins margins = next->contentsMargins();
        QWindow *handle = window().windowHandle();
        const QPoint centre = next->mapTo(next->window(), next->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, centre);
        EXPECT_EQ(next->contentsMargins().top(), margins.top() + 2) << "sunk while pressed";
        QTest::mouseMove(handle, centre - QPoint(0, 200));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, centre - QPoint(0, 200));
        settle();
        EXPECT_TRUE(sees("How would you rate this session overall?"));
        EXPECT_EQ(next->backgroundColor(), face);
        EXPECT_EQ(next->contentsMargins(), margins);
    }
    tap("Next");
    ASSERT_TRUE(sees("Would you recommend this speaker to a colleague?"));
    tap("x");
    ASSERT_TRUE(sees("This survey is not yet completed. Are you sure you want to exit?"));
    tap("x");
    EXPECT_TRUE(doesNotSee("This survey is not yet completed. Are you sure you want to exit?"));
    goBack();
    tap("Continue Survey");
    EXPECT_TRUE(doesNotSee("Continue Survey"));
    tap("Yes");
    // Leaving through the container's own close keeps where it was; a close by Exit starts again.
    TXPolling::sharedInstance()->blocks.surveyFinishedBlock = nullptr;
    ViewControllerPtr survey = window().topmostViewController();
    survey->dismiss(false);
    ASSERT_TRUE(doesNotSee("Would you recommend this speaker to a colleague?"));

    EXPECT_TRUE(open(kFeedbackRoute));
    EXPECT_TRUE(sees("Would you recommend this speaker to a colleague?")) << "resumes";
    EXPECT_TRUE(sees("Previous"));
    tap("Previous");
    ASSERT_TRUE(sees("How would you rate this session overall?"));
    tap("x");
    tap("Exit Survey");
    ASSERT_TRUE(doesNotSee("How would you rate this session overall?"));

    EXPECT_TRUE(open(kFeedbackRoute));
    EXPECT_TRUE(sees("How would you rate this session overall?")) << "after an exit it starts at the first question";
}

TEST_P(AnsweringASurvey, AVisitorFillsInTheStandSurveyOnOnePageWithSlidersWheelsAndAPhoneNumber) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));

    EXPECT_TRUE(open(u"kv://detail?tableName=surveys&external_id=103"_s));
    ASSERT_TRUE(sees("When are you planning to buy?"));
    picture("survey-one-page");
    auto *finish = find<Button>(u"FinishSurveyCell"_s);
    ASSERT_TRUE(finish);
    EXPECT_EQ(finish->backgroundColor(), themeAccentColor()) << "the event's colours";
    EXPECT_EQ(finish->titleColor(), themeColor(themeKey::kPrimaryButtonText, Qt::white));
    tap("Finish");
    EXPECT_TRUE(sees("Please choose one option to continue.")) << "the first unanswered question";
    // The question's mark says whether it still wants an answer.
    const auto marked = [&](const QString &state) {
        return waitUntil([&] {
            for (QWidget *mark : window().findChildren<QWidget *>(u"RequiredCell"_s)) {
                for (QWidget *part : mark->findChildren<QWidget *>()) {
                    if (mark->isVisible() && part->accessibleDescription() == state)
                        return true;
                }
            }
            return false;
        });
    };
    EXPECT_TRUE(marked(u"unanswered"_s));
    tap("This year");
    EXPECT_TRUE(marked(u"answered"_s));

    // The sliders never pass the total: the last one stops where the sum reaches it.
    QList<Slider *> sliders;
    for (QWidget *widget : window().findChildren<QWidget *>()) {
        if (auto *slider = dynamic_cast<Slider *>(widget))
            sliders.append(slider);
    }
    ASSERT_EQ(sliders.size(), 3);
    const auto slide = [&](Slider *slider, int value) {
        slider->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Home);
        for (int step = 0; step < value; ++step)
            press(Qt::Key_Right);
    };
    slide(sliders[0], 50);
    slide(sliders[1], 30);
    slide(sliders[2], 40);
    EXPECT_EQ(sliders[2]->value(), 20);
    reveal(*this, u"SliderTotalCell"_s);
    EXPECT_TRUE(sees("Total:100/100"));
    picture("survey-constant-sum");

    reveal(*this, u"Date"_s);
    tap("Date");
    if (QString::fromUtf8(GetParam()) == u"tablet"_s) {
        // In a popover: a tap outside closes it without committing, Done commits.
        ASSERT_TRUE(sees("Date wheels"));
        picture("survey-date-wheels");
        tapAt(QPoint(20, window().height() - 20));
        ASSERT_TRUE(doesNotSee("Date wheels"));
        EXPECT_TRUE(sees("Set Date:"));
        tap("Date");
        tap("Done");
        EXPECT_TRUE(doesNotSee("Date wheels"));
        tap("Time");
        tap("Done");
    } else {
        reveal(*this, u"Date wheels"_s);
        ASSERT_TRUE(sees("Date wheels"));
        picture("survey-date-wheels");
        reveal(*this, u"Date"_s);
        tap("Date");
        EXPECT_TRUE(doesNotSee("Date wheels"));
        reveal(*this, u"Time"_s);
        tap("Time");
        tap("Time");
    }
    reveal(*this, u"Phone"_s);
    type("Phone", u"5551234567"_s);
    EXPECT_EQ(find<TextField>("Phone")->text(), "(555) 123-4567");
    picture("survey-phone");
    tap("Finish");
    ASSERT_TRUE(doesNotSee("When are you planning to buy?"));

    Value answers;
    ASSERT_TRUE(waitUntil([&] {
        const Value sets = services.send("GET", "/control/polling/answers").json["answerSets"]["103"];
        answers = sets.toObject().isEmpty() ? Value() : sets.toObject().first().toObject().first()["answers"];
        return answers.toObject().size() == 4;
    }));
    qint64 total = 0;
    for (const Value &choice : answers["5E0F1A2B-0000-4000-8000-000000000072"]["answerChoices"].toArray())
        total += choice["value"].toInteger();
    EXPECT_EQ(total, 100);
    const Value when = answers["5E0F1A2B-0000-4000-8000-000000000073"]["answerChoices"];
    ASSERT_EQ(when.toArray().size(), 2);
    EXPECT_TRUE(QDate::fromString(when.toArray().value(0)["value"].toText(), u"dd/MM/yyyy"_s).isValid());
    EXPECT_TRUE(QTime::fromString(when.toArray().value(1)["value"].toText(), u"HH:mm"_s).isValid());
    EXPECT_EQ(answers["5E0F1A2B-0000-4000-8000-000000000074"]["answerChoices"].toArray().value(0)["value"].toText(),
              "(555) 123-4567");
}

TEST_P(AnsweringASurvey, RankingByDraggingAndASliderInTheLongBranch) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));

    EXPECT_TRUE(open(kFeedbackRoute));
    reveal(*this, u"Good"_s);
    tap("Good");
    tap("Next");
    reveal(*this, u"Yes"_s);
    tap("Yes");
    tap("Next");
    ASSERT_TRUE(sees("What did you value most? Put them in order."));
    auto *ranking = find<ReorderColumn>("ranking");
    ASSERT_TRUE(ranking);
    QWidget *slides = ranking->rows()[2];
    QWidget *handle = slides->findChild<QWidget *>(u"handle"_s);
    const QPoint from = handle->mapTo(&window(), handle->rect().center());
    const QPoint to = ranking->rows()[0]->mapTo(&window(), QPoint(handle->x() + 10, 4));
    drag(from, to);
    ASSERT_TRUE(waitUntil([&] { return ranking->rows().indexOf(slides) == 0; }));
    EXPECT_EQ(ranking->rows()[1]->objectName(), "The content");
    EXPECT_EQ(ranking->rows()[0]->accessibleDescription(), "rank 1");
    EXPECT_EQ(ranking->rows()[1]->accessibleDescription(), "rank 2");
    EXPECT_TRUE(sees("Reset"));
    picture("survey-rank-order");
    tap("Next");
    ASSERT_TRUE(sees("How relevant was the session to your work?"));
    picture("survey-slider");
    tap("Previous");
    ASSERT_TRUE(sees("What did you value most? Put them in order."));
    EXPECT_EQ(find<ReorderColumn>("ranking")->rows()[0]->objectName(), "The slides") << "the stored ranks";
    tap("Reset");
    EXPECT_TRUE(sees("Not yet answered"));
}

TEST_P(AnsweringASurvey, AVoteInThePollLeadsToItsResultsWhichComeFirstWhenItIsOpenedAgain) {
    const LogRecorder log;
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));
    std::vector<bool> resultsViewed;
    TXPolling::sharedInstance()->blocks.resultsViewedBlock = [&](qint64, bool atLaunch) {
        resultsViewed.push_back(atLaunch);
    };

    EXPECT_TRUE(open(u"kv://detail?tableName=surveys&external_id=102"_s));
    ASSERT_TRUE(sees("Vote for the track that should get one more workshop"));
    tap("Engineering");
    picture("survey-pictures");
    tap("Finish");
    ASSERT_TRUE(sees("Edit My Responses"));
    picture("survey-end");
    // The results are the service's own count, loaded apart from the vote's upload, which sets out once the page's save
    // is done and tells no screen when it arrives: under load the vote may still be on its way here.
    ASSERT_TRUE(waitUntil(everyAnswerIsSent(102, QString())));
    // The results page gives its load 15 s of the app's clock, which runs ten times as fast here: held, the load has
    // the time it would have for a person however long the web engine takes to start.
    holdClock();
    tap("Next");
    ASSERT_TRUE(waitUntil([&] { return !findAll<WebView>().isEmpty(); }));
    WebView *page = findAll<WebView>().first();
    const bool loaded = waitUntil([&] { return !page->isLoading() && !services.requests("/auth/login/").isEmpty(); });
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(doesNotSee("Loading poll results from network..."));
    EXPECT_TRUE(doesNotSee("Poll results failed to load."));
    picture("survey-results");
    std::optional<QString> shown;
    page->evaluateScript(u"document.body.innerText"_s, [&](const Value &text) { shown = text.toText(); });
    ASSERT_TRUE(waitUntil([&] { return shown.has_value(); }));
    EXPECT_TRUE(shown->contains(u"1 vote"_s) && !shown->contains(u"1 votes"_s)) << shown->toStdString();
    const LocalServices::Request results = services.requests("/auth/login/").first();
    EXPECT_EQ(results.status, 200);
    EXPECT_EQ(results.headers["cache-control"].toText(), "no-cache") << "never a kept copy";
    EXPECT_EQ(results.query["type"].toText(), "BEARER");
    EXPECT_EQ(results.query["platform"].toText(), "SDK");
    EXPECT_TRUE(results.query["redirect"].toText().contains(u"/polling/v1/views/survey/102/context/"_s));
    const QString token = results.query["token"].toText();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(token, TXPolling::getRAT().value_or(QString()));
    EXPECT_FALSE(log.contains(token)) << "the token stays out of the log";
    tap("Done");
    ASSERT_TRUE(waitUntil([&] { return findAll<WebView>().isEmpty(); }));

    // Answered, the poll opens on its results.
    EXPECT_TRUE(open(u"kv://detail?tableName=surveys&external_id=102"_s));
    ASSERT_TRUE(waitUntil([&] { return !findAll<WebView>().isEmpty(); }));
    EXPECT_TRUE(doesNotSee("Vote for the track that should get one more workshop"));
    EXPECT_EQ(resultsViewed, std::vector<bool>({false, true}));
    tap("Done");
    ASSERT_TRUE(waitUntil([&] { return findAll<WebView>().isEmpty(); }));
}

INSTANTIATE_TEST_SUITE_P(On, AnsweringASurvey, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test

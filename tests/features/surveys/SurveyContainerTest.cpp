/*
 * Drives whole survey screens through taps, back presses and prompts, then checks what is on
 * screen, which callbacks ran and whether the host is left clean. Each test builds a context from
 * survey JSON, fills its question path by hand and shows it in one of three ways: presented over a
 * plain root, embedded in a host's frame, or as a poll results screen. The style is applied
 * through static calls and outlives a context, so the tests that set one clear it at the end. The
 * embedded and poll results tests run once as a phone and once as a tablet.
 */
#include "features/surveys/SurveyStyle.h"
#include "features/surveys/SurveyViewController.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "kit/controls/ProgressBar.h"
#include "platform/Keychain.h"
#include "platform/Port.h"
#include "polling/TXPTexts.h"
#include "polling/session/TXPScriptEngine.h"
#include "polling/store/TXPStorageService.h"
#include "support/kit/ScreenTest.h"
#include "support/polling/SurveyJson.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Builds a question with a single choice that must be picked exactly once. The choice's number is
// the question's plus 50, so question 1 has choice 51 and question 2 has choice 52, which keeps
// the ids of questions and choices apart in these small surveys.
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

// Fixture for a survey presented over an otherwise empty root controller. Tests set their
// callbacks in blocks first and then call present(), which hands blocks to the survey's
// controller. A closed survey shows as root having no presented controller.
class SurveyContainer : public ScreenTest {
protected:
    /// A paged survey over a plain screen. Its respondent is unknown to the store, so every save fails, unless the
    /// answers are to be kept.
    void present(bool keepsAnswers = false) {
        context = std::make_shared<TXPSurveyContext>();
        context->survey = TXPSurvey::initWithValues(
            {{"id", 42},
             {"surveyType", "STANDARD"},
             {"endingMessage", "Thank you"},
             {"questions", {question(1, "First question", "Yes"), question(2, "Second question", "No")}}});
        // For answers to be kept, the respondent has to be known: the stored map links the key to
        // a respondent id and to survey 42, the id given above, and the context then carries the
        // same key. The in-memory keychain is installed before the map is written.
        if (keepsAnswers) {
            installPort<Keychain, MemoryKeychain>();
            TXPRATMap map;
            map.rats[u"rat-a"_s] = {u"5F00D1E0-0000-4000-8000-000000000001"_s, {42}};
            TXPStorageService::setRATMap(map);
            context->rat = u"rat-a"_s;
            context->sessionContext._id = QUuid::fromString(u"5F00D1E0-0000-4000-8000-000000000002"_s);
        }
        // The path is filled here with all the questions in survey order, so these tests get a
        // fixed sequence of pages. The id is dereferenced, so a question without one must not be
        // used here.
        for (const TXPQuestion &each : context->survey->questions())
            context->quesionPathIds.push_back(*each._id());
        show(root);
        root->present(std::make_shared<NavigationController>(std::make_shared<SurveyViewController>(context, blocks)),
                      false);
        // The presentation is not animated, but the screens still need to settle before a test
        // looks for texts or taps them.
        settle();
    }

    ViewControllerPtr root = std::make_shared<ViewController>();
    TXPSurveyContextPtr context;
    TXPollingBlocks blocks;
};

// The prompt comes up when the second page is already there, so that page is checked first.
// Dismissing the prompt must close the whole survey and not just uncover the page again.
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

TEST_F(SurveyContainer, EscapeOnTheThankYouPageFinishesTheSurveyAsItsDoneItemDoes) {
    // Left empty until the block runs. An empty optional equals neither true nor false, so the
    // later comparison also proves that the callback was called at all.
    std::optional<bool> finished;
    blocks.surveyFinishedBlock = [&](qint64, bool done) { finished = done; };
    present(true);
    goBack();
    EXPECT_TRUE(sees(u"This survey is not yet completed. Are you sure you want to exit?"_s)) << "a question asks";
    // The second back press answers the question by taking it away, and the survey stays open: the
    // test goes on to answer both pages from here.
    goBack();
    ASSERT_TRUE(doesNotSee(u"This survey is not yet completed. Are you sure you want to exit?"_s));
    tap(u"Yes"_s);
    tap(u"Next"_s);
    ASSERT_TRUE(sees(u"Second question"_s));
    tap(u"No"_s);
    tap(u"Finish"_s);
    ASSERT_TRUE(sees(u"Thank you"_s));
    ASSERT_TRUE(sees(u"Done"_s));

    // On the thank-you page the same back press asks nothing and reports the survey as finished,
    // unlike on a question page, where it raises the exit question.
    goBack();
    EXPECT_TRUE(doesNotSee(u"Thank you"_s));
    EXPECT_FALSE(isPromptShown());
    EXPECT_EQ(finished, true);
    EXPECT_FALSE(root->presentedController());
}

TEST_F(SurveyContainer, ASurveyWhoseScriptCanRunNoMoreSaysSoAndClosesWithItsAnswersSaved) {
    std::optional<bool> finished;
    blocks.surveyFinishedBlock = [&](qint64, bool done) { finished = done; };
    present();
    tap(u"Yes"_s);
    const QString cannotGoOn =
        u"This survey cannot go on, as its workflow program keeps failing. Your answers are kept."_s;
    // The error is placed in the context before the notification goes out, so that it is there
    // when the listeners run. This stands in for a real script failure in the middle of a survey.
    context->scriptError = txpError(TXP_GENERAL_DOMAIN, kTXPScriptCannotRun, cannotGoOn);
    context->pathUpdated.notify();
    EXPECT_EQ(promptTexts(), (QStringList{u"Error"_s, cannotGoOn, u"Dismiss"_s}));
    saveScreenshot(u"survey-cannot-go-on"_s);
    answer(u"Dismiss"_s);
    // The answers are saved as the survey closes, which this respondent's store refuses.
    EXPECT_EQ(promptTexts(), (QStringList{u"Error"_s, u"General application error"_s, u"Dismiss"_s}));
    answer(u"Dismiss"_s);
    EXPECT_TRUE(doesNotSee(u"First question"_s));
    EXPECT_FALSE(root->presentedController());
    // Closing because of the script counts as not finished, even though an answer was given and a
    // save was tried.
    EXPECT_EQ(finished, false);
}

TEST_F(SurveyContainer, TheProgressBarTakesTheButtonsColourForItsProgressAlone) {
    present();
    // The expected colour is read from a newly made bar and not written out, so the test keeps
    // holding if the default track colour changes.
    auto *bar = find<ProgressBar>(u"progressView"_s);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->backgroundColor(), ProgressBar().backgroundColor()) << "its track stays the bar's own";
}

TEST_F(SurveyContainer, APageBeingLeftTakesNoTapsWhileTheNextOneComes) {
    present();
    tap(u"Yes"_s);
    const TXPQuestion first = context->survey->questions().front();
    QWidget *answer = find(u"Yes"_s);
    ASSERT_TRUE(answer);
    // The spot is worked out while the first page is still in place and is kept in window
    // coordinates. The click is later sent to the window at that spot, so it goes through normal
    // hit testing, as a real tap would, instead of straight to the widget.
    const QPoint onAnswer = answer->mapTo(&window(), answer->rect().center());
    tap(u"Next"_s);
    // Within the moment before the page turns, a tap on the answer that was given.
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, onAnswer);
    // The page turn is awaited only after the click. Checking it before would let the moment under
    // test pass.
    ASSERT_TRUE(sees(u"Second question"_s));
    // Had the leaving page taken the click and toggled the choice, the response would be gone or
    // no longer selected here.
    const TXPChoiceResponse *kept = context->responseForChoice(first.choices().front(), first);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->selected) << "the answer that the move was decided on stays";
}

/// A host's screen with a survey inside it, below a heading of its own.
class EmbeddedSurvey : public testing::TestWithParam<const char *>, public ScreenDriver {
protected:
    // The device kind is chosen before a test builds its first screen; "phone" keeps the driver's
    // default. The same parameter later starts the screenshot names, so the two runs do not
    // overwrite each other's pictures.
    void SetUp() override {
        if (QString::fromUtf8(GetParam()) == u"tablet"_s)
            useTablet();
    }
};

TEST_P(EmbeddedSurvey, ShowsInsideTheHostsScreenAndTakesItselfOutWhenClosed) {
    auto host = std::make_shared<ViewController>();
    host->setBackgroundColor(Qt::white);
    show(host);
    auto *heading = new Label(u"Stand A12 · Harbour Robotics"_s, style::boldFont(20), style::kText);
    // The parent view owns the label from here on. Qt keeps a widget hidden when it is given a
    // parent, hence the explicit show() below.
    heading->setParent(host->view());
    heading->setGeometry(16, 16, host->view()->width() - 32, 40);
    heading->show();
    auto context = std::make_shared<TXPSurveyContext>();
    context->survey = TXPSurvey::initWithValues(
        {{"id", 42},
         {"name", "Stand visitor"},
         {"surveyType", "STANDARD"},
         {"style",
          {{"backgroundColor", "#F7F5F2"},
           {"questionStyle", {{"fontColor", "#1E2235"}, {"bold", true}}},
           {"responseStyle", {{"fontColor", "#1E2235"}, {"backgroundColor", "#FFFFFF"}}},
           {"buttonStyle", {{"fontColor", "#FFFFFF"}, {"backgroundColor", "#0E7C86"}}}}},
         {"questions", {question(1, "First question", "Yes"), question(2, "Second question", "No")}}});
    for (const TXPQuestion &each : context->survey->questions())
        context->quesionPathIds.push_back(*each._id());
    std::optional<bool> loaded, finished;
    TXPollingBlocks blocks;
    blocks.completionBlock = [&](qint64, bool success, const MaybeError &) { loaded = success; };
    blocks.surveyFinishedBlock = [&](qint64, bool done) { finished = done; };
    // The heading ends at 16 + 40 = 56, so a frame that starts at 72 leaves a gap of 16 below it
    // and takes the rest of the height.
    const QRect frame(0, 72, host->view()->width(), host->view()->height() - 72);

    // Applied before the screens are built, so that they are made with this survey's colours.
    TXPStyleUtils::applyStyle(context->survey->style());
    embedSurveyScreens(context, blocks, *host, frame);
    ASSERT_TRUE(sees(u"First question"_s));
    EXPECT_EQ(loaded, true);
    // Embedding adds exactly one child controller to the host, and its view must fill the given
    // frame to the pixel.
    ASSERT_EQ(host->childControllers().size(), 1u);
    EXPECT_EQ(host->childControllers().front()->view()->geometry(), frame);
    EXPECT_FALSE(host->presentedController()) << "inside the screen, not over it";
    saveScreenshot(QString::fromUtf8(GetParam()) + u"-survey-embedded"_s);

    // The close button in the questions' colour, and the question whether to leave with its buttons narrowed by a
    // fifth on a tablet.
    auto stack = std::dynamic_pointer_cast<NavigationController>(host->childControllers().front());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->topViewController()->navigationItem().leftBarButtonItem()->tintColor(), QColor(u"#1E2235"_s));
    tap(u"x"_s);
    ASSERT_TRUE(sees(u"Continue Survey"_s));
    saveScreenshot(QString::fromUtf8(GetParam()) + u"-survey-exit"_s);
    QWidget *question = find(u"This survey is not yet completed. Are you sure you want to exit?"_s);
    ASSERT_TRUE(question);
    // The question's width serves as the full width that the buttons are measured against, and its
    // centre as the line they must share. Centres are mapped to window coordinates because the
    // widgets may have different parents.
    const int full = question->width();
    const int middle = question->mapTo(question->window(), question->rect().center()).x();
    for (const char *name : {"Continue Survey", "Exit Survey"}) {
        QWidget *button = find(QString::fromUtf8(name));
        // With a full width of 500, a tablet gives qRound(100) = 100, so a button is 400 wide; a
        // phone takes nothing off. The tolerance of 1 allows for rounding in the layout.
        const int shrink = Device::isTablet() ? qRound(full * 0.2) : 0;
        EXPECT_NEAR(button->width(), full - shrink, 1) << name;
        EXPECT_NEAR(button->mapTo(button->window(), button->rect().center()).x(), middle, 1) << name;
    }
    // Leaving early reports false and removes the child from the host. The failed save raises its
    // prompt after that, so it is answered last, before the host's own heading is checked.
    tap(u"Exit Survey"_s);
    EXPECT_TRUE(doesNotSee(u"First question"_s));
    EXPECT_EQ(finished, false);
    EXPECT_TRUE(host->childControllers().empty());
    answer(u"Dismiss"_s); // The bare session's respondent is unknown to the store.
    EXPECT_TRUE(sees(u"Stand A12 · Harbour Robotics"_s)) << "the host's screen stays";
    TXPStyleUtils::applyStyle(nullptr);
}

/// A host that paints the survey's bar in its own purple, with white items.
struct PurpleBar : TXPStyleOverrideDelegate {
    // The white tint set here is also what the test below expects on the close button when the
    // questions' colour is too dark for this bar.
    bool applyStyleToNavigationController(NavigationController &stack) override {
        stack.navigationBar()->setBarColor(QColor(u"#3730A3"_s));
        stack.navigationBar()->setTintColor(Qt::white);
        stack.navigationBar()->setTitleColor(Qt::white);
        return true;
    }
};

TEST_P(EmbeddedSurvey, TheCloseButtonTakesTheQuestionsColourOnlyWhereItStandsOutOnTheHostsBar) {
    installPort<TXPStyleOverrideDelegate, PurpleBar>();
    const auto root = std::make_shared<ViewController>();
    show(root);
    // The dark #1E2235 does not stand out on the purple bar, so the button is expected in the
    // bar's white. The light #FFD54F does, so it is kept.
    for (const auto &[questions, shown] : {std::pair{"#1E2235", "#FFFFFF"}, std::pair{"#FFD54F", "#FFD54F"}}) {
        SCOPED_TRACE(questions);
        auto context = std::make_shared<TXPSurveyContext>();
        context->survey = TXPSurvey::initWithValues({{"id", 42},
                                                     {"surveyType", "STANDARD"},
                                                     {"style", {{"questionStyle", {{"fontColor", questions}}}}},
                                                     {"questions", {question(1, "First question", "Yes")}}});
        context->quesionPathIds.push_back(*context->survey->questions().front()._id());
        TXPStyleUtils::applyStyle(context->survey->style());
        TXPollingBlocks blocks;
        presentSurveyScreens(context, blocks);
        ASSERT_TRUE(sees(u"First question"_s));
        auto stack = std::dynamic_pointer_cast<NavigationController>(root->presentedController());
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->topViewController()->navigationItem().leftBarButtonItem()->tintColor(),
                  QColor(QString::fromUtf8(shown)));
        // The string_view makes this compare the text and not two pointers. Only the round that
        // falls back to white is pictured.
        if (shown == std::string_view("#FFFFFF"))
            saveScreenshot(QString::fromUtf8(GetParam()) + u"-survey-close-on-host-bar"_s);
        // Each round must end with nothing presented and no style applied, since the next one
        // presents over the same root and reads its own stack from there.
        root->dismiss(false);
        settle();
        TXPStyleUtils::applyStyle(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(On, EmbeddedSurvey, testing::Values("phone", "tablet"));

// Takes over the phone and tablet set-up under a suite name of its own. GoogleTest ties TEST_P
// cases to the suite they name, so the embedded tests are not run again here, and this suite needs
// its own instantiation below.
class PollResults : public EmbeddedSurvey {};

TEST_P(PollResults, AFailedLoadOffersItsButtonsAFifthNarrowerOnATablet) {
    auto context = std::make_shared<TXPSurveyContext>();
    context->survey = TXPSurvey::initWithValues(
        {{"id", 42}, {"surveyType", "POLLING"}, {"questions", {question(1, "First question", "Yes")}}});
    // Without the service's address the load fails at once.
    show(std::make_shared<PollResultsViewController>(context, QUuid(), nullptr));
    ASSERT_TRUE(sees(u"Poll results failed to load."_s));
    saveScreenshot(QString::fromUtf8(GetParam()) + u"-survey-results-failed"_s);
    QWidget *text = find(u"Poll results failed to load."_s);
    // The failure text gives the full width and the centre line, so the buttons are held to the
    // same fifth as those of the exit question.
    const int full = text->width();
    const int middle = text->mapTo(text->window(), text->rect().center()).x();
    for (const char *name : {"Retry", "Exit Poll"}) {
        QWidget *button = find(QString::fromUtf8(name));
        ASSERT_TRUE(button) << name;
        const int shrink = Device::isTablet() ? qRound(full * 0.2) : 0;
        EXPECT_NEAR(button->width(), full - shrink, 1) << name;
        EXPECT_NEAR(button->mapTo(button->window(), button->rect().center()).x(), middle, 1) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(On, PollResults, testing::Values("phone", "tablet"));

} // namespace qh::test

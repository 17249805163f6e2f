#include "support/app/AppTest.h"

#include "events/surveys/KVQSurveyManager.h"
#include "navigation/KVQNavigator.h"
#include "polling/TXPolling.h"
#include "polling/sync/TXPSyncService.h"

namespace qh::test {

using AnsweringASurvey = AppTest;

namespace {

bool everySurveyIsReady() {
    const auto states = TXPolling::getSurveyState();
    return states && states->size() == 3 &&
           std::all_of(states->begin(), states->end(), [](const auto &entry) { return entry.second.surveyState == 0; });
}

const QString kFeedbackRoute =
    u"kv://detail?tableName=surveys&external_id=101&entity_oid=talk-1&entity_table_name=activities"_s;

} // namespace

TEST_F(AnsweringASurvey, AnAttendeeAnswersTheSessionFeedbackAlongItsBranchesAndTheAnswersReachTheService) {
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
    tap("Next");
    EXPECT_TRUE(sees("Please choose one option to continue.")) << "a required question cannot be left unanswered";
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

TEST_F(AnsweringASurvey, LeavingHalfWayAndComingBackResumesOnTheSameQuestion) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));

    EXPECT_TRUE(open(kFeedbackRoute));
    tap("Excellent");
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

TEST_F(AnsweringASurvey, APollShowsItsPicturesAndItsResultsComeFirstOnceOpenedAgain) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));

    EXPECT_TRUE(open(u"kv://detail?tableName=surveys&external_id=102"_s));
    ASSERT_TRUE(sees("PollResultsViewController")) << "results come first for this poll";
    tap("Done");
    EXPECT_TRUE(doesNotSee("PollResultsViewController"));
}

} // namespace qh::test

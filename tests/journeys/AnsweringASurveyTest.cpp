#include "support/app/AppTest.h"

#include "events/surveys/KVQSurveyManager.h"
#include "navigation/KVQNavigator.h"
#include "polling/TXPolling.h"
#include "polling/session/TXPScriptEngine.h"
#include "polling/sync/TXPSyncService.h"

namespace qh::test {

using AnsweringASurvey = AppTest;

namespace {

bool everySurveyIsReady() {
    const auto states = TXPolling::getSurveyState();
    return states && states->size() == 3 &&
           std::all_of(states->begin(), states->end(), [](const auto &entry) { return entry.second.surveyState == 0; });
}

/// Answers the question as an attendee of the session would.
void answerAsAnAttendee(TXPSurveyContext &session, const TXPQuestion &question) {
    const std::vector<TXPChoice> choices = question.choices();
    const QString type = question.questionType();
    if (type == TXPQuestion_questionType_PICKLIST) {
        // "Excellent", and "No" to the recommendation.
        session.setChoiceResponseSelected(true, choices[choices.size() == 2 ? 1 : 0], question);
    } else if (type == TXPQuestion_questionType_LONG_TEXT || type == TXPQuestion_questionType_SHORT_TEXT) {
        session.setChoiceResponseSelected(true, choices[0], question);
        session.setChoiceResponseValue(type == TXPQuestion_questionType_LONG_TEXT
                                           ? u"More time for questions, please."_s
                                           : u"maya.lind@harbour.org"_s,
                                       choices[0], question);
    }
}

} // namespace

TEST_F(AnsweringASurvey, AnAttendeeAnswersTheSessionFeedbackAlongItsBranchesAndTheAnswersReachTheService) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));

    // The survey screens are still to come, so a survey link says that the survey cannot be shown.
    EXPECT_FALSE(
        open(u"kv://detail?tableName=surveys&external_id=101&entity_oid=talk-1&entity_table_name=activities"_s));
    ASSERT_TRUE(waitUntil([&] { return promptTexts().contains("This survey is not currently available."); }));
    answer("OK");

    const QUuid context = KVQSurveyManager::contextUUIDSeededWithEventOid(sample::kEvent, "101", u"talk-1"_s);
    TXPSurveyContextPtr session;
    TXPolling::openSurvey(
        101, TXPSessionContext{context}, [&](const TXPSurveyContextPtr &opened) { session = opened; },
        [](const Error &error) { ADD_FAILURE() << error.description().toStdString(); });
    ASSERT_TRUE(waitUntil([&] { return session != nullptr; }));
    session->response.metaData =
        jsonFromValue(*KVQSurveyManager::metadataForEntityWithOid(u"talk-1"_s, u"activities"_s));

    QStringList asked;
    std::optional<TXPQuestion> question = session->questionWithId(session->quesionPathIds.front());
    ASSERT_TRUE(session->isFirstQuestion(*question));
    while (question) {
        asked.append(question->label().value_or(QString()));
        answerAsAnAttendee(*session, *question);
        ASSERT_TRUE(waitUntil([&] { return !session->isUpdatingPath(); }));
        if (session->surveyEnded(*question))
            break;
        question = session->nextQuestion(*question);
    }
    EXPECT_EQ(asked, QStringList({"How would you rate this session overall?",
                                  "Would you recommend this speaker to a colleague?",
                                  "Anything else you would like the organisers to know?",
                                  "May the speaker send you the slides? Your e-mail address:"}));

    bool uploaded = false;
    TXPStorageService::saveSurveyResponse(
        session->response, 101, session->rat, session->sessionContext,
        [&] {
            TXPSyncService::uploadAnswersForSurveyContext(
                session, [&] { uploaded = true; },
                [](const Error &error) { ADD_FAILURE() << error.description().toStdString(); }, nullptr);
        },
        nullptr);
    ASSERT_TRUE(waitUntil([&] { return uploaded; }));

    const Value sets = services.send("GET", "/control/polling/answers").json["answerSets"]["101"];
    ASSERT_EQ(sets.toObject().size(), 1);
    const Value set = sets.toObject().first()[uuidText(context)];
    EXPECT_EQ(set["metaData"]["entityType"].toText(), "Activity");
    EXPECT_EQ(set["answers"].toObject().size(), 4);
    EXPECT_EQ(
        set["answers"]["5E0F1A2B-0000-4000-8000-000000000016"]["answerChoices"].toArray().value(0)["value"].toText(),
        "maya.lind@harbour.org");
}

} // namespace qh::test

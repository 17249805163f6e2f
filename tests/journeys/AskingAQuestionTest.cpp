/*
 * Takes a question from the attendee's form to the moderator's list, and checks who may open that
 * list. Both screens are opened by links built from one route, whose moderator flag is what
 * differs between them. The journey goes through the length limit, a failed submission without a
 * connection, a successful one, and a refresh that brings in a question sent by someone else's
 * request. The other tests reach the moderator's screen from the session page and see it refused
 * when the flag is off.
 */
#include "support/app/AppTest.h"

#include "features/live_qa/LiveQA.h"
#include "kit/controls/TextView.h"
#include "model/users/User.h"
#include "platform/http/Reachability.h"
#include "sync/http/KVQWebServiceClientHelper.h"

#include <QTest>

namespace qh::test {

using AskingAQuestion = AppTest;

namespace {

// Call this only after signIn(), since the access token is read from the current user at the
// moment the route is built.
LiveQARoute talkRoute(bool isModerator) {
    LiveQARoute route;
    route.sessionOid = u"talk-1"_s;
    route.eventOid = sample::kEvent;
    route.accessToken = User::currentUser()->accessToken();
    route.submissionUrl = KVQWebServiceClientHelper::questionsServiceUrl();
    route.isModerator = isModerator;
    return route;
}

} // namespace

TEST_F(AskingAQuestion, AQuestionReachesTheModeratorAndOfflineItStaysToBeSentAgain) {
    startInSampleEvent();
    signIn();

    EXPECT_TRUE(open(talkRoute(false).url(u"kv://questionSubmission"_s)));
    ASSERT_TRUE(sees("Ask a Question"));
    EXPECT_TRUE(sees("250 characters remaining"));
    // A character that does not fit whole is left out, not cut in two.
    type("liveQA_question_beginTyping", QString(249, u'a'));
    // The emoji lies outside the basic plane, so it takes two UTF-16 units. With 249 letters typed
    // one unit is left of the 250; adding the pair would make 251, and half a pair would be a
    // broken character, so the text has to stay at 249.
    QTest::sendKeyEvent(QTest::Click, window().windowHandle(), Qt::Key_unknown, u"\U0001F600"_s, {});
    settle();
    EXPECT_EQ(find<TextView>("liveQA_question_beginTyping")->text(), QString(249, u'a'));
    const QString question = u"Which of the tools you showed would you pick for a team of three?"_s;
    type("liveQA_question_beginTyping", question);
    // Typing replaces the 249 letters, so the count starts over: this question has 65 characters,
    // which leaves 185.
    EXPECT_TRUE(seesTextContaining(u"%1 characters remaining"_s.arg(250 - question.size())));
    saveScreenshot("live-qa-ask");

    Reachability::setAirplaneMode(true);
    tap("liveQA_question_submit");
    EXPECT_TRUE(promptTexts().contains("No Connection"));
    answer("OK");
    EXPECT_EQ(find<TextView>("liveQA_question_beginTyping")->text(), question) << "the text stays";
    // The connection must be back before the second tap, which sends the kept text without typing
    // it again.
    Reachability::setAirplaneMode(false);

    tap("liveQA_question_submit");
    ASSERT_TRUE(sees("Your question has been submitted"));
    EXPECT_FALSE(visibleTexts().join(u'|').contains(u"characters remaining"_s)) << "nothing more is typed there";
    saveScreenshot("live-qa-submitted");
    // Nothing is tapped here: the form has to close by itself after the confirmation.
    ASSERT_TRUE(doesNotSee("Ask a Question"));

    EXPECT_TRUE(open(talkRoute(true).url(u"kv://questionsModeration"_s)));
    ASSERT_TRUE(sees("Q&A Moderator"));
    EXPECT_TRUE(sees(question));
    // A later question shows after a refresh.
    services.send("POST", "/questions",
                  Value::Object{{u"session_oid"_s, u"talk-1"_s},
                                {u"event_oid"_s, sample::kEvent},
                                {u"question"_s, u"Where can we find the slides?"_s},
                                {u"access_token"_s, *User::currentUser()->accessToken()}});
    // The question went straight to the service, so the open list must not know it yet; otherwise
    // the refresh below would prove nothing.
    EXPECT_TRUE(doesNotSee("Where can we find the slides?"));
    tap("liveQA_refresh");
    EXPECT_TRUE(sees("Where can we find the slides?"));
    saveScreenshot("live-qa-moderator");
}

TEST_F(AskingAQuestion, TheSessionPageOffersTheQuestionsAndTheirModeration) {
    startInSampleEvent();
    signIn();
    EXPECT_TRUE(open(u"kv://detail/?tableName=activities&oid=talk-1"_s));
    ASSERT_TRUE(sees("Live Q&A"));
    ASSERT_TRUE(sees("sessionDetail_liveQA_moderatorAccess")) << "the sample attendee moderates";
    // Whether it takes questions now depends on the session's time.
    EXPECT_TRUE(find("liveQA_question_title") || find("sessionDetail_liveQA_submissionGuideline"));
    saveScreenshot("session-live-qa");
    tap("sessionDetail_liveQA_moderatorAccess");
    EXPECT_TRUE(sees("Q&A Moderator"));
}

TEST_F(AskingAQuestion, TheModeratorScreenIsOnlyForModerators) {
    startInSampleEvent();
    signIn();
    // The same sign-in reaches this screen in the first test; here only the route's flag is false,
    // and that alone has to make the link fail.
    EXPECT_FALSE(open(talkRoute(false).url(u"kv://questionsModeration"_s)));
}

} // namespace qh::test

/*
 * Checks a survey session: the path of questions that a script computes, the rules that judge an
 * answer, and what happens when the script or the program running it fails. The fixture's open()
 * writes a script to the store, starts a context on it and waits. Later answers make the context
 * ask the script for a new path in the background, so tests call settlePath() before they look at
 * the result. Scripts run in a separate program under static time and memory limits, which the
 * tests set before opening. Several tests find that program through /proc and send it signals.
 */
#include "polling/session/TXPSurveyContext.h"

#include "platform/Files.h"
#include "platform/Timer.h"
#include "polling/session/TXPScriptEngine.h"
#include "polling/session/TXPValidators.h"
#include "polling/store/TXPStorageService.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <signal.h>

namespace qh::test {
namespace {

// Pads the number to the twelve digits of the last group: uuid(11) ends in 000000000011.
// Single-digit questions can thus be told apart by their last character.
QString uuid(int n) {
    return QString("AAAAAAAA-0000-4000-8000-%1").arg(n, 12, 10, QChar('0'));
}

/// The path is every question in order, minus those that a "skip" metadata of the survey names.
const QByteArray kLinearScript = R"(
function SurveyWorkflow(survey) { this.survey = survey; }
SurveyWorkflow.prototype.getQuestionPathIds = function (answers) {
    consoleLog("answers: " + answers.length);
    return this.survey.questions.map(function (q) { return q.id; }).concat(["not a uuid", 3]);
};)";

TXPJson question(int n, const char *type, int minimum, int maximum, std::vector<TXPJson> choices) {
    return {{"id", uuid(n).toStdString()},
            {"questionType", type},
            {"minResponses", minimum},
            {"maxResponses", maximum},
            {"choices", TXPJson(choices)}};
}

// Keys in extra win over the ones set here, so a test can add a validation or replace the label.
TXPJson choice(int n, TXPJson extra = TXPJson::object()) {
    TXPJson made = {{"id", uuid(n).toStdString()}, {"label", "choice"}};
    made.update(extra);
    return made;
}

// These texts differ by how much is known of the end: ended or stopped by something else, ended by
// a fault that may or may not come from the memory cap, or known to have asked for too much
// memory.
const char *const kEndedOutside = "The workflow program ended before it answered";
const char *const kMayBeMemory =
    "The workflow program ended before it answered; its script may have used more memory than it may";
const char *const kUsedMemory = "The workflow script used more memory than it may";
const char *const kCannotGoOn =
    "This survey cannot go on, as its workflow program keeps failing. Your answers are kept.";

class SessionTest : public testing::Test {
protected:
    // The limits are static and outlast a test, so they are put back. Otherwise a cap of 32 MiB or
    // 0.3 s would go on to the next test in this process.
    ~SessionTest() override {
        TXPScriptEngine::setTimeLimit(m_timeLimit);
        TXPScriptEngine::setMemoryLimit(m_memoryLimit);
    }

    TXPSurveyContextPtr open(const TXPJson &questions, const QByteArray &script = kLinearScript) {
        // The script must be in the store before initializeVM runs, as this file is how the test
        // hands it over.
        EXPECT_EQ(writeFileAtomically(TXPStorageService::dataPath() + "/SurveyWorkflow.js", script), std::nullopt);
        auto context = std::make_shared<TXPSurveyContext>();
        context->survey = TXPSurvey::initWithValues({{"id", 7}, {"questions", questions}});
        bool done = false;
        context->initializeVM([&] { done = true; },
                              [&](const Error &error) {
                                  // Set on failure but not cleared on success, so a test that
                                  // opens another context after a failure has to reset it first.
                                  // The context is returned in both cases.
                                  failure = error;
                                  done = true;
                              });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return context;
    }

    // An answer starts the path's update and returns at once. Until it has settled, quesionPathIds
    // and scriptError may still be those of the answer before.
    void settlePath(TXPSurveyContext &context) {
        EXPECT_TRUE(waitUntil([&] { return !context.isUpdatingPath(); }));
    }

    MaybeError failure;

private:
    // Read when the fixture is built, before a test body can change them.
    const Seconds m_timeLimit = TXPScriptEngine::timeLimit();
    const qint64 m_memoryLimit = TXPScriptEngine::memoryLimit();
};

} // namespace

TEST_F(SessionTest, ThePathKeepsOnlyTheUuidTextsOfTheScriptAndItsLastQuestionEndsTheSurvey) {
    const auto context =
        open({question(1, "PICKLIST", 0, 1, {choice(11)}), question(2, "PICKLIST", 0, 1, {choice(21)})});
    ASSERT_EQ(failure, std::nullopt);
    // The script returns four entries: two ids, the text "not a uuid" and the number 3. The last
    // two are dropped without an error.
    ASSERT_EQ(context->quesionPathIds.size(), 2u);
    const std::vector<TXPQuestion> questions = context->survey->questions();
    EXPECT_TRUE(context->isFirstQuestion(questions[0]));
    EXPECT_EQ(context->nextQuestion(questions[0])->_id(), questions[1]._id());
    EXPECT_EQ(context->previousQuestion(questions[1])->_id(), questions[0]._id());
    EXPECT_FALSE(context->surveyEnded(questions[0]));
    EXPECT_TRUE(context->surveyEnded(questions[1]));
    EXPECT_EQ(context->nextQuestion(questions[1]), std::nullopt);
}

// A question counts once on the path, where it first stands, and one that the survey lacks is left out: Next from the
// first question always leads on, to the last, which ends the survey.
TEST_F(SessionTest, ThePathTakesEachQuestionOnceAndLeavesOutTheUnknown) {
    const QString unknown = uuid(9);
    // Every row must come down to 1 2 3. In the second, 1 2 3 2, keeping the later 2 would put it
    // at the end, and Next from question 2 could lead back to 3 without end.
    const QStringList cases[] = {
        {uuid(1), uuid(1), uuid(2), uuid(3)},
        {uuid(1), uuid(2), uuid(3), uuid(2)},
        {uuid(1), unknown, uuid(2), uuid(3)},
        {uuid(1), uuid(2), uuid(1), unknown, uuid(3), uuid(3)},
    };
    const auto questions =
        TXPJson::array({question(1, "PICKLIST", 0, 1, {choice(11)}), question(2, "PICKLIST", 0, 1, {choice(21)}),
                        question(3, "PICKLIST", 0, 1, {choice(31)})});
    for (const QStringList &path : cases) {
        SCOPED_TRACE(path.join(u", "_s).toStdString());
        const QByteArray script = "function SurveyWorkflow(s) {}\n"
                                  "SurveyWorkflow.prototype.getQuestionPathIds = function (answers) { return [\"" +
                                  path.join(u"\", \""_s).toUtf8() + "\"]; };";
        const auto context = open(questions, script);
        ASSERT_EQ(failure, std::nullopt);
        // The last digit of the id is the question's number, which keeps the comparisons below
        // readable.
        const auto name = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).right(1); };
        QStringList kept;
        for (const QUuid &id : context->quesionPathIds)
            kept << name(id);
        EXPECT_EQ(kept.join(u' ').toStdString(), "1 2 3");
        std::optional<TXPQuestion> at = context->survey->questions()[0];
        QStringList walked;
        // The limit of five steps makes a path that runs in a circle fail the comparison instead
        // of hanging the test.
        for (int step = 0; at && step < 5; ++step) {
            walked << name(*at->_id());
            if (context->surveyEnded(*at))
                break;
            at = context->nextQuestion(*at);
        }
        EXPECT_EQ(walked.join(u' ').toStdString(), "1 2 3");
    }
}

TEST_F(SessionTest, WhatTheScriptLogsAndThrowsIsWrittenInTheAppsLog) {
    // Must exist before the open, because the script already logs and throws while the context is
    // being set up.
    const LogRecorder log;
    // A single question is wrapped with array(), because braces around one JSON value can be read
    // as that value itself and not as a list of one.
    const auto context = open(TXPJson::array({question(1, "PICKLIST", 0, 1, {choice(11)})}), R"(
function SurveyWorkflow(s) {}
SurveyWorkflow.prototype.getQuestionPathIds = function (answers) {
    consoleLog("asked for " + answers.length);
    throw new TypeError("no path");
};)");
    EXPECT_EQ(failure, std::nullopt) << "a script that throws gives no path, and no error";
    EXPECT_TRUE(context->quesionPathIds.empty());
    // The path is asked for once before there is an answer, so the script sees an empty list.
    EXPECT_TRUE(log.contains(u"asked for 0"_s)) << log.text().toStdString();
    EXPECT_TRUE(log.contains(u"JS exception - TypeError: no path"_s)) << log.text().toStdString();
}

TEST_F(SessionTest, AScriptThatNeverEndsIsStoppedWithinItsLimitWhileTheAppGoesOn) {
    TXPScriptEngine::setTimeLimit(0.3s);
    const LogRecorder log;
    int ticks = 0;
    Timer ticking;
    // Ticks on the main thread while the script loops. About 15 ticks fit into 0.3 s, so asking
    // for more than 3 leaves room for a slow machine and still fails if the thread was blocked.
    ticking.startRepeating(0.02s, [&] { ++ticks; });
    const auto started = std::chrono::steady_clock::now();
    const auto context = open(TXPJson::array({question(1, "PICKLIST", 0, 1, {choice(11)})}),
                              "function SurveyWorkflow(s) { for (;;) {} }");
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, "The workflow script did not finish in time");
    EXPECT_TRUE(context->quesionPathIds.empty());
    EXPECT_TRUE(log.contains(u"The workflow script was stopped: it ran longer than 0.3 s"_s));
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_GT(ticks, 3) << "the main thread kept serving meanwhile";
}

TEST_F(SessionTest, AScriptThatKeepsAllocatingIsStoppedAtItsMemoryLimitAndTheLogSaysSo) {
    // Time enough that only the memory can stop it; it keeps some 200 MiB, then would spin until the time is up.
    TXPScriptEngine::setTimeLimit(10s);
    // The script keeps 2500 pieces of 10000 numbers. At 8 bytes each that is 200,000,000 bytes,
    // almost six times this cap.
    TXPScriptEngine::setMemoryLimit(qint64(32) << 20);
    const LogRecorder log;
    const auto context = open(TXPJson::array({question(1, "PICKLIST", 0, 1, {choice(11)})}), R"(
function SurveyWorkflow(s) {
    var kept = [];
    for (var n = 0; n < 2500; ++n) {
        var piece = new Array(10000);
        for (var i = 0; i < 10000; ++i)
            piece[i] = i + 0.5;
        kept.push(piece);
    }
    for (;;) {}
})");
    // The engine faults where the system refused it memory, which is all that its end tells.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message.toStdString(), kMayBeMemory);
    EXPECT_TRUE(context->quesionPathIds.empty());
    EXPECT_TRUE(log.contains(u"it was ended by signal 11, which may be its script's use of more than 32 MiB"_s))
        << log.text().toStdString();
}

/// The workflow programs that this process runs.
QList<pid_t> workflowPrograms() {
    QList<pid_t> found;
    // The kernel lists children under the thread that started them, so all threads of this process
    // are visited and not just the main one.
    for (const QFileInfo &task : QDir(u"/proc/self/task"_s).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(task.filePath() + u"/children"_s);
        // A thread may end between the listing and this call; its file is then gone and it is
        // passed over.
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            QFile name(u"/proc/%1/comm"_s.arg(QString::fromLatin1(child)));
            // The list ends with a space, so splitting it leaves an empty piece. The kernel cuts a
            // program's name in comm to 15 characters, which is why only the beginning of the name
            // is compared.
            if (!child.isEmpty() && name.open(QIODevice::ReadOnly) && name.readAll().startsWith("quillhaven-wor"))
                found << pid_t(child.toInt());
        }
    }
    return found;
}

/// The workflow programs that this process runs and did not run before.
QList<pid_t> programsStartedSince(const QList<pid_t> &before) {
    // Removes the earlier ids instead of comparing counts, so a program that ends or stays on from
    // an earlier context does not blur which one is new.
    QList<pid_t> started = workflowPrograms();
    for (pid_t old : before)
        started.removeAll(old);
    return started;
}

// A workflow program that something else ends or stops is not the script's fault, and says so; one that ends by a
// fault may have met its memory cap, or not, and says no more. The path that the script gave last stays, so no
// question is skipped and no Finish comes early, and the next answer starts a new program for the session.
TEST_F(SessionTest, AWorkflowProgramThatIsEndedFromOutsideIsSaidSoAndTheNextAnswerStartsANewOne) {
    // A stopped program does not go away by itself, so a short limit keeps that case from holding
    // up the test.
    TXPScriptEngine::setTimeLimit(1s);
    // SIGKILL and SIGSTOP are reported as coming from outside. The other three are faults that a
    // refused allocation can also lead to, so their message leaves the cause open. The numbers in
    // the texts are Linux's, such as 19 for SIGSTOP.
    const struct {
        int signal;
        const char *cause;
        const char *message;
    } cases[] = {{SIGKILL, "it was ended by signal 9", kEndedOutside},
                 {SIGSTOP, "it was stopped by signal 19", kEndedOutside},
                 {SIGSEGV, "it was ended by signal 11", kMayBeMemory},
                 {SIGABRT, "it was ended by signal 6", kMayBeMemory},
                 {SIGBUS, "it was ended by signal 7", kMayBeMemory}};
    for (const auto &[signal, cause, message] : cases) {
        SCOPED_TRACE(cause);
        const LogRecorder log;
        // Taken before the open, so that the program it starts can be picked out afterwards.
        const QList<pid_t> before = workflowPrograms();
        // Past a first answer, the script skips the second question.
        const auto context = open(
            TXPJson::array({question(1, "PICKLIST", 0, 1, {choice(11)}), question(2, "PICKLIST", 0, 1, {choice(21)}),
                            question(3, "PICKLIST", 0, 1, {choice(31)})}),
            R"(
function SurveyWorkflow(s) { this.ids = s.questions.map(function (q) { return q.id; }); }
SurveyWorkflow.prototype.getQuestionPathIds = function (answers) {
    return answers.length ? [this.ids[0], this.ids[2]] : this.ids;
};)");
        ASSERT_EQ(failure, std::nullopt);
        const QList<pid_t> started = programsStartedSince(before);
        ASSERT_EQ(started.size(), 1);
        // The program is idle here, as the first path has already been given. Its loss comes to
        // light at the next answer, which needs it again.
        ASSERT_EQ(::kill(started[0], signal), 0);

        const std::vector<TXPQuestion> q = context->survey->questions();
        context->setChoiceResponseSelected(true, q[0].choices()[0], q[0]);
        settlePath(*context);
        ASSERT_TRUE(context->scriptError);
        EXPECT_EQ(context->scriptError->message.toStdString(), message);
        EXPECT_TRUE(log.contains(u"The workflow program ended before it answered: "_s + QLatin1String(cause)))
            << log.text().toStdString();
        EXPECT_EQ(context->quesionPathIds.size(), 3u);
        EXPECT_FALSE(context->surveyEnded(q[0]));
        // This matters most for SIGSTOP: a program that was merely stopped must be ended too, or
        // it would stay behind for as long as the app runs.
        EXPECT_FALSE(workflowPrograms().contains(started[0]));

        context->setChoiceResponseSelected(true, q[1].choices()[0], q[1]);
        settlePath(*context);
        EXPECT_EQ(context->scriptError, std::nullopt);
        // With an answer given, the script returns questions 1 and 3, so two ids show that the new
        // program received the answers and ran the script again.
        ASSERT_EQ(context->quesionPathIds.size(), 2u);
        EXPECT_EQ(context->nextQuestion(q[0])->_id(), q[2]._id());
        EXPECT_EQ(programsStartedSince(before).size(), 1) << "a new program answers for the session";
    }
}

// A script stopped at one answer is run again, in a new program, for the next: its path is the script's, never an
// empty one that would end the survey.
TEST_F(SessionTest, AScriptStoppedAtOneAnswerIsRunAnewForTheNext) {
    // Ten seconds leave the memory cap as the limit that is met first.
    TXPScriptEngine::setTimeLimit(10s);
    // At the first answer the script asks for 1 << 30 characters, 1 GiB against a cap of 64 MiB.
    // At the second answer answers.length is 2, so the new program passes that line by and gives
    // its path.
    TXPScriptEngine::setMemoryLimit(qint64(64) << 20);
    const auto context =
        open(TXPJson::array({question(1, "PICKLIST", 0, 1, {choice(11)}), question(2, "PICKLIST", 0, 1, {choice(21)}),
                             question(3, "PICKLIST", 0, 1, {choice(31)})}),
             R"(
function SurveyWorkflow(s) { this.ids = s.questions.map(function (q) { return q.id; }); }
SurveyWorkflow.prototype.getQuestionPathIds = function (answers) {
    if (answers.length == 1)
        this.kept = 'y'.repeat(1 << 30);
    return answers.length ? [this.ids[0], this.ids[2]] : this.ids;
};)");
    ASSERT_EQ(failure, std::nullopt);
    const std::vector<TXPQuestion> q = context->survey->questions();
    context->setChoiceResponseSelected(true, q[0].choices()[0], q[0]);
    settlePath(*context);
    ASSERT_TRUE(context->scriptError);
    EXPECT_EQ(context->scriptError->message.toStdString(), kUsedMemory);
    EXPECT_EQ(context->quesionPathIds.size(), 3u) << "the last path stays";

    context->setChoiceResponseSelected(true, q[1].choices()[0], q[1]);
    settlePath(*context);
    EXPECT_EQ(context->scriptError, std::nullopt);
    ASSERT_EQ(context->quesionPathIds.size(), 2u);
    EXPECT_EQ(context->nextQuestion(q[0])->_id(), q[2]._id());
}

// A program that fails at every start, or at every path, is started again a few times only; then the survey cannot go
// on and says so, for every later answer as well, with the last path and every answer kept.
TEST_F(SessionTest, AWorkflowProgramThatFailsEachTimeEndsTheSurveyInAClearErrorWithTheAnswersKept) {
    TXPScriptEngine::setTimeLimit(10s);
    const struct {
        const char *what;
        const char *construct;
        const char *failingPath;
    } cases[] = {
        // At the open it has room; every program started after it is refused what it needs.
        {"every start", "this.kept = 'y'.repeat(64 << 20);", ""},
        {"every path", "", "if (answers.length) this.kept = 'y'.repeat(1 << 30);"},
    };
    for (const auto &[what, construct, failingPath] : cases) {
        SCOPED_TRACE(what);
        // Enough for the open in both cases. The constructor of the first keeps a text of 64 MiB,
        // which fits here but takes up the whole of the cap that is set after the open.
        TXPScriptEngine::setMemoryLimit(qint64(1024) << 20);
        const QList<pid_t> before = workflowPrograms();
        const auto context = open(
            TXPJson::array({question(1, "PICKLIST", 0, 1, {choice(11)}), question(2, "PICKLIST", 0, 1, {choice(21)}),
                            question(3, "PICKLIST", 0, 1, {choice(31)}), question(4, "PICKLIST", 0, 1, {choice(41)})}),
            "function SurveyWorkflow(s) { this.ids = s.questions.map(function (q) { return q.id; }); " +
                QByteArray(construct) + " }\nSurveyWorkflow.prototype.getQuestionPathIds = function (answers) { " +
                failingPath + " return this.ids; };");
        ASSERT_EQ(failure, std::nullopt);
        // Programs started from now on get 64 MiB. The second case fails even in the program that
        // is already running, since its text of 1 GiB would fill the earlier cap of 1024 MiB
        // completely.
        TXPScriptEngine::setMemoryLimit(qint64(64) << 20);
        // In the first case the running program is already past its constructor and would go on
        // answering. Ending it forces a new start, which then fails.
        if (*construct) {
            const QList<pid_t> started = programsStartedSince(before);
            ASSERT_EQ(started.size(), 1);
            ASSERT_EQ(::kill(started[0], SIGKILL), 0);
        }
        const std::vector<TXPQuestion> q = context->survey->questions();
        QStringList errors;
        for (const TXPQuestion &answered : q) {
            context->setChoiceResponseSelected(true, answered.choices()[0], answered);
            settlePath(*context);
            errors << (context->scriptError ? context->scriptError->message : u"none"_s);
        }
        // The first two answers may fail with any message, as a restart is still being tried. From
        // the third on the survey has given up, and the fourth must repeat the same text.
        EXPECT_FALSE(errors.mid(0, 2).contains(u"none"_s)) << errors.join(u" / "_s).toStdString();
        EXPECT_EQ(errors.mid(2).join(u" / "_s).toStdString(), std::string(kCannotGoOn) + " / " + kCannotGoOn);
        EXPECT_TRUE(context->scriptError && context->scriptError->code == kTXPScriptCannotRun);
        EXPECT_TRUE(context->workflowHasEnded());
        EXPECT_EQ(context->quesionPathIds.size(), 4u);
        // Question 3 is not the last of the four, so this holds only while the full path is kept.
        // An emptied or shortened path could offer Finish here.
        EXPECT_FALSE(context->surveyEnded(q[2]));
        EXPECT_EQ(context->getAnswersArray().size(), 4u);
        EXPECT_EQ(workflowPrograms(), before) << "no program is left, and none is started again";
    }
}

/// The most memory that this process has held at once, in bytes.
qint64 peakResidentBytes() {
    // Linux gives the peak in KiB, as in "VmHWM: 2048 kB", and the shift by 10 turns 2048 into
    // 2097152 bytes. A peak does not fall again, so the difference of two readings shows even a
    // short rise between them.
    QFile status(u"/proc/self/status"_s);
    EXPECT_TRUE(status.open(QIODevice::ReadOnly));
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() << 10;
    // Without such a line the peak counts as 0, and a comparison of two readings would pass
    // without saying anything.
    return 0;
}

TEST_F(SessionTest, HostileScriptsEndInAClearErrorWithinTheirCapsAndTheNextSurveyIsStillServed) {
    // Recursion that catches its own stack overflow never meets a loop, and one allocation can take far more than the
    // cap: each ends its own run, within its cap, and the next survey is answered as ever.
    const struct {
        // The limits are paired so that one is met first: the two recursions get half a second and
        // plenty of memory, the two allocations ten seconds and 64 MiB.
        Seconds timeLimit;
        int memoryLimitMiB;
        const char *script;
        const char *message;
    } cases[] = {
        {0.5s, 1024, "function SurveyWorkflow(s) { (function f() { try { f(); } catch (e) { f(); } })(); }",
         "The workflow script did not finish in time"},
        {0.5s, 1024, "function SurveyWorkflow(s) { (function f() { try { f(); } finally { f(); } })(); }",
         "The workflow script did not finish in time"},
        {10s, 64, "function SurveyWorkflow(s) { this.kept = 'y'.repeat(1 << 30); }", kUsedMemory},
        {10s, 64, "function SurveyWorkflow(s) { this.kept = new Array(1e9).fill(0); }", kMayBeMemory},
    };
    const auto questions = TXPJson::array({question(1, "PICKLIST", 0, 1, {choice(11)})});
    for (const auto &hostile : cases) {
        TXPScriptEngine::setTimeLimit(hostile.timeLimit);
        TXPScriptEngine::setMemoryLimit(qint64(hostile.memoryLimitMiB) << 20);
        // This measures the test's own process. The script may use up its cap in its own program,
        // but the app itself must not grow along with it.
        const qint64 peakBefore = peakResidentBytes();
        const auto started = std::chrono::steady_clock::now();
        // open() sets this on failure and does not clear it, so an error of the round before would
        // pass for one of this script.
        failure.reset();
        const auto context = open(questions, hostile.script);
        ASSERT_TRUE(failure) << hostile.script;
        EXPECT_EQ(failure->message, hostile.message) << hostile.script;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << hostile.script;
        EXPECT_LT(peakResidentBytes() - peakBefore, qint64(64) << 20) << hostile.script;

        failure.reset();
        // Only the time is raised. The memory cap of the hostile script still holds, so after the
        // last two the ordinary survey has to manage with 64 MiB.
        TXPScriptEngine::setTimeLimit(10s);
        const auto next = open(questions);
        EXPECT_EQ(failure, std::nullopt) << "after " << hostile.script;
        EXPECT_EQ(next->quesionPathIds.size(), 1u) << "after " << hostile.script;
    }
}

// Answers are filed under their question's id, so a question without one could never keep its answer.
TEST_F(SessionTest, AQuestionWhoseIdIsNoUuidIsLeftOutAndTheRestIsAnswered) {
    const LogRecorder log;
    // Three ways to have no usable id: a text that is no uuid, a number, and none at all. The log
    // must name each of them, which makes three lines.
    TXPJson named = question(2, "SHORT_TEXT", 0, 1, {choice(21)});
    named["id"] = "q-2";
    TXPJson numbered = question(3, "SHORT_TEXT", 0, 1, {choice(31)});
    numbered["id"] = 3;
    TXPJson unnamed = question(4, "SHORT_TEXT", 0, 1, {choice(41)});
    unnamed.erase("id");
    const auto context = open({question(1, "SHORT_TEXT", 0, 1, {choice(11)}), named, numbered, unnamed,
                               question(5, "SHORT_TEXT", 0, 1, {choice(51)})});
    ASSERT_EQ(failure, std::nullopt);
    const std::vector<TXPQuestion> questions = context->survey->questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0]._id(), QUuid::fromString(uuid(1)));
    EXPECT_EQ(questions[1]._id(), QUuid::fromString(uuid(5)));
    EXPECT_EQ(log.text().count(u"is left out"_s), 3) << log.text().toStdString();
    // Answering the remaining questions shows that those left out do not disturb how the others
    // are filed: two answers come back for two questions.
    for (const TXPQuestion &offered : questions) {
        context->setChoiceResponseValue(QString("yes"), offered.choices()[0], offered);
        EXPECT_EQ(context->isAnsweredWithReason(offered), kTXPAnswered);
    }
    settlePath(*context);
    EXPECT_EQ(context->getAnswersArray().size(), 2u);
}

TEST_F(SessionTest, AnswerRules) {
    const TXPJson dates = {{"minimumDateAllowed", "2016-03-01T00:00:00.000+0000"},
                           {"maximumDateAllowed", "2016-03-31T00:00:00.000+0000"}};
    // The questions are numbered from 1 but indexed from 0 below, so question 2 is q[1]. The two
    // numbers after the type are the fewest and the most responses allowed.
    const auto context = open(
        {question(1, "PICKLIST", 1, 1, {choice(11), choice(12)}),
         question(2, "CONSTANT_SUM", 1, 2, {choice(21), choice(22)}),
         question(3, "RANK_ORDER", 1, 2, {choice(31), choice(32)}), question(4, "SLIDING_SCALE", 1, 1, {choice(41)}),
         question(5, "SHORT_TEXT", 0, 1, {choice(51, {{"choiceType", "SHORT_TEXT"}, {"maxResponseLength", 5}})}),
         question(6, "SHORT_TEXT", 0, 1, {choice(61, {{"validation", {{"type", "EMAIL"}}}})}),
         question(7, "DATE_TIME", 0, 1, {choice(71, {{"choiceType", "DATE"}, {"dateChoiceOptions", dates}})})});
    ASSERT_EQ(failure, std::nullopt);
    const std::vector<TXPQuestion> q = context->survey->questions();
    const auto choiceOf = [&](int index, int position = 0) { return q[size_t(index)].choices()[size_t(position)]; };
    const auto reason = [&](int index) { return context->isAnsweredWithReason(q[size_t(index)]); };

    EXPECT_EQ(reason(0), kTXPNotEnoughAnswers);
    context->setChoiceResponseSelected(true, choiceOf(0), q[0]);
    // The question allows one response. The second selection is stored all the same and judged
    // afterwards, not refused or swapped for the first.
    context->setChoiceResponseSelected(true, choiceOf(0, 1), q[0]);
    EXPECT_EQ(reason(0), kTXPTooManyChoices);
    context->setChoiceResponseSelected(false, choiceOf(0, 1), q[0]);
    EXPECT_EQ(context->choiceResponsesForQuestion(q[0])->size(), 1u) << "a picklist forgets a deselected choice";
    EXPECT_EQ(reason(0), kTXPAnswered);

    context->setChoiceResponseValue(60.0, choiceOf(1), q[1]);
    // 60 + 39.5 = 99.5 is too low, and the 40 below makes the sum exactly 100.
    context->setChoiceResponseValue(39.5, choiceOf(1, 1), q[1]);
    EXPECT_EQ(reason(1), kTXPSumTooLow);
    context->setChoiceResponseValue(40.0, choiceOf(1, 1), q[1]);
    EXPECT_EQ(reason(1), kTXPAnswered);

    context->setChoiceResponseSelected(true, choiceOf(2), q[2]);
    EXPECT_EQ(reason(2), kTXPNotEnoughAnswers) << "a rank needs a value";
    context->setChoiceResponseSelected(false, choiceOf(2), q[2]);
    EXPECT_EQ(context->choiceResponsesForQuestion(q[2])->size(), 1u) << "a rank keeps a deselected choice";

    // An untouched slider passes although one response is required. Once it has a response, that
    // response needs a value, which selecting alone does not give.
    EXPECT_EQ(reason(3), kTXPAnswered) << "a slider without responses";
    context->setChoiceResponseSelected(true, choiceOf(3), q[3]);
    EXPECT_EQ(reason(3), kTXPNotEnoughAnswers);

    // Three accented letters to the eye, but each is an "e" and a combining accent, so they make
    // six code points against a limit of five.
    context->setChoiceResponseValue(QString::fromUtf8("e\u0301e\u0301e\u0301"), choiceOf(4), q[4]);
    EXPECT_EQ(reason(4), kTXPTextTooLong) << "six code points";
    // Five emoji take ten UTF-16 units, so counting QString's size would refuse them. Counted as
    // code points they just fit.
    context->setChoiceResponseValue(QString::fromUtf8("😀😀😀😀😀"), choiceOf(4), q[4]);
    EXPECT_EQ(reason(4), kTXPAnswered);

    // The question asks for no fewer than 0 responses, so the e-mail check must not apply to an
    // empty text.
    context->setChoiceResponseValue(QString(), choiceOf(5), q[5]);
    EXPECT_EQ(reason(5), kTXPAnswered) << "an optional empty address";
    context->setChoiceResponseValue(QString("not an address"), choiceOf(5), q[5]);
    EXPECT_EQ(reason(5), kTXPNotEnoughAnswers);
    EXPECT_EQ(context->responseForQuestion(q[5])->validationStatus, 1);
    // Question 7 follows on the path, so having no next question here means that the invalid
    // answer holds the respondent back.
    EXPECT_EQ(context->nextQuestion(q[5]), std::nullopt);

    // 2 April lies after the maximum of 31 March that the choice allows.
    context->setChoiceResponseValue(QDateTime(QDate(2016, 4, 2), QTime(), QTimeZone::utc()), choiceOf(6), q[6]);
    EXPECT_EQ(reason(6), kTXPDateOutOfRange);
    settlePath(*context);
    EXPECT_EQ(context->responseForQuestion(q[0])->uploadStatus, kTXPWaitingForUpload);
}

TEST(TXPValidators, PhoneAndEmail) {
    const PhoneSubtypeDelegate phone;
    // Brackets, spaces and the hyphen do not count against a number with ten digits. The next one
    // has nine and is refused.
    EXPECT_TRUE(phone.isValidAnswer("(202) 555-0142"));
    EXPECT_FALSE(phone.isValidAnswer("202 555 014"));
    EXPECT_FALSE(phone.isValidAnswer(std::nullopt));
    const EmailSubtypeDelegate email;
    // Long endings and an internationalised one in its "xn--" form are accepted, so the check
    // cannot rest on a short list or a small maximum length.
    for (const char *valid : {"maya.lind@harbour.org", "name@mail.example", "a.b+c@host.museum", "x@sub.domain.company",
                              "name@host.co", "name@host.xn--p1ai"})
        EXPECT_TRUE(email.isValidAnswer(valid)) << valid;
    // The second address is valid up to the space, so the whole text has to match and not just a
    // part of it. The last one fails by its ending of a single letter.
    for (const char *invalid :
         {"maya@harbour", "maya@harbour.example and more", "name@", "@host.com", "na me@host.com", "name@host.c"})
        EXPECT_FALSE(email.isValidAnswer(invalid)) << invalid;
    // The text has six accented letters of two units each. Cutting to 4 leaves 8 units, four whole
    // letters, so this counts letters as seen and does not part an accent from its letter, unlike
    // the code points of the answer limit.
    EXPECT_EQ(TXPStringUtils::unicodeString(QString::fromUtf8("e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"), 4).size(),
              8);
    // A length of 0 still leaves the first character.
    EXPECT_EQ(TXPStringUtils::unicodeString("abc", 0), "a");
}

} // namespace qh::test

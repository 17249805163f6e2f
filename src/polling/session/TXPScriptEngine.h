#pragma once

#include "platform/Clock.h"
#include "platform/Error.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace qh {

/// The error code of a session whose script can be run no more: no path will come, whatever is answered.
inline constexpr int kTXPScriptCannotRun = -5;

/// What one evaluation of the workflow gave: the question ids of the path, or the error that stopped it.
struct TXPScriptResult {
    QStringList path{};
    MaybeError error{};
};

/// The branching script of one answering session, in a JavaScript engine of its own, in a process of its own. The
/// sessions' requests wait on the one script thread, one evaluation at a time; an evaluation that runs past the time
/// limit ends its process, and one that would grow it past the memory limit is refused the memory. The request after
/// a run that was stopped, whatever stopped it, starts a new process, unless a few runs in a row gave no answer: the
/// session's script is then run no more, and each request answers `kTXPScriptCannotRun`. The script gets
/// no host object but `consoleLog`, and the survey and answers come to it as JSON texts that it parses, never as
/// code. Results arrive on the main thread.
class TXPScriptEngine : public std::enable_shared_from_this<TXPScriptEngine> {
public:
    static std::shared_ptr<TXPScriptEngine> make();
    ~TXPScriptEngine();

    /// How long one evaluation may run; 2 s unless set.
    static Seconds timeLimit();
    static void setTimeLimit(Seconds limit);
    /// How much a script's process may grow past what its engine takes to start; 256 MiB unless set. It holds for
    /// the sessions started after it is set.
    static qint64 memoryLimit();
    static void setMemoryLimit(qint64 bytes);

    /// Evaluates the script and makes the workflow for the survey, then answers the first path.
    void start(const QString &script, const QByteArray &surveyJson, const QByteArray &answersJson,
               std::function<void(TXPScriptResult)> done);
    /// Answers the path for these answers.
    void computePath(const QByteArray &answersJson, std::function<void(TXPScriptResult)> done);

    /// Whether a downloaded bundle defines the workflow: it evaluates within the limit, and `new
    /// SurveyWorkflow(survey)` has `getQuestionPathIds`. Answers on the main thread.
    static void validateBundle(const QString &script, std::function<void(bool)> done);

    /// Evaluations asked for and not yet answered, of every engine.
    static int pendingEvaluations();

    struct State;

private:
    TXPScriptEngine() = default;
    std::shared_ptr<State> m_state;
};

} // namespace qh

#include "polling/session/TXPScriptEngine.h"

#include "platform/ApplicationState.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "polling/TXPTexts.h"
#include "polling/session/TXPScriptMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <thread>

namespace qh {

namespace {

using namespace txp_messages;

std::atomic<double> gTimeLimitSeconds = 2.0;
std::atomic<qint64> gMemoryLimit = qint64(256) << 20;
std::atomic<int> gPending = 0;

/// How long a host may take to start and make its engine, which no script delays.
constexpr std::chrono::seconds kStartLimit{30};

/// Runs in a row that give no answer before the session's script is run no more.
constexpr int kMostFailures = 3;

/// What stopped an evaluation: the script's time, its memory as the host said, a fault of its process, or something
/// outside that ended or stopped it.
enum class Stop { None, Time, Memory, Fault, Ended };

/// How a process that is gone, or was stopped, ended, as `waitpid` tells it. Only the host's own status says that an
/// allocation was refused; under its cap the engine may also fault where one failed, which no status tells apart
/// from a fault of another cause or the same signal sent from outside.
Stop stopOf(int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryStatus)
        return Stop::Memory;
    if (WIFSIGNALED(status) &&
        (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGBUS || WTERMSIG(status) == SIGABRT))
        return Stop::Fault;
    return Stop::Ended;
}

QString describeStatus(int status) {
    if (WIFSTOPPED(status))
        return u"it was stopped by signal %1"_s.arg(WSTOPSIG(status));
    if (WIFSIGNALED(status))
        return u"it was ended by signal %1"_s.arg(WTERMSIG(status));
    return u"it exited with status %1"_s.arg(WEXITSTATUS(status));
}

/// One host process and its engine. Its requests wait for their answer on the script thread, up to a deadline
/// after which the process is ended. A process that ends by itself tells by its status whether it met its memory cap;
/// one that something else ended or stopped is told apart, since the script is not at fault.
class ScriptHost {
public:
    /// A new host, ready for requests; none, and a log line, when it cannot be started.
    static std::unique_ptr<ScriptHost> launch() {
        static const QByteArray program =
            QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kHostProgram));
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            logError("Could not start the workflow host: %@", QString::fromLocal8Bit(strerror(errno)));
            return nullptr;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        const QByteArray limit = QByteArray::number(qlonglong(gMemoryLimit));
        char *arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(limit.constData()), nullptr};
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (failed) {
            close(ends[0]);
            logError("Could not start the workflow host %@: %@", QString::fromLocal8Bit(program),
                     QString::fromLocal8Bit(strerror(failed)));
            return nullptr;
        }
        std::unique_ptr<ScriptHost> host(new ScriptHost(pid, ends[0]));
        const auto [stop, ready] =
            host->receive(std::chrono::steady_clock::now() + std::chrono::duration_cast<Duration>(kStartLimit));
        if (stop != Stop::None || !ready.value(QLatin1String(kReady)).toBool()) {
            logError("The workflow host %@ did not start", QString::fromLocal8Bit(program));
            return nullptr;
        }
        return host;
    }

    ~ScriptHost() { end(); }

    /// What ended or stopped the process, for the log.
    QString cause() const { return describeStatus(m_status); }

    /// Sends the request and waits for its answer within the time limit. The host cannot be used again after a stop.
    std::pair<Stop, QJsonObject> ask(const QJsonObject &request) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration_cast<Duration>(Seconds(gTimeLimitSeconds));
        const QByteArray frame = framed(request);
        for (qsizetype sent = 0; sent < frame.size();) {
            const ssize_t written = send(m_socket, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return {ended(), {}};
            sent += written;
        }
        auto answer = receive(deadline);
        if (answer.first == Stop::None)
            for (const QJsonValue line : answer.second.value(QLatin1String(kLogs)).toArray()) {
                if (line.isObject())
                    logInfo("JS exception - %@", line[QLatin1String(kException)].toString());
                else
                    logInfo("%@", line.toString());
            }
        return answer;
    }

private:
    using Duration = std::chrono::steady_clock::duration;

    ScriptHost(pid_t pid, int socket) : m_pid(pid), m_socket(socket) {}

    std::pair<Stop, QJsonObject> receive(std::chrono::steady_clock::time_point deadline) {
        QByteArray buffer;
        for (;;) {
            if (announcedLength(buffer).value_or(0) > kLargestMessage)
                break;
            if (std::optional<QJsonObject> message = takeMessage(buffer))
                return {Stop::None, *message};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                // A process that something else stopped did not run out of time.
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG | WUNTRACED) == m_pid) {
                    m_status = status;
                    if (WIFSTOPPED(status)) {
                        end();
                        return {Stop::Ended, {}};
                    }
                    m_pid = 0;
                    close(m_socket);
                    return {stopOf(status), {}};
                }
                end();
                return {Stop::Time, {}};
            }
            pollfd readable{m_socket, POLLIN, 0};
            const int ready = poll(&readable, 1, int(std::min<qint64>(left.count(), 1000)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                continue;
            char chunk[65536];
            const ssize_t got = recv(m_socket, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return {ended(), {}};
            buffer.append(chunk, got);
        }
        // A message past the largest that the host sends is the script's doing.
        end();
        return {Stop::Memory, {}};
    }

    /// The host closed its end: it is gone, and its status tells why.
    Stop ended() {
        close(m_socket);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        m_status = status;
        return stopOf(status);
    }

    /// Ends the process, whatever it is doing, and waits for it to be gone.
    void end() {
        if (m_pid <= 0)
            return;
        close(m_socket);
        kill(m_pid, SIGKILL);
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
    }

    pid_t m_pid;
    int m_socket;
    /// How the process ended or was stopped, once it has.
    int m_status = 0;
};

/// The one thread that every session's requests wait on, one at a time.
class ScriptThread {
public:
    static ScriptThread &shared() {
        // It lives as long as the process, so that no engine outlives its thread.
        static auto &thread = *new ScriptThread;
        return thread;
    }

    /// Keeps track of a session's state, so that its engine can be ended with the application. Main thread only.
    void adopt(const std::shared_ptr<TXPScriptEngine::State> &state) {
        static const bool observed = [] {
            notifications().observe(kApplicationWillTerminate, Owner::forever(),
                                    [](const Notice &) { shared().endEngines(std::chrono::seconds(2)); });
            return true;
        }();
        Q_UNUSED(observed);
        const std::scoped_lock lock(m_mutex);
        std::erase_if(m_states, [](const auto &known) { return known.expired(); });
        m_states.push_back(state);
    }

    /// Ends the engines of the sessions still open, on this thread after whatever they still have to do, and waits
    /// for that a little, as the process does for its other workers when it ends.
    void endEngines(std::chrono::milliseconds limit);

    void post(Job job) {
        const std::scoped_lock lock(m_mutex);
        ++gPending;
        m_jobs.push_back([job = std::move(job)] {
            job();
            // Counted until its answer is on the main queue.
            mainQueue().async([] { --gPending; });
        });
        m_changed.notify_all();
    }

    /// The same for a job that the process must wait for when it ends, as it does for its workers: ending an engine,
    /// whose process is the session's own until it is done.
    void postAwaited(Job job) {
        std::promise<void> finished;
        globalQueue().async([finished = finished.get_future().share()] { finished.wait(); });
        post([job = std::move(job), finished = std::make_shared<std::promise<void>>(std::move(finished))] {
            job();
            finished->set_value();
        });
    }

private:
    ScriptThread() {
        std::thread([this] { runJobs(); }).detach();
    }

    void runJobs() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_jobs.empty(); });
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::vector<std::weak_ptr<TXPScriptEngine::State>> m_states;
};

/// The error of an evaluation that had to be stopped, which the log tells as well.
Error stopped(Stop stop, const QString &cause) {
    if (stop == Stop::Ended) {
        logWarn("The workflow program ended before it answered: %@", cause);
        return txpError(TXP_GENERAL_DOMAIN, -3, u"The workflow program ended before it answered"_s);
    }
    if (stop == Stop::Fault) {
        logWarn(
            "The workflow program ended before it answered: %@, which may be its script's use of more than %lld MiB",
            cause, qlonglong(gMemoryLimit >> 20));
        return txpError(TXP_GENERAL_DOMAIN, -3,
                        u"The workflow program ended before it answered; its script may have used more memory than "
                        u"it may"_s);
    }
    if (stop == Stop::Memory) {
        logWarn("The workflow script was stopped: it used more than %lld MiB", qlonglong(gMemoryLimit >> 20));
        return txpError(TXP_GENERAL_DOMAIN, -3, u"The workflow script used more memory than it may"_s);
    }
    logWarn("The workflow script was stopped: it ran longer than %.1f s", double(gTimeLimitSeconds));
    return txpError(TXP_GENERAL_DOMAIN, -3, u"The workflow script did not finish in time"_s);
}

Error noEngine() {
    return txpError(TXP_GENERAL_DOMAIN, kTXPScriptCannotRun,
                    u"The workflow script cannot run: there is no script engine"_s);
}

Error gaveUp() {
    logWarn("The workflow program gave no answer %d times in a row; the session's script is run no more",
            kMostFailures);
    return txpError(TXP_GENERAL_DOMAIN, kTXPScriptCannotRun,
                    u"This survey cannot go on, as its workflow program keeps failing. Your answers are kept."_s);
}

void answer(std::function<void(TXPScriptResult)> done, TXPScriptResult result) {
    mainQueue().async([done = std::move(done), result = std::move(result)] { done(result); });
}

} // namespace

struct TXPScriptEngine::State {
    /// Touched on the script thread only.
    std::unique_ptr<ScriptHost> host;
    /// Why the script is run no more, once it is not; each request then answers it.
    MaybeError brokenBy;
    /// The runs since the last answered path that gave none.
    int failures = 0;
    /// What made the workflow, to make it again in a new process.
    QJsonObject startRequest;

    /// The answer to the request; none when the host was stopped, whatever stopped it. The next request starts a new
    /// process, unless the last few all failed.
    std::optional<QJsonObject> ask(const QJsonObject &request, TXPScriptResult &result) {
        const auto [stop, reply] = host->ask(request);
        if (stop == Stop::None)
            return reply;
        result = {{}, stopped(stop, host->cause())};
        host.reset();
        failed(result);
        return std::nullopt;
    }

    /// Counts a run that gave no path; at the last that may, its error is that the script is run no more.
    void failed(TXPScriptResult &result) {
        if (++failures < kMostFailures)
            return;
        brokenBy = gaveUp();
        result.error = brokenBy;
    }

    /// Starts a host and makes the workflow in it; false, with the error in the result, when that fails.
    bool launch(TXPScriptResult &result) {
        host = ScriptHost::launch();
        if (!host) {
            result = {{}, noEngine()};
            failed(result);
            return false;
        }
        return ask({{QLatin1String(kStart), startRequest}}, result).has_value();
    }

    TXPScriptResult path(const QByteArray &answersJson) {
        TXPScriptResult result;
        if (brokenBy)
            return {{}, brokenBy};
        if (!host && !launch(result))
            return result;
        if (const auto reply = ask({{QLatin1String(kPath), QString::fromUtf8(answersJson)}}, result)) {
            failures = 0;
            for (const QJsonValue id : reply->value(QLatin1String(kPath)).toArray())
                result.path.append(id.toString());
        }
        return result;
    }
};

void ScriptThread::endEngines(std::chrono::milliseconds limit) {
    auto ended = std::make_shared<bool>(false);
    std::unique_lock lock(m_mutex);
    m_jobs.push_back([this, ended] {
        std::vector<std::weak_ptr<TXPScriptEngine::State>> states;
        {
            const std::scoped_lock lock(m_mutex);
            states.swap(m_states);
        }
        for (const auto &known : states) {
            if (const auto state = known.lock()) {
                state->host.reset();
                state->brokenBy = noEngine();
            }
        }
        const std::scoped_lock lock(m_mutex);
        *ended = true;
        m_changed.notify_all();
    });
    m_changed.notify_all();
    m_changed.wait_for(lock, limit, [&] { return *ended; });
}

std::shared_ptr<TXPScriptEngine> TXPScriptEngine::make() {
    std::shared_ptr<TXPScriptEngine> engine(new TXPScriptEngine);
    engine->m_state = std::make_shared<State>();
    ScriptThread::shared().adopt(engine->m_state);
    return engine;
}

TXPScriptEngine::~TXPScriptEngine() {
    // The engine ends on its own thread, after whatever it still has to do.
    ScriptThread::shared().postAwaited([state = std::move(m_state)]() mutable { state.reset(); });
}

int TXPScriptEngine::pendingEvaluations() {
    return gPending;
}

Seconds TXPScriptEngine::timeLimit() {
    return Seconds(gTimeLimitSeconds);
}

void TXPScriptEngine::setTimeLimit(Seconds limit) {
    gTimeLimitSeconds = limit.count();
}

qint64 TXPScriptEngine::memoryLimit() {
    return gMemoryLimit;
}

void TXPScriptEngine::setMemoryLimit(qint64 bytes) {
    gMemoryLimit = bytes;
}

void TXPScriptEngine::start(const QString &script, const QByteArray &surveyJson, const QByteArray &answersJson,
                            std::function<void(TXPScriptResult)> done) {
    ScriptThread::shared().post([state = m_state, script, surveyJson, answersJson, done = std::move(done)]() mutable {
        state->startRequest = {{u"script"_s, script}, {u"survey"_s, QString::fromUtf8(surveyJson)}};
        TXPScriptResult result;
        if (!state->launch(result)) {
            answer(std::move(done), std::move(result));
            return;
        }
        answer(std::move(done), state->path(answersJson));
    });
}

void TXPScriptEngine::computePath(const QByteArray &answersJson, std::function<void(TXPScriptResult)> done) {
    ScriptThread::shared().post([state = m_state, answersJson, done = std::move(done)]() mutable {
        answer(std::move(done), state->path(answersJson));
    });
}

void TXPScriptEngine::validateBundle(const QString &script, std::function<void(bool)> done) {
    ScriptThread::shared().post([script, done = std::move(done)]() mutable {
        bool isValid = false;
        if (const auto host = ScriptHost::launch()) {
            const auto [stop, reply] = host->ask({{QLatin1String(kValidate), script}});
            isValid = stop == Stop::None && reply.value(QLatin1String(kValidate)).toBool();
        }
        mainQueue().async([done = std::move(done), isValid] { done(isValid); });
    });
}

} // namespace qh

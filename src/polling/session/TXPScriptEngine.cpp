#include "polling/session/TXPScriptEngine.h"

#include "platform/ApplicationState.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/script/ScriptEngine.h"
#include "polling/TXPTexts.h"

#include <QFile>
#include <QUuid>

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <thread>

namespace qh {

namespace {

std::atomic<double> gTimeLimitSeconds = 2.0;
std::atomic<qint64> gMemoryLimit = qint64(256) << 20;
std::atomic<int> gPending = 0;

/// How often a running evaluation's memory is looked at.
constexpr std::chrono::milliseconds kMemoryCheckInterval{10};

/// The memory that the process holds now, in bytes; none where the system does not tell.
std::optional<qint64> residentBytes() {
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 pages = fields.value(1).toLongLong(&ok);
    static const qint64 pageSize = sysconf(_SC_PAGESIZE);
    return ok ? std::optional(pages * pageSize) : std::nullopt;
}

/// What stopped an evaluation.
enum class Stop { None, Time, Memory };

/// The one thread of every engine, and the watchdog that interrupts an evaluation that runs too long.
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
    /// whose memory is the engine's own until it is done.
    void postAwaited(Job job) {
        std::promise<void> finished;
        globalQueue().async([finished = finished.get_future().share()] { finished.wait(); });
        post([job = std::move(job), finished = std::make_shared<std::promise<void>>(std::move(finished))] {
            job();
            finished->set_value();
        });
    }

    /// Runs the evaluation with the watchdog armed: it stops when it runs past the time limit, or when the memory
    /// of the process grows past the memory limit meanwhile. Script thread only. Answers what stopped it.
    Stop guarded(ScriptEngine &engine, const std::function<void()> &evaluation) {
        const std::optional<qint64> baseline = residentBytes();
        {
            const std::scoped_lock lock(m_mutex);
            engine.setInterrupted(false);
            m_armed = &engine;
            m_deadline = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(Seconds(gTimeLimitSeconds));
            m_memoryCeiling = baseline ? std::optional(*baseline + gMemoryLimit) : std::nullopt;
            m_stop = Stop::None;
            m_changed.notify_all();
        }
        evaluation();
        const std::scoped_lock lock(m_mutex);
        m_armed = nullptr;
        engine.setInterrupted(false);
        return m_stop;
    }

private:
    ScriptThread() {
        std::thread([this] { runJobs(); }).detach();
        std::thread([this] { watch(); }).detach();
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

    void watch() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (!m_armed) {
                m_changed.wait(lock);
                continue;
            }
            const auto next = std::min(m_deadline, std::chrono::steady_clock::now() + kMemoryCheckInterval);
            if (m_changed.wait_until(lock, next) != std::cv_status::timeout || !m_armed)
                continue;
            Stop stop = Stop::None;
            if (std::chrono::steady_clock::now() >= m_deadline)
                stop = Stop::Time;
            else if (const std::optional<qint64> used = residentBytes();
                     used && m_memoryCeiling && *used > *m_memoryCeiling)
                stop = Stop::Memory;
            if (stop != Stop::None) {
                m_armed->setInterrupted(true);
                m_stop = stop;
                m_armed = nullptr;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::vector<std::weak_ptr<TXPScriptEngine::State>> m_states;
    ScriptEngine *m_armed = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    std::optional<qint64> m_memoryCeiling;
    Stop m_stop = Stop::None;
};

const QString kSetUp = u"var global = this;\n"
                       "var __txpLogs = [];\n"
                       "function consoleLog(message) { __txpLogs.push(String(message)); }\n"_s;

/// The error of an evaluation that had to be stopped, which the log tells as well.
Error stopped(Stop stop) {
    if (stop == Stop::Memory) {
        logWarn("The workflow script was stopped: it used more than %lld MiB", qlonglong(gMemoryLimit >> 20));
        return txpError(TXP_GENERAL_DOMAIN, -3, u"The workflow script used more memory than it may"_s);
    }
    logWarn("The workflow script was stopped: it ran longer than %.1f s", double(gTimeLimitSeconds));
    return txpError(TXP_GENERAL_DOMAIN, -3, u"The workflow script did not finish in time"_s);
}

/// Writes what the script logged, and what it threw.
void report(ScriptEngine &engine, const ScriptValue &result) {
    if (result.isError()) {
        logInfo("JS exception - %@", result.toText());
        engine.clearError();
    }
    const auto logs = engine.globalObject()->property(u"__txpLogs"_s);
    const QVariantList lines = logs->toVariant(1).toList();
    for (const QVariant &line : lines)
        logInfo("%@", line.toString());
    if (!lines.isEmpty())
        logs->property(u"splice"_s)->callOn(*logs, {engine.newValue(0).get()});
}

std::unique_ptr<ScriptValue> evaluate(ScriptEngine &engine, const QString &code) {
    auto result = engine.evaluate(code);
    report(engine, *result);
    return result;
}

QStringList uuidTexts(const ScriptValue &result) {
    QStringList path;
    const QVariant value = result.toVariant(1);
    if (value.typeId() != QMetaType::QVariantList)
        return path;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            continue;
        const QString text = element.toString();
        if (text.size() == 36 && !QUuid::fromString(text).isNull())
            path.append(text);
    }
    return path;
}

std::unique_ptr<ScriptValue> parsed(ScriptEngine &engine, const QByteArray &json) {
    const auto parse = engine.globalObject()->property(u"JSON"_s)->property(u"parse"_s);
    auto value = parse->call({engine.newValue(QString::fromUtf8(json)).get()});
    if (!value->isError())
        return value;
    engine.clearError();
    return engine.evaluate(u"null"_s);
}

void answer(std::function<void(TXPScriptResult)> done, TXPScriptResult result) {
    mainQueue().async([done = std::move(done), result = std::move(result)] { done(result); });
}

} // namespace

struct TXPScriptEngine::State {
    /// Touched on the script thread only.
    std::unique_ptr<ScriptEngine> engine;
    bool isBroken = false;

    TXPScriptResult path(const QByteArray &answersJson) {
        TXPScriptResult result;
        if (isBroken || !engine)
            return result;
        const Stop stop = ScriptThread::shared().guarded(*engine, [&] {
            const auto workflow = engine->globalObject()->property(u"surveyWorkflow"_s);
            const auto method = workflow->property(u"getQuestionPathIds"_s);
            if (!method->isCallable())
                return;
            const auto value = method->callOn(*workflow, {parsed(*engine, answersJson).get()});
            report(*engine, *value);
            if (!value->isError())
                result.path = uuidTexts(*value);
        });
        if (stop != Stop::None) {
            result = {{}, stopped(stop)};
            isBroken = true;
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
                state->engine.reset();
                state->isBroken = true;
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
        state->engine = ScriptEngine::create();
        if (!state->engine) {
            state->isBroken = true;
            answer(
                std::move(done),
                {{}, txpError(TXP_GENERAL_DOMAIN, -5, u"The workflow script cannot run: there is no script engine"_s)});
            return;
        }
        ScriptEngine &engine = *state->engine;
        const Stop stop = ScriptThread::shared().guarded(engine, [&] {
            evaluate(engine, kSetUp);
            evaluate(engine, script);
            engine.globalObject()->setProperty(u"survey"_s, *parsed(engine, surveyJson));
            evaluate(engine, u"var respondent = {};"_s);
            evaluate(engine, u"var surveyWorkflow = new SurveyWorkflow(survey);"_s);
        });
        if (stop != Stop::None) {
            state->isBroken = true;
            answer(std::move(done), {{}, stopped(stop)});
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
        const auto made = ScriptEngine::create();
        if (!made) {
            mainQueue().async([done = std::move(done)] { done(false); });
            return;
        }
        ScriptEngine &engine = *made;
        bool isValid = false;
        const Stop stop = ScriptThread::shared().guarded(engine, [&] {
            evaluate(engine, kSetUp);
            if (evaluate(engine, script)->isError())
                return;
            const QVariant check =
                evaluate(engine,
                         u"(function () { try { var w = new SurveyWorkflow({questions: [], sections: []});"
                         " return typeof w.getQuestionPathIds === 'function'; } catch (e) { return false; } })()"_s)
                    ->toVariant(0);
            isValid = check.typeId() == QMetaType::Bool && check.toBool();
        });
        mainQueue().async([done = std::move(done), isValid = isValid && stop == Stop::None] { done(isValid); });
    });
}

} // namespace qh

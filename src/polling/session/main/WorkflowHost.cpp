// The process that runs a survey's branching script for the app, which speaks to it over the socket on its standard
// input. A script can neither be stopped reliably inside the app's own process (a recursion that catches its own
// stack overflow never reaches a point where an engine looks for an interrupt) nor have its memory capped there; here
// the app ends it whatever it does, and the system refuses any allocation past the cap at the moment it is asked for.
#include "platform/script/ScriptEngine.h"
#include "polling/session/TXPScriptMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QUuid>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <new>

extern "C" qh::ScriptEngine *quillhavenScriptEngine();

namespace qh {
namespace {

using namespace txp_messages;

const QString kSetUp = QStringLiteral("var global = this;\n"
                                      "var __txpLogs = [];\n"
                                      "function consoleLog(message) { __txpLogs.push(String(message)); }\n");

/// The address space that the process holds now, in bytes.
qint64 addressSpace() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

/// Lets the process grow by no more than the limit from now on; the core of a process that meets it is not kept.
void capMemory(qint64 limit) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const auto cap = rlim_t(addressSpace() + limit);
    const rlimit memory{cap, cap};
    setrlimit(RLIMIT_AS, &memory);
    // The engine either fails where the system refused an allocation, or lets the failure through as an exception.
    std::set_new_handler([] { _exit(kOutOfMemoryStatus); });
    std::set_terminate([] { _exit(kOutOfMemoryStatus); });
}

class Host {
public:
    explicit Host(ScriptEngine &engine) : m_engine(engine) {}

    QJsonObject answer(const QJsonObject &request) {
        QJsonObject reply;
        if (request.contains(QLatin1String(kStart)))
            start(request[QLatin1String(kStart)].toObject());
        else if (request.contains(QLatin1String(kPath)))
            reply[QLatin1String(kPath)] = path(request[QLatin1String(kPath)].toString());
        else if (request.contains(QLatin1String(kValidate)))
            reply[QLatin1String(kValidate)] = isValid(request[QLatin1String(kValidate)].toString());
        reply[QLatin1String(kLogs)] = m_logs;
        m_logs = {};
        return reply;
    }

private:
    void start(const QJsonObject &request) {
        evaluate(request[QStringLiteral("script")].toString());
        m_engine.globalObject()->setProperty(QStringLiteral("survey"),
                                             *parsed(request[QStringLiteral("survey")].toString()));
        evaluate(QStringLiteral("var respondent = {};"));
        evaluate(QStringLiteral("var surveyWorkflow = new SurveyWorkflow(survey);"));
    }

    QJsonArray path(const QString &answers) {
        const auto workflow = m_engine.globalObject()->property(QStringLiteral("surveyWorkflow"));
        const auto method = workflow->property(QStringLiteral("getQuestionPathIds"));
        if (!method->isCallable())
            return {};
        const auto value = method->callOn(*workflow, {parsed(answers).get()});
        report(*value);
        return value->isError() ? QJsonArray() : uuidTexts(*value);
    }

    bool isValid(const QString &script) {
        if (evaluate(script)->isError())
            return false;
        const QVariant check =
            evaluate(QStringLiteral(
                         "(function () { try { var w = new SurveyWorkflow({questions: [], sections: []});"
                         " return typeof w.getQuestionPathIds === 'function'; } catch (e) { return false; } })()"))
                ->toVariant(0);
        return check.typeId() == QMetaType::Bool && check.toBool();
    }

    std::unique_ptr<ScriptValue> evaluate(const QString &code) {
        auto result = m_engine.evaluate(code);
        report(*result);
        return result;
    }

    /// Keeps what the script logged, and what it threw, for the app to write.
    void report(const ScriptValue &result) {
        if (result.isError()) {
            m_logs.append(QJsonObject{{QLatin1String(kException), result.toText()}});
            m_engine.clearError();
        }
        const auto logs = m_engine.globalObject()->property(QStringLiteral("__txpLogs"));
        const QVariantList lines = logs->toVariant(1).toList();
        for (const QVariant &line : lines)
            m_logs.append(line.toString());
        if (!lines.isEmpty())
            logs->property(QStringLiteral("splice"))->callOn(*logs, {m_engine.newValue(0).get()});
    }

    std::unique_ptr<ScriptValue> parsed(const QString &json) {
        const auto parse = m_engine.globalObject()->property(QStringLiteral("JSON"))->property(QStringLiteral("parse"));
        auto value = parse->call({m_engine.newValue(json).get()});
        if (!value->isError())
            return value;
        m_engine.clearError();
        return m_engine.evaluate(QStringLiteral("null"));
    }

    static QJsonArray uuidTexts(const ScriptValue &result) {
        QJsonArray path;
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

    ScriptEngine &m_engine;
    QJsonArray m_logs;
};

bool send(const QJsonObject &message) {
    const QByteArray frame = framed(message);
    for (qsizetype sent = 0; sent < frame.size();) {
        const ssize_t written = write(STDIN_FILENO, frame.constData() + sent, size_t(frame.size() - sent));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

/// The next request, or none once the app has closed its end.
std::optional<QJsonObject> receive(QByteArray &buffer) {
    for (;;) {
        if (auto message = takeMessage(buffer))
            return message;
        char chunk[65536];
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        buffer.append(chunk, got);
    }
}

} // namespace
} // namespace qh

int main(int argc, char *argv[]) {
    using namespace qh;
    QCoreApplication application(argc, argv);
    const qint64 memoryLimit = argc > 1 ? QByteArray(argv[1]).toLongLong() : 0;
    const std::unique_ptr<ScriptEngine> engine(quillhavenScriptEngine());
    // What every script starts from, evaluated before the cap so that the engine's own first allocations are made.
    engine->evaluate(kSetUp);
    if (memoryLimit > 0)
        capMemory(memoryLimit);
    Host host(*engine);
    QByteArray buffer;
    if (!send({{QLatin1String(txp_messages::kReady), true}}))
        return 1;
    while (const std::optional<QJsonObject> request = receive(buffer))
        if (!send(host.answer(*request)))
            return 1;
    return 0;
}

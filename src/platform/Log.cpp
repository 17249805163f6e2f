#include "platform/Log.h"

#include "platform/Clock.h"
#include "platform/Secrets.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace qh {
namespace {

LogLevel levelFromEnvironment() {
    const QStringList names{u"error"_s, u"warn"_s, u"info"_s, u"debug"_s, u"verbose"_s};
    const qsizetype index = names.indexOf(qEnvironmentVariable("QUILLHAVEN_LOG"));
    return index < 0 ? LogLevel::Error : static_cast<LogLevel>(index + 1);
}

struct LogState {
    std::atomic<LogLevel> level = levelFromEnvironment();
    std::recursive_mutex mutex;
    LogSink sink = [](const LogMessage &message) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(KVQLogFormatter::formatLogMessage(message)));
    };
};

LogState &state() {
    static auto &instance = *new LogState;
    return instance;
}

/// "void qh::Event::save(int)" becomes "Event::save".
QString bareName(const char *signature) {
    const QString text = QString::fromUtf8(signature).remove(u"(anonymous namespace)::"_s).remove(u"qh::"_s);
    return text.section(u'(', 0, 0).section(u' ', -1);
}

} // namespace

QString KVQLogFormatter::formatLogMessage(const LogMessage &message) {
    return formatText("%@ File:%@ Line:%@ %@ %@", message.timestamp.toUTC().toString(u"yyyy-MM-dd HH:mm:ss:zzz"),
                      message.file, message.line, message.function, message.text);
}

void setLogLevel(LogLevel level) {
    state().level = level;
}

LogLevel logLevel() {
    return state().level;
}

bool isLogged(LogLevel level) {
    return level != LogLevel::Off && level <= state().level;
}

LogSink setLogSink(LogSink sink) {
    const std::scoped_lock lock(state().mutex);
    return std::exchange(state().sink, std::move(sink));
}

void writeLog(LogLevel level, const LogPattern &pattern, std::initializer_list<Value> arguments) {
    const LogMessage message{level,
                             Clock::now(),
                             QString::fromUtf8(pattern.place.file_name()).section(u'/', -1),
                             static_cast<int>(pattern.place.line()),
                             bareName(pattern.place.function_name()),
                             maskSecrets(fillPattern(QString::fromUtf8(pattern.text), arguments))};
    const std::scoped_lock lock(state().mutex);
    state().sink(message);
}

} // namespace qh

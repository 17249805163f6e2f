#pragma once

#include "platform/Format.h"

#include <functional>
#include <source_location>

namespace qh {

/// `Off` drops every message.
enum class LogLevel { Off, Error, Warn, Info, Debug, Verbose };

struct LogMessage {
    LogLevel level;
    QDateTime timestamp;
    QString file;
    int line;
    QString function;
    QString text;
};

/// The shape of every log line.
struct KVQLogFormatter {
    static QString formatLogMessage(const LogMessage &message);
};

/// Messages chattier than this are dropped. The default is `Error`; QUILLHAVEN_LOG=warn|info|debug|verbose changes it.
void setLogLevel(LogLevel level);
LogLevel logLevel();
bool isLogged(LogLevel level);

/// Replaces the destination, standard error by default, and answers the one before. Calls to it are serialised.
using LogSink = std::function<void(const LogMessage &)>;
LogSink setLogSink(LogSink sink);

/// A `formatText` pattern that remembers where it was written.
struct LogPattern {
    LogPattern(const char *text, std::source_location place = std::source_location::current())
        : text(text), place(place) {}
    const char *text;
    std::source_location place;
};

void writeLog(LogLevel level, const LogPattern &pattern, std::initializer_list<Value> arguments);

template <LogLevel level>
struct Logger {
    template <class... Arguments>
    void operator()(const LogPattern &pattern, const Arguments &...arguments) const {
        if (isLogged(level))
            writeLog(level, pattern, {formatArgument(arguments)...});
    }
};

/// `logError("Could not open %@: %@", path, error);`
inline constexpr Logger<LogLevel::Error> logError;
inline constexpr Logger<LogLevel::Warn> logWarn;
inline constexpr Logger<LogLevel::Info> logInfo;
inline constexpr Logger<LogLevel::Debug> logDebug;
inline constexpr Logger<LogLevel::Verbose> logVerbose;

} // namespace qh

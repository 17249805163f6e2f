/*
 * Turns an uncaught exception into log lines and a text file before the process ends. install()
 * registers uncaughtExceptionHandler with the runtime, which calls it on std::terminate. The
 * handler has uncaughtException() name what was thrown and passes that to handleException(), which
 * writes the report and then calls the handler that was there before. The process ends in
 * std::abort if that handler returns or there is none.
 */
#include "telemetry/LFCrashReporter.h"

#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/strings/Strings.h"
#include "platform/Bundle.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/Secrets.h"
#include "telemetry/TelemetryContext.h"

#include <execinfo.h>

#include <array>

namespace qh {
namespace {

/// An exception that nobody catches unwinds nothing, so this still shows where it was thrown.
QString callStackSymbols() {
    // A deeper stack is cut to its 128 innermost frames.
    std::array<void *, 128> frames{};
    const int count = backtrace(frames.data(), int(frames.size()));
    // backtrace_symbols allocates one block for the array and its strings, so a single free
    // releases both. It answers null on failure, and the text is then an empty pair of brackets.
    const std::unique_ptr<char *[], decltype(&std::free)> symbols(backtrace_symbols(frames.data(), count), &std::free);
    QString text = u"(\n"_s;
    for (int index = 0; symbols && index < count; ++index)
        text += formatText("    %d %@\n", index, symbols[index]);
    return text + u')';
}

/// A crash is told whatever the log level, as the system's own log would tell it.
template <class... Arguments>
void logCrash(const LogPattern &pattern, const Arguments &...arguments) {
    writeLog(LogLevel::Error, pattern, {formatArgument(arguments)...});
}

} // namespace

Exception uncaughtException() {
    try {
        // Rethrowing is how the type of an exception_ptr is found. The pointer is null when
        // std::terminate was called with no exception in flight.
        if (const std::exception_ptr thrown = std::current_exception())
            std::rethrow_exception(thrown);
        return {u"Termination"_s, u"The program was ended without an exception."_s};
    } catch (const Exception &exception) {
        return exception;
    } catch (const std::exception &exception) {
        return {u"StandardException"_s, QString::fromUtf8(exception.what())};
    } catch (...) {
        return {u"UnknownException"_s, u"Something other than an exception was thrown."_s};
    }
}

LFCrashReporter &LFCrashReporter::sharedInstance() {
    static LFCrashReporter instance;
    return instance;
}

Value::Object LFCrashReporter::customCrashInfo() {
    Value::Object info;
    for (const QString &key : {kAppOid, kLanternFieldReleaseVersion, kBuildSHA, kBuildEnvironment})
        info.insert(key, lf_coalesceString(Bundle::infoValue(key)));
    return info;
}

QString LFCrashReporter::crashReportPath() {
    return Home::documentsFolder() + u"/latestCrashReport.txt"_s;
}

void LFCrashReporter::install() {
    const std::terminate_handler former = std::set_terminate(uncaughtExceptionHandler);
    // When install() runs twice with no change between, the former handler is this class's own.
    // Storing it would lose the real one, and handleException() would only lead back here.
    if (former != uncaughtExceptionHandler)
        m_thirdPartyExceptionHandler = former;
}

void LFCrashReporter::handleException(const Exception &exception) const {
    // Taken first, while the stack is still as the throw left it.
    const QString stack = callStackSymbols();
    logCrash("CRASH: %@", exception);
    logCrash("Stack Trace: %@,", stack);

    Value::Object info = customCrashInfo();
    if (const MaybeText eventOid = port<TelemetryContext>().selectedEventOid())
        info.insert(u"LF Event Oid"_s, *eventOid);
    const QString time = KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::DayYearAndTime, Clock::now());
    const QString report =
        formatText("%@ UTC\n\n%@\n%@\n\n%@", time, maskSecrets(exception.reason), Value(info).description(), stack);
    if (const MaybeError error = writeFileAtomically(crashReportPath(), report.toUtf8()))
        logCrash("Error writing crash report to file: %@", error->localizedDescription());
    else
        logCrash("Log written to crash report file: %@", crashReportPath());

    // Called last because a terminate handler is not expected to return, so nothing placed after
    // it could be relied on to run.
    if (const std::terminate_handler handler = m_thirdPartyExceptionHandler)
        handler();
}

void LFCrashReporter::raiseTestException() {
    throw Exception(u"LanternFieldDevelopmentTesting"_s, u"Somebody opened the debug menu and hit the crash button."_s);
}

void LFCrashReporter::uncaughtExceptionHandler() {
    // Writing the report may fail in turn, which must not start another.
    static thread_local bool isHandling = false;
    // The flag is set before the work begins, so a second entry on this thread goes straight to
    // abort. Each thread has its own flag.
    if (!std::exchange(isHandling, true))
        sharedInstance().handleException(uncaughtException());
    std::abort();
}

} // namespace qh

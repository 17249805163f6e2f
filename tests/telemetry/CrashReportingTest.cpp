/*
 * Checks that errors, exceptions and crashes reach the telemetry sink, and that an environment
 * without a token drops them. The first test swaps in a recorder and reads reports from memory.
 * The second lets a child process die, so it reads back the files that process left on disk.
 */
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "support/platform/Printers.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "telemetry/KVQBugReporterManager.h"
#include "telemetry/LFCrashReporter.h"

#include <gmock/gmock.h>

#include <thread>

namespace qh {
namespace {

using testing::HasSubstr;

TEST(BugReporter, RecordsOnlyInEnvironmentsWithAToken) {
    const auto &telemetry = installPort<TelemetrySink, test::TelemetryRecorder>();
    KVQBugReporterManager &reporter = KVQBugReporterManager::sharedInstance();
    bool hasCompleted = false;
    // The completion runs even where nothing is recorded, so start-up code may wait for it.
    reporter.initAndStartSession({{kBuildEnvironment, "development"}}, [&] { hasCompleted = true; });
    reporter.logEventAsyncWithTag("dropped");
    EXPECT_TRUE(hasCompleted);

    reporter.initAndStartSession(
        {{kBuildEnvironment, "qa-hotfix"}, {kBuildSHA, ""}, {kLanternFieldReleaseVersion, "2.0"}});
    const Error error{"test", 1, "Disk full"};
    reporter.logErrorObject(error);
    // A tag replaces the error's message as the report's name: "Disk full" without one, "saving"
    // with one.
    reporter.logErrorObject(error, "saving");
    reporter.logExceptionAsync(lf_exceptionWithName(error, "database_open_failure"));

    ASSERT_EQ(telemetry.reports().size(), 3);
    EXPECT_EQ(telemetry.reportNames("errors"), (QStringList{"Disk full", "saving"}));
    EXPECT_EQ(telemetry.reportNames("exceptions"), QStringList("database_open_failure"));
    EXPECT_EQ(telemetry.reports()[0].build, u"qa-hotfix-2.0-"_s);
}

TEST(CrashReporter, AnUncaughtExceptionLeavesAReportAndReachesTheBugReporter) {
    installPort<TelemetryContext, test::FakeTelemetryContext>().eventOid = "e1";
    // EXPECT_DEATH runs this in a child process. Changes it makes in memory are lost to the test,
    // and files remain.
    const auto crash = [] {
        // The crash is told in the log also when the diagnostics have switched logging off.
        setLogLevel(LogLevel::Off);
        LFCrashReporter &reporter = LFCrashReporter::sharedInstance();
        reporter.install();
        KVQBugReporterManager::sharedInstance().initAndStartSession(LFCrashReporter::customCrashInfo(),
                                                                    [&] { reporter.install(); });
        reporter.install();
        // The exception is raised on a second thread, so the handler must cover more than the main
        // one.
        std::thread(LFCrashReporter::raiseTestException).join();
    };
    EXPECT_DEATH(crash(), "CRASH: LanternFieldDevelopmentTesting");

    const std::string report = readFile(LFCrashReporter::crashReportPath()).value().toStdString();
    EXPECT_THAT(report, HasSubstr(" UTC\n\nSomebody opened the debug menu"));
    EXPECT_THAT(report, testing::ContainsRegex("LF Event Oid.*e1"));
    EXPECT_THAT(readFile(TelemetrySink::folder() + "/reports.jsonl").value().toStdString(), HasSubstr("crashes"));
}

} // namespace
} // namespace qh

/*
 * Feeds the profiler hand-made start and end times and checks its two outputs, the JSON export and
 * the archive it writes by itself. Times go in as nanoseconds, and the tests speak of milliseconds
 * through a small helper. The environment set in the context decides whether anything is measured
 * at all.
 */
#include "foundation/Json.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Port.h"
#include "support/platform/Printers.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "telemetry/KVQProfiler.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qh {
namespace {

// Nanoseconds in a millisecond.
constexpr quint64 kMillisecond = 1'000'000;

void runSection(const QString &name, quint64 start, quint64 end, const QString &note = {}) {
    KVQProfiler_BeginProfileSection(name, start * kMillisecond, note);
    KVQProfiler_EndProfileSection(name, end * kMillisecond);
}

TEST(Profiler, ExportsCompletedRunsOnly) {
    installPort<TelemetryContext, test::FakeTelemetryContext>().environment = "qa";
    runSection("once", 1000, 1500, "cold");
    runSection("twice", 1000, 1300);
    runSection("twice", 2000, 2100);
    // This run ends before it starts. Times are unsigned, so counting it would wrap round to a
    // huge duration.
    runSection("twice", 3000, 2900);
    KVQProfiler_BeginProfileSection("twice", 4000 * kMillisecond);
    KVQProfiler_AbortProfileSection("twice");
    // The section was aborted, so this end has no run to close and must add nothing.
    KVQProfiler_EndProfileSection("twice", 5000 * kMillisecond);

    const QDir folder(Home::documentsFolder());
    // Given a folder, the export picks a file name itself. Zero means success.
    ASSERT_EQ(KVQProfiler_ExportJSONToFilePath(folder.path()), 0);
    const QString file = folder.filePath(folder.entryList({"*.json"}).value(0));
    const Value results = jsonObject(readFile(file).value());
    // A single run gets no average, low, high or count.
    EXPECT_EQ(results["once"], jsonObject(R"({"total elapsed":500,"extra":["cold"]})"));
    // The two valid runs took 300 and 100 ms: 400 in total, 200 on average.
    EXPECT_EQ(results["twice"], jsonObject(R"({"total elapsed":400,"average":200,"low":100,"high":300,"count":2})"));
    EXPECT_NE(KVQProfiler_ExportJSONToFilePath(file + "/below-a-file.json"), 0);
}

TEST(Profiler, ArchivesItsSectionsWheneverNoneRuns) {
    installPort<TelemetryContext, test::FakeTelemetryContext>().environment = "development";
    const QDir folder(Home::temporaryFolder() + "/.Profiling");
    // Reads the folder afresh on each call, and gives null unless there is exactly one archive.
    const auto archive = [&] {
        const QStringList files = folder.entryList({"*.profiling"});
        return files.size() == 1 ? jsonObject(readFile(folder.filePath(files.first())).value()) : Value();
    };
    KVQProfiler_BeginProfileSection("outer", 1000 * kMillisecond);
    runSection("inner", 1100, 1200, "warm");
    EXPECT_TRUE(archive().isNull()) << "a section still runs";
    KVQProfiler_EndProfileSection("outer", 2000 * kMillisecond);

    // The archive keeps nanoseconds, so 1100 to 1200 ms gives 100000000, while results() below
    // gives the same run as 100 ms.
    EXPECT_EQ(archive()["inner"], jsonObject(R"({"Elasped":100000000,"Low":100000000,"High":100000000,"Count":1,
                                                "Extras":["warm"]})"));
    EXPECT_EQ(archive()["outer"]["Elasped"], 1000 * kMillisecond);
    EXPECT_EQ(KVQProfiler::sharedInstance().results()["inner"],
              jsonObject(R"({"total elapsed":100,"extra":["warm"]})"));
}

TEST(Profiler, DoesNothingInProduction) {
    installPort<TelemetryContext, test::FakeTelemetryContext>();
    runSection("once", 1000, 1500);
    EXPECT_FALSE(KVQProfiler::sharedInstance().results().contains("once"));
    // The export reports success here although it writes no file.
    EXPECT_EQ(KVQProfiler_ExportJSONToFilePath(Home::documentsFolder()), 0);
    EXPECT_TRUE(QDir(Home::documentsFolder()).isEmpty());
}

} // namespace
} // namespace qh

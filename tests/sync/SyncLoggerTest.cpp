/*
 * Writes sync runs with chosen start times through LFEventSyncLogger and reads the event's logs
 * back, to check the file names, the text, the limit of five and the order, oldest first.
 */
#include "sync/scheduler/LFEventSyncLogger.h"

#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(SyncLogger, WritesARunWithoutItsSecrets) {
    FakeClock clock;
    clock.setDeviceZone("Europe/Berlin");
    const QDateTime start = instant("2001-01-01T13:00:05Z");
    const Value::Object responses{
        {"start", start}, {"end", "no date"}, {"duration", 12.5}, {"error", "failed"}, {"u?access_token=T", 7}};
    ASSERT_TRUE(LFEventSyncLogger::writeSyncResponsesToFile("event", responses, start));

    const auto logs = LFEventSyncLogger::contentsOfSyncFilesForEvent("event");
    ASSERT_EQ(logs.size(), 1);
    // The name is the start in whole seconds since the beginning of 2001 in UTC: 13 * 3600 + 5 =
    // 46805. The "error" entry adds the suffix.
    EXPECT_EQ(logs[0].filename, "46805-ERROR.log");
    // The start is written in the device's zone, here one hour ahead of UTC, and the value after
    // access_token= is masked.
    EXPECT_EQ(logs[0].contents, "{\nstart : 2001-01-01 2:00:5.000 PM +0100, \nduration: 12.5, \nerror: \nfailed\n)"
                                "end: \n no date, \n u?access_token=*** \n 7, \n }");
}

TEST(SyncLogger, KeepsTheFiveNewestOfAnEventThatHasAFolder) {
    const QDateTime start = instant("2001-01-01T00:00:10Z");
    for (int run = 0; run < 7; ++run)
        LFEventSyncLogger::writeSyncResponsesToFile("event", {}, start.addSecs(run));
    const auto logs = LFEventSyncLogger::contentsOfSyncFilesForEvent("event");
    ASSERT_EQ(logs.size(), 5);
    // The runs start at seconds 10 to 16, so keeping five drops 10 and 11.
    EXPECT_EQ(logs[0].filename, "12.log");

    EXPECT_FALSE(LFEventSyncLogger::writeSyncResponsesToFile("..", {}, start));
    EXPECT_TRUE(LFEventSyncLogger::contentsOfSyncFilesForEvent({}).isEmpty());
}

TEST(SyncLogger, KeepsTheNewestOnceTheSecondsGainADigit) {
    // 999,999,999 seconds after 2001 fall in September 2032; the next second has ten digits.
    const QDateTime lastOfNine = instant("2001-01-01T00:00:00Z").addSecs(999'999'999);
    // Six runs, one more than is kept. As text, 1000000000 sorts before 999999997 and the newest
    // would be dropped, so the names have to be ordered as numbers.
    for (int run = -3; run < 3; ++run)
        LFEventSyncLogger::writeSyncResponsesToFile("event", run == 2 ? Value::Object{{"error", "x"}} : Value::Object{},
                                                    lastOfNine.addSecs(run));
    QStringList names;
    for (const SyncLogFile &log : LFEventSyncLogger::contentsOfSyncFilesForEvent("event"))
        names.append(log.filename);
    EXPECT_EQ(names, QStringList({"999999997.log", "999999998.log", "999999999.log", "1000000000.log",
                                  "1000000001-ERROR.log"}));
}

} // namespace qh::test

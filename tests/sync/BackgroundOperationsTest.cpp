/*
 * Runs sync operations without a background manager and checks when they finish and what they
 * leave behind. The first test gives them no event or user, the later ones a sample event or a
 * small port implementation that records its calls. The port is installed before the operation is
 * made, and the test then reads the recorded steps or the operation's state.
 */
#include "model/places/KVQMap.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/sync/SampleEvent.h"
#include "sync/contacts/KVQContactSyncOperation.h"
#include "sync/notifications/KVQNotificationSyncOperation.h"
#include "sync/operations/AccountOperations.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "sync/operations/KVQReminderSyncOperation.h"
#include "sync/operations/LFVersionSupportCheckOperation.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "sync/user_data/KVQUpSyncOperation.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

TEST(BackgroundOperations, FinishWithoutEventUserOrManager) {
    struct MissingManager : ReminderScheduler {
        // Counts the call and drops the callback, so the operation that asked has to finish
        // without being called back.
        void syncLocalNotificationsWithReminders(std::function<void(qsizetype)>) override { ++calls; }
        int calls = 0;
    };
    const auto &reminders = installPort<ReminderScheduler, MissingManager>();
    for (const auto operations : {KVQUpSyncOperation::operations, KVQSyncDownUserAggregateOperation::operations,
                                  KVQContactSyncOperation::operations, KVQNotificationSyncOperation::operations,
                                  KVQTokenCheckOperation::operations, KVQUserInfoSyncOperation::operations,
                                  LFAppUserInfoSyncOperation::operations, LFVersionSupportCheckOperation::operations,
                                  KVQMapDownloadOperation::operations})
        runOperations(operations());
    // Of the nine kinds of operations run above, one reaches the scheduler, and it does so once.
    EXPECT_EQ(reminders.calls, 1);
}

TEST(BackgroundOperations, UserInfoSyncRefreshesTheProfile) {
    const SampleEvent sample;
    // The name changes on the services alone, so the user can get it here through the sync only.
    sample.services.changeAccount(sample::kAttendee, {{"first_name", "Maja"}});
    runOperations(KVQUserInfoSyncOperation::operations());
    EXPECT_EQ(sample.user()->firstName(), u"Maja"_s);
}

TEST(BackgroundOperations, VersionCheckWarnsOnceAndLocksOnlyAfterItsAlert) {
    struct Checker : VersionSupport {
        void loadVersionSupportInfo(std::function<void(const VersionVerdict &)> done) override { done(verdict); }
        // `steps` is both the record and the memory: once "noted" is in it, the notice counts as
        // shown for the verdicts that follow.
        bool checkIfNoticeAlertWasShown() override { return steps.contains("noted"); }
        void setNoticeAlertWasShown() override { steps.append("noted"); }
        void lockdownApplication() override { steps.append("locked"); }
        VersionVerdict verdict;
        QStringList steps;
    };
    auto &checker = installPort<VersionSupport, Checker>();
    const auto alert = [&](const Job &dismissed) {
        checker.steps.append("alert");
        dismissed();
    };
    using enum VersionVerdict::Level;
    // The supported verdict leaves no step although it brings an alert. The first notice gives
    // "alert" and "noted", the second nothing. Unsupported without an alert does not lock; with
    // one it gives "alert", then "locked".
    for (const VersionVerdict &verdict : QList<VersionVerdict>{
             {Supported, alert}, {Notice, alert}, {Notice, alert}, {Unsupported, {}}, {Unsupported, alert}}) {
        checker.verdict = verdict;
        runOperations(LFVersionSupportCheckOperation::operations());
    }
    EXPECT_EQ(checker.steps, QStringList({"alert", "noted", "alert", "locked"}));
}

TEST(BackgroundOperations, MapDownloadLastsUntilItsOwnMapEnds) {
    struct Downloader : MapTileDownloader {
        // Answers true and does nothing more, so that the notices posted below decide when the
        // operation ends.
        bool downloadTilesForMap(const KVQMap::Ptr &, const QString &) override { return true; }
    };
    installPort<MapTileDownloader, Downloader>();
    const auto operation = std::make_shared<KVQMapDownloadOperation>();
    operation->setUserInfo({{kTilePackageUrlKey, "https://maps.example/hall.zip"},
                            {kMapToDownloadKey, KVQMap::newObjectWithDictionary({{"oid", "hall"}})}});
    operation->run();
    const auto endsOn = [&](const char *map, FileDownloadState state) {
        notifications().post(kKVQFileDownloadStateChanged,
                             {{kKVQFileDownloadIdentifierKey, map}, {kKVQFileDownloadProgressFlag, int(state)}});
        // Read straight after the post, without waiting, so the operation has to handle the notice
        // before post() returns.
        return operation->isFinished();
    };
    // A start does not end the operation, nor does the end of another map; a failure of its own
    // map does, just as a finished download would have to end it.
    EXPECT_FALSE(endsOn("hall", FileDownloadState::Started));
    EXPECT_FALSE(endsOn("garden", FileDownloadState::Finished));
    EXPECT_TRUE(endsOn("hall", FileDownloadState::Failed));
}

} // namespace
} // namespace qh::test

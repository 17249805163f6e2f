#include "foundation/Json.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/event/Setting.h"
#include "model/people/KVQAttendeeListResult.h"
#include "platform/OperationQueue.h"
#include "platform/http/UrlError.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"
#include "sync/http/ResponseSerializer.h"
#include "sync/scheduler/KVQSyncHelper.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// The sample event's directory: 300 made-up people and the five accounts that attend it.
constexpr int kDirectorySize = 305;

class AttendeeDirectory : public testing::Test, public SampleEvent {
protected:
    explicit AttendeeDirectory(const Options &options = {}) : SampleEvent(options) {}

    void download() { runOperations(KVQAttendeeListDownloadOperation::operations()); }

    /// The directory requests since the last call, each as its query.
    QList<Value> directoryRequests() {
        QList<Value> queries;
        for (const LocalServices::Request &request : services.requests("attendee_directory"))
            queries.append(request.query);
        services.clearRequests();
        return queries;
    }

    int attendeeCount(const QString &where = u"1"_s) const {
        return test::column(attendees, "SELECT count(*) FROM attendees WHERE " + where).value(0).toInt();
    }
    static MaybeText setting(const QString &name) { return KVQSettingsHelper::settingValueForName(name); }
    MaybeText stamp() const {
        return KVQSyncHelper::getLastSuccessfulSyncTimestampForSync(kSyncAttendeeTimestamp, oid);
    }

    /// The notices of the download: empty texts for those without an error, else the status or error code.
    static QStringList outcomes(const NoticeRecorder &recorder) {
        QStringList outcomes;
        for (const Notice &notice : recorder.notices()) {
            const Error *error = notice.userInfo.value(kAttendeeNotificationsErrorKey).unbox<Error>();
            outcomes.append(!error ? QString()
                            : error->userInfo.contains(kHttpStatusCodeErrorKey)
                                ? error->userInfo[kHttpStatusCodeErrorKey].toText()
                                : error->domain);
        }
        return outcomes;
    }
};

TEST_F(AttendeeDirectory, FirstRunFetchesThePagesInOrderAndAKilledRunResumesWithoutRepeats) {
    const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
    // The third request is the second of the listed pages; the run ends while it is under way.
    services.stall({.path = "attendee_directory", .nth = 3});
    const auto run = KVQAttendeeListDownloadOperation::operations().front();
    OperationQueue queue;
    queue.addOperation(run);
    ASSERT_TRUE(waitUntil([&] { return services.requests("attendee_directory").size() == 3; }));
    run->cancel();
    services.release();
    ASSERT_TRUE(waitUntil([&] { return run->isFinished(); }));

    const QList<Value> first = directoryRequests();
    EXPECT_EQ(first[0], Value(Value::Object{}));
    EXPECT_EQ(first[1]["since"], "100");
    EXPECT_EQ(first[2]["since"], "200");
    EXPECT_EQ(attendeeCount(), 200);
    const std::optional<QStringList> remaining = KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls();
    ASSERT_TRUE(remaining);
    EXPECT_EQ(remaining->size(), 2);
    EXPECT_FALSE(setting(kNextAttendeeSyncUrlSetting));
    EXPECT_FALSE(stamp());
    EXPECT_EQ(notices.count(), 0);

    // After a restart the run resumes with the page that was cut short, and asks for nothing it has.
    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
    download();
    const QList<Value> second = directoryRequests();
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0]["since"], "200");
    EXPECT_EQ(second[1]["since"], "300");
    EXPECT_EQ(attendeeCount(), kDirectorySize);
    EXPECT_FALSE(KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls());
    EXPECT_TRUE(stamp());
    EXPECT_EQ(outcomes(notices), QStringList{""});

    // A resumed run leaves the next URL as it was, so the next run asks for everything again and writes nothing.
    download();
    EXPECT_EQ(directoryRequests().value(0), Value(Value::Object{}));
    EXPECT_TRUE(setting(kNextAttendeeSyncUrlSetting));
    EXPECT_EQ(notices.count(), 1);
}

// The pages still to fetch are kept as one text of URLs between commas, which the service may also put in a URL.
TEST_F(AttendeeDirectory, APageWhoseURLHoldsACommaIsResumedWhole) {
    const QString page = "/attendee_directory/" + oid + "/sync?full=1&fields=profile,contact&since=";
    const QStringList pages{page + "0&until=150", page + "150&until=400"};
    services.answer(
        {.path = "attendee_directory"},
        jsonString(Value::Object{{"attendees", Value::Array{}}, {"remaining", Value::Array{pages[0], pages[1]}}})
            .value_or("")
            .toUtf8());
    services.fail({.path = "attendee_directory", .nth = 3});
    download();
    EXPECT_EQ(attendeeCount(), 150);
    // Split at its commas, the stored text gives the page whole, as the same URL.
    EXPECT_EQ(setting(kRemainingAttendeeSyncUrlsSetting), QString(pages[1]).replace(",", "%2C"));

    services.clearRequests();
    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
    download();
    const QList<Value> resumed = directoryRequests();
    ASSERT_EQ(resumed.size(), 1);
    EXPECT_EQ(resumed[0]["fields"], "profile,contact");
    EXPECT_EQ(resumed[0]["since"], "150");
    EXPECT_EQ(attendeeCount(), kDirectorySize);
    EXPECT_FALSE(KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls());
    EXPECT_TRUE(stamp());
}

TEST_F(AttendeeDirectory, DeltasBringChangesRemovalsAndHidingAndIgnoreOlderGenerations) {
    const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
    download();
    EXPECT_EQ(attendeeCount(), kDirectorySize);
    directoryRequests();

    // What an exchanged contact shared wins over the directory's entry.
    insert("contacts", {{"oid", "contact-a9"}, {"status", "accepted"}, {"job_title", "Keeper of Maps"}});
    services.putAttendees({Value::Object{{"ident", "a5"}, {"job_title", "Chief Listener"}},
                           Value::Object{{"ident", "a7"}, {"visible", false}},
                           Value::Object{{"ident", "a9"}, {"job_title", "Cartographer"}}});
    services.removeAttendee("a6");
    const QString newcomer = services.addAttendees(1).value(0);
    download();
    const QList<Value> delta = directoryRequests();
    ASSERT_EQ(delta.size(), 1);
    EXPECT_FALSE(delta[0]["since"].asText().value_or("").isEmpty());
    EXPECT_EQ(test::column(attendees, "SELECT job_title FROM attendees WHERE ident = 'a5'"),
              QStringList{"Chief Listener"});
    EXPECT_EQ(test::column(attendees, "SELECT job_title FROM attendees WHERE ident = 'a9'"),
              QStringList{"Keeper of Maps"});
    EXPECT_EQ(attendeeCount("ident = 'a6'"), 0);
    EXPECT_EQ(attendeeCount("ident = 'a7' AND visible_on_attendee_list = 0"), 1);
    EXPECT_EQ(attendeeCount("ident = '" + newcomer + "'"), 1);
    EXPECT_EQ(attendeeCount(), kDirectorySize);

    // A copy of the same or an older generation changes nothing, not even a removal; with no change, no notice.
    const QString generation = test::column(attendees, "SELECT generation FROM attendees WHERE ident = 'a5'").value(0);
    services.answer({.path = "attendee_directory"}, QStringLiteral(R"({"attendees": [
                        {"ident": "a5", "oid": "attendee-a5", "generation": %1, "profile": {"job_title": "Listener"}},
                        {"ident": "a8", "oid": "attendee-a8", "generation": 1, "removed": true}]})")
                                                        .arg(generation)
                                                        .toUtf8());
    download();
    EXPECT_EQ(test::column(attendees, "SELECT job_title FROM attendees WHERE ident = 'a5'"),
              QStringList{"Chief Listener"});
    EXPECT_EQ(attendeeCount("ident = 'a8'"), 1);
    EXPECT_EQ(outcomes(notices), (QStringList{"", ""}));
}

// A generation that no directory reaches is not kept, or no later change of that attendee would replace the row.
TEST_F(AttendeeDirectory, AnEntryWithAGenerationNoDirectoryReachesHoldsBackNoLaterChange) {
    download();
    for (const char *huge : {"1e300", "9223372036854775807"}) {
        SCOPED_TRACE(huge);
        services.answer({.path = "attendee_directory"},
                        QStringLiteral(R"({"attendees": [{"ident": "a5", "oid": "attendee-a5", "generation": %1,
                                           "profile": {"job_title": "Listener"}}]})")
                            .arg(QLatin1StringView(huge))
                            .toUtf8());
        download();
        services.clearFaults();
        EXPECT_EQ(attendeeCount("ident = 'a5' AND job_title = 'Listener'"), 0);
        services.putAttendees({Value::Object{{"ident", "a5"}, {"job_title", u"Later %1"_s.arg(huge)}}});
        download();
        EXPECT_EQ(test::column(attendees, "SELECT job_title FROM attendees WHERE ident = 'a5'"),
                  QStringList{u"Later %1"_s.arg(huge)});
    }
}

// The rows are written in transactions of ten, so a write that fails keeps the slices before it and loses the rest
// of its page; the page is fetched again, and only then does the run count as done.
TEST_F(AttendeeDirectory, AFailedSliceFailsTheRunAndItsPageComesAgain) {
    download();
    const struct {
        int pageSize;
        int failingRow;
        int written;
        int pagesLeft;
    } cases[] = {{100, 3, 0, 0}, {100, 13, 10, 0}, {100, 23, 20, 0}, {10, 25, 20, 1}};
    for (const auto &[pageSize, failingRow, written, pagesLeft] : cases) {
        SCOPED_TRACE(testing::Message() << "page size " << pageSize << ", row " << failingRow);
        services.changeAttendeeDirectory({{"page_size", pageSize}});
        const QStringList idents = services.addAttendees(25);
        const QString identList = "ident IN ('" + idents.join("', '") + "')";
        // The database itself fails at that row, with an error that is no refusal of the row.
        execute(attendees, "CREATE TRIGGER full_disk BEFORE INSERT ON attendees WHEN NEW.ident = '" +
                               idents[failingRow - 1] + "' BEGIN SELECT abs(-9223372036854775807 - 1); END");
        const MaybeText nextUrl = setting(kNextAttendeeSyncUrlSetting), stampBefore = stamp();
        const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
        download();
        EXPECT_EQ(attendeeCount(identList), written);
        EXPECT_EQ(outcomes(notices), QStringList{kDatabaseErrorDomain});
        EXPECT_EQ(stamp(), stampBefore);
        EXPECT_EQ(setting(kNextAttendeeSyncUrlSetting), nextUrl);
        EXPECT_EQ(KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls().value_or(QStringList()).size(),
                  pagesLeft);

        execute(attendees, "DROP TRIGGER full_disk");
        directoryRequests();
        download();
        EXPECT_EQ(directoryRequests().size(), pagesLeft ? pagesLeft : 25 / pageSize + (25 % pageSize > 0));
        EXPECT_EQ(attendeeCount(identList), 25);
        // A run that resumes stored pages leaves the next URL as it was.
        EXPECT_EQ(setting(kNextAttendeeSyncUrlSetting) == nextUrl, pagesLeft > 0);
        EXPECT_FALSE(KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls());
    }
}

// A row that the database refuses alone would fail every run, which would fetch the same page again for ever.
TEST_F(AttendeeDirectory, AnAttendeeThatTheDatabaseRefusesIsLeftOutAndTheRestIsStored) {
    download();
    services.changeAttendeeDirectory({{"page_size", 10}});
    const QStringList idents = services.addAttendees(25);
    const QString identList = "ident IN ('" + idents.join("', '") + "')";
    execute(attendees, "CREATE TRIGGER refuse BEFORE INSERT ON attendees WHEN NEW.ident = '" + idents[12] +
                           "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const MaybeText stampBefore = stamp();
    const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
    const LogRecorder log;
    directoryRequests();
    download();
    EXPECT_EQ(attendeeCount(identList), 24);
    EXPECT_EQ(attendeeCount("ident = '" + idents[12] + "'"), 0);
    EXPECT_EQ(outcomes(notices), QStringList{QString()});
    EXPECT_NE(stamp(), stampBefore);
    EXPECT_FALSE(KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls());
    EXPECT_TRUE(log.contains(u"Attendee "_s + idents[12] + u" could not be stored and is left out"_s))
        << log.text().toStdString();

    directoryRequests();
    download();
    EXPECT_EQ(directoryRequests().size(), 1) << "the run asks only for what changed since";
    EXPECT_EQ(outcomes(notices), QStringList{QString()}) << "and fails no more";
}

// A refused page goes on with the rest of the run, which fails without moving its marks: the next run asks from where
// this one started, so that the refused page's rows arrive, and a page gone from the service holds nothing back.
TEST_F(AttendeeDirectory, ARefusedPageIsAskedAgainByALaterRun) {
    const struct {
        const char *name;
        int failedRun; ///< 0 for a delta after a whole download; 1 for a first download; 2 for a resumed one.
        int nth;       ///< The request of that run that is refused.
        int status;
        int written;
    } cases[] = {
        {"the first page listed", 1, 2, 404, kDirectorySize - 100},
        {"the last page listed", 1, 4, 410, kDirectorySize - 5},
        {"a page of a resumed run", 2, 1, 404, kDirectorySize - 100},
        {"the second page of a delta", 0, 2, 404, 120},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        execute(attendees, "DELETE FROM attendees");
        for (const QString &name : {kNextAttendeeSyncUrlSetting, kRemainingAttendeeSyncUrlsSetting})
            KVQSettingsHelper::removeSettingForKey(name);
        services.changeAttendeeDirectory({{"page_size", 100}});
        QString rows = u"1"_s;
        int all = kDirectorySize;
        if (test.failedRun == 0) {
            download();
            services.changeAttendeeDirectory({{"page_size", 60}});
            const QStringList idents = services.addAttendees(180);
            rows = "ident IN ('" + idents.join("', '") + "')";
            all = 180;
        }
        if (test.failedRun == 2) {
            // The first run breaks off at its second page, which is stored for the next run, and so on.
            services.fail({.path = "attendee_directory", .nth = 3});
            download();
            ASSERT_EQ(KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls().value_or(QStringList()).size(), 2);
        }
        const MaybeText stampBefore = stamp(), nextBefore = setting(kNextAttendeeSyncUrlSetting);
        services.fail({.path = "attendee_directory", .nth = test.nth}, test.status);
        directoryRequests();
        const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
        download();
        EXPECT_EQ(attendeeCount(rows), test.written) << "the rest of the pages are stored";
        EXPECT_EQ(outcomes(notices), QStringList{QString::number(test.status)});
        EXPECT_EQ(stamp(), stampBefore) << "the run is no success";
        EXPECT_EQ(setting(kNextAttendeeSyncUrlSetting), nextBefore) << "the next address stays";
        EXPECT_FALSE(KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls());

        KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
        directoryRequests();
        download();
        const QList<Value> next = directoryRequests();
        ASSERT_GE(next.size(), 1);
        EXPECT_FALSE(next[0].contains(u"until"_s)) << "the run starts where the failed one started";
        EXPECT_EQ(attendeeCount(rows), all) << "the refused page's attendees arrive";
        EXPECT_NE(stamp(), stampBefore);
        EXPECT_NE(setting(kNextAttendeeSyncUrlSetting), nextBefore);
    }
}

// An answer of another shape than a page reads as no rows; taken as one, its attendees would never come.
TEST_F(AttendeeDirectory, AnAnswerOfAnotherShapeFailsItsPageAndComesAgain) {
    const QByteArray entry = R"({"ident": "odd", "oid": "attendee-odd", "generation": 1})";
    const struct {
        const char *name;
        int nth;
        QByteArray body;
        int written;
    } cases[] = {
        {"an object where the rows are read", 2, R"({"attendees": {"odd": )" + entry + "}}", 60},
        {"a list inside the list", 2, R"({"attendees": [[)" + entry + "]]}", 60},
        {"the rows one level down", 2, R"({"data": {"attendees": [)" + entry + "]}}", 60},
        {"rows none of which could be stored", 2,
         R"({"attendees": [{"ident": "", "oid": "attendee-odd", "generation": 1},
                           {"ident": "odd", "oid": "attendee-odd", "generation": 1e300}]})",
         60},
        {"the further pages as an object", 1,
         R"({"attendees": [], "remaining": {"page": "/attendee_directory/)" + oid.toUtf8() +
             R"(/sync?since=0&until=400"}, "next_sync": "/attendee_directory/)" + oid.toUtf8() + R"(/sync?since=400"})",
         0},
        {"a further page that names no address", 1,
         R"({"attendees": [], "remaining": [""], "next_sync": "/attendee_directory/)" + oid.toUtf8() +
             R"(/sync?since=400"})",
         0},
    };
    download();
    services.changeAttendeeDirectory({{"page_size", 60}});
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QStringList idents = services.addAttendees(180);
        const QString rows = "ident IN ('" + idents.join("', '") + "')";
        const MaybeText stampBefore = stamp(), nextBefore = setting(kNextAttendeeSyncUrlSetting);
        services.answer({.path = "attendee_directory", .nth = test.nth}, test.body);
        const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
        download();
        EXPECT_EQ(attendeeCount(rows), test.written);
        EXPECT_EQ(outcomes(notices), QStringList{kUrlErrorDomain});
        EXPECT_EQ(stamp(), stampBefore);
        EXPECT_EQ(setting(kNextAttendeeSyncUrlSetting), nextBefore);

        download();
        EXPECT_EQ(attendeeCount(rows), 180) << "the next run brings them";
        EXPECT_EQ(attendeeCount("ident = 'odd'"), 0);
        EXPECT_NE(stamp(), stampBefore);
    }
}

TEST_F(AttendeeDirectory, NotReadyChangesNothingAndTheNextRunAsksAgain) {
    download();
    services.addAttendees(3);
    directoryRequests();
    const MaybeText firstStamp = stamp(), nextUrl = setting(kNextAttendeeSyncUrlSetting);
    services.changeAttendeeDirectory({{"preparing", 1}});
    const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
    download();
    EXPECT_EQ(attendeeCount(), kDirectorySize);
    EXPECT_EQ(stamp(), firstStamp);
    EXPECT_EQ(setting(kNextAttendeeSyncUrlSetting), nextUrl);
    EXPECT_EQ(notices.count(), 0);

    download();
    const QList<Value> requests = directoryRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0], requests[1]);
    EXPECT_EQ(attendeeCount(), kDirectorySize + 3);
}

TEST_F(AttendeeDirectory, TheSecretIsEncodedAndJoinedToAnyQuery) {
    event->eventSecret = u"p&q=r #s"_s;
    download();
    download();
    const QList<Value> requests = directoryRequests();
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0], Value(Value::Object{{"secret", "p&q=r #s"}}));
    EXPECT_FALSE(requests[1].asObject()->contains("secret"));
    EXPECT_EQ(requests[4], Value(Value::Object{{"since", QString::number(kDirectorySize)}, {"secret", "p&q=r #s"}}));
}

// Server-given URLs receive the user's token, so only those of the service itself are followed.
TEST_F(AttendeeDirectory, URLsOutsideTheServiceFailTheRunAndReceiveNothing) {
    const QString origin = services.origin();
    for (const QString &url :
         {u"http://evil.example/attendee_directory/northlight/sync"_s, u"//evil.example/pages/2"_s,
          QString(origin).replace("http:", "https:"), QString(origin).replace("127.0.0.1", "127.0.0.2") + "/pages/2"}) {
        SCOPED_TRACE(url.toStdString());
        for (const char *key : {"remaining", "next_sync"}) {
            const Value page =
                Value::Object{{"attendees", Value::Array{}},
                              {key, std::string(key) == "remaining" ? Value(Value::Array{url}) : Value(url)}};
            services.answer({.path = "attendee_directory"}, jsonString(page).value_or("").toUtf8());
            const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
            download();
            EXPECT_EQ(outcomes(notices), QStringList{kUrlErrorDomain});
            EXPECT_FALSE(setting(kNextAttendeeSyncUrlSetting));
            EXPECT_FALSE(KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls());
            EXPECT_EQ(directoryRequests().size(), 1);
        }
    }
}

TEST_F(AttendeeDirectory, TheDisplayModeAndResumeStateKeepOneRowEach) {
    services.changeAttendeeDirectory({{"search_view", "search_only"}, {"page_size", 50}});
    download();
    EXPECT_TRUE(LFAttendeeListDisplayMode::isSearchOnly());
    services.changeAttendeeDirectory({{"search_view", "full"}});
    services.addAttendees(1);
    download();
    download();
    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
    EXPECT_TRUE(LFAttendeeListDisplayMode::isFullList());
    for (const QString &key : {kNextAttendeeSyncUrlSetting, kAttendeeListDisplayModeSetting}) {
        EXPECT_EQ(test::column(database, "SELECT count(*) FROM " + settingTableNameForType(SettingsType::Event) +
                                             " WHERE attribute_name = '" + key + "'"),
                  QStringList{"1"})
            << key.toStdString();
    }
}

enum class MeanwhileTheApp { GoesOn, StopsAndStarts, OpensTheEventAgain };

std::string meanwhileName(const testing::TestParamInfo<MeanwhileTheApp> &info) {
    static const char *const names[] = {"GoesOn", "StopsAndStarts", "OpensTheEventAgain"};
    return names[int(info.param)];
}

// A visitor's first download is refused, since it starts before the sign-in, which asks for another at once.
class DirectoryAfterSignIn : public AttendeeDirectory, public testing::WithParamInterface<MeanwhileTheApp> {
protected:
    DirectoryAfterSignIn() : AttendeeDirectory({.ident = std::nullopt}) { registerProcess(); }

    /// As the open event's context does.
    void registerProcess() const {
        eventManager->addTimedBackgroundProcessClass(KVQAttendeeListDownloadOperation::operations,
                                                     u"attendee_list_sync"_s, 60s);
    }
};

TEST_P(DirectoryAfterSignIn, TheRefusedRunIsFollowedByOneThatBringsTheDirectory) {
    services.stall({.path = "attendee_directory"});
    eventManager->startProcessing();
    ASSERT_TRUE(waitUntil([&] { return services.requests("attendee_directory").size() == 1; }));
    signIn();
    if (GetParam() == MeanwhileTheApp::StopsAndStarts) {
        eventManager->stopProcessing();
        eventManager->startProcessing();
    } else if (GetParam() == MeanwhileTheApp::OpensTheEventAgain) {
        eventManager->removeBackgroundProcessWithIdentifier(u"attendee_list_sync"_s);
        registerProcess();
        eventManager->startProcessing();
    }
    eventManager->runBackgroundProcessWithIdentifier(u"attendee_list_sync"_s);

    const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
    services.release();
    EXPECT_TRUE(waitUntil([&] { return notices.count() == 2; }));
    EXPECT_EQ(outcomes(notices), (QStringList{u"401"_s, QString()}));
    EXPECT_EQ(attendeeCount(), kDirectorySize);
    bool stopped = false;
    eventManager->stopProcessing([&] { stopped = true; });
    EXPECT_TRUE(waitUntil([&] { return stopped; }));
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, DirectoryAfterSignIn,
                         testing::Values(MeanwhileTheApp::GoesOn, MeanwhileTheApp::StopsAndStarts,
                                         MeanwhileTheApp::OpensTheEventAgain),
                         meanwhileName);

struct Refusal {
    MaybeText ident;
    QString status;
};

class RefusedDirectory : public AttendeeDirectory, public testing::WithParamInterface<Refusal> {
protected:
    RefusedDirectory() : AttendeeDirectory({.ident = GetParam().ident}) {}
};

// The list screen tells those who may not see the directory from other failures by the status.
TEST_P(RefusedDirectory, ReachesTheListWithItsStatusAndKeepsWhatWasStored) {
    const NoticeRecorder notices{kAttendeeNotificationsAttendeesDidSync};
    const LogRecorder log;
    download();
    // Refused by design, as every 60 seconds to a visitor: no failure to log.
    EXPECT_FALSE(log.contains("download failed")) << log.text().toStdString();
    EXPECT_TRUE(log.contains("The attendee directory is not open to"));
    EXPECT_EQ(outcomes(notices), QStringList{GetParam().status});
    EXPECT_EQ(attendeeCount(), 0);
    EXPECT_FALSE(stamp());
    EXPECT_EQ(directoryRequests().value(0)["secret"], Value());
}

INSTANTIATE_TEST_SUITE_P(Accounts, RefusedDirectory,
                         testing::Values(Refusal{std::nullopt, "401"}, Refusal{sample::kNewcomer, "403"},
                                         Refusal{sample::kBlockedUser, "403"}));

} // namespace
} // namespace qh::test

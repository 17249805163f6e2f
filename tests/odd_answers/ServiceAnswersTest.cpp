#include "events/directory/KVQEventDirectoryBaseModel.h"
#include "events/directory/KVQEventDirectorySyncOperation.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/schedule/ScheduleItem.h"
#include "model/users/EventUser.h"
#include "model/users/User.h"
#include "odd_answers/OddAnswers.h"
#include "platform/Device.h"
#include "platform/Port.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"
#include "sync/contacts/KVQContactSharingHelper.h"
#include "sync/contacts/KVQContactSyncOperation.h"
#include "sync/down_sync/KVQDownSyncOperation.h"
#include "sync/http/NetworkActivityIndicator.h"
#include "sync/live_attributes/KVQLiveAttributesFetcher.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "sync/notifications/KVQNotificationSyncOperation.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "sync/user_data/KVQUpSyncOperation.h"

namespace qh::test {
namespace {

const QString kEventPath = u"/e/"_s + sample::kEvent + u'/';
const QString kSince = u"2000-01-01T00:00:00Z.js"_s;
const QString kUploads = u"/client/v3/user/events/northlight/"_s;
/// The pk of the row that each round leaves to upload, so that what the answer makes of it is told from what was kept.
constexpr int kPendingPk = 1000;

struct ContactSource : ContactHelperSource {
    std::shared_ptr<KVQContactSharingHelper> contactHelper() override { return helper.lock(); }
    std::weak_ptr<KVQContactSharingHelper> helper;
};

/// The sample event with Maya signed in, read by the app's own readers while the services answer oddly.
class ServiceAnswers : public testing::TestWithParam<Part>, public SampleEvent, public EventDirectoryModelDelegate {
public:
    ServiceAnswers() : SampleEvent({.sessions = 12}) {}

    /// The services' answer to a request of Maya's.
    Value replyTo(const QString &target) const {
        const LocalServices::Reply reply =
            services.send(u"GET"_s, target, {}, {{"authorization", "Bearer " + *user()->accessToken()}});
        EXPECT_EQ(reply.status, 200) << target.toStdString();
        return reply.json;
    }
    QStringList rows(const KVQDatabaseQueue &queue, const QString &sql) const { return test::column(queue, sql); }
    QString nameOf(const QString &session) const {
        return column(u"SELECT name FROM activities WHERE oid = '%1'"_s.arg(session)).value(0);
    }

    /// Runs the operations and waits for their end, as the app's scheduler does.
    static void run(const BackgroundOperations &operations) {
        const Operations all(operations.begin(), operations.end());
        const auto isDone = std::make_shared<bool>(false);
        whenAllFinished(all, [isDone] { *isDone = true; });
        OperationQueue().addOperations(all);
        EXPECT_TRUE(waitUntil([&] { return *isDone; }, kReaderLimit)) << "an operation never finished";
    }
    /// Waits for a completion that sets the flag.
    static void waitFor(const bool &done) {
        EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the reader never ended";
    }

    FakeClock clock;
    std::shared_ptr<KVQContactSharingHelper> contactHelper = std::make_shared<KVQContactSharingHelper>();
    std::unique_ptr<KVQEventDirectoryBaseModel> directory;
    KVQLiveAttributesFetcher::Items liveAttributes;
    std::optional<InviteResult> invitation;
    /// Whether the attendee directory's odd answer named its second page otherwise, and so could leave it out.
    bool secondPageLeftOut = false;
    Lifetime lifetime;
};

using Route = Reader<ServiceAnswers>;

/// The events that the user attends, as stored: with a user signed in to the event, or else with the app's settings.
MaybeText associations() {
    if (const EventUser::Ptr user = EventUser::eventUserForEventOid(sample::kEvent); user && user->associatedEvents)
        return user->associatedEvents;
    return KVQSettingsHelper::settingValueForName(kAssociatedEventsSetting, SettingsType::App);
}

void downSync(ServiceAnswers &) {
    ServiceAnswers::run(KVQDownSyncOperation::operations());
}

/// A change of another session, so that the summary names the sessions' table and the sync asks for it.
void touchSessions(ServiceAnswers &test, int round) {
    test.services.putRow(u"activities"_s, {{"oid", "talk-2"}, {"name", u"Touched %1"_s.arg(round)}});
}

/// All but the one that `touchSessions` changes.
QStringList sessions(ServiceAnswers &test) {
    return test.column(
        u"SELECT oid || char(9) || ifnull(name, '') FROM activities WHERE oid != 'talk-2' ORDER BY oid"_s);
}

/// Then a track a second later, so that the same run reads a row of another table dated after the rename.
void renameFirstSession(ServiceAnswers &test, int round) {
    test.services.putRow(u"activities"_s, {{"oid", "talk-1"}, {"name", u"Later %1"_s.arg(round)}});
    test.services.advanceClock(1);
    test.services.putRow(u"tracks"_s, {{"oid", "track-1"}, {"name", u"Later %1"_s.arg(round)}});
}

bool firstSessionRenamed(ServiceAnswers &test, int round) {
    return test.nameOf(u"talk-1"_s) == u"Later %1"_s.arg(round);
}

/// Maya's own appointments, as another device of hers put them and the down-sync stored them.
void keepAppointments(ServiceAnswers &test) {
    test.services.putUserRow("schedule_items", {{"oid", "lunch"},
                                                {"activity_name", "Lunch"},
                                                {"start_datetime", "2016-05-02 12:00:00.000"},
                                                {"end_datetime", "2016-05-02 13:00:00.000"}});
    test.services.putUserRow("schedule_items", {{"oid", "coffee"}, {"activity_name", "Coffee"}});
    ServiceAnswers::run({std::make_shared<KVQSyncDownUserAggregateOperation>()});
}

void upSync(ServiceAnswers &) {
    ServiceAnswers::run(KVQUpSyncOperation::operations());
}

/// A fresh row of the table, made here and not yet uploaded, in place of the one that the last round left.
void leavePending(ServiceAnswers &test, const QString &table, const Value::Object &row) {
    test.database.inDatabase(
        [&](KVQDatabase &db) { db.executeUpdate(u"DELETE FROM %1 WHERE pk = %2"_s.arg(table).arg(kPendingPk)); });
    Value::Object pending = row;
    pending.insert(u"pk"_s, kPendingPk);
    pending.insert(u"updated_by"_s, kUpdatedByClient);
    test.insert(table, pending);
}

/// An appointment of the user's own, as stored; the answer to its upload is the services' answer to the first.
Value::Object pendingAppointment(int round) {
    return {{"oid", "pending"},
            {"name", u"Pending %1"_s.arg(round)},
            {"location", "Hall B"},
            {"note", "Bring the slides"},
            {"start_datetime", "2016-05-02 12:00:00.000"},
            {"end_datetime", "2016-05-02 13:00:00.000"}};
}

/// Renames an appointment as the user would.
void renameAppointment(ServiceAnswers &test, const Criteria &which, const QString &name) {
    const ScheduleItem::Ptr item = ScheduleItem::findFirstInDatabaseQueue(test.database, which);
    ASSERT_TRUE(item) << "no appointment to rename";
    item->name = name;
    item->updatedBy = kUpdatedByClient;
    item->saveInDatabaseQueue(test.database);
}

bool appointmentUploaded(ServiceAnswers &test, const QString &name) {
    const Value::Array rows = test.services.userRows(u"schedule_items"_s);
    return std::ranges::any_of(rows, [&](const Value &row) { return row["activity_name"] == name; });
}

/// Signs Maya in to the app itself, whose user keeps the events downloaded on any of her devices.
void signInToTheApp(ServiceAnswers &test) {
    bool done = false;
    User::applicationUser()->httpClient()->fetchAndPersistTokenForCode(test.services.authorizationCode(),
                                                                       [&](bool) { done = true; });
    ServiceAnswers::waitFor(done);
    ASSERT_TRUE(User::applicationUser()->isAuthenticated());
}

/// Registers or unregisters a download, as another of Maya's devices would.
void changeDownloadsElsewhere(ServiceAnswers &test, const QString &method, const QString &event) {
    const LocalServices::Reply reply = test.services.send(
        method, u"/client/v3/user/apps/quillhaven/event_downloads?platform=ios&event_oid=%1&access_token=%2"_s.arg(
                    event, *User::applicationUser()->accessToken()));
    EXPECT_EQ(reply.status, 200);
}

/// The events that Maya has downloaded, as the app's user reads them from what is stored.
QStringList downloadedEvents() {
    const UserPtr user = User::applicationUser();
    user->reloadDownloadedEventsFromDB();
    return user->downloadedEventOids();
}

/// All but the one that the later changes download and remove in turn.
QStringList keptDownloads(ServiceAnswers &) {
    QStringList rows;
    for (const QString &oid : downloadedEvents()) {
        if (oid != sample::kFutureEvent)
            rows.append(oid + u'\t');
    }
    return rows;
}

/// Makes a request and waits until the services have answered it and the app has taken the answer in: a reader that
/// stores nothing calls nobody back.
void untilAnswered(ServiceAnswers &test, const QString &path, const Job &request) {
    const qsizetype asked = test.services.requests(path).size();
    request();
    EXPECT_TRUE(
        waitUntil([&] { return test.services.requests(path).size() > asked && !NetworkActivityIndicator::isActive(); },
                  kReaderLimit))
        << "the request was never answered";
    EXPECT_TRUE(waitForWorkers(kReaderLimit));
    drainMainQueue();
}

Route downloadsRoute(const QString &name, const QString &method, const std::function<void(KVQUserHttpClient &)> &ask) {
    return {
        .name = name,
        .path = u"/client/v3/user/apps/quillhaven/event_downloads"_s,
        .method = method,
        .setUp =
            [](ServiceAnswers &test) {
                signInToTheApp(test);
                changeDownloadsElsewhere(test, u"POST"_s, sample::kEvent);
                changeDownloadsElsewhere(test, u"POST"_s, sample::kPastEvent);
            },
        .read =
            [ask](ServiceAnswers &test) {
                untilAnswered(test, u"/event_downloads"_s, [&] { ask(*User::applicationUser()->httpClient()); });
            },
        .stored = keptDownloads,
        // Another device downloads the event that is yet to come, or removes it, in turn.
        .change =
            [](ServiceAnswers &test, int round) {
                changeDownloadsElsewhere(test, round % 2 ? u"POST"_s : u"DELETE"_s, sample::kFutureEvent);
            },
        .arrived = [](ServiceAnswers &,
                      int round) { return downloadedEvents().contains(sample::kFutureEvent) == bool(round % 2); },
    };
}

/// Tomas and Ines have shared their contacts with Maya, and she hers with Jonas.
void shareContacts(ServiceAnswers &test) {
    installPort<ContactHelperSource, ContactSource>().helper = test.contactHelper;
    test.services.shareContact(sample::kEventOnly, sample::kAttendee);
    test.services.shareContact(sample::kAdmin, sample::kAttendee);
    test.services.shareContact(sample::kAttendee, sample::kPatron);
}

QStringList contacts(ServiceAnswers &test) {
    return test.rows(test.attendees, u"SELECT oid || char(9) || ifnull(status, '') FROM contacts ORDER BY oid"_s);
}

Route downSyncRoute(const QString &name, const QString &table, const QString &what) {
    return {
        .name = name,
        .path = kEventPath + table + u'/' + what + u'/',
        .setUp = [](ServiceAnswers &test) { test.services.deleteRows(u"activities"_s, {u"talk-12"_s}); },
        .answer = [=](ServiceAnswers &test) { return test.replyTo(kEventPath + table + u'/' + what + u'/' + kSince); },
        .read = downSync,
        .stored = sessions,
        .change = renameFirstSession,
        .arrived = firstSessionRenamed,
        .prompt = touchSessions,
    };
}

/// The event directory's listing: of the app's events, or of all, for an app that knows no oid of its own.
Route listingRoute(const QString &name, const QString &path, bool hasAppOid) {
    return {
        .name = name,
        .path = path,
        .setUp =
            [=](ServiceAnswers &test) {
                if (!hasAppOid)
                    KVQSettingsHelper::removeSettingForKey(u"appOid"_s, SettingsType::App);
                test.directory = KVQEventDirectoryBaseModel::make(test);
            },
        .read =
            [](ServiceAnswers &test) {
                test.directory->loadData();
                EXPECT_TRUE(waitUntil([&] { return !test.directory->isLoading(); }, kReaderLimit))
                    << "the listing never ended";
            },
        .stored =
            [](ServiceAnswers &test) {
                return test.rows(test.app, u"SELECT oid || char(9) || ifnull(name, '') FROM events ORDER BY oid"_s);
            },
        .change =
            [](ServiceAnswers &test, int round) {
                test.services.changeEvent({{"name", u"Later %1"_s.arg(round)}}, sample::kPastEvent);
            },
        .arrived =
            [](ServiceAnswers &test, int round) {
                const auto row = test.directory->indexPathForEventOid(sample::kPastEvent);
                return row && test.directory->objectAtIndexPath(*row)->text == u"Later %1"_s.arg(round);
            },
        .parts = 3,
    };
}

const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        {
            .name = u"summary"_s,
            .path = kEventPath + u"synchronization/aggregate/"_s,
            .answer =
                [](ServiceAnswers &test) { return test.replyTo(kEventPath + "synchronization/aggregate/" + kSince); },
            .read = downSync,
            .stored = sessions,
            .change = renameFirstSession,
            .arrived = firstSessionRenamed,
            .prompt = touchSessions,
        },
        downSyncRoute(u"sessions"_s, u"activities"_s, u"new_and_updated"_s),
        downSyncRoute(u"deleted_sessions"_s, u"activities"_s, u"deleted"_s),
        {
            .name = u"user_data"_s,
            .path = u"/client/v3/user/event/northlight/aggregate"_s,
            .setUp =
                [](ServiceAnswers &test) {
                    test.services.putUserRow("bookmarks",
                                             {{"oid", "b1"}, {"entity_type", "Activity"}, {"entity_oid", "talk-1"}});
                    test.services.putUserRow("ratings", {{"activity_oid", "talk-1"}, {"value", 4}});
                    test.services.putUserRow("schedule_items", {{"oid", "lunch"}, {"activity_name", "Lunch"}});
                    test.services.putUserRow("schedule_items", {{"oid", "coffee"}, {"activity_name", "Coffee"}},
                                             sample::kPatron);
                    test.services.putUserRow("schedule_item_invitees",
                                             {{"schedule_item_oid", "coffee"}, {"ident", "maya"}}, sample::kPatron);
                },
            .read =
                [](ServiceAnswers &) { ServiceAnswers::run({std::make_shared<KVQSyncDownUserAggregateOperation>()}); },
            .stored =
                [](ServiceAnswers &test) {
                    return test.column(u"SELECT 'bookmark ' || entity_record_oid || char(9) FROM bookmarks UNION ALL "
                                       "SELECT 'item ' || oid || char(9) || ifnull(name, '') FROM schedule_items "
                                       "ORDER BY 1"_s);
                },
            .change =
                [](ServiceAnswers &test, int round) {
                    test.services.putUserRow("schedule_items", {{"oid", u"later-%1"_s.arg(round)},
                                                                {"activity_name", u"Later %1"_s.arg(round)}});
                },
            .arrived =
                [](ServiceAnswers &test, int round) {
                    return test.column(u"SELECT name FROM schedule_items WHERE oid = 'later-%1'"_s.arg(round)) ==
                           QStringList{u"Later %1"_s.arg(round)};
                },
            .parts = 2,
        },
        {
            .name = u"upload_insert"_s,
            .path = kUploads + u"schedule_items"_s,
            .method = u"POST"_s,
            .setUp =
                [](ServiceAnswers &test) {
                    keepAppointments(test);
                    leavePending(test, u"schedule_items"_s, pendingAppointment(0));
                },
            .read = upSync,
            .stored =
                [](ServiceAnswers &test) {
                    return test.column(
                        u"SELECT oid || char(9) || ifnull(name, '') || ' ' || ifnull(start_datetime, '') FROM "
                        "schedule_items WHERE pk != "
                        "%1 ORDER BY oid"_s.arg(kPendingPk));
                },
            .change =
                [](ServiceAnswers &test, int round) {
                    renameAppointment(test, {{"pk", kPendingPk}}, u"Later %1"_s.arg(round));
                },
            .arrived = [](ServiceAnswers &test,
                          int round) { return appointmentUploaded(test, u"Later %1"_s.arg(round)); },
            .prompt = [](ServiceAnswers &test,
                         int round) { leavePending(test, u"schedule_items"_s, pendingAppointment(round)); },
            .servicesAct = true,
        },
        {
            .name = u"upload_update"_s,
            .path = kUploads + u"schedule_items/lunch"_s,
            .method = u"PUT"_s,
            .setUp =
                [](ServiceAnswers &test) {
                    keepAppointments(test);
                    renameAppointment(test, {{"oid", "lunch"}}, u"Mine"_s);
                },
            .read = upSync,
            // The name is the user's to change before each read.
            .stored =
                [](ServiceAnswers &test) {
                    return test.column(
                        u"SELECT oid || char(9) || ifnull(start_datetime, '') || ' ' || ifnull(end_datetime, '') "
                        "FROM schedule_items ORDER BY oid"_s);
                },
            .change =
                [](ServiceAnswers &test, int round) {
                    renameAppointment(test, {{"oid", "lunch"}}, u"Later %1"_s.arg(round));
                },
            .arrived = [](ServiceAnswers &test,
                          int round) { return appointmentUploaded(test, u"Later %1"_s.arg(round)); },
            .prompt =
                [](ServiceAnswers &test, int round) {
                    renameAppointment(test, {{"oid", "lunch"}}, u"Mine %1"_s.arg(round));
                },
            .servicesAct = true,
        },
        {
            .name = u"upload_invitation"_s,
            .path = kUploads + u"schedule_items/lunch/schedule_item_invitees"_s,
            .method = u"POST"_s,
            .setUp =
                [](ServiceAnswers &test) {
                    keepAppointments(test);
                    leavePending(test, u"schedule_item_invitees"_s,
                                 {{"oid", "guest"}, {"schedule_item_oid", "lunch"}, {"ident", sample::kPatron}});
                },
            .read = upSync,
            .stored =
                [](ServiceAnswers &test) {
                    return test.column(
                        u"SELECT oid || char(9) || ifnull(schedule_item_oid, '') || ' ' || "
                        "ifnull(ident, '') || ' ' || ifnull(state, '') FROM schedule_item_invitees "
                        "WHERE pk != %1 UNION ALL SELECT oid || char(9) FROM schedule_items ORDER BY 1"_s.arg(
                            kPendingPk));
                },
            .change =
                [](ServiceAnswers &test, int round) {
                    test.insert(u"schedule_item_invitees"_s, {{"oid", u"later-%1"_s.arg(round)},
                                                              {"schedule_item_oid", "lunch"},
                                                              {"ident", sample::kAdmin},
                                                              {"updated_by", kUpdatedByClient}});
                },
            .arrived =
                [](ServiceAnswers &test, int round) {
                    const Value::Array rows = test.services.userRows(u"schedule_item_invitees"_s);
                    return std::ranges::any_of(
                        rows, [&](const Value &row) { return row["oid"] == u"later-%1"_s.arg(round); });
                },
            .prompt =
                [](ServiceAnswers &test, int) {
                    leavePending(test, u"schedule_item_invitees"_s,
                                 {{"oid", "guest"}, {"schedule_item_oid", "lunch"}, {"ident", sample::kPatron}});
                },
            .servicesAct = true,
        },
        downloadsRoute(u"event_downloads"_s, u"GET"_s,
                       [](KVQUserHttpClient &client) { client.fetchAndPersistDownloadedEvents(); }),
        downloadsRoute(u"event_download_register"_s, u"POST"_s,
                       [](KVQUserHttpClient &client) { client.registerUserForDownloadedEvent(sample::kEvent); }),
        {
            .name = u"announcements"_s,
            .path = u"/notifications"_s,
            // The subscription is sent to the same path, by POST and DELETE.
            .method = u"GET"_s,
            .setUp =
                [](ServiceAnswers &) {
                    KVQNotificationSyncHelper::sharedInstance().setNotificationsDeviceToken(Device::pushToken());
                },
            .read = [](ServiceAnswers &) { ServiceAnswers::run(KVQNotificationSyncOperation::operations()); },
            .stored =
                [](ServiceAnswers &test) {
                    return test.column(u"SELECT oid || char(9) || ifnull(message, '') || ' ' || "
                                       "ifnull(notification_state, '') FROM notifications ORDER BY oid"_s);
                },
            .change = [](ServiceAnswers &test, int round) { test.services.announce(u"Later %1"_s.arg(round)); },
            .arrived =
                [](ServiceAnswers &test, int round) {
                    return test.column(u"SELECT count(*) FROM notifications WHERE message = 'Later %1'"_s.arg(round)) ==
                           QStringList{u"1"_s};
                },
        },
        {
            .name = u"attendee_directory"_s,
            .path = u"/attendee_directory/northlight/sync"_s,
            // The first page of a download that goes on from where the last one ended, or a page that one left.
            .nextAddress =
                [](ServiceAnswers &) {
                    const QStringList pages =
                        KVQAttendeeListDownloadOperation::getCachedRemainingSyncUrls().value_or(QStringList());
                    return pages.isEmpty() ? KVQAttendeeListDownloadOperation::buildSyncUrl() : pages.first();
                },
            .read = [](ServiceAnswers &) { ServiceAnswers::run(KVQAttendeeListDownloadOperation::operations()); },
            .stored =
                [](ServiceAnswers &test) {
                    return test.rows(test.attendees, u"SELECT oid || char(9) FROM attendees ORDER BY oid"_s);
                },
            // Two people change after the first, the one on the first page beside it, the other on a second page, so
            // that a refused second page holds back one of them.
            .change =
                [](ServiceAnswers &test, int round) {
                    test.secondPageLeftOut = false;
                    test.services.putAttendees(
                        {Value::Object{{"ident", "a2"}, {"job_title", u"Later %1"_s.arg(round)}},
                         Value::Object{{"ident", "a3"}, {"job_title", u"Later %1"_s.arg(round)}}});
                },
            .arrived =
                [](ServiceAnswers &test, int round) {
                    const QStringList titles =
                        test.rows(test.attendees,
                                  u"SELECT job_title FROM attendees WHERE ident IN ('a2', 'a3') ORDER BY ident"_s);
                    const QString later = u"Later %1"_s.arg(round);
                    return titles.value(0) == later && (test.secondPageLeftOut || titles.value(1) == later);
                },
            // The first person changes too, so that the changed fields are theirs: a field that is read as it came,
            // such as an empty profile, is rightly their newest, and would take the place of a change of theirs.
            .prompt =
                [](ServiceAnswers &test, int round) {
                    test.services.changeAttendeeDirectory({{"page_size", 2}});
                    test.services.putAttendees(
                        {Value::Object{{"ident", "a1"}, {"job_title", u"Touched %1"_s.arg(round)}}});
                },
            // An answer without its further pages, or with another in place of the second, says that there is no second
            // page, as the directory may: no reader could ask for it.
            .oddAnswerRead =
                [](ServiceAnswers &test, const Change &change) {
                    // A random change names each of its fields and kinds, "<where>: <kind>, …: random".
                    QString name = change.name();
                    name.chop(name.endsWith(u": random"_s) ? 8 : 0);
                    const QStringList parts = name.split(u", "_s);
                    test.secondPageLeftOut = std::ranges::any_of(parts, [](const QString &part) {
                        const QString kind = part.section(u": "_s, 1);
                        return part.startsWith(u"remaining"_s) &&
                               QStringList{u"missing"_s, u"null"_s, u"names the same page"_s}.contains(kind);
                    });
                },
            .paged = true,
            // A next sync that names the whole download again asks the 300 people two a page.
            .requestBound = 160,
            .parts = 2,
        },
        {
            .name = u"received_contacts"_s,
            .path = u"list_received/all"_s,
            .setUp = shareContacts,
            .read = [](ServiceAnswers &) { ServiceAnswers::run(KVQContactSyncOperation::operations()); },
            .stored = contacts,
            .change =
                [](ServiceAnswers &test, int round) {
                    test.services.changeAccount(sample::kEventOnly, {{"first_name", u"Later %1"_s.arg(round)}});
                },
            .arrived =
                [](ServiceAnswers &test, int round) {
                    return test.rows(test.attendees,
                                     u"SELECT first_name FROM contacts WHERE oid = 'contact-tomas'"_s) ==
                           QStringList{u"Later %1"_s.arg(round)};
                },
        },
        {
            .name = u"contact_accept"_s,
            .path = u"/accept/contact-tomas"_s,
            .setUp =
                [](ServiceAnswers &test) {
                    shareContacts(test);
                    ServiceAnswers::run(KVQContactSyncOperation::operations());
                },
            // Maya accepts the request of Tomas, and again at each read.
            .read =
                [](ServiceAnswers &test) {
                    untilAnswered(test, u"/accept/"_s,
                                  [&] { test.contactHelper->acceptContactRequest(u"contact-tomas"_s); });
                },
            // The status counts as the row's own: an answer that does not say it was accepted must not take back
            // the acceptance.
            .stored =
                [](ServiceAnswers &test) {
                    return test.rows(test.attendees, u"SELECT oid || ' ' || ifnull(status, '') || char(9) FROM "
                                                     "contacts ORDER BY oid"_s);
                },
            .change = [](ServiceAnswers &, int) {},
            .arrived = [](ServiceAnswers &test, int) { return contacts(test).contains(u"contact-tomas\taccepted"_s); },
        },
        listingRoute(u"event_listing"_s, u"/client/v3/apps/quillhaven/events"_s, true),
        listingRoute(u"event_listing_without_app"_s, u"/client/v3/events"_s, false),
        {
            .name = u"event_record"_s,
            .path = u"/client/v3/events/northlight"_s,
            .read = [](ServiceAnswers &) { ServiceAnswers::run(KVQEventDirectorySyncOperation::operations()); },
            .stored =
                [](ServiceAnswers &test) {
                    return test.rows(test.app, u"SELECT oid || char(9) || ifnull(name, '') || ' ' || "
                                               "ifnull(is_downloaded, '') FROM events ORDER BY oid"_s);
                },
            .change =
                [](ServiceAnswers &test, int round) {
                    test.services.changeEvent({{"name", u"Later %1"_s.arg(round)}});
                },
            .arrived =
                [](ServiceAnswers &test, int round) {
                    return test.rows(test.app, u"SELECT name FROM events WHERE oid = 'northlight'"_s) ==
                           QStringList{u"Later %1"_s.arg(round)};
                },
            .parts = 2,
        },
        {
            .name = u"profile"_s,
            .path = u"/oauth/user.json"_s,
            .read =
                [](ServiceAnswers &test) {
                    bool done = false;
                    test.user()->httpClient()->fetchAndPersistUserInfo([&](bool) { done = true; });
                    ServiceAnswers::waitFor(done);
                },
            .stored =
                [](ServiceAnswers &test) {
                    const UserPtr user = test.user();
                    return QStringList{user ? user->ident().value_or(u"?"_s) + u'\t' +
                                                  user->accessToken().value_or(u""_s)
                                            : u"nobody"_s};
                },
            .change =
                [](ServiceAnswers &test, int round) {
                    test.services.changeAccount(sample::kAttendee, {{"first_name", u"Later %1"_s.arg(round)}});
                },
            .arrived = [](ServiceAnswers &test,
                          int round) { return test.user() && test.user()->firstName() == u"Later %1"_s.arg(round); },
        },
        {
            .name = u"live_attributes"_s,
            .path = u"/client/v3/events/northlight/activities.json"_s,
            .read =
                [](ServiceAnswers &test) {
                    // A failed fetch answers nothing, and leaves what is shown: it only says so in the log.
                    const LogRecorder log;
                    bool done = false;
                    KVQLiveAttributesFetcher::fetchLiveAttributes({sample::kKeynote}, test.lifetime,
                                                                  [&](const auto &fetched) {
                                                                      test.liveAttributes = fetched;
                                                                      done = true;
                                                                  });
                    EXPECT_TRUE(waitUntil(
                        [&] { return done || log.contains(u"Could not fetch the live attributes"_s); }, kReaderLimit))
                        << "the reader never ended";
                },
            .change =
                [](ServiceAnswers &test, int round) {
                    test.services.putUserRow("ratings", {{"activity_oid", sample::kKeynote}, {"value", 1 + round % 5}});
                },
            .arrived =
                [](ServiceAnswers &test, int round) {
                    return test.liveAttributes.value(sample::kKeynote).roundedAverageRating() == 1 + round % 5;
                },
        },
        {
            .name = u"event_associations"_s,
            .path = u"/client/v3/user/event_associations"_s,
            .read =
                [](ServiceAnswers &test) {
                    bool done = false;
                    test.user()->httpClient()->fetchAndPersistAssociatedEvents([&] { done = true; });
                    ServiceAnswers::waitFor(done);
                },
            .stored =
                [](ServiceAnswers &) { return QStringList{u"associations\t"_s + associations().value_or(u"none"_s)}; },
            .change =
                [](ServiceAnswers &test, int round) {
                    const QStringList events =
                        round % 2 ? QStringList{sample::kEvent, sample::kFutureEvent} : QStringList{sample::kEvent};
                    test.services.changeAccount(sample::kAttendee, {{"events", events}});
                },
            .arrived =
                [](ServiceAnswers &, int round) {
                    const MaybeText stored = associations();
                    return stored && stored->contains(sample::kFutureEvent) == bool(round % 2);
                },
        },
        {
            .name = u"request_attendance"_s,
            .path = u"/client/v3/user/request_attendance"_s,
            // The first request is taken, and every later one only sends the confirmation again.
            .read =
                [](ServiceAnswers &test) {
                    test.invitation.reset();
                    test.user()->httpClient()->requestInviteForEvent(
                        sample::kFutureEvent, u"Nora"_s, u"Lind"_s, u"nora@example.org"_s,
                        [&](InviteResult result) { test.invitation = result; });
                    EXPECT_TRUE(waitUntil([&] { return test.invitation.has_value(); }, kReaderLimit))
                        << "the request never ended";
                },
            .change = [](ServiceAnswers &, int) {},
            .arrived = [](ServiceAnswers &test, int) { return test.invitation == InviteResult::ConfirmationResent; },
            // None of the changed answers says that the confirmation went out, but a misdated real one does.
            .oddAnswerRead =
                [](ServiceAnswers &test, const Change &change) {
                    if (!change.date)
                        EXPECT_EQ(test.invitation, InviteResult::Failed) << "a changed answer was taken for a success";
                },
        },
        {
            .name = u"token_exchange"_s,
            .path = u"/oauth/access_token"_s,
            .answer = [](ServiceAnswers &test) { return Value(test.services.tokenInfo()); },
            // A sign-in that fails signs the user out, as it should: what counts is that the next one works.
            .read =
                [](ServiceAnswers &test) {
                    bool done = false;
                    test.user()->httpClient()->fetchAndPersistTokenForCode(test.services.authorizationCode(),
                                                                           [&](bool) { done = true; });
                    ServiceAnswers::waitFor(done);
                },
            .change = [](ServiceAnswers &, int) {},
            .arrived = [](ServiceAnswers &test, int) { return test.user()->isAuthenticated(); },
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(ServiceAnswers, routes);

} // namespace
} // namespace qh::test

/*
 * Describes an event, holds the selected one for the whole process and answers questions about its
 * files, dates and features. The selection is a shared pointer behind a mutex, and a change is
 * announced by a notification. Event rows are read from the application database, while an event's
 * content, attendees and game have database files of their own, found by oid. The range tests end
 * in testRange, the whole-day ones by way of testWholeDays. deleteUserData empties the user tables
 * in those files but leaves the files in place.
 */
#include "model/event/Event.h"

#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "database/KVQMigrationManger.h"
#include "database/files/KVQFileManager.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "model/event/Setting.h"
#include "model/users/LFUserManager.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/SafePath.h"

namespace qh {
namespace {

using Contexts = LFDataObjectManagedContextManager;

// Guards `selection`. It is not recursive, so nothing that may read the selection should run while
// it is held.
std::mutex selectionMutex;
Event::Ptr selection;

Event::RangePosition testRange(const QDateTime &date, const std::optional<QDateTime> &start,
                               const std::optional<QDateTime> &end) {
    // A missing bound is replaced by the date itself, so that side is compared with an equal value
    // and sets no limit of its own.
    return KVQDateHelper::testDate(date, start.value_or(date), end.value_or(date));
}

bool fileExists(const MaybeText &path) {
    return path && QFile::exists(*path);
}

// Table names cannot be bound as SQL parameters and go straight into the statement, so pass only
// names from the code's own lists.
void wipeTables(const KVQDatabaseQueue &queue, const QStringList &tables) {
    queue.inDatabase([&](KVQDatabase &db) {
        for (const QString &table : tables) {
            // The settings table also holds rows that are not the user's, so only those with
            // is_user_setting = 1 go; other tables are emptied.
            const bool isShared = isEqualIgnoreCase(table, EventSetting::tableName());
            db.executeUpdate(
                formatText(isShared ? "delete from %@ where is_user_setting = 1" : "delete from %@", table));
        }
    });
}

} // namespace

Event::Event() {
    createdAt = updatedAt = Clock::now();
}

const EntityClass &Event::entityClass() {
    using namespace mapping;
    static const auto description = describe<Event>(
        "events",
        {
            plain("name", "name", &Event::name),
            plain("shortName", "short_name", &Event::shortName),
            plain("eventDescription", "event_description", &Event::eventDescription),
            plain("timeZone", "time_zone", &Event::timeZone),
            eventDate("startDate", "start_date", &Event::startDate),
            eventDate("endDate", "end_date", &Event::endDate),
            plain("syncUrl", "sync_url", &Event::syncUrl),
            plain("eventUrl", "event_url", &Event::eventUrl),
            plain("apiUrl", "api_url", &Event::apiUrl),
            plain("databaseUrl", "database_url", &Event::databaseUrl),
            floatNumber("databaseSize", "database_size", &Event::databaseSize),
            json("assetPackages", "asset_packages", &Event::assetPackages),
            plain("eventThumbUrl", "event_thumb_url", &Event::eventThumbUrl),
            textList("features", "features", &Event::features),
            number("inviteOnly", "invite_only", &Event::inviteOnly),
            plain("lfBranding", "lf_branding", &Event::lfBranding),
            plain("checkinDisabled", "checkin_disabled", &Event::checkinDisabled),
            plain("ratingDisabled", "rating_disabled", &Event::ratingDisabled),
            plain("activitySchedulingDisabled", "activity_scheduling_disabled", &Event::activitySchedulingDisabled),
            plain("locality", "locality", &Event::locality),
            plain("venue", "venue", &Event::venue),
            plain("published", "published", &Event::published),
            plain("isPrivate", "is_private", &Event::isPrivate),
            plain("isHidden", "is_hidden", &Event::isHidden),
            number("isDownloaded", "is_downloaded", &Event::isDownloaded),
            databaseDate("lastUpdate", "last_update", &Event::lastUpdate),
            plain("eventSecret", "event_secret", &Event::eventSecret),
            json("feeds", "feeds", &Event::feeds),
            plain("gameSettingsUrl", "game_settings_url", &Event::gameSettingsUrl),
            number("loginTimeout", "inactive_limit_seconds", &Event::loginTimeout),
        });
    return description;
}

Event::Ptr Event::selectedEvent() {
    // The copy made under the lock keeps the event alive for the caller, even if another is
    // selected meanwhile.
    const std::scoped_lock lock(selectionMutex);
    return selection;
}

MaybeText Event::selectedEventOid() {
    const Ptr event = selectedEvent();
    // An event whose oid is null or has no text counts as no selection.
    return event && lf_hasText(event->oid) ? event->oid : std::nullopt;
}

void Event::setSelectedEvent(Ptr event) {
    {
        const std::scoped_lock lock(selectionMutex);
        selection = event;
    }
    // Posted after the inner block has released the lock: an observer that calls selectedEvent
    // during the post would otherwise block on the same mutex.
    notifications().post(kKVQSelectedEventDidChange, {}, event.get());
}

bool KVQIsEventSelected() {
    return Event::selectedEventOid().has_value();
}

MaybeText Event::oidOfEventDetails(const Value &details) {
    return outside::id(details[kSerializableEntityItemOidKey]);
}

Event::List Event::downloadedEvents() {
    return findObjectsInDatabaseQueue(applicationDatabaseQueue(), {{"isDownloaded", 1}});
}

Event::List Event::downloadedHiddenEventsByName(const QString &text) {
    // The text is matched literally: the ESCAPE character must be the one that sqlLikeEscape
    // inserts, so that "50%" finds only names containing "50%".
    return findObjectsInDatabaseQueue(
        applicationDatabaseQueue(),
        u"is_downloaded = 1 and is_hidden = 1 and name like '%' || :searchTerm || '%' ESCAPE '¶'"_s,
        {{"searchTerm", sqlLikeEscape(text)}});
}

void Event::deletePreviewEvents() {
    applicationDatabaseQueue().inDatabase([](KVQDatabase &db) {
        // Search and deletion share the connection already held, without entering the queue again.
        for (const Ptr &event : findObjectsInDatabase(db, {{"published", 0}}))
            event->deleteInDatabase(db);
    });
}

std::shared_ptr<User> Event::user() const {
    return LFUserManager::sharedInstance().userWithIdentifier(oid);
}

Value::Object Event::details() const {
    return {{"oid", oid},
            {"name", name},
            {"short_name", shortName},
            {"event_description", eventDescription},
            {"start_date", startDate},
            {"end_date", endDate},
            {"time_zone", timeZone},
            {"event_thumb_url", eventThumbUrl},
            {"invite_only", inviteOnly},
            {"is_hidden", isHidden}};
}

MaybeText Event::databasePath() const {
    return DatabasePaths::eventDatabase(oid);
}

MaybeText Event::attendeeDatabasePath() const {
    return DatabasePaths::attendeeDatabase(oid);
}

MaybeText Event::gameDatabasePath() const {
    return DatabasePaths::gameDatabase(oid);
}

MaybeText Event::databaseDirectory() const {
    return DatabasePaths::eventDirectory(oid);
}

MaybeText Event::bundledDatabasePath() const {
    return DatabasePaths::bundledEventPackage(oid);
}

MaybeText Event::databaseDownloadPath() const {
    return DatabasePaths::downloadedEventPackage(oid);
}

MaybeText Event::databaseBackupPath() const {
    const MaybeText path = databasePath();
    return path ? KVQFileManager::temporaryBackupPathForPath(*path) : std::nullopt;
}

MaybeText Event::assetsPathFromOid(const MaybeText &oid) {
    // A null oid is passed on as an empty string, and a null from childPath becomes a null result.
    // The trailing slash allows a file name to be appended directly.
    const MaybeText folder = childPath(Home::privateDocumentsFolder() + u"/assets/events"_s, lf_coalesceString(oid));
    return folder ? MaybeText(*folder + u'/') : std::nullopt;
}

bool Event::eventDBExists() const {
    return fileExists(databasePath());
}

GregorianCalendar Event::localCalendar() {
    // UTC stands in when the event time zone is unknown.
    return GregorianCalendar(KVQDateHelper::eventTimezone().value_or(QTimeZone::utc()));
}

bool Event::isOccuringNow() const {
    // The current moment is shifted to local time first; after that whole days are compared in the
    // UTC calendar, so the time of day plays no part.
    const QDateTime now = KVQDateHelper::convertToLocal(Clock::now());
    return !utcCalendar().isBeforeDay(now, startDate) && !utcCalendar().isAfterDay(now, endDate);
}

Event::RangePosition Event::eventDateRangeTest() const {
    return eventDateRangeTestForUTCDate(Clock::now());
}

Event::RangePosition Event::eventDateRangeTestForLocalDate(const QDateTime &date) const {
    // Uses the stored bounds as they stand, with no zone conversion and no stretching of endDate
    // to the end of its day.
    return testRange(date, startDate, endDate);
}

Event::RangePosition Event::eventDateRangeTestForUTCDate(const QDateTime &date) const {
    return testWholeDays(date, KVQDateHelper::eventTimezone(), 0);
}

Event::RangePosition Event::eventDateRangePaddedByDays(int days, const QDateTime &utcDate) const {
    // Takes this event's own zone and falls back to the device's, whereas
    // eventDateRangeTestForUTCDate asks KVQDateHelper. Because of abs, -2 widens the range just as
    // 2 does.
    const QTimeZone zone(lf_coalesceString(timeZone).toUtf8());
    return testWholeDays(utcDate, zone.isValid() ? zone : Clock::deviceZone(), std::abs(days));
}

Event::RangePosition Event::testWholeDays(const QDateTime &date, const std::optional<QTimeZone> &zone,
                                          int padding) const {
    // Turns calendar days into instants. With the zone at UTC, a start of 1 June, an end of 3 June
    // and a padding of 1, the range runs from 31 May 00:00:00 to 4 June 23:59:59; without padding
    // it ends on 3 June at 23:59:59. A missing date leaves its bound unset for testRange to fill.
    std::optional<QDateTime> start, end;
    if (startDate)
        start = KVQDateHelper::convertToUTCFromLocalDate(*startDate, zone).addDays(-padding);
    if (endDate)
        end = KVQDateHelper::convertToUTCFromLocalDate(*endDate, zone).addDays(padding + 1).addSecs(-1);
    return testRange(date, start, end);
}

double Event::eventLength() const {
    return startDate && endDate ? timeBetween(*startDate, *endDate).count() : 0;
}

int Event::eventLengthInDays() const {
    if (!startDate || !endDate)
        return 0;
    // Moving the end to the following midnight makes the last day count: 1 June to 3 June is
    // measured to 4 June and gives 3. kMostDaysOffered caps the result.
    const QDateTime end = KVQDateHelper::midnightUtcNextDayFromDate(*endDate);
    return std::min(KVQDateHelper::components({CalendarUnit::Day}, *startDate, end).day, kMostDaysOffered);
}

bool Event::gameEnabled() const {
    // The event's own feature and the KVQFeatureFlags switch must both be on.
    return checkFeature(u"game"_s) && KVQFeatureFlags::gameEnabled();
}

SharingLevel Event::eventSharingLevel() const {
    // The order decides: external_sharing beats internal_sharing, and social_feed turns sharing
    // off before the setting is looked at. The setting counts only when none of the three features
    // is present.
    if (checkFeature(u"external_sharing"_s))
        return SharingLevel::External;
    if (checkFeature(u"internal_sharing"_s))
        return SharingLevel::Internal;
    if (checkFeature(u"social_feed"_s))
        return SharingLevel::Off;
    // The sense of this older setting is the opposite of its name, and published events depend on that.
    return Setting::settingEnabledForKey(u"disable_sharing"_s) ? SharingLevel::External : SharingLevel::Off;
}

void Event::deleteUserData() const {
    deleteEventDatabaseUserData();
    if (fileExists(attendeeDatabasePath())) {
        wipeTables(Contexts::lfDataObjectAttendeesManagedContextForEvent(oid).queue,
                   KVQMigrationManger::attendeeDatabaseUserTables());
    }
    if (fileExists(gameDatabasePath())) {
        wipeTables(Contexts::lfDataObjectGameManagedContextForEvent(oid).queue,
                   KVQMigrationManger::gameDatabaseUserTables());
    }
    port<EventGame>().removeCachedPlayer();
    // The wipe may have opened contexts for an event that is not selected; these are dropped,
    // while the selected event keeps its own.
    if (oid != selectedEventOid())
        Contexts::clearCachedContextForEvent(oid);
}

void Event::deleteEventDatabaseUserData() const {
    // Opening a database creates it, and an empty file would later pass for an installed one.
    if (eventDBExists())
        wipeTables(Contexts::lfDataObjectManagedContextForEvent(oid).queue, KVQMigrationManger::eventUserDataTables());
}

void Event::fetchGameSettings(std::function<void()> completion) const {
    // Without a URL there is nothing to fetch, but the caller still gets its completion, on the
    // main thread.
    if (!lf_hasText(gameSettingsUrl)) {
        if (completion)
            LFPerformOnMainThread(std::move(completion));
        return;
    }
    port<EventGame>().fetchGameJson([completion = std::move(completion)](bool success) {
        // A failure is only logged; completion runs either way and is not told the outcome.
        if (!success)
            logError("Event Game Settings not synced correctly.  Something bad done happened.");
        if (completion)
            completion();
    });
}

Value Event::lf_JSONObject() const {
    return columnsWithValues(*this);
}

void Event::lf_updateWithJSONObject(const Value &json) {
    overwriteWithColumns(*this, json);
}

QString Event::description() const {
    return formatText(R"(%@ "%@" - short name: "%@", oid: "%@")", Entity::description(), name, shortName, oid);
}

void Event::willSave() {
    // Set before the base hook runs, so that the save is marked as a client change.
    updatedBy = kUpdatedByClient;
    Entity::willSave();
}

} // namespace qh

/*
 * Words the error of a sync run and keeps sync times in two places. Dates handed in by the caller
 * become settings in the open event's database, one for each name. Stamps of successes are taken
 * from the device's clock and go to user defaults, under a key made of the event and the sync. The
 * summary methods gather the stamps of one event, as an object or as JSON text.
 */
#include "sync/scheduler/KVQSyncHelper.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "foundation/Json.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "model/event/Setting.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"

namespace qh {
namespace {

// Event "E1" and sync "timestamp_sync_attendee" give "E1-timestamp_sync_attendee". Reading and
// writing both build the key here; a change of the form would orphan the stamps already stored.
QString syncTimestampUserDefaultsKey(const QString &syncName, const QString &eventOid) {
    return eventOid + u'-' + syncName;
}

QString generateNewSyncTimestampString() {
    return KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::Database, Clock::now());
}

} // namespace

QString KVQSyncHelper::createSyncErrorMessage(SyncMode mode) const {
    QString message = mode == SyncMode::Up ? u"UP SYNC ERROR"_s : u"DOWN SYNC ERROR"_s;
    if (syncError)
        message += formatText(" ++ Sync error: %@", syncError->localizedDescription());
    // With both parts present the text reads "UP SYNC ERROR ++ Sync error: X; userInfo message:
    // Y". Without an error it is the first three words alone.
    if (syncError && syncError->userInfo.contains(u"message"_s))
        message += formatText("; userInfo message: %@", syncError->userInfo.value(u"message"_s));
    return message;
}

void KVQSyncHelper::logSyncError(SyncMode mode) const {
    logError("Sync Error '%@ in KVQSyncHelper", createSyncErrorMessage(mode));
}

void KVQSyncHelper::persistSyncEventSetting(const QString &name, const QDateTime &date) {
    Setting::Ptr setting = EventSetting::settingForName(name);
    // An existing setting keeps its oid and gets just a new value, so repeated calls for one name
    // do not pile up settings.
    if (!setting) {
        setting = Setting::newSettingWithType(SettingsType::Event);
        setting->oid = KVQOidGenerator::generateOidString();
        setting->attributeName = name;
        setting->createdAt = setting->updatedAt = Clock::now();
    }
    setting->attributeValue = KVQDateHelper::dbDateWithMillisecondsFormatter().stringFromDate(date);
    setting->saveInDatabaseQueue(currentEventDatabaseQueue());
}

std::optional<QDateTime> KVQSyncHelper::fetchSyncEventSetting(const QString &name) {
    return EventSetting::valueAsDateForName(name);
}

std::optional<QDateTime> KVQSyncHelper::parseDateFromHTTPResponse(const Response &response) {
    return response.headers.date();
}

void KVQSyncHelper::updateLastSuccessfulSyncTimestampForSync(const QString &syncName, const QString &eventOid) {
    userDefaults().set(syncTimestampUserDefaultsKey(syncName, eventOid), generateNewSyncTimestampString());
}

MaybeText KVQSyncHelper::getLastSuccessfulSyncTimestampForSync(const QString &syncName, const QString &eventOid) {
    return userDefaults().text(syncTimestampUserDefaultsKey(syncName, eventOid));
}

Value::Object KVQSyncHelper::getLastSyncTimesDataForEvent(const QString &eventOid) {
    const auto stamp = [&](const QString &syncName) {
        // A missing stamp becomes an empty text, so that all four keys are present in the result.
        return getLastSuccessfulSyncTimestampForSync(syncName, eventOid).value_or(QString());
    };
    const Value::Object stamps{{"sync_aggregate_incremental", stamp(kSyncAggregateIncrementalTimestamp)},
                               {"sync_aggregate_big_sync", stamp(kSyncAggregateBigTimestamp)},
                               {"user_aggregate", stamp(kSyncUserAggregateTimestamp)},
                               {"attendee_sync", stamp(kSyncAttendeeTimestamp)}};
    return {{"last_sync_timestamps", stamps}, {"current_timestamp", generateNewSyncTimestampString()}};
}

QString KVQSyncHelper::getLastSyncTimesJSONDataForEvent(const QString &eventOid) {
    // Data that cannot be turned into JSON gives an empty text, not an error.
    return stringWithJsonObject(getLastSyncTimesDataForEvent(eventOid)).value_or(QString());
}

} // namespace qh

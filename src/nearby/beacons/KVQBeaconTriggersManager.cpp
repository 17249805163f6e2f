#include "nearby/beacons/KVQBeaconTriggersManager.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "events/services/KVQReminderManager.h"
#include "foundation/Collections.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "model/event/Event.h"
#include "model/people/Organization.h"
#include "model/schedule/Activity.h"
#include "nearby/KVQBluetoothCapability.h"
#include "platform/ApplicationState.h"
#include "platform/LocalNotifications.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

std::mutex instanceMutex;
std::shared_ptr<KVQBeaconTriggersManager> instance;
bool wasCreated = false;

std::optional<QTimeZone> zoneOf(const Event &event) {
    const QTimeZone zone(lf_coalesceString(event.timeZone).toUtf8());
    return zone.isValid() ? std::optional(zone) : std::nullopt;
}

/// Within the event's days, padded by one on each side.
bool isAroundItsDays(const Event &event) {
    return event.eventDateRangePaddedByDays(1, Clock::now()) == Event::RangePosition::Within;
}

} // namespace

KVQBeaconTriggersManager *KVQBeaconTriggersManager::sharedInstance() {
    const std::scoped_lock lock(instanceMutex);
    if (!KVQFeatureFlags::beaconTriggersEnabled()) {
        instance.reset();
        wasCreated = true;
        return nullptr;
    }
    if (!wasCreated) {
        wasCreated = true;
        instance = std::make_shared<KVQBeaconTriggersManager>();
    }
    return instance.get();
}

void KVQBeaconTriggersManager::setSharedInstance(std::shared_ptr<KVQBeaconTriggersManager> manager) {
    const std::scoped_lock lock(instanceMutex);
    instance = std::move(manager);
    wasCreated = bool(instance);
}

KVQBeaconTriggersManager::KVQBeaconTriggersManager() {
    notifications().observe(kKVQDownSyncSuceeded, m_lifetime,
                            [this](const Notice &notice) { syncSuccessReceived(notice.userInfo); });
}

bool KVQBeaconTriggersManager::shouldBeSearching() const {
    if (!KVQBluetoothCapability::sharedInstance().isBluetoothSupported())
        return false;
    const Event::List events = Event::downloadedEvents();
    return std::any_of(events.begin(), events.end(), [](const Event::Ptr &event) {
        return event->beaconTriggersEnabled() && isAroundItsDays(*event) && event->oid &&
               !KVQOneTimeAction::testKey(kOneTimeActionKeyBeaconScanningPromptShown, false, *event->oid);
    });
}

bool KVQBeaconTriggersManager::canSearchForEvent(const Event::Ptr &event) const {
    return event && KVQBluetoothCapability::sharedInstance().isBluetoothSupported() && event->beaconTriggersEnabled() &&
           isAroundItsDays(*event);
}

void KVQBeaconTriggersManager::beginSearchingForEvent(const Event::Ptr &event) {
    if (!event || !event->oid ||
        !KVQOneTimeAction::testAndSetKey(kOneTimeActionKeyBeaconScanningPromptShown, *event->oid))
        return;
    AlertDescription prompt{QuillhavenStrings::EnableBluetoothHeaderString(),
                            QuillhavenStrings::EnableBluetoothMessageString()};
    prompt.buttons.append({QuillhavenStrings::GotItButtonTitle()});
    LFPerformOnMainThread([this, prompt] {
        port<AlertPresenter>().presentAlert(
            prompt, guarded(m_lifetime, [this] { globalQueue().async(m_lifetime, [this] { startSearching(); }); }));
    });
}

void KVQBeaconTriggersManager::startSearching() {
    m_searching = true;
    const QList<QUuid> uuids = beaconUUIDsToScanFor();
    mainQueue().async(m_lifetime, [this, uuids] {
        for (const QUuid &uuid : uuids) {
            auto region = std::make_shared<KVQBeaconRegion>();
            region->identifier = uuidString(uuid);
            region->proximityUUID = uuid;
            region->beaconDidChangeRangeNotificationBlock =
                guarded(m_lifetime, [this](KVQBeaconRegion &, const KVQBeaconPtr &beacon) { rangeChanged(*beacon); });
            region->didEnterRegionNotificationBlock = [](KVQBeaconRegion &entered) {
                logInfo("Beacon Region Entered ('%@')", entered.identifier);
            };
            KVQBeaconManager::sharedInstance().startScanningForBeaconRegion(region);
        }
    });
}

QList<QUuid> KVQBeaconTriggersManager::beaconUUIDsToScanFor() const {
    QSet<QString> texts;
    const MaybeText selected = Event::selectedEventOid();
    for (const Event::Ptr &event : Event::downloadedEvents()) {
        const KVQDatabaseQueue queue =
            LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(event->oid).queue;
        queue.inDatabase([&](KVQDatabase &db) {
            auto rows = db.executeQuery(formatText(u"select distinct %@ from %@"_s, kSerializableTriggerBeaconUUIDKey,
                                                   kSerializableTriggerTableName));
            if (db.lastError())
                logError("Error looking up beacon uuids: %@", *db.lastError());
            while (rows.next())
                if (const MaybeText uuid = rows.value(0).asText(); lf_hasText(uuid))
                    texts.insert(*uuid);
        });
        if (!selected || selected != event->oid)
            LFDataObjectManagedContextManager::clearCachedContextForEvent(event->oid);
    }
    QList<QUuid> uuids;
    for (const QString &text : std::as_const(texts)) {
        const QUuid uuid(text);
        if (uuid.isNull())
            logError("Could not make UUID with string '%@'", text);
        else if (!uuids.contains(uuid))
            uuids.append(uuid);
    }
    return uuids;
}

BeaconTrigger::List KVQBeaconTriggersManager::beaconTriggersWithBeacon(const KVQBeacon &beacon) const {
    BeaconTrigger::List matched;
    for (const Event::Ptr &event : Event::downloadedEvents()) {
        const KVQDatabaseQueue queue =
            LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(event->oid).queue;
        const BeaconTrigger::List triggers = BeaconTrigger::findObjectsInDatabaseQueue(
            queue, {{"beaconMajor", beacon.major}, {"beaconMinor", beacon.minor}});
        for (const BeaconTrigger::Ptr &trigger : triggers) {
            // Numbers alone are not enough: another event's or a stranger's beacon may well be 1/1 too.
            if (QUuid(lf_coalesceString(trigger->beaconUUID)) != beacon.proximityUUID)
                continue;
            trigger->eventTimeZone = zoneOf(*event);
            if (!beaconTrigger(*trigger, beacon))
                continue;
            trigger->eventOid = event->oid;
            matched.append(trigger);
        }
    }
    return matched;
}

bool KVQBeaconTriggersManager::beaconTrigger(const BeaconTrigger &trigger, const KVQBeacon &beacon) {
    return beaconTrigger(trigger, Clock::now(), beacon) && beaconTriggerIsValidProximityForBeacon(trigger, beacon);
}

bool KVQBeaconTriggersManager::beaconTrigger(const BeaconTrigger &trigger, const QDateTime &time, const KVQBeacon &) {
    if (!time.isValid() || !trigger.startAt || !trigger.endAt)
        return false;
    const QDateTime start = KVQDateHelper::convertToUTCFromLocalDate(*trigger.startAt, trigger.eventTimeZone);
    const QDateTime end = KVQDateHelper::convertToUTCFromLocalDate(*trigger.endAt, trigger.eventTimeZone);
    return start <= time && time <= end;
}

bool KVQBeaconTriggersManager::beaconTriggerIsValidProximityForBeacon(const BeaconTrigger &trigger,
                                                                      const KVQBeacon &beacon) {
    const unsigned wanted =
        KVQBeaconProximityWrapper::beaconProximityWrapperWithProximityString(trigger.proximity).beaconProximity();
    const unsigned actual = beacon.beaconProximityWrapper.beaconProximity();
    return wanted != 0 && actual != 0 && actual <= wanted;
}

void KVQBeaconTriggersManager::rangeChanged(const KVQBeacon &beacon) {
    logInfo("didRangeBeacon major: %@, minor: %@", beacon.major, beacon.minor);
    for (const BeaconTrigger::Ptr &trigger : beaconTriggersWithBeacon(beacon)) {
        const QString eventOid = lf_coalesceString(trigger->eventOid);
        if (m_beaconTriggerEncounters.findBeaconTriggerEncounterForEventOid(eventOid, lf_coalesceString(trigger->oid)))
            continue;
        KVQBeaconTriggerEncounter encounter;
        encounter.oid = KVQOidGenerator::generateOidString();
        encounter.beaconTriggerOid = trigger->oid;
        encounter.beaconUUID = uuidString(beacon.proximityUUID);
        encounter.beaconMajor = beacon.major;
        encounter.beaconMinor = beacon.minor;
        encounter.proximity = beacon.beaconProximityWrapper.proximityString();
        encounter.encounteredAt = Clock::now();
        m_beaconTriggerEncounters.saveBeaconTriggerEncounter(encounter, eventOid);
        displayBeaconTrigger(*trigger);
        return;
    }
}

void KVQBeaconTriggersManager::displayBeaconTrigger(const BeaconTrigger &trigger) {
    const Event::List events = Event::downloadedEvents();
    const auto event = std::find_if(events.begin(), events.end(),
                                    [&](const Event::Ptr &candidate) { return candidate->oid == trigger.eventOid; });
    if (event == events.end())
        return;
    const KVQDatabaseQueue queue =
        LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent((*event)->oid).queue;
    if (!queue)
        return;
    const std::optional<BeaconTriggerMessage> message = parseBeaconURL(trigger.url, queue);
    if (!message)
        return;
    KVQMetricsManager::sharedInstance().logMetric(
        u"event_beacon_triggered"_s, {{u"type"_s, message->value(kBeaconMetricType)}, {u"entity_oid"_s, trigger.oid}});
    mainQueue().async(m_lifetime, [trigger, message = *message] { show(trigger, message); });
}

std::optional<BeaconTriggerMessage> KVQBeaconTriggersManager::parseBeaconURL(const MaybeText &text,
                                                                             const KVQDatabaseQueue &queue) {
    if (!lf_hasText(text))
        return std::nullopt;
    logDebug(">>> Beacon Trigger URL is %@", *text);
    const std::optional<Url> url = Url::fromString(text);
    if (url && url->lf_isKvUrl()) {
        const Value::Object query = url->queryParameters().value_or(Value::Object());
        const MaybeText tableName = query.value(u"tableName"_s).asText();
        const MaybeText oid = query.value(u"oid"_s).asText();
        if (tableName == Activity::tableName()) {
            const Activity::Ptr activity = Activity::findInDatabaseQueue(queue, oid);
            if (!activity || !lf_hasText(activity->name))
                return std::nullopt;
            return BeaconTriggerMessage{{kBeaconMetricType, kBeaconActivityActionMetric},
                                        {kBeaconTitleKey, *activity->name},
                                        {kBeaconMessageKey, QuillhavenStrings::BeaconActivityMessage()}};
        }
        if (tableName == Organization::tableName()) {
            const Organization::Ptr organization = Organization::findInDatabaseQueue(queue, oid);
            if (!organization || !lf_hasText(organization->organizationName))
                return std::nullopt;
            return BeaconTriggerMessage{{kBeaconMetricType, kBeaconOrganizationActionMetric},
                                        {kBeaconTitleKey, *organization->organizationName},
                                        {kBeaconMessageKey, QuillhavenStrings::BeaconOrganizationMessage()}};
        }
        const MaybeText message = query.value(u"message"_s).asText();
        if (text->startsWith(u"kv://beaconNotification"_s) && lf_hasText(message))
            return BeaconTriggerMessage{{kBeaconMetricType, kBeaconNotificationActionMetric},
                                        {kBeaconTitleKey, QString()},
                                        {kBeaconMessageKey, *message}};
        return std::nullopt;
    }
    if (text->startsWith(u"http://"_s) || text->startsWith(u"https://"_s))
        return BeaconTriggerMessage{{kBeaconMetricType, kBeaconURLActionMetric},
                                    {kBeaconTitleKey, *text},
                                    {kBeaconMessageKey, QuillhavenStrings::BeaconWebURLMessage()}};
    return std::nullopt;
}

void KVQBeaconTriggersManager::show(const BeaconTrigger &trigger, const BeaconTriggerMessage &message) {
    const bool isNotification = message.value(kBeaconMetricType) == kBeaconNotificationActionMetric;
    const QString eventOid = lf_coalesceString(trigger.eventOid);
    if (applicationIsActive()) {
        Job tapped;
        if (!isNotification)
            tapped = [eventOid, url = lf_coalesceString(trigger.url)] {
                if (Event::selectedEventOid() == eventOid) {
                    port<RouteOpener>().openUrl(url);
                    return;
                }
                const KVQDatabaseQueue app =
                    LFDataObjectManagedContextManager::lfDataObjectManagedContextForApplication().queue;
                if (const Event::Ptr event = Event::findInDatabaseQueue(app, eventOid))
                    port<BeaconMessages>().launchEventAndOpen(event, url);
                LFDataObjectManagedContextManager::clearCachedContextForEvent(eventOid);
            };
        port<BeaconMessages>().showBanner(message.value(kBeaconTitleKey), message.value(kBeaconMessageKey),
                                          isNotification, std::move(tapped));
        return;
    }
    if (trigger.notifyWhen != kTriggerBeaconNotifyAlways)
        return;
    LocalNotification notification{Clock::now(), QString()};
    notification.userInfo.insert(kNotificationEventOidKey, eventOid);
    if (isNotification) {
        notification.alertBody = message.value(kBeaconMessageKey);
    } else {
        notification.alertBody = message.value(kBeaconTitleKey);
        notification.userInfo.insert(kNotificationBeaconUrlKey, lf_coalesceString(trigger.url));
    }
    localNotifications().schedule(notification);
}

void KVQBeaconTriggersManager::syncSuccessReceived(const Value::Object &userInfo) {
    const std::optional<Value::Array> tables = userInfo.value(kTablesUpdatedAndNewKey).asArray();
    if (tables && tables->contains(Value(BeaconTrigger::tableName())) && shouldBeSearching())
        startSearching();
}

} // namespace qh

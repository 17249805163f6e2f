/*
 * Leads pushes and local notifications to an event and a URL, either at once or behind an alert.
 * openPush() sanitizes a push and logs its metric, and the application state then decides whether
 * it is shown or buffered. A local notification waits until the delegate is ready; beacon messages
 * then navigate straight away, while reminders due together share one alert. Navigation goes
 * through dispatch(), save for the button that opens the notification list.
 * m_simultaneousReminders keeps the members of a group from raising an alert each.
 */
#include "app/notifications/NotificationHandler.h"

#include "database/DatabaseContexts.h"
#include "events/services/KVQReminderManager.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Event.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "platform/ApplicationState.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {

namespace {

const QString kNotificationsUrl = u"kv://eventTessel?fragment=notifications"_s;

Event::Ptr eventWithOid(const MaybeText &oid) {
    return Event::findInDatabaseQueue(applicationDatabaseQueue(), oid);
}

/// Null for a payload that is no push of ours.
Value sanitized(const Value &payload) {
    return KVQNotificationSyncHelper::santizedDictionaryFromRemoteNotificationPayload(payload);
}

QString urlToLaunchForNotificationPayload(const Value &push) {
    const MaybeText url = push[kPushKvUrlKey].asText();
    // A push without a usable URL still leads somewhere, namely to the list of notifications.
    return lf_hasText(url) ? *url : kNotificationsUrl;
}

void logPushMetricForNotificationPayload(const Value &push) {
    const MaybeText url = push[kPushKvUrlKey].asText();
    const MaybeText eventOid = push[kPushEventOidKey].asText();

    Value::Object properties{{u"has_url"_s, lf_hasVisibleText(url)}};
    if (lf_hasVisibleText(url))
        properties[u"url"_s] = url;
    if (eventOid)
        properties[u"event_oid"_s] = eventOid;
    // The short name is added only when the event is in the application's database; the oid is
    // logged either way.
    if (const Event::Ptr event = eventWithOid(eventOid); event && event->shortName)
        properties[u"event_shortname"_s] = event->shortName;
    KVQMetricsManager::sharedInstance().logPushMetricWithProperties(properties);
}

/// Reads the row afresh, since a sync may have moved or removed it while the alert was up. `failure` is the log line
/// of a save that fails.
void markViewed(const MaybeText &reminderOid, const MaybeText &eventOid, const char *failure) {
    KVQReminderManager::databaseQueueForEventOid(eventOid).inDatabase([&](KVQDatabase &db) {
        const Reminder::Ptr reminder = Reminder::findInDatabase(db, reminderOid);
        // A reminder that is gone by now needs no mark, so this is no failure and nothing is
        // logged.
        if (!reminder)
            return;
        reminder->viewed = true;
        if (MaybeError error; !reminder->saveInDatabase(db, &error))
            logError(failure, error ? error->localizedDescription() : QString());
    });
}

} // namespace

NotificationHandler::NotificationHandler(NotificationHandlerDelegate &delegate) : m_delegate(delegate) {
    localNotifications().received.connect(
        this, [this](const LocalNotification &notification) { handleLocalNotification(notification); });
    notifications().observe(kApplicationDidBecomeActive, this, [this](const Notice &) { dispatchBufferedPush(); });
}

NotificationHandler::Destination NotificationHandler::openPush(const Value &payload) {
    const Value push = sanitized(payload);
    // Logged here rather than on navigation, so a push counts even if its alert is dismissed
    // later.
    logPushMetricForNotificationPayload(push);
    return {push[kPushEventOidKey].asText(), urlToLaunchForNotificationPayload(push)};
}

NotificationHandler::Destination NotificationHandler::destinationOf(const LocalNotification &notification) {
    const Value::Object &info = notification.userInfo;
    const MaybeText beaconUrl = info[kNotificationBeaconUrlKey].asText();
    // A beacon's own URL wins over the navigation URL, which may itself be missing and then leaves
    // the destination without one.
    return {info[kNotificationEventOidKey].asText(),
            lf_hasText(beaconUrl) ? beaconUrl : info[kNotificationNavigationUrlKey].asText()};
}

void NotificationHandler::dispatch(const Destination &destination) {
    logDebug("Will attempt to coerce navigator to opening this URL: %@", destination.url);
    // The event is looked up at this point and not when the notification came, since an alert may
    // have been up in between. The delegate accepts a null event.
    m_delegate.dispatchToEvent(eventWithOid(destination.eventOid), destination.url);
}

void NotificationHandler::didReceiveRemoteNotification(const Value &payload) {
    logDebug("------ Push notification recieved %@\n", payload);
    const Destination destination = openPush(payload);
    // Active shows an alert and Inactive buffers. In any other state the push goes no further than
    // the metric. There is one buffer, so a second push that arrives while inactive replaces the
    // first.
    if (applicationState() == ApplicationState::Active)
        showPushAlert(sanitized(payload)[kPushMessageKey].toText(), destination);
    else if (applicationState() == ApplicationState::Inactive)
        m_bufferedPush = destination;
}

void NotificationHandler::dispatchBufferedPush() {
    if (!m_bufferedPush || !lf_hasText(m_bufferedPush->eventOid))
        return;
    // The exchange empties the buffer before navigating, so the next activation cannot open the
    // same push again. While the delegate is not ready the buffer stays filled, and the waiting
    // job runs this method anew with all its checks.
    if (m_delegate.isReady())
        dispatch(*std::exchange(m_bufferedPush, {}));
    else
        m_delegate.setPauseLaunchBlock(guarded(this, [this] { dispatchBufferedPush(); }));
}

void NotificationHandler::showPushAlert(const QString &message, const Destination &destination) {
    // The first test matters when no event is selected: a push without an event oid would
    // otherwise equal the missing selection and be labelled as belonging to the open event.
    const bool isOpenEvent = destination.eventOid && destination.eventOid == Event::selectedEventOid();
    const AlertPtr alert = lf_alertWithTitle(QuillhavenStrings::AppDelegateMessage(), message);
    alert->addCancelButton(QuillhavenStrings::DismissButtonTitle());
    alert->addButton(isOpenEvent ? QuillhavenStrings::AppDelegateView() : QuillhavenStrings::AppDelegateViewEvent(),
                     guarded(this, [this, destination] { dispatch(destination); }));
    lf_enqueue(alert);
}

void NotificationHandler::handleLocalNotification(const LocalNotification &notification) {
    // The whole notification is copied into the waiting job and handled from the start once that
    // runs. The delegate keeps one such job, so a later one replaces it.
    if (!m_delegate.isReady()) {
        m_delegate.setPauseLaunchBlock(guarded(this, [this, notification] { handleLocalNotification(notification); }));
        return;
    }
    logDebug("Received notification, simultaneous reminders: %@", m_simultaneousReminders.keys());

    const Destination destination = destinationOf(notification);
    // Beacon messages leave before the reminder bookkeeping below, which needs a reminder oid. One
    // without an event oid is not opened here and goes on as a reminder.
    if (lf_hasText(notification.userInfo[kNotificationBeaconUrlKey].asText()) && lf_hasText(destination.eventOid)) {
        dispatch(destination);
        return;
    }

    const QString oid = notification.userInfo[kNotificationReminderOidKey].toText();
    // Say reminders A and B are both due at 10:00. The notification for A records both with that
    // time and shows one alert, so the one for B stops here. Had B been moved to 10:30, the times
    // would differ and B would go on.
    if (m_simultaneousReminders.value(oid) == notification.fireDate)
        return;

    const auto group = KVQReminderManager::remindersOccuringSimultaneouslyWithReminderByOid(oid, destination.eventOid);
    // Recorded before the alert is queued, so that the other members' notifications already find
    // their entries.
    for (const Reminder::Ptr &reminder : group)
        m_simultaneousReminders[reminder->oid.value_or(QString())] = reminder->fireDate.value_or(QDateTime());

    // An empty group, as when the reminder no longer exists, shows nothing.
    if (group.size() == 1)
        showReminderAlert(notification);
    else if (group.size() > 1)
        showGroupAlert(notification, group);
}

void NotificationHandler::showReminderAlert(const LocalNotification &notification) {
    const AlertPtr alert = lf_alertWithTitle(QuillhavenStrings::AppDelegateUpcomingActivity(), notification.alertBody);
    alert->addCancelButton(QuillhavenStrings::DismissButtonTitle());
    alert->addButton(QuillhavenStrings::AppDelegateViewDetails(),
                     guarded(this, [this, notification] { dispatch(destinationOf(notification)); }));
    lf_enqueue(alert);
}

// Needs a group that is not empty, since the alert's text is that of its first reminder. The
// caller passes two or more.
void NotificationHandler::showGroupAlert(const LocalNotification &notification, const Reminder::List &group) {
    const Destination destination = destinationOf(notification);
    const MaybeText notifiedOid = notification.userInfo[kNotificationReminderOidKey].asText();
    // Both actions copy what they use, because they run after this method has returned. This one
    // marks just the reminder that was notified; the other marks the whole group.
    const auto viewDetail = [=, this] {
        markViewed(notifiedOid, destination.eventOid,
                   "Unable to save reminder in view Detail of handleLocalNotification: %@");
        dispatch(destination);
    };
    const auto viewAll = [=] {
        logDebug("Going to all notifications view...");
        for (const Reminder::Ptr &reminder : group)
            markViewed(reminder->oid, destination.eventOid,
                       "Unable to save reminder in View All Notifications of handleLocalNotification: %@");
        KVQOpenUrl(kNotificationsUrl);
    };

    const AlertPtr alert =
        lf_alertWithTitle(formatText(QuillhavenStrings::AppDelegateUpcomingActivitiesCount(), group.size()),
                          group.first()->reminderText.value_or(QString()));
    alert->addButton(QuillhavenStrings::AppDelegateViewDetail(), guarded(this, viewDetail));
    // This action uses no member of the handler, so unlike its neighbours it goes in without
    // guarded().
    alert->addButton(QuillhavenStrings::AppDelegateViewAllNotifications(), viewAll);
    // Once the alert is done its reminders are forgotten, so that a later notification for the
    // same time can show again.
    lf_enqueueWithCompletion(alert, guarded(this, [this, group] {
                                 for (const Reminder::Ptr &reminder : group)
                                     m_simultaneousReminders.remove(reminder->oid.value_or(QString()));
                             }));
}

} // namespace qh

/*
 * Sends the requests that subscribe a device to an event, unsubscribe it and list the event's
 * announcements. The three share one path and a common set of parameters, to which subscribing and
 * unsubscribing add the platform and the app. Those two check the address first and answer their
 * caller only on success, while a listing also completes when it fails. A listed reply is tested
 * as a whole, then parsed element by element, and the difference in number tells the caller
 * whether something was lost.
 */
#include "sync/notifications/KVQNotificationsClient.h"

#include "foundation/Collections.h"
#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Log.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "telemetry/KVQBugReporterManager.h"

namespace qh {
namespace {

const QString kPath = u"/notifications"_s;
constexpr qsizetype kPushTokenLength = 64;

bool isUsable(const PushAddress &address) {
    // The exact length is asked only of a system token; a device identifier merely has to be
    // there.
    return address.platform == PushAddress::Platform::Apple ? address.deviceToken.size() == kPushTokenLength
                                                            : !address.deviceToken.isEmpty();
}

Value::Object eventParameters(const QString &deviceToken, const QString &eventOid, const MaybeText &userIdent) {
    Value::Object parameters{
        {"device_token", deviceToken}, {"resource_type", "Event"}, {"resource_oid", eventOid}, {"format", "js"}};
    // Left out altogether when nobody is signed in, rather than sent as an empty value.
    if (userIdent)
        parameters.insert(u"ident"_s, userIdent);
    return parameters;
}

Value::Object subscriptionParameters(const PushAddress &address, const QString &eventOid, const MaybeText &userIdent) {
    Value::Object parameters = eventParameters(address.deviceToken, eventOid, userIdent);
    parameters.insert(u"platform"_s, address.platform == PushAddress::Platform::Apple ? "apple" : "generic");
    parameters.insert(u"app_oid"_s,
                      lf_coalesceString(KVQSettingsHelper::settingValueForName(u"appOid"_s, SettingsType::App)));
    return parameters;
}

HttpCompletion reportingFailure(const QString &tag, const LogPattern &message, Job success) {
    // The reply comes after the caller has returned, so the tag, message and job are held by
    // value. On an error the job is dropped without being run, so a chain such as unsubscribing
    // and then subscribing ends there.
    return [tag, message, success = std::move(success)](const HttpReply &reply) {
        if (reply.error) {
            KVQBugReporterManager::sharedInstance().logErrorObject(reply.error, tag);
            logError(message, reply.error->localizedDescription());
        } else if (success) {
            success();
        }
    };
}

} // namespace

KVQNotificationsClient::KVQNotificationsClient()
    : LFBaseHTTPSessionManager(KVQWebServiceClientHelper::webServiceUrl()) {}

void KVQNotificationsClient::subscribeToNotifications(const PushAddress &address, const MaybeText &userIdent,
                                                      const QString &eventOid, Job success) {
    // Returns without running the job, so a caller must not wait for it.
    if (!isUsable(address) || eventOid.isEmpty())
        return;
    post(kPath, subscriptionParameters(address, eventOid, userIdent),
         reportingFailure(u"Failed subscribing to notifications"_s, "Failed to register for push notifications (%@).",
                          std::move(success)));
}

void KVQNotificationsClient::unsubscribeToNotifications(const PushAddress &address, const QString &eventOid,
                                                        Job success) {
    if (!isUsable(address))
        return;
    // The token goes into the path as well as the parameters. No user ident is passed, so the
    // request names only the device, the event and the app.
    deleteResource(kPath + u'/' + address.deviceToken, subscriptionParameters(address, eventOid, {}),
                   reportingFailure(u"Failed unsubscribing from notifications"_s,
                                    "Failed to unsubscribe for push notifications (%@).", std::move(success)));
}

void KVQNotificationsClient::listNotifications(
    const QString &deviceToken, const QString &eventOid, const MaybeText &userIdent, const QDateTime &since,
    std::function<void(const std::optional<NotificationListing> &)> completion) {
    Value::Object parameters = eventParameters(deviceToken, eventOid, userIdent);
    parameters.insert(u"since"_s, KVQDateHelper::restUrlDateStringWithDate(since));
    get(kPath, parameters, [completion = std::move(completion)](const HttpReply &reply) {
        // A list inside the list holds announcements that would be passed over, while the date moved past them.
        const Value::Array elements = reply.object.toArray();
        // The type is tested on the reply itself, so that an object sent in place of a list is not
        // taken for an empty one. A list that is truly empty passes and completes with no
        // announcements and nothing passed over.
        const bool isList = !reply.error && reply.object.isArray() &&
                            std::ranges::none_of(elements, [](const Value &element) { return element.isArray(); });
        if (!completion)
            return;
        if (!isList)
            return completion(std::nullopt);
        // What is skipped is counted, so that the date does not pass an announcement that was never kept.
        const Notification::List announcements = parseNotificationsFromJSONArray(elements);
        // Five elements that yield four announcements set the flag, as 4 is less than 5. The sync
        // then stores the four but keeps its date.
        completion(NotificationListing{announcements, announcements.size() < elements.size()});
    });
}

Notification::List KVQNotificationsClient::parseNotificationsFromJSONArray(const Value::Array &elements) {
    // An element has to pass three steps: it holds the fields of a notification, an announcement
    // can be made from them, and its raw oid is an id. A null result is skipped, which is what
    // makes the count in listNotifications meaningful.
    return lf_map(elements, [](const Value &element) {
        const auto fields = lf_jsonPropertyDictionaryForEntityType(element.toObject(), u"notification"_s);
        const Notification::Ptr announcement = fields ? Notification::lf_createWithJSONObject(*fields) : nullptr;
        // An oid of another type, read as text, would keep the announcement under an oid the services never gave it.
        return announcement && outside::id(fields->value(u"oid"_s)) ? announcement : nullptr;
    });
}

} // namespace qh

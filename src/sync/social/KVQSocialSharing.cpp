/*
 * Fetches, caches and connects the social networks of a contact in the selected event.
 * `socialSharingForContact` returns the cached networks at once and asks the server for the
 * current ones; these replace the contact's rows on a serial queue before `success` hears of them
 * on the main queue. `connectWithContact` starts from the cached row, then either opens an
 * external link or posts to the network's own address and stores the state that comes back. A row
 * is found by contact and network name.
 */
#include "sync/social/KVQSocialSharing.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "foundation/Errors.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/http/Origin.h"
#include "platform/http/UrlError.h"
#include "sync/ScreenPorts.h"
#include "sync/http/KVQWebServiceClientHelper.h"

#include <QUrl>

#include <mutex>

namespace qh {
namespace {

const QString kSocialSharingPath = u"client/v3/user/events/%@/social_connections"_s;

/// Held while one cached row is read, and while a connected service is written.
std::recursive_mutex &socialCacheLock() {
    static std::recursive_mutex lock;
    return lock;
}

QString textOf(const Value &json, const char *key) {
    return lf_coalesceString(json[QString::fromLatin1(key)]);
}

bool flagOf(const Value &json, const char *key) {
    return json[QString::fromLatin1(key)].toBool();
}

Error notAnObject() {
    return {u"com.lanternfield"_s, 0, {}, {}};
}

/// The network as a connect's answer tells of it. The answer is about one network only, so a field that it lacks, or
/// holds as no text or flag, keeps what was known: an address emptied so would leave the network unconnectable.
KVQSharingServicePtr answeredService(const KVQSharingService &held, const Value &json) {
    // Starting from all the held values, usable fields of the answer are laid over them. A held
    // "unconnected" network with an address, answered by a status of "pending" alone, becomes
    // pending and keeps its address.
    Value::Object known = held.parameters();
    for (const QString &key : KVQSharingService::fieldList()) {
        const Value value = json[key];
        // The held value decides the type to expect: the two "required" flags accept a bool, and
        // the other fields accept text.
        if (known.value(key).isBool() ? value.isBool() : lf_hasText(value.asText()))
            known.insert(key, value);
    }
    // Copying `held` carries over `message` and `subject`, which `parameters` does not contain.
    auto answered = std::make_shared<KVQSharingService>(held);
    answered->updateWithJSON(Value(known));
    return answered;
}

/// The selected event's user's token, when that user is signed in.
Value::Object tokenParameters() {
    const auto event = Event::selectedEvent();
    const auto user = event ? event->user() : nullptr;
    // With any of these missing the result is empty, and the request goes out without a token.
    if (!user || !user->isAuthenticated() || !user->accessToken())
        return {};
    return {{kUserAccessTokenKey, *user->accessToken()}};
}

} // namespace

// A sharing service

KVQSharingService::KVQSharingService(QString contactOid) : contactOid(std::move(contactOid)) {}

KVQSharingServicePtr KVQSharingService::serviceFromJSON(const Value &json, const MaybeText &contactOid) {
    // The network's name is what tells a contact's cached networks apart.
    if (json.isNull() || !contactOid || !outside::id(json[u"service"_s]))
        return nullptr;
    auto service = std::make_shared<KVQSharingService>(*contactOid);
    // The second update below overwrites every field set here except `message`, which keeps the
    // first default it was given. A cached default of "Hi" and a fresh one of "Hello" leave
    // `message` at "Hi" and `defaultMessage` at "Hello".
    if (Event::selectedEvent()) {
        if (const auto cached =
                KVQSocialSharing::cachedSharingServiceJSONForContactOid(*contactOid, textOf(json, "service")))
            service->updateWithJSON(*cached);
    }
    service->updateWithJSON(json);
    return service;
}

// Replaces the fields as a whole: a key that `json` lacks resets its field instead of keeping it.
// A caller with partial data must merge it first, as `answeredService` does.
void KVQSharingService::updateWithJSON(const Value &json) {
    if (json.isNull())
        return;
    service = textOf(json, "service");
    status = textOf(json, "status");
    linkRequired = flagOf(json, "link_required");
    linkUrl = textOf(json, "link_url");
    messageRequired = flagOf(json, "message_required");
    defaultMessage = textOf(json, "default_message");
    connectUrl = textOf(json, "connect_url");
    // A message that is already set stays, so a later update does not replace it with the server's
    // default.
    if (!message)
        message = json[u"default_message"_s].asText();
}

KVQSharingService::SharingStatus KVQSharingService::sharingStatus() const {
    static const QHash<QString, SharingStatus> statuses{{u"unconnected"_s, Unconnected},
                                                        {u"pending"_s, Pending},
                                                        {u"connected"_s, Connected},
                                                        {u"external"_s, External}};
    // The match is exact and case-sensitive; any other text, the empty one included, gives
    // `Unknown`.
    return statuses.value(status, Unknown);
}

QString KVQSharingService::description() const {
    return formatText("Service: %@, status: %@ (%@)", service, status, QString::number(sharingStatus()));
}

// These names serve as columns, as bound parameters and as JSON keys. A new field needs an entry
// in `parameters` and a line in `updateWithJSON` as well, besides its column in the table.
QStringList KVQSharingService::fieldList() {
    return {u"oid"_s,      u"contact_oid"_s,      u"service"_s,         u"status"_s,     u"link_required"_s,
            u"link_url"_s, u"message_required"_s, u"default_message"_s, u"connect_url"_s};
}

Value::Object KVQSharingService::parameters() const {
    // The row's oid is derived, not received: network "abc" and contact "C7" give "abc.C7", the
    // same for each save of that pair.
    return {{"oid", service + u'.' + contactOid},
            {"contact_oid", contactOid},
            {"service", service},
            {"status", status},
            {"link_required", linkRequired},
            {"link_url", linkUrl},
            {"message_required", messageRequired},
            {"default_message", defaultMessage},
            {"connect_url", connectUrl}};
}

bool KVQSharingService::persistToCache() const {
    const QStringList fields = fieldList();
    QStringList mapping, names;
    for (const QString &field : fields) {
        // The field "status" yields "status = :status" for the update and ":status" for the
        // insert, so both statements can bind the same values.
        mapping.append(formatText("%@ = :%@", field, field));
        names.append(formatText(":%@", field));
    }
    const Value::Object values = parameters();
    return currentEventDatabaseQueue().inTransaction([&](KVQDatabase &db, bool &rollback) {
        if (!db.executeUpdate(
                formatText("UPDATE social_connections SET %@ WHERE contact_oid = :contact_oid AND service = :service",
                           mapping.join(u", "_s)),
                values)) {
            rollback = true;
            return;
        }
        // No changed row means that this contact has no row for the network yet, so one is
        // inserted. Both statements share a transaction, and a failure of either rolls it back.
        if (db.changes() == 0 && !db.executeUpdate(formatText("INSERT INTO social_connections (%@) VALUES (%@)",
                                                              fields.join(u", "_s), names.join(u", "_s)),
                                                   values))
            rollback = true;
    });
}

void KVQSharingService::clearCacheForContact(const QString &contactOid) {
    currentEventDatabaseQueue().inTransaction([&](KVQDatabase &db, bool &) {
        if (!db.executeUpdate(u"DELETE FROM social_connections WHERE contact_oid = :contact_oid"_s,
                              {{"contact_oid", contactOid}}))
            logError("Nothing deleted for %@", contactOid);
    });
}

// The back office's resource

KVQSocialSharingHTTPClient::KVQSocialSharingHTTPClient()
    : KVQBaseHttpClient(KVQWebServiceClientHelper::plinthworksUrl()) {
    // The path is built once, so a client stays with the event that was selected when it was made.
    // The token, in contrast, is looked up for each request.
    const auto event = Event::selectedEvent();
    m_path = formatText(kSocialSharingPath, event ? event->oid.value_or(QString()) : QString());
    requestSerializer = RequestSerializer{};
}

void KVQSocialSharingHTTPClient::fetchSocialConnections(const QString &contactOid, FetchCallback callback) {
    const MaybeText component = KVQWebServiceClientHelper::encodedPathComponent(contactOid);
    if (!component) {
        // The failure goes through the main queue, so the callback is not run from inside this
        // call and the caller can finish its own setup first.
        mainQueue().async([callback] { callback(std::nullopt, false, notAnObject()); });
        return;
    }
    get(m_path + u'/' + *component, tokenParameters(), [contactOid, callback](const HttpReply &reply) {
        if (reply.error) {
            callback(std::nullopt, false, reply.error);
            return;
        }
        // The list replaces what is cached, so an answer without one, {} among them, is no answer.
        const Value list = reply.object[u"social_connections"_s];
        // A failure here leaves the cache untouched. An empty array is a valid answer and clears
        // the contact's networks.
        if (!reply.object.isObject() || !list.isArray()) {
            callback(std::nullopt, false, notAnObject());
            return;
        }
        KVQSharingServices services;
        for (const Value::Object &json : outside::objects(list, u"social networks")) {
            if (KVQSharingServicePtr service = KVQSharingService::serviceFromJSON(json, contactOid))
                services.append(std::move(service));
            else
                logWarn("A social network without a name was passed over for %@", contactOid);
        }
        // The count is compared with the raw list, so an entry lost at either step shows: three
        // entries that give two services make 2 < 3, a partial list. It must be worked out before
        // `services` is moved from.
        const bool isPartial = services.size() < list.toArray().size();
        callback(std::move(services), isPartial, std::nullopt);
    });
}

void KVQSocialSharingHTTPClient::connectWithContact(const QString & /*contactOid*/, const KVQSharingService &service,
                                                    std::function<void(KVQSharingServicePtr, MaybeError)> callback) {
    // The address comes from the server's data and receives the user's token, so it must be the back office's own.
    const QUrl target(absoluteUrl(service.connectUrl));
    // The origin is checked on the resolved address, the very one that is posted to below, not on
    // the text as it was received.
    if (service.connectUrl.isEmpty() || !isSameOrigin(target, QUrl(baseUrl()))) {
        mainQueue().async([callback] { callback(nullptr, notAnObject()); });
        return;
    }
    Value::Object body = tokenParameters();
    // Both keys are sent when a message is required; one that is not set goes as a null value.
    if (service.isMessageRequired()) {
        body.insert(u"connect_request"_s,
                    Value::Object{{"message", service.message ? Value(*service.message) : Value()},
                                  {"subject", service.subject ? Value(*service.subject) : Value()}});
    }
    // The service is copied into the callback, since the caller's reference need not last until
    // the reply.
    post(target.toString(QUrl::FullyEncoded), body, [held = service, callback](const HttpReply &reply) {
        if (reply.error) {
            callback(nullptr, reply.error);
            return;
        }
        // Only the network's new state tells that the request was made; an answer without it is a failure.
        const Value json = reply.object[u"social_connection"_s];
        // The answer must name the network that was asked for; otherwise its state would be stored
        // under another network's name.
        if (outside::id(json[u"service"_s]) != held.service || !outside::id(json[u"status"_s])) {
            logError("The connection on %@ came back without the network's state", held.service);
            callback(nullptr, urlError(kUrlErrorCannotDecodeContentData));
            return;
        }
        callback(answeredService(held, json), std::nullopt);
    });
}

// The entry point

// Replacements of a contact's cached networks take turns, in the order in which their replies came, so that two
// fetches close together never leave a mix of both.
SerialQueue &KVQSocialSharing::cacheQueue() {
    // The queue is allocated once and not destroyed, so the teardown of statics at exit cannot
    // take it away from a job that still uses it.
    static auto &queue = *new SerialQueue(u"social connections cache"_s);
    return queue;
}

KVQSharingServices KVQSocialSharing::cachedSharingForContact(const QString &contactOid) {
    KVQSharingServices services;
    // Each row passes through `serviceFromJSON`, so a row without a usable network name is left
    // out of the list.
    for (const Value::Object &row : KVQDatabaseQueryHelper::resultsForEventQuery(
             u"SELECT * FROM social_connections WHERE contact_oid = :contact_oid"_s, {{"contact_oid", contactOid}})) {
        if (KVQSharingServicePtr service = KVQSharingService::serviceFromJSON(Value(row), contactOid))
            services.append(std::move(service));
    }
    return services;
}

std::optional<Value::Object> KVQSocialSharing::cachedSharingServiceJSONForContactOid(const QString &contactOid,
                                                                                     const QString &serviceIdentifier) {
    const std::lock_guard lock(socialCacheLock());
    const Rows rows = KVQDatabaseQueryHelper::resultsForEventQuery(
        u"SELECT * FROM social_connections WHERE contact_oid = :contact_oid AND service = :service"_s,
        {{"contact_oid", contactOid}, {"service", serviceIdentifier}});
    return rows.isEmpty() ? std::nullopt : std::optional(rows.last());
}

KVQSharingServicePtr KVQSocialSharing::cachedSharingServiceForContactOid(const QString &contactOid,
                                                                         const QString &serviceIdentifier) {
    const auto row = cachedSharingServiceJSONForContactOid(contactOid, serviceIdentifier);
    if (!row)
        return nullptr;
    auto service = std::make_shared<KVQSharingService>(contactOid);
    service->updateWithJSON(Value(*row));
    return service;
}

void KVQSocialSharing::cacheSharingResults(const KVQSharingServices &services, const QString &contactOid) {
    // Clearing and each insert are separate transactions. The lock spans them all, so that a
    // lookup of a single network, which takes the same lock, does not find it missing halfway
    // through.
    const std::lock_guard lock(socialCacheLock());
    KVQSharingService::clearCacheForContact(contactOid);
    for (const KVQSharingServicePtr &service : services)
        service->persistToCache();
}

KVQSharingServices KVQSocialSharing::socialSharingForContact(const QString &contactOid,
                                                             std::function<void(const KVQSharingServices &)> success,
                                                             std::function<void(const Error &)> failure) {
    // This snapshot is both the immediate return value and the source for filling up a partial
    // answer later.
    const KVQSharingServices cached = cachedSharingForContact(contactOid);
    m_httpClient.fetchSocialConnections(contactOid, [contactOid, cached, success,
                                                     failure](std::optional<KVQSharingServices> services,
                                                              bool isPartial, MaybeError error) {
        if (error || !services) {
            if (failure)
                failure(error.value_or(notAnObject()));
            return;
        }
        // A list with a network that could not be read may have left out one that is cached, which then stays.
        if (isPartial) {
            // Networks are matched by name, and what was read wins. With A and B cached and a
            // partial answer holding A, the result is the new A and the old B; a full answer
            // holding A would drop B.
            for (const KVQSharingServicePtr &known : cached) {
                if (std::ranges::none_of(*services, [&](const auto &read) { return read->service == known->service; }))
                    services->append(known);
            }
        }
        // They are told once they are kept, since a connect takes the network from what is kept: one told before
        // could be tapped and do nothing.
        cacheQueue().async([services = *services, contactOid, success] {
            cacheSharingResults(services, contactOid);
            if (success)
                mainQueue().async([success, services] { success(services); });
        });
    });
    return cached;
}

void KVQSocialSharing::connectWithContact(
    const QString &contactOid, const QString &serviceIdentifier,
    std::function<void(const KVQSharingServicePtr &)> success,
    std::function<void(const KVQSharingServicePtr &, const MaybeError &)> failure) {
    // The network is read afresh from the cache, so its `message` is the stored default.
    KVQSharingServicePtr held = cachedSharingServiceForContactOid(contactOid, serviceIdentifier);
    if (!held) {
        if (failure)
            failure(nullptr, std::nullopt);
        return;
    }
    if (held->isExternalLink()) {
        // Only a web address is opened: a route from the server's data would run any screen of the app.
        const QUrl url(held->connectUrl);
        if (url.scheme() != u"http"_s && url.scheme() != u"https"_s) {
            if (failure)
                failure(held, notAnObject());
            return;
        }
        port<RouteOpener>().openUrl(held->connectUrl);
        // Success here means that the address was handed over; no request is posted and the cached
        // status stays as it was.
        if (success)
            success(held);
        return;
    }
    m_httpClient.connectWithContact(contactOid, *held,
                                    [held, success, failure](KVQSharingServicePtr returned, MaybeError error) mutable {
                                        if (returned) {
                                            // The callbacks below get the newest state: the
                                            // answered network on success, and the cached one when
                                            // the request failed. The lock ends with this block,
                                            // so neither callback runs under it.
                                            held = std::move(returned);
                                            const std::lock_guard lock(socialCacheLock());
                                            held->persistToCache();
                                        }
                                        if (error) {
                                            if (failure)
                                                failure(held, error);
                                        } else if (success) {
                                            success(held);
                                        }
                                    });
}

} // namespace qh

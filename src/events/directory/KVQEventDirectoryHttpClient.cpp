/*
 * Asks the web service for listings, searches and single events, and passes the answers to the
 * delegate or a completion. The fetch methods gather parameters, requestListing sends them and
 * checks the shape of the answer, and parseListingFromJsonObject hands over the results with a
 * markAsRead callback. That callback closes the circle of incremental listings: it stores the
 * since date that the next fetchEvents sends. Replies are bound to m_lifetime, which reset ends.
 */
#include "events/directory/KVQEventDirectoryHttpClient.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "model/event/AppIdentity.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/http/ServiceSettings.h"

namespace qh {
namespace {

using RequestType = KVQEventDirectoryRequestType;

const QString kSyncTypeSetting = u"eventDirectorySyncType"_s;

void store(const MaybeText &value, const QString &key) {
    KVQSettingsHelper::setValue(value, key, true, SettingsType::App);
}

// Published and preview listings keep separate since dates, as each covers its own rows of the
// events table. Searches neither read nor write one.
QString sinceSetting(RequestType type) {
    return type == RequestType::Preview ? u"previewEventSyncSinceDate"_s : u"eventSyncSinceDate"_s;
}

MaybeText sinceParameter(RequestType type) {
    // Under a full sync the since date is withheld, even if one is stored, so the listing isn't
    // narrowed to recent changes. markAsRead later switches the setting back to incremental.
    if (KVQSettingsHelper::settingValueForName(kSyncTypeSetting, SettingsType::App) == u"fullsync"_s)
        return std::nullopt;
    return KVQSettingsHelper::settingValueForName(sinceSetting(type), SettingsType::App);
}

/// The newest update of the stored events of that kind, but none after `answer`, the head of the listing.
MaybeText lastUpdateDateString(RequestType type, const HttpHeaders &answer) {
    // Without stored events of that kind, max gives a single row holding NULL; rows.value(0) also
    // copes with a query that returned no row at all.
    const Rows rows = KVQDatabaseQueryHelper::resultsForAppQuery(
        u"SELECT max(last_update) AS newest FROM events WHERE (preview IS NOT NULL) = :isPreview"_s,
        {{"isPreview", type == RequestType::Preview}});
    const auto date = basisNoLaterThanAnswer(KVQDateHelper::dateFromDbString(rows.value(0).value("newest")), answer);
    return date ? MaybeText(KVQDateHelper::restUrlDateStringWithDate(*date)) : std::nullopt;
}

/// What lets the signed-in user see unpublished events; empty when nobody is.
Value::Object previewParameters() {
    const UserPtr user = User::applicationUser();
    const MaybeText token = user ? user->accessToken() : std::nullopt;
    // Token and preview flag go together or not at all, so fetchEvents can take an empty object to
    // mean that nobody is signed in.
    return lf_hasText(token) ? Value::Object{{kUserAccessTokenKey, token}, {"preview", "preview"}} : Value::Object();
}

} // namespace

// The listing path is worked out once, here. If the app's oid changes later, a new client is
// needed to follow it.
KVQEventDirectoryHttpClient::KVQEventDirectoryHttpClient(KVQEventDirectoryHttpClientDelegate *delegate)
    : KVQBaseHttpClient(KVQWebServiceClientHelper::plinthworksUrl()), m_delegate(delegate),
      m_path(eventDirectoryPath()) {
    completeOnGlobalQueue();
    requestSerializer.timeout = ServiceSettings::screenShotMode() ? 60s : 30s;
}

// The reply handlers of listings capture this, so they must be cut off before the members go.
KVQEventDirectoryHttpClient::~KVQEventDirectoryHttpClient() {
    reset();
}

QString KVQEventDirectoryHttpClient::eventDirectoryPath() {
    const MaybeText app = appOid();
    // An app oid of "a1" gives client/v3/apps/a1/events; without one the path is client/v3/events.
    return lf_hasText(app) ? formatText("client/v3/apps/%@/events", app) : eventPath();
}

QString KVQEventDirectoryHttpClient::eventPath() {
    return u"client/v3/events"_s;
}

QString KVQEventDirectoryHttpClient::pathForEventOid(const QString &oid) {
    return eventPath() + u'/' + lf_stringByEncodingURLParameter(oid);
}

void KVQEventDirectoryHttpClient::reset() {
    // The lifetime ends before the cancelling, so an operation that completes because it was
    // cancelled finds no listener.
    m_lifetime.reset();
    operationQueue().cancelAllOperations();
}

void KVQEventDirectoryHttpClient::fetchEvents(RequestType type) {
    if (!Reachability::isOnline()) {
        // Queued rather than called directly, so a caller on the main thread hears of the error
        // only after this method has returned, and not at all after a reset.
        mainQueue().async(m_lifetime, [this, type] { m_delegate->didError(type, Error{kKVQOfflineErrorDomain, 404}); });
        return;
    }
    Value::Object parameters;
    if (type == RequestType::Preview) {
        // When nobody is signed in, the delegate gets neither results nor an error, so a caller
        // must not wait for one.
        parameters = previewParameters();
        if (parameters.isEmpty())
            return;
    }
    if (const MaybeText since = sinceParameter(type))
        parameters["since"] = since;
    requestListing(type, parameters);
}

void KVQEventDirectoryHttpClient::fetchSearchResults(const QString &text) {
    if (text.isEmpty())
        return;
    // A signed-in user's search covers unpublished events too; for others the object starts out
    // empty and the search goes ahead without them.
    Value::Object parameters = previewParameters();
    parameters["search"] = text.trimmed();
    requestListing(RequestType::Search, parameters);
}

void KVQEventDirectoryHttpClient::requestListing(RequestType type, Value::Object parameters) {
    parameters["timeframe"] = "timeline";
    get(m_path, parameters, guarded(m_lifetime, [this, type](const HttpReply &reply) {
            // Events in a list inside the list would be passed over, and the date from which the next listing asks
            // would pass them for good.
            const Value results = reply.object["search_results"];
            // A missing search_results counts as an empty listing, while a text or an object in
            // its place fails. So does [[...]], a list within the list.
            const bool isListing = reply.object.isObject() && (results.isNull() || results.isArray()) &&
                                   std::ranges::none_of(results.toArray(), [](const Value &result) {
                                       return result.isArray() || result["event"].isArray();
                                   });
            // An answer of the wrong shape may come without an error of its own, so a decoding
            // error stands in for it.
            if (reply.error || !isListing) {
                m_delegate->didError(type, reply.error.value_or(urlError(kUrlErrorCannotDecodeContentData)));
                return;
            }
            parseListingFromJsonObject(reply.object, type, reply.response ? reply.response->headers : HttpHeaders());
        }));
}

void KVQEventDirectoryHttpClient::parseListingFromJsonObject(const Value &listing, RequestType type,
                                                             const HttpHeaders &answer) {
    store(listing["has_hidden_events"].toBool() ? u"1"_s : u"0"_s,
          type == RequestType::Preview ? u"hasHiddenPreviewEvents"_s : u"hasHiddenPublicEvents"_s);
    // A count of -3 becomes 0, as does one that is missing.
    KVQEventDirectoryRequestInfo info{
        type, outside::clamped<int>(listing["count"], 0, std::numeric_limits<int>::max()).value_or(0),
        lf_isStringWithNonNullText(listing["next_page_url"])};
    if (type != RequestType::Search) {
        // The newest update is queried when the callback runs, not now, so it sees the events
        // saved in between. It captures only copies and may outlive the client. If it is never
        // called, the sync type and since date stay as they were and the next listing covers the
        // same changes again.
        info.markAsRead = [type, answer] {
            store(u"incrementalsync"_s, kSyncTypeSetting);
            store(lastUpdateDateString(type, answer), sinceSetting(type));
        };
    }
    m_delegate->didReturnResults(listing["search_results"].toArray(), info);
}

// After a reset the completion isn't called at all, not even with null.
void KVQEventDirectoryHttpClient::fetchEventWithOid(const QString &oid, std::function<void(Event::Ptr)> completion) {
    get(pathForEventOid(oid), {}, guarded(m_lifetime, [completion = std::move(completion)](const HttpReply &reply) {
            // A reply without an event tells as little as a failed one. Whether the user hears of it is the caller's
            // to decide: by the time it comes, they may have gone on.
            const Event::Ptr event = reply.error ? nullptr : Event::eventFromEventDetails(reply.object["event"]);
            if (reply.error)
                logDebug("Error fetching event: %@", reply.error);
            completion(event);
        }));
}

} // namespace qh

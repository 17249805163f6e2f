/*
 * Works out service URLs from the bundle's Info values, the deploy environment and the selected
 * event, and builds the sign-in URLs on top of them. Most origins come from `serviceOrigin`, which
 * joins a service's label to the environment's domain, or to a custom environment's own domain and
 * port. The sync URLs are instead cut and filled from the event's sync URL. Nothing is cached
 * here, so each call follows the settings and the selection of that moment.
 */
#include "sync/http/KVQWebServiceClientHelper.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Bundle.h"
#include "platform/Format.h"
#include "platform/Port.h"
#include "sync/http/LFWebServices.h"
#include "sync/http/ServiceSettings.h"

namespace qh {
namespace {

constexpr int kStagingPollingPort = 8016;
constexpr int kDevelopmentPollingPort = 8002;

QString environmentName() {
    const MaybeText name = ServiceSettings::environment().name;
    // An environment without a name counts as production.
    return lf_hasText(name) ? *name : u"production"_s;
}

// An origin from the settings takes the place of the authority, whichever service was asked for.
// Paths are appended after this step, so they are kept.
QString originOf(const QString &authority) {
    return ServiceSettings::serviceOrigin().value_or(u"https://"_s + authority);
}

QString labelOf(const QString &service) {
    return Bundle::infoValue(u"LF Service Labels"_s)[service].toText();
}

/// The domain under that Info key, with the environment's name in front of it outside production.
QString environmentDomain(const QString &infoKey) {
    const QString domain = Bundle::infoValue(infoKey).toText();
    // In staging, the domain "example.test" becomes "staging.example.test"; in production it stays
    // as it is.
    return KVQWebServiceClientHelper::isProduction() ? domain : environmentName() + u'.' + domain;
}

QString namedOrigin(const QString &service) {
    return originOf(labelOf(service) + u'.' + environmentDomain(u"LF Service Domain"_s));
}

// The member pointer chooses which port of a custom environment applies. There the label "game",
// the domain "example.test" and port 3000 give the authority "game.example.test:3000"; other
// environments use no port.
QString serviceOrigin(const QString &service, int DeployEnvironment::*customPort = &DeployEnvironment::hubPort) {
    if (!KVQWebServiceClientHelper::isCustomEnvironment())
        return namedOrigin(service);
    const DeployEnvironment custom = ServiceSettings::environment();
    return originOf(formatText("%@.%@:%d", labelOf(service), custom.topLevelDomain, custom.*customPort));
}

MaybeText tableUrl(const QString &pattern, const MaybeText &table, const MaybeText &date) {
    const MaybeText base = KVQWebServiceClientHelper::nonAggregateBaseSyncUrl();
    if (!base || !lf_hasText(table) || !lf_hasText(date))
        return std::nullopt;
    // The pattern takes the table first and then the date. No slash is added between the base and
    // the table, so the base must end in one.
    return *base + formatText(pattern, table, date);
}

QString encodedQuery(const Value::Object &parameters) {
    Value::Object encoded;
    for (const auto &[key, value] : parameters.asKeyValueRange()) {
        // A value that has no text form is left out, along with its key. Keys and values are
        // encoded before they are joined, as in `parametersWithRedirectionURL`, so text must not
        // be encoded before it gets here.
        if (const MaybeText text = LFStringFromObject(value))
            encoded.insert(lf_stringByEncodingURLParameter(key), lf_stringByEncodingURLParameter(*text));
    }
    return lf_parameterString(encoded);
}

/// The token of an account that exists only in the open event, which a full sign-in takes over.
MaybeText mergeToken() {
    // While the event is closing `eventOid` is absent, so no token is offered for merging.
    const auto event = KVQWebServiceClientHelper::eventOid() ? Event::selectedEvent() : nullptr;
    const auto user = event ? event->user() : nullptr;
    return user && user->isEventOnly() ? user->accessToken() : std::nullopt;
}

// The portal needs an open event as well as the flag, because its login page learns the event from
// a parameter.
bool usesLoginPortal() {
    return KVQFeatureFlags::enableLoginUpdate() && KVQWebServiceClientHelper::eventOid();
}

} // namespace

bool KVQWebServiceClientHelper::isProduction() {
    return environmentName() == u"production";
}

bool KVQWebServiceClientHelper::isDemo() {
    return environmentName() == u"demo";
}

bool KVQWebServiceClientHelper::isHotfix() {
    return environmentName() == u"hotfix";
}

bool KVQWebServiceClientHelper::isStaging() {
    return environmentName() == u"staging";
}

bool KVQWebServiceClientHelper::isCustomEnvironment() {
    return environmentName() == u"custom";
}

QString KVQWebServiceClientHelper::plinthworksUrl() {
    return serviceOrigin(u"plinthworks"_s);
}

QString KVQWebServiceClientHelper::eventsUrl() {
    return serviceOrigin(u"events"_s);
}

QString KVQWebServiceClientHelper::webServiceUrl() {
    // This service listens on a different port from the others in a custom environment.
    return serviceOrigin(u"webService"_s, &DeployEnvironment::plinthworksPort);
}

QString KVQWebServiceClientHelper::accountsUrl() {
    return serviceOrigin(u"accounts"_s);
}

QString KVQWebServiceClientHelper::loginPortalUrl() {
    return serviceOrigin(u"loginPortal"_s);
}

QString KVQWebServiceClientHelper::attendeesUrl() {
    return serviceOrigin(u"attendees"_s);
}

QString KVQWebServiceClientHelper::gameServiceUrl() {
    return serviceOrigin(u"game"_s);
}

QString KVQWebServiceClientHelper::questionsServiceUrl() {
    return serviceOrigin(u"questions"_s) + u"/questions"_s;
}

QString KVQWebServiceClientHelper::questionsModeratorUrl() {
    return serviceOrigin(u"questionsModerator"_s);
}

QString KVQWebServiceClientHelper::eventDirectoryBaseUrl() {
    // Outside a custom environment the directory is served from the events origin.
    return isCustomEnvironment() ? serviceOrigin(u"eventDirectory"_s) : eventsUrl();
}

QString KVQWebServiceClientHelper::chatServiceUrl() {
    // This bypasses the custom environment's domain and port: there the name "custom" goes in
    // front of the usual domain, as with other named environments.
    return namedOrigin(u"chat"_s);
}

QString KVQWebServiceClientHelper::pexloBaseUrl() {
    return originOf(environmentDomain(u"LF Photo Challenge Domain"_s));
}

QString KVQWebServiceClientHelper::surveysUrl() {
    // Production, demo and hotfix share one host without a port. The rest use the development
    // host, on 8016 for staging and on 8002 for anything else, a custom environment included.
    const QString authority = isProduction() || isDemo() || isHotfix()
                                  ? Bundle::infoValue(u"LF Polling Host"_s).toText()
                                  : formatText("%@:%d", Bundle::infoValue(u"LF Development Polling Host"_s),
                                               isStaging() ? kStagingPollingPort : kDevelopmentPollingPort);
    return originOf(authority) + u"/polling/v1/"_s;
}

HttpHeaders KVQWebServiceClientHelper::httpHeaderFields() {
    HttpHeaders headers = LFWebServices::standardHeaderFields();
    headers.set(kHTTPHeaderKeyAccept, kJsonMediaType);
    return headers;
}

std::optional<HttpRequest> KVQWebServiceClientHelper::requestWithUrl(const MaybeText &url) {
    if (!lf_hasText(url))
        return std::nullopt;
    return HttpRequest{.url = *url, .headers = httpHeaderFields(), .timeout = 30s};
}

MaybeText KVQWebServiceClientHelper::eventOid() {
    // An event that is being closed counts as absent, which also turns off the login portal and
    // the event part of the sign-in path.
    return port<EventClosing>().isClosingEvent() ? std::nullopt : Event::selectedEventOid();
}

QString KVQWebServiceClientHelper::eventDirectoryPath() {
    return formatText("api/client/event_directory/%@/directory", appOid().value_or(QString()));
}

MaybeText KVQWebServiceClientHelper::syncAggregateUrlForDateString(const MaybeText &date) {
    MaybeText url = LFWebServices::baseSyncUrl();
    if (!url || !lf_hasText(date))
        return std::nullopt;
    // The sync URL carries ":time" as a placeholder, which the date replaces.
    return url->replace(u":time"_s, *date);
}

MaybeText KVQWebServiceClientHelper::nonAggregateBaseSyncUrl() {
    MaybeText url = LFWebServices::baseSyncUrl();
    // "root/e/42/synchronization/aggregate/:time.js" becomes "root/e/42/". The final slash stays,
    // and `tableUrl` and `themeSyncUrl` append directly after it. A URL without this ending comes
    // back unchanged.
    if (url)
        url->remove(u"synchronization/aggregate/:time.js"_s);
    return url;
}

MaybeText KVQWebServiceClientHelper::newAndUpdatedUrlForTableName(const MaybeText &table, const MaybeText &date) {
    return tableUrl(u"%@/new_and_updated/%@.js"_s, table, date);
}

MaybeText KVQWebServiceClientHelper::deletedUrlForTableName(const MaybeText &table, const MaybeText &date) {
    return tableUrl(u"%@/deleted/%@.js"_s, table, date);
}

MaybeText KVQWebServiceClientHelper::themeSyncUrl() {
    // The selected event is asked directly, not through `eventOid`, so this URL is also available
    // while the event is closing.
    const MaybeText oid = Event::selectedEventOid();
    MaybeText base = nonAggregateBaseSyncUrl();
    if (!lf_hasText(oid) || !base)
        return std::nullopt;
    // For oid 42, "root/e/42/" is cut to "root/" and becomes "root/api/client/events/42/theme".
    return base->remove(formatText("e/%@/", oid)) + formatText("api/client/events/%@/theme", oid);
}

MaybeText KVQWebServiceClientHelper::liveAttributesForActivitiesUrl(const QStringList &activityOids) {
    const MaybeText oid = Event::selectedEventOid();
    // An empty list gives no URL, so no request goes out with an empty filter.
    if (!oid || activityOids.isEmpty())
        return std::nullopt;
    return formatText("%@/client/v3/events/%@/activities.json?activity_oids=%@", plinthworksUrl(), oid,
                      activityOids.join(u','));
}

QString KVQWebServiceClientHelper::oauthAuthUrl() {
    const MaybeText event = encodedPathComponent(eventOid());
    // With oid 42 the path ends in "event_site/42/authorize", and without a usable oid in
    // "event_site/authorize". The slash belongs to the optional part, so the short form has no
    // empty segment.
    return accountsUrl() + u"/oauth/event_site/"_s + (event ? *event + u'/' : QString()) + u"authorize"_s;
}

QString KVQWebServiceClientHelper::parametersWithRedirectionURL(const MaybeText &redirectUrl) {
    Value::Object parameters;
    if (redirectUrl)
        parameters.insert(u"redirect_uri"_s, urlEscape(*redirectUrl));
    if (const MaybeText token = mergeToken(); lf_hasText(token))
        parameters.insert(u"merge_token"_s, lf_stringByEncodingURLParameter(*token));
    // The portal's "/login" path does not name the event, unlike the path of `oauthAuthUrl`, so
    // the event goes into the query along with the device.
    if (usesLoginPortal()) {
        parameters.insert(u"event_oid"_s, encodedPathComponent(eventOid()));
        parameters.insert(u"device"_s, LFWebServices::clientDeviceUDID());
    }
    return lf_parameterString(parameters);
}

QString KVQWebServiceClientHelper::authUrlWithParameters(const Value::Object &parameters) {
    Value::Object others = parameters;
    // Taking the callback out of the copy keeps it from being sent twice: a query of "callbackUrl"
    // = "app" and "lang" = "en" yields `redirect_uri` from the first and passes on only "lang"
    // under its own name.
    const MaybeText callbackUrl = others.take(kCallbackUrlKey).asText();
    const QString page = usesLoginPortal() ? loginPortalUrl() + u"/login"_s : oauthAuthUrl();
    return lf_stringByAppendingQueryString(
        lf_stringByAppendingQueryString(page, parametersWithRedirectionURL(callbackUrl)), encodedQuery(others));
}

QString KVQWebServiceClientHelper::authSignUpUrlWithRedirect(const MaybeText &redirectUrl) {
    // The page already has a query here, so the parameters must be joined to it and not start a
    // second one.
    return lf_stringByAppendingQueryString(oauthAuthUrl() + u"?choice=sign-up"_s,
                                           parametersWithRedirectionURL(redirectUrl));
}

MaybeText KVQWebServiceClientHelper::authConfirmUrlWithConfirmationToken(const MaybeText &token,
                                                                         const MaybeText &eventOid,
                                                                         const MaybeText &callbackUrl) {
    const MaybeText encodedToken = encodedPathComponent(token);
    const MaybeText encodedOid = encodedPathComponent(eventOid);
    // Both texts become path segments, so if either is unusable there is no URL. An absent
    // callback only leaves `redirect_uri` empty.
    if (!encodedToken || !encodedOid)
        return std::nullopt;
    return formatText("%@/%@/confirm/%@?redirect_uri=%@&device=%@", loginPortalUrl(), encodedOid, encodedToken,
                      urlEscape(callbackUrl.value_or(QString())), LFWebServices::clientDeviceUDID());
}

MaybeText KVQWebServiceClientHelper::encodedPathComponent(const MaybeText &text) {
    // Dots are unreserved characters in a URL, so percent-encoding does not disarm these two. As a
    // segment, ".." would remove the one before it: "42/confirm/.." resolves to "42/".
    if (!lf_hasText(text) || text == u"." || text == u"..")
        return std::nullopt;
    return lf_stringByEncodingURLParameter(*text);
}

} // namespace qh

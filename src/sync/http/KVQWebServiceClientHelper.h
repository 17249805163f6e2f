#pragma once

#include "platform/Value.h"
#include "platform/http/HttpMessage.h"

namespace qh {

/// In the query of the sign-in route: where to return to.
inline const QString kCallbackUrlKey = u"callbackUrl"_s;

/// Port: whether the selected event is being closed, and so no longer counts as open. It is asked from any thread.
struct EventClosing {
    virtual ~EventClosing() = default;
    virtual bool isClosingEvent() { return false; }
};

/// Where each service lives, in the current deploy environment and for the selected event.
struct KVQWebServiceClientHelper {
    static bool isProduction();
    static bool isDemo();
    static bool isHotfix();
    static bool isStaging();
    static bool isCustomEnvironment();

    // Base URLs. Only `surveysUrl` ends in "/".
    static QString plinthworksUrl();
    static QString eventsUrl();
    static QString webServiceUrl();
    static QString accountsUrl();
    static QString loginPortalUrl();
    static QString attendeesUrl();
    static QString gameServiceUrl();
    static QString questionsServiceUrl();
    static QString questionsModeratorUrl();
    static QString eventDirectoryBaseUrl();
    static QString chatServiceUrl();
    static QString pexloBaseUrl();
    static QString surveysUrl();

    /// The standard header fields, and "Accept" for JSON.
    static HttpHeaders httpHeaderFields();
    /// A GET with those fields and a time-out of 30 s; nothing for an empty URL.
    static std::optional<HttpRequest> requestWithUrl(const MaybeText &url);
    /// Nothing for a text that would change the meaning of the path around it.
    static MaybeText encodedPathComponent(const MaybeText &text);

    /// The selected event's oid, while it is open.
    static MaybeText eventOid();
    /// Relative to `eventDirectoryBaseUrl`.
    static QString eventDirectoryPath();

    // The selected event's sync service. Each is absent when something that it needs is absent or empty.
    static MaybeText syncAggregateUrlForDateString(const MaybeText &date);
    static MaybeText nonAggregateBaseSyncUrl();
    static MaybeText newAndUpdatedUrlForTableName(const MaybeText &table, const MaybeText &date);
    static MaybeText deletedUrlForTableName(const MaybeText &table, const MaybeText &date);
    static MaybeText themeSyncUrl();
    static MaybeText liveAttributesForActivitiesUrl(const QStringList &activityOids);

    // The sign-in pages. Other apps can supply the arguments, so they are given decoded and are encoded here.
    static QString oauthAuthUrl();
    static QString parametersWithRedirectionURL(const MaybeText &redirectUrl);
    /// From a route's query, whose "callbackUrl" becomes the redirect.
    static QString authUrlWithParameters(const Value::Object &parameters);
    static QString authSignUpUrlWithRedirect(const MaybeText &redirectUrl);
    /// Nothing when the token or the oid is absent, empty, "." or "..".
    static MaybeText authConfirmUrlWithConfirmationToken(const MaybeText &token, const MaybeText &eventOid,
                                                         const MaybeText &callbackUrl);
};

} // namespace qh

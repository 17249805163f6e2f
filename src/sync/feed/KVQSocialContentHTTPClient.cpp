/*
 * Feed pages are fetched, and likes, flags and comments sent, with the user's token added only
 * after the link has passed the check against the event's feed origins. Page requests share a
 * setting of "Last-Modified" texts by URL, which a conditional request reads and a successful
 * first page updates. Likes and flags go through the offline request cache under one request type.
 * The retry controller registered for that type sends them again later, provided that the token
 * inside the stored request is still the signed-in user's. Comments are sent directly and are not
 * stored.
 */
#include "sync/feed/KVQSocialContentHTTPClient.h"

#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateHelper.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/http/HttpMessage.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/Origin.h"
#include "platform/http/UrlError.h"
#include "sync/offline/OfflineRequests.h"

#include <QUrl>
#include <QUrlQuery>

#include <atomic>

namespace qh {
namespace {

const QString kAccessToken = u"access_token"_s;

// In bytes: 256 shifted left by 20 is 268,435,456. Running downloads read it at each piece, so a
// new limit holds for them too.
std::atomic<qint64> gLargestPage = qint64(256) << 20;

/// For logs: the URL without its query, where a token may be.
QString withoutQuery(const QString &url) {
    return QUrl(url).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString();
}

// The token is percent-encoded so that its own characters cannot end or split the parameter: "a+b"
// goes out as "a%2Bb". It follows "&" when the URL already has a query, and "?" otherwise.
QString appendingToken(const QString &url, const QString &token) {
    const QChar separator = url.contains(u'?') ? u'&' : u'?';
    return url + separator + kAccessToken + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(token));
}

HttpReply failedReply(const QString &url, Error error) {
    HttpReply reply;
    reply.request.url = url;
    reply.error = std::move(error);
    return reply;
}

/// Retries the stored writes of the feed, each only for the user who made it.
class SocialContentRetries final : public KVQURLOfflineCacheController {
public:
    // A stored write carries the token of the user who made it. When nobody is signed in, or the
    // token differs or is absent from the request, the item is removed from the store and no
    // operation is returned; sent anyway, one user's like would go out during another's session.
    HttpOperationPtr retryHTTPRequestOperation(const RequestCacheItem &item) override {
        const MaybeText token = KVQUserToken();
        if (!token || KVQSocialContentHTTPClient::tokenOfRequest(item.request()) != token) {
            logInfo("Dropping a stored feed request of another user: %@", withoutQuery(item.request().url));
            RequestCacheItem stale = item;
            RequestCacheItem::store().remove(stale);
            return nullptr;
        }
        return OfflineRequests::retryOperation(m_client, item, nullptr, [](const HttpReply &reply) {
            if (reply.error) {
                logInfo("Error during retry");
                logInfo("--> %@", reply.error->description());
            } else {
                logDebug("Successfull Retry");
            }
        });
    }

    void enqueBatchOfRetryRequests(const std::vector<HttpOperationPtr> &operations, Job completion) override {
        m_client.enqueueBatch(operations, std::move(completion));
    }

    HttpOperationPtr activeOfflineRequest(const OfflineRequestTag &tag) override {
        return OfflineRequests::activeOfflineRequest(m_client, tag);
    }

private:
    KVQBaseHttpClient m_client{QString()};
};

// Takes in only the items of the feed's request type, so what other clients have stored stays.
void dropAllStoredWrites() {
    RequestCacheItem::databaseQueue().inDatabase([](KVQDatabase &db) {
        for (const auto &item :
             RequestCacheItem::findObjectsInDatabase(db, {{"requestType", kKVQSocialContentHTTPRequestType}}))
            item->deleteInDatabase(db);
    });
}

} // namespace

KVQSocialContentHTTPClient::KVQSocialContentHTTPClient(std::shared_ptr<Event> event)
    : LFJSONAPIHttpClient(QString()), m_event(std::move(event)) {}

// An answer whose date needs no bounding gives back the server's own text, unchanged to the
// letter. Otherwise the earlier date is written anew in UTC; the C locale keeps the day and month
// names English, as HTTP dates need them whatever the user's language.
MaybeText KVQSocialContentHTTPClient::lastModifiedOfAnswer(const HttpHeaders &headers) {
    const MaybeText text = headers.value(u"Last-Modified"_s);
    const std::optional<QDateTime> date =
        outside::date(text ? KVQDateHelper::dateFromHttpDateString(*text) : std::nullopt);
    if (!date)
        return std::nullopt;
    const std::optional<QDateTime> bounded = basisNoLaterThanAnswer(date, headers);
    if (*bounded == *date)
        return text;
    return QLocale::c().toString(bounded->toUTC(), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s);
}

MaybeText KVQSocialContentHTTPClient::lastModifiedForUrl(const QString &url) {
    return KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(kSocialContentLastModifiedKey)
        .value_or(Value::Object())
        .value(url)
        .asText();
}

void KVQSocialContentHTTPClient::fetchSocialContentFromURL(const QString &url, PageDate date,
                                                           std::function<void(const SocialContentPage &)> completion) {
    fetchSocialContentFromURL(url, date, {}, {}, std::move(completion));
}

qint64 KVQSocialContentHTTPClient::largestPage() {
    return gLargestPage;
}

void KVQSocialContentHTTPClient::setLargestPage(qint64 bytes) {
    gLargestPage = bytes;
}

// With an empty path the body is decoded and must be a JSON object; with a path it goes to the
// file and is not checked here. The file, the progress handler and the completion are all in place
// before the operation is enqueued, as it may start from then on.
HttpOperationPtr
KVQSocialContentHTTPClient::fetchSocialContentFromURL(const QString &url, PageDate date, const QString &path,
                                                      Job progress,
                                                      std::function<void(const SocialContentPage &)> completion) {
    HttpRequest request = requestSerializer.request(u"GET"_s, url);
    const MaybeText since = date == PageDate::Conditional ? lastModifiedForUrl(url) : std::nullopt;
    request.headers.set(u"If-Modified-Since"_s, since);
    logDebug("Fetching social content from %@ with \"If-Modified-Since=%@\"", withoutQuery(url), since);
    const bool toFile = !path.isEmpty();
    // Set on the main thread, where both the progress and the completion are heard.
    const auto tooLarge = std::make_shared<bool>(false);
    const HttpOperationPtr operation =
        operationWithRequest(std::move(request), [url, completion, toFile, date, tooLarge](const HttpReply &reply) {
            SocialContentPage page;
            // Both flags come from the status alone and are set whether or not there is an error,
            // so a caller can tell an unchanged or refused page from a failed connection.
            page.isUnchanged = reply.statusCode() == 304;
            page.isRefused = isRefusalStatus(reply.statusCode());
            page.error = reply.error;
            // Replaces the error that the cancelling below leaves in the reply, so the caller
            // hears the reason and not a mere cancellation.
            if (*tooLarge)
                page.error = Error{kSocialContentErrorDomain,
                                   kSocialContentPageTooLargeError,
                                   u"The feed page is larger than a feed page may be."_s,
                                   {}};
            if (!reply.error && !toFile && !reply.object.isObject())
                page.error = Error{kUrlErrorDomain, kUrlErrorCannotDecodeContentData, {}, {}};
            const MaybeText status = reply.response ? reply.response->headers.value(u"Status"_s) : std::nullopt;
            if (page.error)
                logError("%@ %@", u"fetchSocialContentFromURL"_s, status);
            else
                logDebug("%@ %@", u"fetchSocialContentFromURL"_s, status);
            if (!page.error) {
                page.reply = reply.object.toObject();
                // A reply without the header, or with one that is no date, leaves the stored value as it was. A
                // next page's date, which was kept too once, goes when the page is met again.
                const MaybeText lastModified = lastModifiedOfAnswer(reply.response->headers);
                // Read again now rather than when the request was made, so that a date stored for
                // the other feed meanwhile is not overwritten with an old copy.
                Value::Object stored =
                    KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(kSocialContentLastModifiedKey)
                        .value_or(Value::Object());
                const bool isFirstPage = date != PageDate::Unused;
                // The setting is written only when it changes. A first page needs a usable date
                // for that; a next page needs an old entry to remove, and with none remove() gives
                // 0 and nothing is written.
                if (isFirstPage ? lastModified.has_value() : stored.remove(url) > 0) {
                    if (isFirstPage)
                        stored[url] = *lastModified;
                    KVQSettingsHelper::setValue(jsonString(stored), kSocialContentLastModifiedKey, true);
                }
            }
            if (completion)
                completion(page);
        });
    if (toFile) {
        operation->setOutputPath(path);
        // The operation holds this handler, so the handler holds the operation only weakly; a
        // strong pointer would keep both alive for good.
        operation->setDownloadProgress(
            [progress, tooLarge, url, request = std::weak_ptr(operation)](qint64 read, std::optional<qint64> expected) {
                if (*tooLarge)
                    return;
                // Either count is enough: a page announced as 300 MiB is refused at its first
                // piece, and one of unannounced length once the bytes read pass the limit. Exactly
                // the limit is still allowed.
                if (read > gLargestPage || expected.value_or(0) > gLargestPage) {
                    *tooLarge = true;
                    logError("Refusing the feed page at %@: it holds more than %lld bytes", withoutQuery(url),
                             qlonglong(gLargestPage));
                    if (const HttpOperationPtr operation = request.lock())
                        operation->cancel();
                    return;
                }
                if (progress)
                    progress();
            });
    }
    enqueue(operation);
    return operation;
}

// Paths such as "/feed/./page/" and "/feed/page" give the same key. The query stays in it, so
// pages that differ only there remain apart.
QString KVQSocialContentHTTPClient::pageKey(const QString &url) const {
    return QUrl(absoluteUrl(url)).adjusted(QUrl::NormalizePathSegments | QUrl::StripTrailingSlash).toString();
}

// A relative link has no host and fails at once, and plain http passes only for a loopback host.
// Without an event there is no feed to compare with, so every link is foreign.
bool KVQSocialContentHTTPClient::isFeedOrigin(const QString &url) const {
    const QUrl link(url);
    if (!link.isValid() || link.host().isEmpty() || (link.scheme() != u"https"_s && !isLoopbackHost(link.host())))
        return false;
    if (!m_event)
        return false;
    for (const MaybeText &feed : {m_event->commonSocialFeedUrl(), m_event->userSocialFeedUrl()}) {
        if (feed && isSameOrigin(QUrl(*feed), link))
            return true;
    }
    return false;
}

// True means that the request must not be made and that the completion is taken care of, so
// callers return at once. The error comes through the main queue, and so not from within the
// caller's own call.
bool KVQSocialContentHTTPClient::refuseForeign(const QString &url, const HttpCompletion &completion) const {
    if (isFeedOrigin(url))
        return false;
    logError("Refusing to send the user's token to %@", withoutQuery(url));
    const HttpReply reply = failedReply(url, Error{kSocialContentErrorDomain,
                                                   kSocialContentForeignLinkError,
                                                   u"The link leads away from the event's feed."_s,
                                                   {}});
    mainQueue().async([completion, reply] {
        if (completion)
            completion(reply);
    });
    return true;
}

// The type given here is the one that registerOfflineRetries registers and dropAllStoredWrites
// looks for. All three must agree, or a stored write would be neither retried nor dropped.
void KVQSocialContentHTTPClient::sendWrite(HttpRequest request, HttpCompletion completion) {
    OfflineRequests::send(*this, std::move(request), nullptr, {kKVQSocialContentHTTPRequestType},
                          std::move(completion));
}

// The token travels in the JSON body, where tokenOfRequest finds it again when the stored request
// is retried. Without a token the request has no body content.
void KVQSocialContentHTTPClient::postToSocialContentUrl(const QString &url, HttpCompletion completion) {
    if (refuseForeign(url, completion))
        return;
    const MaybeText token = KVQUserToken();
    sendWrite(requestSerializer.request(u"POST"_s, url, token ? Value(Value::Object{{kAccessToken, *token}}) : Value()),
              [url, completion](const HttpReply &reply) {
                  if (reply.error) {
                      logError("Post failed at url '%@'", withoutQuery(url));
                      logError("-> %@", reply.error->description());
                  }
                  if (completion)
                      completion(reply);
              });
}

void KVQSocialContentHTTPClient::deleteToSocialContentUrl(const QString &url, HttpCompletion completion) {
    if (refuseForeign(url, completion))
        return;
    const MaybeText token = KVQUserToken();
    sendWrite(
        requestSerializer.request(u"DELETE"_s, url, token ? Value(Value::Object{{kAccessToken, *token}}) : Value()),
        [url, completion](const HttpReply &reply) {
            if (reply.error) {
                logError("Delete failed at url '%@'", withoutQuery(url));
                logError("-> %@", reply.error->description());
            }
            if (completion)
                completion(reply);
        });
}

void KVQSocialContentHTTPClient::commentOnSocialContentAtUrl(const QString &url, const QString &comment,
                                                             HttpCompletion completion) {
    if (refuseForeign(url, completion))
        return;
    // The body is taken up by the comment's JSON:API document, so the token goes into the query.
    const Value body = jsonAPIFormattedDictWithType(u"share_comments"_s, {{u"body"_s, comment}});
    // Not kept for later: a comment that failed stays in the user's hands, to be sent again or not.
    enqueue(operationWithRequest(
        requestSerializer.request(u"POST"_s, appendingToken(url, KVQUserToken().value_or(QString())), body),
        [completion](const HttpReply &reply) {
            if (reply.error)
                logError("Error posting comment: %@", reply.error->description());
            if (completion)
                completion(reply);
        }));
}

void KVQSocialContentHTTPClient::fetchCommentPageAtUrl(const QString &url, HttpCompletion completion) {
    if (refuseForeign(url, completion))
        return;
    const MaybeText token = KVQUserToken();
    const bool hasToken = token && !token->isEmpty();
    enqueue(
        operationWithRequest(requestSerializer.request(u"GET"_s, hasToken ? appendingToken(url, *token) : url),
                             [completion](const HttpReply &reply) {
                                 // The reply is copied because it comes as const. A body that is
                                 // no JSON object becomes a decoding error, so a completion that
                                 // sees no error can rely on an object.
                                 HttpReply checked = reply;
                                 if (!reply.error && !reply.object.isObject())
                                     checked.error = Error{kUrlErrorDomain, kUrlErrorCannotDecodeContentData, {}, {}};
                                 if (completion)
                                     completion(checked);
                             }));
}

// Looks in the query first and then in the JSON body, the two places where this client puts a
// token. Full decoding undoes appendingToken: "a%2Bb" is again "a+b" and can be compared with the
// signed-in user's token.
MaybeText KVQSocialContentHTTPClient::tokenOfRequest(const HttpRequest &request) {
    const QUrlQuery query(QUrl(request.url).query());
    if (query.hasQueryItem(kAccessToken))
        return query.queryItemValue(kAccessToken, QUrl::FullyDecoded);
    return jsonObject(request.body)[kAccessToken].asText();
}

void KVQSocialContentHTTPClient::registerOfflineRetries() {
    KVQURLOfflineRequestCache::sharedInstance().registerCacheControllerClass(
        {kKVQSocialContentHTTPRequestType}, [] { return std::make_shared<SocialContentRetries>(); });
    // Static, so that the observer lives as long as the program. Only an update that leaves no
    // token empties the store; after a change straight to another user, the old writes stay until
    // their retry finds the wrong token and drops them.
    static Lifetime lifetime;
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, lifetime, [](const Notice &) {
        if (!KVQUserToken())
            dropAllStoredWrites();
    });
}

} // namespace qh

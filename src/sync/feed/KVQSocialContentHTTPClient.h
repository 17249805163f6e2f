#pragma once

#include "sync/http/LFJSONAPIHttpClient.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"

namespace qh {

class Event;

/// The request type of the feed's writes in the offline request cache.
inline const QString kKVQSocialContentHTTPRequestType = u"KVQSocialContentHTTPRequestType"_s;
/// The event setting that keeps the last "Last-Modified" of each feed's first page, as a JSON object by URL.
inline const QString kSocialContentLastModifiedKey = u"social_content_last_modified_date"_s;
inline const QString kSocialContentErrorDomain = u"KVQSocialContentErrorDomain"_s;
/// A link that names another origin than the feed's, where the user's token must not go.
inline constexpr int kSocialContentForeignLinkError = 1;
/// A page that came streamed grew past the largest that a feed page may be.
inline constexpr int kSocialContentPageTooLargeError = 2;

/// One feed page as it came, or why none came.
struct SocialContentPage {
    Value::Object reply;
    MaybeError error;
    /// The server answered 304: the copy fetched before still stands.
    bool isUnchanged = false;
    /// The server refused the page (4xx): asking again brings the same answer.
    bool isRefused = false;
};

/// The one client of the activity feed: feed pages, likes, flags and comments. Every URL is absolute; it comes from
/// the event's feeds or from links in posts and comments. The access token goes only to the feed service's origin.
/// Likes and flags that fail for lack of a connection are kept by the offline request cache and sent again later.
class KVQSocialContentHTTPClient : public LFJSONAPIHttpClient {
public:
    explicit KVQSocialContentHTTPClient(std::shared_ptr<Event> event);

    /// How a page's request uses the "Last-Modified" of its URL. Only a feed's first page is asked for conditionally,
    /// so only first pages keep theirs, each URL its own.
    enum class PageDate {
        /// A next page: asked for whole, and its date not kept.
        Unused,
        /// A first page: asked for whole, and its date kept for a later request.
        Kept,
        /// A first page held in the cache: carries the kept date as "If-Modified-Since", and keeps the new one.
        Conditional,
    };

    /// A GET of one page.
    void fetchSocialContentFromURL(const QString &url, PageDate date,
                                   std::function<void(const SocialContentPage &)> completion);
    /// The same, with the body of a page that came streamed into the file at `path` instead of read: `progress` hears
    /// of each piece of it on the main thread, and the page's reply stays empty. A page that grows past
    /// `largestPage` is refused as it comes. Cancelling the request ends it.
    HttpOperationPtr fetchSocialContentFromURL(const QString &url, PageDate date, const QString &path, Job progress,
                                               std::function<void(const SocialContentPage &)> completion);
    /// The most that a streamed page may hold: 256 MiB, some seven times a page of 50,000 posts, unless set.
    static qint64 largestPage();
    static void setLargestPage(qint64 bytes);
    /// A page's "Last-Modified", as the next request's "If-Modified-Since": never later than the answer itself, since
    /// the service would then take every later change for one the app has seen. Absent when it is no date.
    static MaybeText lastModifiedOfAnswer(const HttpHeaders &headers);
    /// The Last-Modified kept for a URL.
    static MaybeText lastModifiedForUrl(const QString &url);

    /// Switches a like or a flag on.
    void postToSocialContentUrl(const QString &url, HttpCompletion completion);
    /// Switches it off.
    void deleteToSocialContentUrl(const QString &url, HttpCompletion completion);
    void commentOnSocialContentAtUrl(const QString &url, const QString &comment, HttpCompletion completion);
    /// A page of a post's comments: the newest from the post's comments URL, older ones from "next" links.
    void fetchCommentPageAtUrl(const QString &url, HttpCompletion completion);

    /// A page's address in one form, however the service wrote it.
    QString pageKey(const QString &url) const;
    /// Whether the user's token may go there: the origin of one of the event's feeds, over https or on loopback.
    bool isFeedOrigin(const QString &url) const;

    /// Has stored writes retried by this client; those made by another user than the signed-in one are dropped, and
    /// all of them when the user signs out. Call once at start-up.
    static void registerOfflineRetries();
    /// The access token that a stored request carries.
    static MaybeText tokenOfRequest(const HttpRequest &request);

private:
    /// Completes with an error when the token may not go to the URL.
    bool refuseForeign(const QString &url, const HttpCompletion &completion) const;
    void sendWrite(HttpRequest request, HttpCompletion completion);

    std::shared_ptr<Event> m_event;
};

} // namespace qh

#pragma once

#include "sync/feed/KVQSocialContentCache.h"
#include "sync/feed/KVQSocialContentHTTPClient.h"

#include <QSet>

#include <chrono>

namespace qh {

class Event;
class KVQSocialContentPageReader;

/// Told about the loads of a feed model, on the main thread.
struct KVQSocialContentModelDelegate {
    virtual ~KVQSocialContentModelDelegate() = default;
    /// A first page replaced the list, or a further page was appended: those are `items`.
    virtual void socialContentModelDidLoadItems(const KVQSocialContentItem::List &items, bool replaced) = 0;
    /// A first page left nothing to show. No error when the request succeeded without posts.
    virtual void socialContentModelDidFailLoad(const MaybeError &error) = 0;
    /// A further page did not come, or came without posts; it is asked for again after a while.
    virtual void socialContentModelDidFailLoadNextPage(const MaybeError &) {}
};

/// The posts of the user's own feed, page after page, with the first page kept for offline use. The list shown stays
/// as it is until a load has ended, or until a long first page has brought its first posts: then it is swapped at
/// once, and the rest of that page follows in one piece when it has come. A list that shows nothing yet shows the kept
/// copy while the first page comes, where a failed page may show it. The page under way ends with the model.
class KVQSocialContentModel {
public:
    explicit KVQSocialContentModel(std::shared_ptr<Event> event);
    virtual ~KVQSocialContentModel();

    KVQSocialContentModelDelegate *delegate = nullptr;

    /// The feed's first page URL, or nothing when the event has no feed.
    virtual MaybeText socialFeedUrl() const;
    /// Whether a failed first page may show the kept copy.
    virtual bool shouldLoadFromCache() const;

    void reload();
    void loadNextPage();
    /// A page after a failed one waits this long before it is asked for again.
    static constexpr std::chrono::milliseconds kNextPageRetryDelay{15'000};
    /// A first page of more posts shows these as soon as they have come, and the rest once all have.
    static constexpr int kFirstPosts = 20;
    bool hasNextPage() const;
    bool isLoading() const { return m_loading; }

    const KVQSocialContentItem::List &feed() const { return m_feed; }
    int rowCount() const { return int(m_feed.size()); }
    KVQSocialContentItem::Ptr socialContentItemAtIndex(int row) const;
    std::optional<int> indexOfSocialContentItem(const KVQSocialContentItem &item) const;
    void removeItemAtIndex(int row);

    KVQSocialContentHTTPClient &httpClient() { return m_httpClient; }
    KVQSocialContentCache &cache() { return m_cache; }
    const std::shared_ptr<Event> &event() const { return m_event; }

private:
    struct StreamedPage;
    /// Runs `work` on the queue of the feed's copies, and what it answers on the main thread while the model lives.
    void onCacheQueue(std::function<std::function<void()>()> work);
    void fetchFirstPage(const QString &url, bool conditional);
    using PageProgress = std::function<void(const std::shared_ptr<StreamedPage> &)>;
    using PageEnd = std::function<void(const std::shared_ptr<StreamedPage> &, const SocialContentPage &)>;
    /// Streams a page into a file of its own, as the page under way; both are heard while the model lives.
    void fetchPage(const QString &url, KVQSocialContentHTTPClient::PageDate date, PageProgress progress,
                   PageEnd completion);
    /// Shows the kept copy of the feed while its first page comes.
    void showCopy(const QString &url);
    /// Reads what has come of the page, and shows its first posts once they are there.
    void readArrivedPosts(const std::shared_ptr<StreamedPage> &page);
    void firstPageDidEnd(const std::shared_ptr<StreamedPage> &page, const QString &url, const SocialContentPage &reply);
    /// Adds to a page the posts of the copy that it may have held among those it could not read.
    static void keepUnreadPosts(const KVQSocialContentItem::List &copy, const KVQSocialContentPageReader &page,
                                KVQSocialContentItem::List &items);
    void loadCopy(const QString &url, const SocialContentPage &reply);
    void showFirstPosts(const KVQSocialContentItem::List &items, bool fromCopy = false);
    void nextPageDidEnd(const MaybeError &error, int postCount, const KVQSocialContentItem::List &items,
                        const MaybeText &next);
    void finishReload(KVQSocialContentItem::List items, const MaybeError &error);
    /// The page that comes next, unless it names one already asked for since the first page, which ends the feed.
    void setNextPage(const MaybeText &next);

    std::shared_ptr<Event> m_event;
    KVQSocialContentHTTPClient m_httpClient;
    KVQSocialContentCache m_cache;
    KVQSocialContentItem::List m_feed;
    MaybeText m_nextPageUrl;
    /// The pages asked for since the first page that the feed shows, that one included.
    QSet<QString> m_askedPages;
    bool m_loading = false;
    /// The first page of the feed shown, or on its way; its next pages are that feed's too.
    MaybeText m_feedUrl;
    /// Asked for while a load of another feed was under way, such as that of a person who has signed out since: that
    /// load is dropped when it ends, and this one starts then.
    bool m_reloadWanted = false;
    /// Of the load under way, once its first posts show.
    bool m_showsFirstPosts = false;
    /// Of the load under way: whether what shows is the kept copy, in part or whole.
    enum class CopyShown { None, Part, Whole } m_showsCopy = CopyShown::None;
    /// The copy that the load under way read to show, once read; filled on the queue of the copies only.
    std::shared_ptr<std::optional<KVQSocialContentItem::List>> m_copyRead;
    /// After a failed next page.
    std::optional<std::chrono::milliseconds> m_nextPageHeldUntil;
    /// The page under way, and its request.
    std::shared_ptr<StreamedPage> m_page;
    HttpOperationPtr m_pageRequest;
    /// Lets go of replies that arrive after the model.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

/// The whole event's feed, "All Activity". Its copy is shown whenever a load fails.
class KVQSocialContentUnfilteredModel : public KVQSocialContentModel {
public:
    using KVQSocialContentModel::KVQSocialContentModel;

    MaybeText socialFeedUrl() const override;
    bool shouldLoadFromCache() const override { return true; }
};

} // namespace qh

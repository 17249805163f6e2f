#include "features/feed/KVQSocialContentModel.h"

#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"

namespace qh {

KVQSocialContentModel::KVQSocialContentModel(std::shared_ptr<Event> event)
    : m_event(event ? std::move(event) : Event::selectedEvent()), m_httpClient(m_event) {}

MaybeText KVQSocialContentModel::socialFeedUrl() const {
    if (!m_event)
        return std::nullopt;
    const UserPtr user = m_event->user();
    if (user && user->isAuthenticated() && user->oid()) {
        if (MaybeText url = m_event->userSocialFeedUrl())
            return url->replace(u":user_oid"_s, *user->oid());
    }
    return m_event->commonSocialFeedUrl();
}

bool KVQSocialContentModel::shouldLoadFromCache() const {
    return KVQIsAuthenticatedUser();
}

MaybeText KVQSocialContentUnfilteredModel::socialFeedUrl() const {
    MaybeText url = KVQSocialContentModel::socialFeedUrl();
    if (url)
        url->append(u"/all"_s);
    return url;
}

KVQSocialContentItem::List KVQSocialContentModel::itemsOfPage(const Value::Object &page) {
    KVQSocialContentItem::List items;
    for (const Value &activity : page.value(u"items"_s).toArray()) {
        if (auto item = KVQSocialContentItem::socialContentItemWithSocialFeedData(activity.toObject()))
            items.append(std::move(item));
    }
    return items;
}

namespace {

/// Where the copies of the feeds are read and written, one job after another, so that a copy is read only after the
/// save before it, and the main thread never waits for either, however many posts a page holds.
SerialQueue &cacheQueue() {
    static auto &queue = *new SerialQueue(u"Social Content Cache Queue"_s);
    return queue;
}

MaybeText nextPageOf(const Value::Object &page) {
    MaybeText next = page.value(u"next"_s).asText();
    if (next && next->isEmpty())
        next.reset();
    return next;
}

} // namespace

void KVQSocialContentModel::onCacheQueue(std::function<std::function<void()>()> work) {
    cacheQueue().async([work = std::move(work), alive = std::weak_ptr(m_alive)] {
        mainQueue().async([then = work(), alive] {
            if (!alive.expired())
                then();
        });
    });
}

void KVQSocialContentModel::reload() {
    if (m_loading)
        return;
    const MaybeText url = socialFeedUrl();
    if (!url || !QUrl(*url).isValid()) {
        finishReload({}, std::nullopt);
        return;
    }
    m_loading = true;
    // Only a first page whose copy is held may be answered "unchanged".
    onCacheQueue([this, cache = m_cache, url = *url] {
        return [this, conditional = cache.holdsFeed(url), url] { fetchFirstPage(url, conditional); };
    });
}

void KVQSocialContentModel::fetchFirstPage(const QString &url, bool conditional) {
    m_httpClient.fetchSocialContentFromURL(
        url, conditional, [this, alive = std::weak_ptr(m_alive), url](const SocialContentPage &page) {
            if (alive.expired())
                return;
            KVQSocialContentCache cache = m_cache;
            if (!page.error) {
                onCacheQueue([this, cache, url, reply = page.reply]() mutable {
                    KVQSocialContentItem::List items = itemsOfPage(reply);
                    MaybeText next = nextPageOf(reply);
                    cache.saveToCache(url, items, next);
                    // The reply is let go of here, not on the main thread.
                    reply = {};
                    return [this, items = std::move(items), next] {
                        m_nextPageUrl = next;
                        finishReload(items, std::nullopt);
                    };
                });
            } else if (page.isUnchanged || shouldLoadFromCache()) {
                if (!page.isUnchanged) {
                    logInfo("Failure in retirieving feed content: %@", page.error->description());
                    logInfo("Loading feed from cache");
                }
                onCacheQueue([this, cache, url, page] {
                    return [this, items = cache.loadFromCache(url), next = cache.nextPageOfFeed(url), page] {
                        if (!m_nextPageUrl)
                            m_nextPageUrl = next;
                        finishReload(items, items.isEmpty() && !page.isUnchanged ? page.error : std::nullopt);
                    };
                });
            } else {
                finishReload({}, page.error);
            }
        });
}

void KVQSocialContentModel::finishReload(KVQSocialContentItem::List items, const MaybeError &error) {
    m_feed = std::move(items);
    m_loading = false;
    m_nextPageHeldUntil.reset();
    if (!delegate)
        return;
    if (m_feed.isEmpty())
        delegate->socialContentModelDidFailLoad(error);
    else
        delegate->socialContentModelDidLoadItems(m_feed, true);
}

bool KVQSocialContentModel::hasNextPage() const {
    return m_nextPageUrl && !m_loading && (!m_nextPageHeldUntil || Clock::uptime() >= *m_nextPageHeldUntil);
}

void KVQSocialContentModel::loadNextPage() {
    if (!hasNextPage())
        return;
    m_loading = true;
    m_httpClient.fetchSocialContentFromURL(*m_nextPageUrl, false,
                                           [this, alive = std::weak_ptr(m_alive)](const SocialContentPage &page) {
                                               if (alive.expired())
                                                   return;
                                               m_loading = false;
                                               const Value items = page.reply.value(u"items"_s);
                                               if (page.error || !items.isArray() || items.toArray().isEmpty()) {
                                                   // The same page is asked for again, but not at every scroll near the
                                                   // end while the service fails.
                                                   m_nextPageHeldUntil = Clock::uptime() + kNextPageRetryDelay;
                                                   if (delegate)
                                                       delegate->socialContentModelDidFailLoadNextPage(page.error);
                                                   return;
                                               }
                                               m_nextPageHeldUntil.reset();
                                               m_nextPageUrl = nextPageOf(page.reply);
                                               KVQSocialContentItem::List added;
                                               for (auto &item : itemsOfPage(page.reply)) {
                                                   if (!indexOfSocialContentItem(*item))
                                                       added.append(std::move(item));
                                               }
                                               m_feed.append(added);
                                               if (delegate)
                                                   delegate->socialContentModelDidLoadItems(added, false);
                                           });
}

KVQSocialContentItem::Ptr KVQSocialContentModel::socialContentItemAtIndex(int row) const {
    return row >= 0 && row < m_feed.size() ? m_feed[row] : nullptr;
}

std::optional<int> KVQSocialContentModel::indexOfSocialContentItem(const KVQSocialContentItem &item) const {
    for (int row = 0; row < m_feed.size(); ++row) {
        if (m_feed[row]->isEqual(item))
            return row;
    }
    return std::nullopt;
}

void KVQSocialContentModel::removeItemAtIndex(int row) {
    if (row >= 0 && row < m_feed.size())
        m_feed.removeAt(row);
}

} // namespace qh

#include "features/feed/KVQSocialContentModel.h"

#include "model/event/Event.h"
#include "model/users/User.h"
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

KVQSocialContentItem::List KVQSocialContentModel::itemsOfPage(const Value::Object &page) const {
    KVQSocialContentItem::List items;
    for (const Value &activity : page.value(u"items"_s).toArray()) {
        if (auto item = KVQSocialContentItem::socialContentItemWithSocialFeedData(activity.toObject()))
            items.append(std::move(item));
    }
    return items;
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
    const bool conditional = m_cache.holdsFeed(*url);
    m_httpClient.fetchSocialContentFromURL(
        *url, conditional, [this, alive = std::weak_ptr(m_alive), url = *url](const SocialContentPage &page) {
            if (alive.expired())
                return;
            if (!page.error) {
                KVQSocialContentItem::List items = itemsOfPage(page.reply);
                m_nextPageUrl = page.reply.value(u"next"_s).asText();
                if (m_nextPageUrl && m_nextPageUrl->isEmpty())
                    m_nextPageUrl.reset();
                m_cache.saveToCache(url, items, m_nextPageUrl);
                finishReload(std::move(items), std::nullopt);
            } else if (page.isUnchanged || shouldLoadFromCache()) {
                if (!page.isUnchanged) {
                    logInfo("Failure in retirieving feed content: %@", page.error->description());
                    logInfo("Loading feed from cache");
                }
                if (!m_nextPageUrl)
                    m_nextPageUrl = m_cache.nextPageOfFeed(url);
                KVQSocialContentItem::List items = m_cache.loadFromCache(url);
                finishReload(std::move(items), items.isEmpty() && !page.isUnchanged ? page.error : std::nullopt);
            } else {
                finishReload({}, page.error);
            }
        });
}

void KVQSocialContentModel::finishReload(KVQSocialContentItem::List items, const MaybeError &error) {
    m_feed = std::move(items);
    m_loading = false;
    if (!delegate)
        return;
    if (m_feed.isEmpty())
        delegate->socialContentModelDidFailLoad(error);
    else
        delegate->socialContentModelDidLoadItems(m_feed, true);
}

void KVQSocialContentModel::loadNextPage() {
    if (m_loading || !m_nextPageUrl)
        return;
    m_loading = true;
    m_httpClient.fetchSocialContentFromURL(*m_nextPageUrl, false,
                                           [this, alive = std::weak_ptr(m_alive)](const SocialContentPage &page) {
                                               if (alive.expired())
                                                   return;
                                               m_loading = false;
                                               const Value items = page.reply.value(u"items"_s);
                                               // A failed page, or one without items, is asked for again at the next
                                               // scroll to the end.
                                               if (page.error || !items.isArray() || items.toArray().isEmpty())
                                                   return;
                                               m_nextPageUrl = page.reply.value(u"next"_s).asText();
                                               if (m_nextPageUrl && m_nextPageUrl->isEmpty())
                                                   m_nextPageUrl.reset();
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

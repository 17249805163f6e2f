#pragma once

#include "database/KVQDatabaseQueue.h"
#include "sync/feed/KVQSocialContentItem.h"

namespace qh {

/// Keeps the first page of each feed in the event database's "feed_items", so that the feed can be shown offline.
/// The two feeds share the table: an event setting lists which rows belong to which feed URL.
class KVQSocialContentCache {
public:
    /// The current event's database unless given.
    explicit KVQSocialContentCache(KVQDatabaseQueue queue = {}, QString tableName = u"feed_items"_s);

    /// Replaces the copy of that feed, with the link to the page after it.
    void saveToCache(const QString &feedUrl, const KVQSocialContentItem::List &items, const MaybeText &nextPage = {});
    /// That feed's copy, newest first. A copy longer than `firstCount` gives its first posts to `didReadFirst` as soon
    /// as they are read, on the queue that reads.
    KVQSocialContentItem::List
    loadFromCache(const QString &feedUrl,
                  const std::function<void(const KVQSocialContentItem::List &)> &didReadFirst = {},
                  int firstCount = 20) const;
    /// Whether a copy of that feed is held.
    bool holdsFeed(const QString &feedUrl) const;
    /// The page after that copy.
    MaybeText nextPageOfFeed(const QString &feedUrl) const;
    void clearCache();

private:
    KVQDatabaseQueue m_queue;
    QString m_tableName;
};

} // namespace qh

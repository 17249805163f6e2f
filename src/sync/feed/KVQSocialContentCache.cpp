#include "sync/feed/KVQSocialContentCache.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabase.h"
#include "database/sql/TemporaryValues.h"
#include "foundation/Json.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace qh {
namespace {

/// By feed URL: the oids of its copy under "oids", and the link to the page after it under "next".
const QString kCachedFeedsKey = u"social_content_cached_feeds"_s;

Value::Object cachedFeeds() {
    return KVQSettingsHelper::dictionaryFromSettingValueJsonForSettingKey(kCachedFeedsKey).value_or(Value::Object());
}

} // namespace

KVQSocialContentCache::KVQSocialContentCache(KVQDatabaseQueue queue, QString tableName)
    : m_queue(queue ? queue : currentEventDatabaseQueue()), m_tableName(std::move(tableName)) {}

bool KVQSocialContentCache::holdsFeed(const QString &feedUrl) const {
    return !cachedFeeds().value(feedUrl)[u"oids"_s].toTextList().isEmpty();
}

MaybeText KVQSocialContentCache::nextPageOfFeed(const QString &feedUrl) const {
    return cachedFeeds().value(feedUrl)[u"next"_s].asText();
}

void KVQSocialContentCache::saveToCache(const QString &feedUrl, const KVQSocialContentItem::List &items,
                                        const MaybeText &nextPage) {
    Value::Object feeds = cachedFeeds();
    QStringList oids;
    for (const auto &item : items)
        oids.append(item->shareID());
    if (oids.isEmpty())
        feeds.remove(feedUrl);
    else
        feeds.insert(feedUrl, Value::Object{{u"oids"_s, oids}, {u"next"_s, nextPage}});
    QStringList kept;
    for (const Value &feed : feeds)
        kept.append(feed[u"oids"_s].toTextList());

    const QDateTime now = Clock::now();
    const bool saved = m_queue.inTransaction([&](KVQDatabase &db, bool &rollback) {
        for (const auto &item : items) {
            Value::Object row = item->parametersWithUpdateDate(now);
            QStringList assignments, columns, variables;
            for (auto field = row.cbegin(); field != row.cend(); ++field) {
                assignments.append(field.key() + u"=:"_s + field.key());
                columns.append(field.key());
                variables.append(u':' + field.key());
            }
            if (db.executeUpdate(u"UPDATE %1 SET %2 WHERE oid=:oid"_s.arg(m_tableName, assignments.join(u',')), row) &&
                db.changes() > 0)
                continue;
            row.insert(u"created_at"_s, row.value(u"updated_at"_s));
            columns.append(u"created_at"_s);
            variables.append(u":created_at"_s);
            if (!db.executeUpdate(
                    u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(m_tableName, columns.join(u','), variables.join(u',')),
                    row)) {
                logError("Failed to insert or update record: %@", item->shareID());
                rollback = true;
                return;
            }
        }
        // However many posts the feeds hold: a statement takes at most 999 parameters.
        const TemporaryValues keptOids(db, kept);
        if (!keptOids.isValid() ||
            !db.executeUpdate(u"DELETE FROM %1 WHERE oid NOT IN (%2)"_s.arg(m_tableName, keptOids.selection()))) {
            logError("No cache items deleted");
            rollback = true;
        }
    });
    if (saved)
        KVQSettingsHelper::setValue(jsonString(Value(feeds)), kCachedFeedsKey, true);
    else
        logError("The copy of the feed %@ was not saved", feedUrl);
}

KVQSocialContentItem::List KVQSocialContentCache::loadFromCache(const QString &feedUrl) const {
    const QStringList oids = cachedFeeds().value(feedUrl)[u"oids"_s].toTextList();
    if (oids.isEmpty())
        return {};
    const Rows rows = m_queue.inDatabase([&](KVQDatabase &db) {
        const TemporaryValues wanted(db, oids);
        if (!wanted.isValid())
            return Rows();
        // In the order saved, which the sort below keeps among posts of the same instant.
        return db.resultsForQuery(u"SELECT feed.* FROM %1 AS feed JOIN %2 AS wanted ON feed.oid = wanted.value "
                                  "ORDER BY wanted.rowid"_s.arg(m_tableName, wanted.table()));
    });
    std::vector<std::pair<QDateTime, KVQSocialContentItem::Ptr>> dated;
    dated.reserve(rows.size());
    for (const Value::Object &row : rows) {
        if (auto item = KVQSocialContentItem::socialContentItemWithSocialFeedData(row)) {
            QDateTime published = item->publishedDate().value_or(QDateTime());
            dated.emplace_back(std::move(published), std::move(item));
        }
    }
    // By the instant: texts with different zone offsets do not sort as their times do.
    std::ranges::stable_sort(dated, std::greater(), [](const auto &entry) { return entry.first; });
    KVQSocialContentItem::List items;
    items.reserve(qsizetype(dated.size()));
    for (auto &entry : dated)
        items.append(std::move(entry.second));
    return items;
}

void KVQSocialContentCache::clearCache() {
    m_queue.inTransaction([&](KVQDatabase &db, bool &) {
        if (!db.executeUpdate(u"DELETE FROM %1"_s.arg(m_tableName)))
            logError("No cache items deleted");
    });
    KVQSettingsHelper::removeSettingForKey(kCachedFeedsKey);
}

} // namespace qh

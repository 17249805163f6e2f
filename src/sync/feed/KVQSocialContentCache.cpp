/*
 * Posts are kept as rows of one table, while an event setting keeps, for each feed URL, the
 * ordered oids of its copy and the link to its next page. Saving writes the rows and deletes those
 * that no feed lists in one transaction, and stores the new setting only once that has succeeded.
 * Loading goes the other way: the setting's oids choose the rows and give their order. The setting
 * thus decides what a feed holds, and a row that no list names is not read.
 */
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

// Goes by the list of oids alone, without a look at the table, so an entry with an empty list
// counts as no copy.
bool KVQSocialContentCache::holdsFeed(const QString &feedUrl) const {
    return !cachedFeeds().value(feedUrl)[u"oids"_s].toTextList().isEmpty();
}

MaybeText KVQSocialContentCache::nextPageOfFeed(const QString &feedUrl) const {
    return cachedFeeds().value(feedUrl)[u"next"_s].asText();
}

void KVQSocialContentCache::saveToCache(const QString &feedUrl, const KVQSocialContentItem::List &items,
                                        const MaybeText &nextPage) {
    Value::Object feeds = cachedFeeds();
    // Newest first, by the instant, as texts with different zone offsets do not sort as their times do; in the order
    // given among posts of the same instant, and of any time from now on. The copy is then read in the order of its
    // list.
    const QDateTime now = Clock::now();
    // For example, a post of 12:00+02:00 is of 10:00 UTC and goes after one of 11:00Z, though its
    // text is the greater.
    std::vector<std::pair<QDateTime, QString>> dated;
    dated.reserve(size_t(items.size()));
    for (const auto &item : items)
        dated.emplace_back(item->sortDate(now).value_or(QDateTime()), item->shareID());
    std::ranges::stable_sort(dated, std::greater(), [](const auto &entry) { return entry.first; });
    QStringList oids;
    oids.reserve(qsizetype(dated.size()));
    for (auto &entry : dated)
        oids.append(std::move(entry.second));
    if (oids.isEmpty())
        feeds.remove(feedUrl);
    else
        feeds.insert(feedUrl, Value::Object{{u"oids"_s, oids}, {u"next"_s, nextPage}});
    // The oids of all feeds, this one with its new list, since a post may be in both. If A listed
    // 1 and 2, B lists 2 and 3, and A is now saved with 4, then 4, 2 and 3 are kept and only row 1
    // goes.
    QStringList kept;
    for (const Value &feed : feeds)
        kept.append(feed[u"oids"_s].toTextList());

    // A failure at any step rolls back all of it, so the old rows stay together with the old
    // setting, which is then not replaced.
    const bool saved = m_queue.inTransaction([&](KVQDatabase &db, bool &rollback) {
        for (const auto &item : items) {
            Value::Object row = item->parametersWithUpdateDate(now);
            QStringList assignments, columns, variables;
            for (auto field = row.cbegin(); field != row.cend(); ++field) {
                assignments.append(field.key() + u"=:"_s + field.key());
                columns.append(field.key());
                variables.append(u':' + field.key());
            }
            // An update that matches no row still succeeds, so changes() tells whether the post
            // was there. With the update tried first, created_at is added for new rows only, and a
            // post saved again is not given another.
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

KVQSocialContentItem::List
KVQSocialContentCache::loadFromCache(const QString &feedUrl,
                                     const std::function<void(const KVQSocialContentItem::List &)> &didReadFirst,
                                     int firstCount) const {
    const QStringList oids = cachedFeeds().value(feedUrl)[u"oids"_s].toTextList();
    if (oids.isEmpty())
        return {};
    KVQSocialContentItem::List items;
    items.reserve(oids.size());
    m_queue.inDatabase([&](KVQDatabase &db) {
        // Besides choosing which copies are read in two steps, this test keeps the indexes below
        // within the list.
        if (didReadFirst && oids.size() > firstCount) {
            Value::Object first;
            QStringList variables;
            for (int index = 0; index < firstCount; ++index) {
                first.insert(u"o%1"_s.arg(index), oids[index]);
                variables.append(u":o%1"_s.arg(index));
            }
            // The query promises no order, so the rows are gathered by oid and then given out in
            // the list's order. An oid whose row is missing or unusable is passed over.
            QHash<QString, KVQSocialContentItem::Ptr> found;
            for (const Value::Object &row : db.resultsForQuery(
                     u"SELECT * FROM %1 WHERE oid IN (%2)"_s.arg(m_tableName, variables.join(u',')), first)) {
                if (auto item = KVQSocialContentItem::socialContentItemWithSocialFeedData(row))
                    found.insert(item->shareID(), std::move(item));
            }
            KVQSocialContentItem::List shown;
            for (int index = 0; index < firstCount; ++index) {
                if (const auto item = found.value(oids[index]))
                    shown.append(item);
            }
            didReadFirst(shown);
        }
        // The first posts are read again here, so the result is whole whether or not didReadFirst
        // was called. SQLite keeps the left table of a CROSS JOIN as the outer loop, so the list
        // leads and the posts are looked up by oid.
        const TemporaryValues wanted(db, oids);
        if (!wanted.isValid())
            return;
        // In the order of the list, which is the order shown, row by row: a copy of tens of thousands is never held
        // as rows, nor sorted as such.
        for (auto rows =
                 db.executeQuery(u"SELECT feed.* FROM %2 AS wanted CROSS JOIN %1 AS feed "
                                 "ON feed.oid = wanted.value ORDER BY wanted.rowid"_s.arg(m_tableName, wanted.table()));
             rows.next();) {
            if (auto item = KVQSocialContentItem::socialContentItemWithSocialFeedData(rows.textRow()))
                items.append(std::move(item));
        }
        // The loop also ends when reading fails. Part of a copy would then pass for all of it, so
        // nothing is returned instead.
        if (db.lastError())
            items.clear();
    });
    // Copies saved before their lists were kept newest first are put in order here.
    const QDateTime now = Clock::now();
    std::vector<std::pair<QDateTime, qsizetype>> dated;
    dated.reserve(size_t(items.size()));
    for (qsizetype index = 0; index < items.size(); ++index)
        dated.emplace_back(items[index]->sortDate(now).value_or(QDateTime()), index);
    // Posts of the same instant count as sorted and keep their order. The new order goes into the
    // result only; the setting is left as it is.
    if (!std::ranges::is_sorted(dated, std::greater(), [](const auto &entry) { return entry.first; })) {
        std::ranges::stable_sort(dated, std::greater(), [](const auto &entry) { return entry.first; });
        KVQSocialContentItem::List sorted;
        sorted.reserve(items.size());
        for (const auto &entry : dated)
            sorted.append(items[entry.second]);
        items = std::move(sorted);
    }
    return items;
}

// The setting goes even when the rows could not be deleted: without a list no feed reads them, and
// the next save that succeeds deletes them as unlisted.
void KVQSocialContentCache::clearCache() {
    m_queue.inTransaction([&](KVQDatabase &db, bool &) {
        if (!db.executeUpdate(u"DELETE FROM %1"_s.arg(m_tableName)))
            logError("No cache items deleted");
    });
    KVQSettingsHelper::removeSettingForKey(kCachedFeedsKey);
}

} // namespace qh

/*
 * Toggles the bookmark of a row's record in the database and reports new bookmarks as metrics.
 * toggleBookmark goes through the login prompt, whose callback runs writeToggledBookmark. That
 * writes, takes over the state the database then has, and lets bookmarkChanged tell the listeners
 * if it differs.
 */
#include "lists/table_list/KVQListItem.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "model/DetailUrl.h"
#include "model/schedule/Activity.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {

namespace {

/// The record, and those of a session's sub-sessions that its bookmark would add.
QList<EntityPtr> recordsGainingBookmarks(const EntityPtr &entity, KVQDatabase &db) {
    QList<EntityPtr> records{entity};
    if (const auto *session = dynamic_cast<const Activity *>(entity.get())) {
        for (const Activity::Ptr &subsession : session->subactivitiesInDatabase(db)) {
            if (!subsession->hasBookmarkInDatabase(db))
                records.append(subsession);
        }
    }
    return records;
}

} // namespace

void KVQListItem::setBookmarked(bool isBookmarked) {
    if (std::exchange(m_isBookmarked, isBookmarked) != isBookmarked)
        bookmarkChanged.notify();
}

void KVQListItem::toggleBookmark() {
    const MaybeText page = KVQDetailUrl(KVQEntityMetadata::baseTableNameForTableName(table), oid);
    KVQLoginAlertView::showBookmarkLoginPromptWithCallbackUrl(page, guarded(this, [this] { writeToggledBookmark(); }));
}

void KVQListItem::writeToggledBookmark() {
    QList<EntityPtr> gained;
    setBookmarked(currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        const EntityPtr entity = KVQEntityMetadata::entityWithTableName(table, oid, db);
        // With the record gone, the state stays as it was and gained stays empty, so nothing is
        // logged.
        if (!entity)
            return m_isBookmarked;
        const bool wasBookmarked = entity->hasBookmarkInDatabase(db);
        // These must be gathered before the write, since sub-sessions that have their bookmarks by
        // then would no longer be found.
        if (!wasBookmarked)
            gained = recordsGainingBookmarks(entity, db);
        entity->setBookmark(!wasBookmarked, db);
        // Read back rather than assumed, so a write that did not take leaves the row showing what
        // is stored.
        return entity->hasBookmarkInDatabase(db);
    }));
    if (!m_isBookmarked)
        return;
    // Bookmarking a session with three sub-sessions, one of them already bookmarked, logs three
    // metrics: its own and two more.
    for (const EntityPtr &record : gained) {
        KVQMetricsManager::sharedInstance().logCountedMetric(u"event_bookmark_created"_s,
                                                             Value::Object{{"context", "list"},
                                                                           {"entity_table_name", record->dbTableName()},
                                                                           {"entity_oid", record->oid}});
    }
}

} // namespace qh

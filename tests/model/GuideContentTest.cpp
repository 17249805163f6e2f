/*
 * Writes a few rows straight into the event's database and reads them back through the content
 * classes, to check which rows a finder selects, in what order, and what a record derives from its
 * columns. Some finders are handed the database and others are not; the latter must still see the
 * same rows, so they depend on the event that the fixture sets up.
 */
#include "model/content/Banner.h"
#include "model/content/CustomListItem.h"
#include "model/content/LaunchItem.h"
#include "model/content/ListTemplate.h"
#include "model/content/Notification.h"
#include "support/database/Oids.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using test::execute;
using test::oids;
struct GuideContent : testing::Test, test::TestEvent {};

TEST_F(GuideContent, AssetsAreFoundByOwnerAndType) {
    // "other" has the same record oid as the page but belongs to another table, so both parts of
    // the owner must be compared.
    execute(database, R"(insert into assets (oid, entity_table_name, entity_record_oid, asset_type) values
        ('doc', 'pages', 'p', 'DOCUMENT'), ('video', 'pages', 'p', 'VIDEO'), ('other', 'people', 'p', 'DOCUMENT'),
        ('orphan', 'pages', null, 'DOCUMENT'))");
    EXPECT_EQ(oids(Asset::documentAssetsForEntityTableName("pages", "p")), QStringList{"doc"});
    EXPECT_EQ(Asset::assetsForEntityTableName("pages", "p").size(), 2);
    EXPECT_FALSE(Asset::imageMainAssetForEntityTableName("pages", "p"));
    // A missing oid finds nothing, not even the orphan, whose owner is null as well.
    EXPECT_TRUE(Asset::documentAssetsForEntityTableName("pages", std::nullopt).isEmpty());
}

TEST_F(GuideContent, ABannerLeadsToItsUrlOrElseToItsOwner) {
    execute(database, R"(
        insert into maps (oid, map_type) values ('plan', 'IMAGE'), ('city', 'GEO');
        insert into locations (oid, map_oid) values ('room', 'plan'), ('hotel', 'city');
        insert into banners (oid, url, entity_table_name, entity_record_oid) values
            ('url', 'https://example.org', 'people', 'p'), ('view', '', 'v_people', 'p'),
            ('room', '', 'locations', 'room'), ('hotel', '', 'locations', 'hotel'), ('none', '', '', '');)");
    // A banner's own url wins although an owner is set too. Otherwise the link names the owner,
    // with v_people turned into people. A location on an IMAGE map leads to that map, while one on
    // a GEO map leads to its own detail page. Blank columns give no link.
    const std::pair<const char *, MaybeText> cases[] = {
        {"url", "https://example.org"},
        {"view", "kv://detail/?tableName=people&oid=p"},
        {"room", "kv://detail/?tableName=maps&locationOid=room"},
        {"hotel", "kv://detail/?tableName=locations&oid=hotel"},
        {"none", std::nullopt},
    };
    for (const auto &[oid, target] : cases)
        EXPECT_EQ(Banner::findInDatabaseQueue(database, oid)->relatedDetailUrl(), target);
}

TEST_F(GuideContent, LaunchItemsComeInOrderAndAreOpenOnlyWhenMarkedSo) {
    // The restricted item has the lowest sequence number and would come first, but its group is
    // not one of the user's. The number 10 must sort after 3, which an order by text would
    // reverse.
    execute(database, R"(
        insert into launch_items (oid, sequence_number, auth_required) values
            ('odd', 10, 'no'), ('unset', 3, null), ('open', 1, 0), ('closed', 2, 1), ('restricted', 0, 0);
        insert into group_restrictions (oid, group_oid, entity_table_name, entity_record_oid)
            values ('r', 'staff', 'launch_items', 'restricted');)");
    LaunchItem::List items = LaunchItem::allObjectsOrderedBySequenceInDatabaseQueue(database);
    EXPECT_EQ(oids(items), (QStringList{"open", "closed", "unset", "odd"}));
    // Only a stored 0 leaves an item open. Null and the unexpected text "no" count as requiring a
    // login, just like 1.
    items.removeIf([](const LaunchItem::Ptr &item) { return item->isAuthRequired(); });
    EXPECT_EQ(oids(items), QStringList{"open"});
}

TEST_F(GuideContent, AListTemplateKnowsItsNextLevelAsFirstFound) {
    execute(database, R"(insert into list_templates (oid, list_name, list_level, bind_variables) values
        ('one', 'Who''s who', 1, 'tag, day'), ('two', 'Who''s who', 2, ''), ('other', 'Other', 3, ''))");
    const auto first = ListTemplate::findByListName("Who's who", 1);
    // The text is split at the comma and not trimmed, so the second name keeps its leading space.
    // An empty text gives an empty list, not a list with one empty name.
    EXPECT_EQ(first->bindVariableArray(), (QStringList{"tag", " day"}));
    const auto second = first->nextListTemplate();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->bindVariableArray().isEmpty());
    EXPECT_FALSE(second->hasMoreLevels());

    // Puts the level 3 template into the same list after "second" has already looked for its
    // successor. That object keeps its first answer, while a newly loaded one finds the next
    // level.
    execute(database, "update list_templates set list_name = 'Who''s who'");
    EXPECT_FALSE(second->nextListTemplate());
    EXPECT_TRUE(ListTemplate::findByListName("Who's who", 2)->hasMoreLevels());
    EXPECT_FALSE(ListTemplate::findByListName(std::nullopt, 1));
}

TEST_F(GuideContent, ACustomListHasItsOwnItemsInOrder) {
    // The index 10 must come after 2, so the order is by number. The item without a list name must
    // not turn up when the name asked for is missing.
    execute(database, R"(insert into custom_list_items (oid, list_name, sort_index) values
        ('c', 'Info', 10), ('a', 'Info', 0), ('b', 'Info', 2), ('nameless', null, 1))");
    EXPECT_EQ(oids(CustomListItem::fetchListItemsByName("Info")), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(CustomListItem::fetchListItemsByName(std::nullopt).isEmpty());
}

TEST_F(GuideContent, TheNewestNotificationOfASpanIsOneThatWasNotRead) {
    const QDateTime noon = test::instant("2016-05-01T12:00:00Z");
    const test::FakeClock clock(noon);
    execute(database, R"(insert into notifications (oid, notification_state, published_at) values
        ('older', 'unread', '2016-05-01 11:56:00.000'), ('cleared', 'cleared', '2016-05-01 11:57:00.000'),
        ('read', 'read', '2016-05-01 11:58:00.000'), ('future', 'unread', '2016-05-01 12:01:00.000'),
        ('stateless', null, null))");
    EXPECT_EQ(Notification::unreadCount(), 2);
    // The span begins at 11:55 and holds three rows. The one from 11:58 is the newest but was
    // read, so the cleared one from 11:57 is returned, and the older unread one is left out.
    EXPECT_EQ(oids(Notification::notificationsBetween(noon.addSecs(-300), noon)), QStringList{"cleared"});
    EXPECT_TRUE(Notification::notificationsBetween(noon.addSecs(-60), noon).isEmpty());
    // Whether a notification has fired depends on its publishing time against the clock: 11:56 has
    // passed at noon, 12:01 has not.
    EXPECT_TRUE(Notification::findInDatabaseQueue(database, "older")->hasAlreadyFired());
    EXPECT_FALSE(Notification::findInDatabaseQueue(database, "future")->hasAlreadyFired());
}

} // namespace
} // namespace qh

#include "database/KVQMigrationManger.h"
#include "foundation/Json.h"
#include "model/user_data/Bookmark.h"
#include "model/user_data/DeletedItem.h"
#include "model/user_data/KVQDefaultShareMessage.h"
#include "model/user_data/Rating.h"
#include "support/model/TestEvent.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct UserData : testing::Test, TestEvent {
    void markSynced(const QString &table) const {
        execute(database, "UPDATE " + table + " SET updated_by = 'S', last_sync = '2016-04-01 00:00:00.000'");
    }

    QStringList pendingDeletions() const {
        QStringList paths;
        for (const auto &tombstone : database.inDatabase(DeletedItem::deletedObjectsInDatabase))
            paths << tombstone->upsyncDeletePath().value_or("no path");
        return paths;
    }

    Rating::Ptr rate(int stars) const {
        return database.inDatabase(
            [&](KVQDatabase &db) { return Rating::saveRatingWithTableName("v_activities", "a1", stars, db); });
    }
};

} // namespace

TEST_F(UserData, ABookmarkIsOneWhicheverViewNamesIt) {
    database.inDatabase([](KVQDatabase &db) {
        EXPECT_TRUE(Bookmark::addBookmarkWithTableName("v_people", "p1", db));
        EXPECT_FALSE(Bookmark::addBookmarkWithTableName("people", "p1", db));
        EXPECT_TRUE(Bookmark::bookmarkExistsWithTableWithName("v_people_tags", "p1", db));
        EXPECT_FALSE(Bookmark::removeBookmarkWithTableName("pages", "p1", db));
    });
    EXPECT_EQ(column("SELECT entity_table_name FROM bookmarks"), QStringList{"people"});
    EXPECT_EQ(Bookmark::tableNamesClauseForTableName("tracks"), "'tracks'");

    markSynced("bookmarks");
    const QString path = "bookmarks/" + column("SELECT oid FROM bookmarks").value(0);
    database.inDatabase(
        [](KVQDatabase &db) { EXPECT_TRUE(Bookmark::removeBookmarkWithTableName("people", "p1", db)); });
    EXPECT_EQ(pendingDeletions(), QStringList{"no path"});
    signIn();
    EXPECT_EQ(pendingDeletions(), QStringList{path});
}

TEST_F(UserData, ARatingChangesInPlaceOnlyUntilTheServerHasIt) {
    signIn();
    const MaybeText first = rate(3)->oid;
    EXPECT_EQ(rate(4)->oid, first);

    markSynced("ratings");
    EXPECT_NE(rate(5)->oid, first);
    EXPECT_EQ(column("SELECT entity_table_name || rating FROM ratings"), QStringList{"activities5"});
    EXPECT_EQ(pendingDeletions(), QStringList{"ratings/" + *first});
}

TEST_F(UserData, APendingRatingIsStillPendingAfterBeingCarriedOver) {
    const Value upload = rate(4)->lf_insertJSONObject();
    ASSERT_EQ(KVQMigrationManger::saveUserData(false), std::nullopt);
    execute(database, "DELETE FROM ratings");
    KVQMigrationManger::restoreUserData(false);

    const Rating::List pending = database.inDatabase(Rating::insertedObjectsInDatabase);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0]->lf_insertJSONObject(), upload);
    EXPECT_EQ(upload["rating"]["activity_oid"], "a1");
}

TEST_F(UserData, ADeletionOnTheServerRemovesOnlyTheUsersOwnRows) {
    insert("tessel_items", {{"oid", "x"}, {"last_sync", "2016-04-01 00:00:00.000"}});
    insert("ratings", {{"oid", "x"}});
    insert("activities", {{"oid", "x"}});
    for (const char *json :
         {R"({"deleted_item": {"entity_type": "Note", "entity_oid": "x"}})",
          R"({"entity_type": "Rating", "entity_oid": "x"})", R"({"entity_type": "Activity", "entity_oid": "x"})",
          R"({"entity_type": "Bookmark", "entity_oid": "x"})", R"({"deleted_item": 1})"})
        DeletedItem::lf_createWithJSONObject(objectFromJSONString(json))->deleteLocalItem();

    EXPECT_EQ(column("SELECT oid FROM tessel_items UNION SELECT oid FROM ratings UNION SELECT oid FROM deleted_items"),
              QStringList());
    EXPECT_EQ(column("SELECT oid FROM activities"), QStringList{"x"});
}

TEST_F(UserData, EachKindOfSharedItemHasItsOwnUpload) {
    signIn();
    setSetting("baseShareUrl", "https://s.example");
    insert("activities", {{"oid", "a1"}});
    const struct {
        ShareType type;
        const char *path, *body, *deletion;
    } cases[] = {
        {ShareType::Entity, "shares", R"({"share": {"oid": "i1", "entity_type": "Activity", "entity_oid": "a1",
            "socials": ["tessel"], "body": "Hi", "link": "https://s.example/activity/a1"}})",
         "no path"},
        {ShareType::Text, "shares",
         R"({"share": {"oid": "i1", "socials": ["tessel"], "body": "Hi", "link": "https://s.example"}})", "no path"},
        {ShareType::Checkin, "checkins", R"({"checkin": {"activity_oid": "a1"}})", "checkins/i1"},
        {ShareType::Note, "notes",
         R"({"note": {"oid": "i1", "note": "Hi", "entity_type": "Activity", "entity_oid": "a1"}})", "notes/i1"},
        {ShareType::Photo, "photos", "null", "no path"}};
    for (const auto &[type, path, body, deletion] : cases) {
        const auto item = TesselItem::newObjectWithDictionary({{"oid", "i1"},
                                                               {"message", "Hi"},
                                                               {"selectedSocialNetworks", QStringList{"tessel"}},
                                                               {"lastSync", dateAt("2016-04-01 00:00")}});
        item->setShareTypePrimitive(type);
        if (type != ShareType::Text) {
            item->entityTableName = "activities";
            item->entityRecordOid = "a1";
        }
        EXPECT_EQ(item->upsyncInsertPath(), path);
        EXPECT_EQ(item->lf_JSONObject(), objectFromJSONString(body));
        item->createDeletedItemForUpSyncInDatabaseQueue(database);
        EXPECT_EQ(pendingDeletions(), QStringList{deletion}) << path;
        execute(database, "DELETE FROM deleted_items");
    }
}

TEST_F(UserData, TheDefaultShareMessageFillsTheEventsTemplate) {
    insert("organizations", {{"oid", "o1"}, {"organization_name", "Acme"}});
    const auto item =
        TesselItem::newObjectWithDictionary({{"entityTableName", "organizations"}, {"entityRecordOid", "o1"}});
    EXPECT_EQ(KVQDefaultShareMessage(item).message(), "Check this out!");
    setSetting("organization_share_template", "%ORGANIZATION%%PERSON% at %EVENT%, %ORGANIZATION%!");
    EXPECT_EQ(KVQDefaultShareMessage(item).message(), "Acme at Test Conference, Acme!");
}

} // namespace qh::test

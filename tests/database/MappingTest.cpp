/*
 * Checks how objects turn into table rows and JSON and back, starting from the conversion of
 * single values and going up to saving, syncing, relations, group access and metadata. Three small
 * entities describe their columns in static tables, and the shared object code does its finding
 * and saving through those descriptions. The fixture fills an event database with three tracks
 * that the later tests query and change. Class registration, the metadata dictionary, the selected
 * event and the installed ports are state outside the objects, so the tests that need them set
 * them up before the calls that depend on them.
 */
#include "database/Contactable.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "database/KVQEntityMetadata.h"
#include "database/KVQOidGenerator.h"
#include "database/LFUserAggregateDataObject.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Port.h"
#include "support/database/Oids.h"
#include "support/database/TestDatabases.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// A row that comes from the server. Its description ties a property name, a column name and a
// member together, which is why queries by property say sequenceNumber while raw SQL says
// sequence_number.
struct Track : Entity<Track, LFSyncAggregateDataObject> {
    MaybeText name;
    std::optional<QColor> color;
    std::optional<qint64> sequenceNumber;

    static const EntityClass &entityClass() {
        using namespace mapping;
        // The relation is computed, not stored: the track numbered 1 finds the one numbered 2, and
        // the last track finds nothing.
        const auto next = [](const LFDataObject &track, KVQDatabase &db) -> RelatedItem {
            return findFirstInDatabase(db, {{"sequenceNumber", track.valueForKey("sequenceNumber").toInteger() + 1}});
        };
        // Built on the first call and kept for the whole run, because the function hands out a
        // reference to it.
        static const auto description =
            describe<Track>("tracks",
                            {
                                plain("name", "name", &Track::name),
                                colour("color", "color", &Track::color),
                                number("sequenceNumber", "sequence_number", &Track::sequenceNumber),
                            },
                            {.singularJSONName = "track", .relatedItemInitializers = {{"next", next}}});
        return description;
    }
};

// A row that belongs to the user and has to be sent up. The remote collection name becomes the
// first part of its upload path, as in bookmarks/mine.
struct Bookmark : Entity<Bookmark, LFUserAggregateDataObject> {
    MaybeText entityRecordOid;

    // This spelling, and not the table name bookmarks, is what the tombstone test expects in
    // entity_table_name.
    MaybeText fakeShareClassName() const override { return "Bookmark"; }
    static const EntityClass &entityClass() {
        static const auto description = describe<Bookmark>(
            "bookmarks", {mapping::text("entityRecordOid", "entity_record_oid", &Bookmark::entityRecordOid)},
            {.remoteCollectionName = "bookmarks"});
        return description;
    }
};

// Records that a synced row was deleted. It builds on Bookmark and so takes over the mapping of
// entity_record_oid, which its own description does not repeat.
struct DeletedItem : Entity<DeletedItem, Bookmark> {
    MaybeText entityTableName;

    static const EntityClass &entityClass() {
        static const auto description = describe<DeletedItem>(
            "deleted_items", {mapping::text("entityTableName", "entity_table_name", &DeletedItem::entityTableName)});
        return description;
    }
};

using test::oids;

// The seconds and the 250 milliseconds are there so that a conversion that drops them gives itself
// away.
const QDateTime kInstant(QDate(2015, 3, 1), QTime(14, 5, 9, 250), Qt::UTC);

TEST(PropertyTransform, ConvertsBothWays) {
    using enum LFDataObjectPropertyTransform::Kind;
    struct Case {
        LFDataObjectPropertyTransform::Kind kind;
        Value from, to;
    };
    // The list skips the number between its two texts. The time given at an offset of one hour is
    // written in UTC. Colour parts are cut and not rounded: 0.5 of 255 is 127.5 and becomes 127,
    // and 0.999 of 255 is 254.7 and becomes 254. A value that cannot be written as JSON gives
    // null, while a styled date that is already text passes unchanged.
    const Case written[] = {
        {Text, {}, ""},
        {TextList, Value::Array{"a", 1, "b"}, "a,b"},
        {DatabaseDate, kInstant.toOffsetFromUtc(3600), "2015-03-01 14:05:09.250"},
        {EventDate, kInstant, "2015-03-01"},
        {Colour, Value::boxing(QColor(255, 0, 127)), "255,0,127"},
        {Colour, Value::boxing(QColor::fromRgbF(0.5, 0.999f, 0)), "127,254,0"},
        {Json, Value::Object{{"a", 1}}, R"({"a":1})"},
        {Json, kInstant, {}},
        {StyledDate, kInstant, "3/1/15, 2:05 PM"},
        {StyledDate, "as it is", "as it is"},
    };
    // Empty text is a list with one empty element, whereas null is an empty list. Input that does
    // not parse, such as 30 February or a colour with two parts, gives null and not a near guess.
    // A styled date has no seconds, so 14:05:09 comes back as 14:05.
    const Case read[] = {
        {Text, 12, "12"},
        {TextList, "", Value::Array{""}},
        {TextList, {}, Value::Array{}},
        // A list of which no element can be read gives nothing, and so leaves the list kept as it was.
        {TextList, Value::Array{Value(nullptr)}, {}},
        {TextList, Value::Array{7, Value::Object{}}, {}},
        {Integer, "42", 42},
        {Integer, kInstant, {}},
        {Double, "0.1", 0.1},
        {DatabaseDate, "2015-03-01 14:05:09.250", kInstant},
        {DatabaseDate, "soon", {}},
        {EventDate, "2015-03-01", kInstant.date().startOfDay(Qt::UTC)},
        {EventDate, "2015-03-01 14:05:09.250", kInstant},
        {EventDate, "2015-02-30", {}},
        {Colour, "1,2", {}},
        {Json, "[1]", Value::Array{1}},
        {Json, "no JSON", {}},
        {StyledDate, "3/1/15, 2:05 PM", QDateTime(kInstant.date(), QTime(14, 5), Qt::UTC)},
        {StyledDate, kInstant, kInstant},
        {StyledDate, "2015-03-01", {}},
        {StyledDate, 12, {}},
    };
    for (const auto &[kind, from, to] : written)
        EXPECT_EQ(LFDataObjectPropertyTransform(kind, "p", "c", {}).fieldValueFromPropertyValue(from), to);
    for (const auto &[kind, from, to] : read)
        EXPECT_EQ(LFDataObjectPropertyTransform(kind, "p", "c", {}).propertyValueFromFieldValue(from), to);

    LFDataObjectPropertyTransform dayOnly(StyledDate, "firstName", "first_name", {});
    // The short style drops the time of day, so the same instant gives just 3/1/15.
    dayOnly.setDateFormatterStyle(KVQDateStyle::ShortDate);
    EXPECT_EQ(dayOnly.fieldValueFromPropertyValue(kInstant), "3/1/15");
    const LFDataObjectPropertyTransform firstName(Text, "firstName", "first_name", {});
    EXPECT_EQ(firstName.description(), formatText("<%p> property = firstName, field = first_name", &firstName));
}

// What the services send for a row, past the range of the member that keeps it, leaves that member unset: wrapped, a
// position of 2^32 + 1 sorted as 1, a float of 1e300 went on as an infinity, and a mark dated 9999 held back what came
// after it. An event's day is brought within the window instead, so that the event keeps its place.
TEST(PropertyTransform, AValuePastItsMembersRangeLeavesItUnset) {
    // Has one member for each kind of range: a 32-bit integer, a 64-bit one, a floating-point
    // number and an event's day.
    struct Level : Entity<Level, LFSyncAggregateDataObject> {
        std::optional<int> position;
        std::optional<qint64> count;
        std::optional<double> scale;
        std::optional<QDateTime> day;

        static const EntityClass &entityClass() {
            using namespace mapping;
            static const auto description =
                describe<Level>("levels", {
                                              number("position", "position", &Level::position),
                                              number("count", "count", &Level::count),
                                              floatNumber("scale", "scale", &Level::scale),
                                              eventDate("day", "day", &Level::day),
                                          });
            return description;
        }
    };
    // Numbers are tried as numbers and as text, since either form has to pass the range check.
    // 9999-99-99 is not a date at all, so it is left unset and not brought to the last day.
    const struct {
        const char *column;
        Value sent;
        Value kept;
    } cases[] = {
        {"position", 7, 7},
        {"position", "7", 7},
        {"position", 4294967297LL, {}},
        {"position", -4294967297LL, {}},
        {"position", "4294967297", {}},
        {"position", 1e300, {}},
        {"count", 1e300, {}},
        {"count", -1e300, {}},
        {"scale", 0.5, 0.5},
        {"scale", 1e300, {}},
        {"day", "2015-03-01", kInstant.date().startOfDay(Qt::UTC)},
        // An event's day is data: it stays, at the last day that the app counts to.
        {"day", "9999-12-31", QDateTime(QDate(2200, 1, 1), QTime(0, 0), QTimeZone::utc())},
        {"day", "1200-01-01", QDateTime(QDate(1900, 1, 1), QTime(0, 0), QTimeZone::utc())},
        {"day", "9999-99-99", {}},
        {"updated_at", "9999-12-31 00:00:00.000", {}},
    };
    for (const auto &[column, sent, kept] : cases) {
        SCOPED_TRACE(testing::Message() << column << " " << sent.toText().toStdString());
        // Each case starts from a fresh object with an oid and the one column, so an unset member
        // cannot be a leftover from the case before.
        const auto level = Level::lf_createWithJSONObject(Value::Object{{"oid", "l"}, {column, sent}});
        ASSERT_TRUE(level);
        // The timestamp comes from the base class and is the one column here whose property has
        // another name.
        const QString property =
            QString::fromLatin1(column) == u"updated_at"_s ? u"updatedAt"_s : QString::fromLatin1(column);
        EXPECT_EQ(level->valueForKey(property), kept);
    }
}

TEST(Contactable, FormatsAnAddressFromThePartsThatShow) {
    // City, state and postal code share the third line, and the country keeps a trailing space.
    EXPECT_EQ((KVQContactableAddress{"1 Quay", "Hall B", "Cork", "MU", "Ireland", "T12"}).formattedAddressString(),
              "1 Quay\nHall B\nCork, MU T12\nIreland ");
    // A blank state counts as missing and takes its comma along, while the space and the line
    // break after the city stay.
    EXPECT_EQ((KVQContactableAddress{.city = "Cork", .state = " "}).formattedAddressString(), "Cork \n");
}

TEST(OidGenerator, RecognisesOids) {
    EXPECT_TRUE(KVQOidGenerator::stringIsLikelyOid("aB3dEfGh1j"));
    // An oid has ten characters and mixes letters with digits. These have letters alone, digits
    // alone, nine characters, a dash, and a line break at the end, which a pattern closed by a
    // plain dollar sign would let through.
    for (const char *other : {"abcdefghij", "1234567890", "abcdefgh1", "abcd-fgh1j", "aB3dEfGh1j\n"})
        EXPECT_FALSE(KVQOidGenerator::stringIsLikelyOid(other)) << other;
}

// Offers three tracks that differ where it matters: a is complete, b has no name or colour and an
// ISO timestamp, and c has the newest timestamp but is marked C where the others are marked S.
struct Mapping : testing::Test {
    Mapping() {
        execute(event, "INSERT INTO tracks (oid, name, color, sequence_number, updated_by, updated_at) VALUES"
                       " ('a', 'Art', '1,2,3', 1, 'S', '2015-03-01 14:05:09.250'),"
                       " ('b', NULL, NULL, 2, 'S', '2015-01-01T10:00:00Z'),"
                       " ('c', 'Code', NULL, 3, 'C', '2020-01-01 00:00:00.000')");
    }
    // Has to stand before event, which is initialised from it; both are ready when the
    // constructor's body runs.
    TestDatabases databases;
    KVQDatabaseQueue event = databases.event;
};

TEST_F(Mapping, FindsAndCounts) {
    const auto art = Track::findInDatabaseQueue(event, "a");
    EXPECT_EQ(art->name, "Art");
    EXPECT_EQ(art->color, QColor(1, 2, 3));
    EXPECT_EQ(art->updatedAt, kInstant);
    EXPECT_EQ(art->lastSync, std::nullopt);
    // The timestamp written with T and Z is read as well as the form with a space and
    // milliseconds.
    EXPECT_EQ(Track::findInDatabaseQueue(event, "b")->updatedAt, QDateTime(QDate(2015, 1, 1), QTime(10, 0), Qt::UTC));

    // A null criterion has to become a test for null, because a comparison with = NULL matches no
    // row in SQL.
    EXPECT_EQ(oids(Track::findObjectsInDatabaseQueue(event, {{"name", Value()}})), QStringList{"b"});
    EXPECT_EQ(Track::countOfObjectsInDatabaseQueue(event, {{"updatedBy", "S"}, {"sequenceNumber", 1}}), 1);
    // A property that is not mapped matches nothing. Ignoring it would have counted all three
    // rows.
    EXPECT_EQ(Track::countOfObjectsInDatabaseQueue(event, {{"unmapped", 1}}), 0);
    // The condition is raw SQL with column names, but the ordering takes property names, and false
    // means descending: c with 3, then b with 2.
    EXPECT_EQ(
        oids(Track::findObjectsInDatabaseQueue(event, "sequence_number > :n", {{"n", 1}}, {{"sequenceNumber", false}})),
        (QStringList{"c", "b"}));
    // An unknown property in the ordering is ignored, unlike one in the criteria, so all three
    // rows come back.
    EXPECT_EQ(Track::findObjectsInDatabaseQueue(event, "", {}, {{"unmapped"}}).size(), 3);
    EXPECT_TRUE(Track::findObjectsInDatabaseQueue(event, "no such thing", {}).isEmpty());
    EXPECT_EQ(Track::maxValueOfProperty("sequenceNumber", event), Value(3));
    // Row c is newer, from 2020, but it is marked C; the newest of the rows marked S is a.
    EXPECT_EQ(Track::maxUpdatedAtDateInDatabaseQueue(event), kInstant);
}

TEST_F(Mapping, ServerRowsAreUpsertedFromJsonAndKeepTheirTimestamp) {
    const auto art = Track::findInDatabaseQueue(event, "a");
    // The object is found inside its singular name, track. The null colour does not clear the
    // member, so the row below still holds 1,2,3.
    art->lf_updateWithJSONObject(Value::Object{{"track", Value::Object{{"name", "Arts"}, {"color", Value()}}}});
    EXPECT_TRUE(art->saveInDatabaseQueue(event));
    EXPECT_TRUE(Track::lf_createWithJSONObject(Value::Object{{"oid", "d"}, {"sequence_number", "4"}})
                    ->saveInDatabaseQueue(event));
    // Saving keeps the timestamp that the row had and does not stamp the current time.
    EXPECT_EQ(column(event, "SELECT name || ' ' || color || ' ' || updated_at FROM tracks WHERE oid = 'a'"),
              QStringList{"Arts 1,2,3 2015-03-01 14:05:09.250"});
    EXPECT_EQ(column(event, "SELECT sequence_number FROM tracks ORDER BY 1"), (QStringList{"1", "2", "3", "4"}));

    const Value wrapped = Value::Object{{"track", art->lf_JSONObject()}};
    // Wrapped and bare objects are both accepted, the number is skipped, and the repeated oid
    // yields one object.
    EXPECT_EQ(oids(Track::objectsFromJSON(Value::Array{wrapped, art->lf_JSONObject(), 1})), QStringList{"a"});

    MaybeError error;
    // A track without an oid cannot be saved, whereas a bookmark gets one made for it.
    EXPECT_FALSE(Track().saveInDatabaseQueue(event, &error));
    EXPECT_TRUE(error);
}

TEST_F(Mapping, AUserRowIsPendingUntilSyncedAndAgainOnceChanged) {
    // Gives the number of rows waiting to be inserted remotely, then the number waiting to be
    // updated.
    const auto pending = [&] {
        return event.inDatabase([](KVQDatabase &db) {
            return std::pair(int(Bookmark::insertedObjectsInDatabase(db).size()),
                             int(Bookmark::updatedObjectsInDatabase(db).size()));
        });
    };
    // The frozen clock makes the time of saving equal to the time of the sync set below, the case
    // where a comparison of the two cannot tell which came first.
    Clock::freeze(kInstant);
    Bookmark bookmark;
    bookmark.updatedBy = kUpdatedByClient;
    ASSERT_TRUE(bookmark.saveInDatabaseQueue(event));
    // The generated oid has ten lower-case letters or digits and leaves out a, i, o and u.
    EXPECT_TRUE(QRegularExpression("^[bcdefghjklmnpqrstvwxyz0-9]{10}$").match(*bookmark.oid).hasMatch());
    EXPECT_EQ(bookmark.pk, 1);
    EXPECT_EQ(column(event, "SELECT created_at FROM bookmarks WHERE updated_at = created_at"),
              QStringList{"2015-03-01 14:05:09.250"});
    EXPECT_EQ(pending(), std::pair(1, 0));

    // Stands for a finished upload: with a sync time and the server's mark the row counts as
    // neither new nor changed.
    bookmark.lastSync = kInstant;
    bookmark.updatedBy = kUpdatedByServer;
    bookmark.saveInDatabaseQueue(event);
    EXPECT_EQ(pending(), std::pair(0, 0));

    bookmark.updatedBy = kUpdatedByClient; // Within the very millisecond of the sync.
    // Without its primary key the object still has to find its row; a second row would show up in
    // the count after the deletion.
    bookmark.pk.reset();
    bookmark.saveInDatabaseQueue(event);
    EXPECT_EQ(pending(), std::pair(0, 1));

    bookmark.pk.reset();
    EXPECT_TRUE(bookmark.deleteInDatabaseQueue(event));
    EXPECT_EQ(Bookmark::countOfObjectsInDatabaseQueue(event), 0);
}

TEST_F(Mapping, OnlyASyncedRowLeavesATombstone) {
    // Notes the requested processes instead of running them, so the test can check that an upload
    // was asked for once.
    struct Runner : ProcessRunner {
        void runProcess(const QString &identifier) override { asked.append(identifier); }
        QStringList asked;
    };
    const auto &runner = installPort<ProcessRunner, Runner>();
    // The class has to be registered before a tombstone is asked for, since the bookmark's code
    // has no other link to this test's type.
    registerEntityClasses<DeletedItem>();
    Bookmark bookmark;
    bookmark.oid = "mine";
    // This bookmark has not been synced, so there is nothing to delete remotely: no row is written
    // and no upload is asked for.
    bookmark.createDeletedItemForUpSyncInDatabaseQueue(event);
    bookmark.lastSync = kInstant;
    bookmark.createDeletedItemForUpSyncInDatabaseQueue(event);
    EXPECT_EQ(column(event, "SELECT entity_table_name || entity_record_oid || updated_by FROM deleted_items"),
              QStringList{"BookmarkmineC"});
    EXPECT_EQ(runner.asked, QStringList{"upsync"});
}

TEST_F(Mapping, UploadPathsNeedAnEventAndAUser) {
    struct SignedIn : SignInState {
        bool isAuthenticatedUser() override { return true; }
    };
    Bookmark bookmark;
    bookmark.oid = "mine";
    // An event and an oid are present, but without a signed-in user there is no path.
    EXPECT_EQ(bookmark.upsyncInsertPath(), std::nullopt);
    installPort<SignInState, SignedIn>();
    EXPECT_EQ(bookmark.upsyncUpdatePath(), "bookmarks/mine");
    // The user stays signed in, so the missing event alone takes the path away.
    selectEventOid({});
    EXPECT_EQ(bookmark.upsyncDeletePath(), std::nullopt);
}

TEST_F(Mapping, RelationsAnswerOnlyWhatWasLoaded) {
    const auto first = Track::findInDatabaseQueue(event, "a");
    const auto last = Track::findInDatabaseQueue(event, "c");
    // Track b is in the database, but asking for a relation does not load it.
    EXPECT_FALSE(first->relatedItem<Track>("next"));
    event.inDatabase([&](KVQDatabase &db) {
        // The unknown name is passed over and does not keep next from being loaded.
        first->loadRelatedItems({"next", "unknown"}, db);
        last->loadAllRelatedItemsInDatabase(db);
    });
    EXPECT_EQ(first->relatedItem<Track>("next")->oid, "b");
    // Loaded and empty is a state of its own: the search was made and there is no track after the
    // last.
    EXPECT_TRUE(last->isRelatedItemLoaded("next"));
    EXPECT_FALSE(last->relatedItem<Track>("next"));
}

TEST_F(Mapping, TheListAndTheSingleCheckAgreeOnGroupAccess) {
    const auto hasAccess = [](const char *oid) {
        return KVQGroupAccessHelper::hasAccessForEvent(kTestEventOid, "tracks", oid);
    };
    // The first restriction names a in another table and so does not touch the track a. Track b is
    // open to staff and press, and belonging to one of them is enough; c is open to press alone.
    execute(event, "INSERT INTO user_groups (oid) VALUES ('staff');"
                   "INSERT INTO group_restrictions (oid, group_oid, entity_table_name, entity_record_oid) VALUES"
                   " ('1', 'press', 'people', 'a'), ('2', 'staff', 'tracks', 'b'), ('3', 'press', 'tracks', 'b'),"
                   " ('4', 'press', 'tracks', 'c')");
    // The list has to leave out the same track that the single check below refuses.
    EXPECT_EQ(oids(Track::allAccessibleObjectsInDatabaseQueue(event, {{"oid", false}})), (QStringList{"b", "a"}));
    EXPECT_TRUE(hasAccess("a") && hasAccess("b") && hasAccess(""));
    EXPECT_FALSE(hasAccess("c"));

    // While restrictions exist but the user's groups cannot be read, even the unrestricted a is
    // refused.
    execute(event, "DROP TABLE user_groups");
    EXPECT_FALSE(hasAccess("a"));
    // Without a table of restrictions there is nothing to enforce, and even c is open.
    execute(event, "DROP TABLE group_restrictions");
    EXPECT_TRUE(hasAccess("c"));
}

TEST_F(Mapping, MetadataLeadsFromTablesToClassesAndViews) {
    using Metadata = KVQEntityMetadata;
    execute(event,
            "INSERT INTO md_views VALUES ('V_Tracks', 'Tracks');"
            "INSERT INTO md_external_asset_columns VALUES ('tracks', 'icon', 'image'), ('tracks', 'notes', 'pdf')");
    // Comes after the inserts, so that the dictionary is built from the new rows and not from an
    // earlier state.
    Metadata::resetMetadataDictionary();
    // The table is known, but no class is registered for it yet, so no object can be made.
    EXPECT_FALSE(Metadata::entityWithTableName("tracks", "a", event));
    registerEntityClasses<Track>();
    EXPECT_TRUE(Metadata::entityWithTableName("tracks", "a", event)->isEqual(*Track::findInDatabaseQueue(event, "a")));
    EXPECT_EQ(Metadata::tableNameForClassName("Person"), "people");
    EXPECT_EQ(Metadata::pluralDisplayNameForTableName("activities"), "Sessions");
    // The view was stored as V_Tracks with the base Tracks, so case does not matter in the lookup
    // and the answer is in lower case.
    EXPECT_EQ(Metadata::baseTableNameForTableName("v_tracks"), "tracks");
    EXPECT_EQ(Metadata::viewsForTableName("v_tracks"), QStringList{"v_tracks"});
    // Only icon is of the image kind; the pdf column counts among the external assets alone.
    EXPECT_EQ(Metadata::imageColumnsForTable("tracks").keys(), QStringList{"icon"});
    EXPECT_EQ(Metadata::externalAssetColumnsForTable("tracks").size(), 2);

    selectEventOid({});
    Metadata::resetMetadataDictionary();
    // Track is still registered, but without a selected event there is no metadata that leads from
    // the table to it.
    EXPECT_FALSE(Metadata::modelClassForTableName("tracks"));
    // With nothing to look up, the name that was asked for comes back unchanged.
    EXPECT_EQ(Metadata::baseTableNameForTableName("v_tracks"), "v_tracks");
}

} // namespace
} // namespace qh::test

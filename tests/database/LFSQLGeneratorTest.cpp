/*
 * Compares the select statements that the generator writes with the exact SQL expected, and runs
 * one of them on an event database. Columns, predicates and ordering terms each bring the tables
 * they depend on, and from these the generator works out which of its joins to write and in what
 * order. Predicates yield both the where text and a separate map of parameters, so a caller has to
 * build both from the same predicates.
 */
#include "database/sql/LFSQLGenerator.h"

#include "support/database/TestDatabases.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using Compare = LFSQLColumnComparisonPredicate;
using Compound = LFSQLColumnCompoundPredicate;

const LFSQLColumnField kTitle("activities", "name", "title");
const LFSQLColumnField kTrackOid("tracks", "oid", "trackOid");

LFSQLGenerator sessionList() {
    LFSQLGenerator sql(LFSQLTableBase("activities"));
    // Reads as tracks.oid = activities.track_oid: the joined table and its column come first, then
    // the table it hangs on. The last argument of the next join holds extra conditions, added with
    // and.
    sql.addTable(LFSQLTableLeftOuterJoined("tracks", "oid", "activities", "track_oid"));
    sql.addTable(LFSQLTableLeftOuterJoined("locations", "oid", "activities", "location_oid", {"x = 1", "y = 2"}));
    sql.columns = {LFSQLAggregateAnyFieldColumn("activities", "oid", "activityOid"), kTitle,
                   LFSQLColumnField("tracks", "name", "trackName")};
    return sql;
}

TEST(LFSQLGenerator, WritesOnlyTheJoinsThatAStatementNeeds) {
    const LFSQLGenerator sql = sessionList();
    // No column or predicate uses locations, so that join is left out. The aggregate column in the
    // list is what brings the group by.
    EXPECT_EQ(
        sql.selectStatementUsingPredicates({Compare::equals(kTrackOid, "t1", "track_oid")}),
        "select activities.oid as activityOid, activities.name as title, tracks.name as trackName from activities "
        "left outer join tracks on tracks.oid = activities.track_oid "
        "where tracks.oid collate nocase == :track_oid group by activities.oid;");
    EXPECT_EQ(sql.selectStatementWithLimitedColumns({LFSQLColumnCount()}), "select count(*) as count from activities;");
    // The ordering term alone needs locations here, which is enough to bring its join in.
    EXPECT_EQ(sql.generateSQL(LFSQLColumns{kTitle}, {},
                              LFSQLOrderByTerms{LFSQLOrderByColumn(LFSQLColumnField("locations", "name", "room"))}),
              "select activities.name as title from activities left outer join locations on locations.oid = "
              "activities.location_oid and x = 1 and y = 2 order by locations.name asc;");
}

TEST(LFSQLGenerator, GroupsByAColumnOnlyWithTheJoinsThatRepeatRows) {
    LFSQLGenerator sql = sessionList();
    sql.addTable(LFSQLTableLeftOuterJoined("presenters", "activity_oid", "activities", "oid"));
    // Presenters can repeat an activity's row, so the grouping is tied to that join: the first
    // statement below does without both, and the second gets both through its predicate.
    sql.columns[0].groupingTableNames = {"presenters"};
    const LFSQLColumnField person("presenters", "person_oid", "personOid");
    EXPECT_EQ(sql.selectStatementWithLimitedColumns({sql.columns[0]}),
              "select activities.oid as activityOid from activities;");
    EXPECT_EQ(sql.selectStatementWithLimitedColumns({sql.columns[0]}, {Compare::equals(person, "p1", "person")}),
              "select activities.oid as activityOid from activities left outer join presenters on "
              "presenters.activity_oid = activities.oid where presenters.person_oid collate nocase == :person "
              "group by activities.oid;");
}

TEST(LFSQLGenerator, ItsStatementsRunWithTheirParameters) {
    const test::TestDatabases databases;
    test::execute(databases.event,
                  "insert into tracks (oid, name) values ('t1', 'Design'), ('t2', 'Code');"
                  "insert into activities (oid, name, track_oid) values ('a', 'A', 't1'), ('b', 'B', 't2');");
    // The upper-case T1 has to find the stored t1, which rests on the collate nocase in the where
    // clause; b, on t2, stays out.
    const LFSQLPredicates filter{Compare::equals(kTrackOid, "T1", "track_oid")};
    const Rows rows = databases.event.inDatabase([&](KVQDatabase &db) {
        return db.resultsForQuery(sessionList().selectStatementUsingPredicates(filter),
                                  LFSQLGenerator::generateParametersFromPredicates(filter));
    });
    EXPECT_EQ(rows, Rows{Value::Object({{"activityOid", "a"}, {"title", "A"}, {"trackName", "Design"}})});
}

TEST(LFSQLGenerator, PlacesEveryJoinBehindTheOneItHangsOn) {
    struct Case {
        QStringList joins; // "c>b": c hangs on b. The base table is a.
        QStringList needed;
        QString from;
    };
    // Asking for c brings in b as well, and naming both adds nothing. Of two joins for b the first
    // counts, an unknown z is passed over, and the circle of c and d ends with each written once.
    const Case cases[] = {
        {{"c>b", "b>a"}, {"c"}, "a b c"},
        {{"c>b", "b>a"}, {"c", "b"}, "a b c"},
        {{"x>a", "c>b", "d>b", "b>a"}, {"x", "c", "d"}, "a b x c d"},
        {{"d>c", "c>b", "b>a"}, {"d"}, "a b c d"},
        {{"b>a", "c>b", "d>c"}, {"b", "d"}, "a b c d"},
        {{"b>a", "b>x", "x>a"}, {"b"}, "a b"},
        {{"b>z"}, {"b"}, "a b"},
        {{"b>c", "c>d", "d>c"}, {"b"}, "a d c b"},
    };
    for (const Case &c : cases) {
        LFSQLGenerator sql(LFSQLTableBase("a"));
        // Each join's text is just its own letter, so the from clause spells out the order in
        // which the tables were placed.
        for (const QString &join : c.joins)
            sql.addTable({join.left(1), join.right(1), join.left(1)});
        // The column is the constant 1, there solely to carry the list of needed tables.
        sql.addColumn({"1", "n", c.needed, std::nullopt});
        EXPECT_EQ(sql.selectStatement(), "select 1 as n from " + c.from + ";");
    }
}

TEST(LFSQLGenerator, FallsBackOnItsOwnOrderingOnlyWhenGivenNone) {
    LFSQLGenerator sql(LFSQLTableBase("t"));
    sql.addColumn(LFSQLAggregateCountField("t", "f", "n"));
    sql.addPredicate(LFSQLColumnComparisonPredicateNull(LFSQLColumnField("t", "parent", "parent")));
    sql.orderByTerms = {LFSQLCoalesceOrderByColumn("t.position", LFSQLOrderBy::Ascending, "9999", "position"),
                        LFSQLOrderByColumn::caseInsensitive(LFSQLColumnField("t", "f", "f"), LFSQLOrderBy::Descending)};

    EXPECT_EQ(sql.selectStatement(), "select count(t.f) as n from t where t.parent is null group by t.f "
                                     "order by coalesce(t.position, 9999), t.f collate nocase desc;");
    // An empty list of ordering terms means no ordering, not the generator's own. The predicate
    // passed in, by contrast, is added to the generator's own with and.
    EXPECT_EQ(
        sql.selectStatementUsingPredicatesWithOrderingTerms({LFSQLComparisonCustomPredicate::in("t.f", "(1)")}, {}),
        "select count(t.f) as n from t where t.parent is null and t.f in (1) group by t.f;");
}

TEST(LFSQLGenerator, GroupsByTheAliasesItKnowsAndForgetsRemovedOnes) {
    LFSQLGenerator sql = sessionList();
    // The list already has a column under this alias, so a single removal has to leave neither
    // behind.
    sql.addColumn(LFSQLColumnExpression("tracks", "upper(tracks.name)", "trackName"));
    sql.removeColumnWithAlias("trackName");
    // The alias that is gone is skipped without spoiling the statement, and the tracks join goes
    // with it.
    EXPECT_EQ(sql.selectGroupedByUsingPredicatesStatement({"trackName", "title"}, {}),
              "select activities.name as title from activities group by activities.name;");
}

TEST(LFSQLColumnPredicate, NestedCompoundsBringTheirParenthesesTablesAndValues) {
    const auto filter = Compound::allOf({
        LFSQLColumnComparisonPredicateNotNull(kTrackOid),
        Compound::anyOf({Compare::greaterThanOrEqualTo(kTitle, "m"), Compare::lessThan(kTitle, "c", "upper"),
                         Compare(kTitle, LFSQLPredicateOperator::GreaterThan, std::nullopt, "unset")}),
    });
    // A comparison without a value still writes its placeholder, :unset, but adds no entry to the
    // parameters below.
    EXPECT_EQ(filter.whereClausePart(),
              "(tracks.oid not null and (activities.name collate nocase >= :title or "
              "activities.name collate nocase < :upper or activities.name collate nocase > :unset))");
    // Tables are listed once for each predicate, with repeats, so whoever uses the list has to
    // cope with duplicates.
    EXPECT_EQ(filter.dependentTableNames(), (QStringList{"tracks", "activities", "activities", "activities"}));
    EXPECT_EQ(LFSQLGenerator::generateParametersFromPredicates({filter}),
              (Value::Object{{"title", "m"}, {"upper", "c"}}));
}

TEST(LFSQLColumnPredicate, IdentifiersNeverReachTheStatementText) {
    // Each value gets a numbered parameter made from the column's alias, so the text with the
    // parenthesis travels as data and cannot close the clause.
    const auto reload = Compare::equalsAnyOf(kTrackOid, {"a-1", "x) or (1"});
    EXPECT_EQ(reload.whereClausePart(),
              "(tracks.oid collate nocase == :trackOid_any_0 or tracks.oid collate nocase == :trackOid_any_1)");
    EXPECT_EQ(LFSQLGenerator::generateParametersFromPredicates({reload}),
              (Value::Object{{"trackOid_any_0", "a-1"}, {"trackOid_any_1", "x) or (1"}}));
    // An empty list turns into a condition that is false for all rows; leaving the condition out
    // would match every row instead.
    EXPECT_EQ(Compare::equalsAnyOf(kTrackOid, {}).whereClausePart(), "(0)");
}

} // namespace
} // namespace qh

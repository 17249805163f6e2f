/*
 * Gives one set of group restrictions to three ways of applying them: the finder for accessible
 * objects, the check of a single record, and the join that list queries add to their SQL. All
 * three must show the same activities, so a change to the access rule in one has to be made in the
 * others.
 */
#include "database/KVQDatabaseQueryHelper.h"
#include "database/sql/LFRestrictedContentJoin.h"
#include "database/sql/LFSQLGenerator.h"
#include "model/schedule/Activity.h"
#include "support/database/Oids.h"
#include "support/model/TestEvent.h"

#include <gmock/gmock.h>

namespace qh {
namespace {

struct GroupRestrictions : testing::Test, test::TestEvent {};
using testing::UnorderedElementsAreArray;

TEST_F(GroupRestrictions, FinderAccessCheckAndListJoinAgree) {
    test::execute(database, R"(
        insert into user_groups (oid) values ('mine'), ('alsoMine');
        insert into activities (oid) values ('open'), ('oneOfTwo'), ('both'), ('foreign'), ('otherTable');
        insert into group_restrictions (oid, entity_table_name, entity_record_oid, group_oid) values
            ('1', 'activities', 'oneOfTwo', 'mine'), ('2', 'activities', 'oneOfTwo', 'theirs'),
            ('3', 'activities', 'both', 'mine'), ('4', 'activities', 'both', 'alsoMine'),
            ('5', 'activities', 'foreign', 'theirs'), ('6', 'people', 'foreign', 'mine'),
            ('7', 'people', 'otherTable', 'theirs');)");
    // A record without restrictions is open, and one matching group is enough. Restrictions count
    // only for their own table: row 6 does not open the activity "foreign", and row 7 does not
    // close "otherTable". The matcher ignores order but not repetition, so "both", which matches
    // two groups, must still appear once.
    const auto areTheVisibleOnes = UnorderedElementsAreArray(QStringList{"open", "oneOfTwo", "both", "otherTable"});

    EXPECT_THAT(test::oids(Activity::allAccessibleObjectsInDatabaseQueue(database)), areTheVisibleOnes);

    QStringList checked = test::column(database, "select oid from activities");
    checked.removeIf(
        [&](const QString &session) { return !KVQGroupAccessHelper::hasAccessForEvent(oid, "activities", session); });
    EXPECT_THAT(checked, areTheVisibleOnes);

    LFSQLGenerator list(LFSQLTableBase("activities"));
    const LFRestrictedContentJoin restriction("activities");
    list.addColumn(LFSQLColumnField("activities", "oid", "oid"));
    list.addTable(restriction);
    list.addPredicate(restriction.predicate());
    EXPECT_THAT(test::column(database, list.selectStatement()), areTheVisibleOnes);
}

} // namespace
} // namespace qh

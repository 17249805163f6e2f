/*
 * Builds the join that marks the restricted records of one table as accessible or not, and the
 * predicate that filters on that mark.
 */
#include "database/sql/LFRestrictedContentJoin.h"

#include "platform/Text.h"

namespace qh {

LFRestrictedContentJoin::LFRestrictedContentJoin(const QString &entityTableName)
    : LFSQLTable{u"group_restrictions"_s, entityTableName,
                 u"LEFT OUTER JOIN ("
                 "SELECT entity_record_oid, COUNT(user_groups.oid) > 0 AS accessible "
                 "FROM group_restrictions "
                 "LEFT JOIN user_groups ON (group_restrictions.group_oid = user_groups.oid) "
                 "WHERE entity_table_name = '%1' "
                 "GROUP BY group_restrictions.entity_record_oid"
                 ") group_restriction ON (%1.oid = group_restriction.entity_record_oid)"_s.arg(entityTableName)} {}

LFSQLColumnPredicate LFRestrictedContentJoin::predicate() const {
    // A record without restriction rows finds no partner in the outer join, so `accessible` is
    // null and it stays. Otherwise the count gives 1 if at least one restricting group is in
    // `user_groups`, or 0, which neither test accepts.
    const QString accessible = u"group_restriction.accessible"_s;
    return LFSQLColumnCompoundPredicate::anyOf({
        LFSQLComparisonCustomPredicate(accessible, LFSQLPredicateOperator::Is, u"null"_s, {tableName}),
        LFSQLComparisonCustomPredicate(accessible, LFSQLPredicateOperator::Equals, u"1"_s, {tableName}),
    });
}

} // namespace qh

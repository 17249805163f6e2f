/*
 * Builds the SQL behind two lists: top-level sessions, read from activities, and schedule entries,
 * read from schedule_items. A generator function supplies the base table, the joins and the list's
 * own columns, and the shared constructor then adds tracks, locations, restrictions, common
 * columns and value transforms. Rows come back keyed by the column aliases, which is how the row's
 * view model finds its values. The second list also depends on who is signed in: setUserIdent puts
 * one join, its column and its bound parameter into the generator or takes them out together.
 */
#include "features/schedule/list/KVQScheduleListModel.h"

#include "database/sql/LFRestrictedContentJoin.h"
#include "foundation/strings/Strings.h"
#include "model/user_data/Bookmark.h"

namespace qh {
namespace {

using Join = LFSQLTableLeftOuterJoined;
using Field = LFSQLColumnField;

const QString kActivities = u"activities"_s;
const QString kScheduleItems = u"schedule_items"_s;
// This and the next name are two aliases of the one table schedule_item_invitees, so that a query
// can join it once for the user's own invitation and once for everyone invited.
const QString kMyInvitations = u"my_invitations"_s;
const QString kSentInvitations = u"sent_invitations"_s;
// An entry's entity_record_oid can point into other tables too, so an oid counts as a session's
// only together with this table name.
const QString kItemIsSession = u"schedule_items.entity_table_name = 'activities'"_s;

// The condition is pasted straight behind the on clause, so it has to bring its own leading " and
// ". It belongs there rather than in a where clause, because entries without a matching invitee
// must stay in the result.
LFSQLTable inviteesJoin(const QString &alias, const QString &condition = {}) {
    LFSQLTableJoined join(
        alias, u"left outer join schedule_item_invitees %1 on schedule_items.oid = %1.schedule_item_oid%2"_s.arg(
                   alias, condition));
    // The on clause compares with schedule_items.oid, so that table has to be in the query for
    // this join to work.
    join.dependentTableName = kScheduleItems;
    return join;
}

/// The first value of a session's own rows of that table, which no join may repeat.
LFSQLColumn firstOfSession(const QString &table, const QString &field, const QString &condition, const QString &alias) {
    // Ordering by oid makes the pick repeatable: the asset_url and asset_path columns, asked for
    // with the same condition, come from the same picture. A session without a matching row gets
    // null.
    return LFSQLColumnExpression(
        kActivities,
        u"(select %1.%2 from %1 where %1.entity_record_oid = activities.oid and %3 order by %1.oid limit 1)"_s.arg(
            table, field, condition),
        alias);
}

// A session reaches each of its schedule entries and pictures through a subquery, so that its rows are not grouped
// unless a filter joins its tags, presenters or bookmarks. A day's first page then reads no further than its limit.
LFSQLGenerator sessionsGenerator() {
    LFSQLGenerator sql{LFSQLTableBase(kActivities)};
    // The tags are reached through taggings, which is why that join comes first.
    sql.joinedTables = {
        Join("taggings", "entity_record_oid", kActivities, "oid", {"taggings.entity_table_name = 'activities'"}),
        Join("bookmarks", "entity_record_oid", kActivities, "oid",
             {u"bookmarks.entity_table_name in (%1)"_s.arg(Bookmark::tableNamesClauseForTableName(kActivities))}),
        Join("tags", "oid", "taggings", "tag_oid"),
        Join("presenters", "activity_oid", kActivities, "oid"),
    };
    // These joins can repeat a session: 3 taggings and 2 presenters joined at once would make 6
    // rows of it. The oid column names them as the reason to group, which folds the rows into one
    // again.
    LFSQLColumn oid = LFSQLAggregateAnyFieldColumn(kActivities, "oid", kScheduleListActivityItemOid);
    oid.groupingTableNames = {u"taggings"_s, u"tags"_s, u"bookmarks"_s, u"presenters"_s};
    const QString mainImage = u"assets.entity_table_name = 'activities' and assets.asset_type = 'IMAGE_MAIN'"_s;
    // An empty location_name is turned into null first, so that coalesce moves on to the name in
    // locations. That table is joined later, by the shared constructor.
    sql.columns = {
        oid,
        firstOfSession(kScheduleItems, "oid", kItemIsSession, kScheduleListScheduleItemOid),
        LFSQLColumnExpression({kActivities, u"locations"_s},
                              "coalesce(nullif(activities.location_name,''),locations.name)",
                              kScheduleListItemLocationName),
        firstOfSession("assets", "asset_url", mainImage, kScheduleListItemAssetUrl),
        firstOfSession("assets", "asset_path", mainImage, kScheduleListItemAssetPath),
    };
    sql.addPredicate(LFSQLColumnComparisonPredicateNull(Field(kActivities, "parent_activity_oid", "parentOid")));
    return sql;
}

// Starting from schedule_items keeps appointments that have no session: the outer join leaves
// their activities columns null, and their place comes from schedule_items.location.
LFSQLGenerator myScheduleGenerator() {
    LFSQLGenerator sql{LFSQLTableBase(kScheduleItems)};
    sql.addTable(Join(kActivities, "oid", kScheduleItems, "entity_record_oid", {kItemIsSession}));
    sql.addTable(Join("assets", "entity_record_oid", kActivities, "oid",
                      {"assets.entity_table_name = 'activities'", "assets.asset_type = 'IMAGE_MAIN'"}));
    // An entry with 4 invitees would show up 4 times through this join, so the entry's oid is
    // aggregated and the invitees are counted.
    sql.addTable(inviteesJoin(kSentInvitations));
    sql.columns = {
        LFSQLAggregateAnyFieldColumn(kScheduleItems, "oid", kScheduleListScheduleItemOid),
        Field(kActivities, "oid", kScheduleListActivityItemOid),
        LFSQLColumnExpression({kActivities, u"locations"_s},
                              "coalesce(nullif(activities.location_name,''),locations.name,schedule_items.location)",
                              kScheduleListItemLocationName),
        Field("assets", "asset_url", kScheduleListItemAssetUrl),
        Field("assets", "asset_path", kScheduleListItemAssetPath),
        Field(kScheduleItems, "organizer", kScheduleListOrganizer),
        LFSQLAggregateCountField(kSentInvitations, "schedule_item_oid", kScheduleListSentInvitesCount),
    };
    return sql;
}

} // namespace

KVQScheduleListModel::KVQScheduleListModel(LFSQLGenerator generator, const QString &uniqueAlias)
    : KVQDataListModel(std::move(generator), uniqueAlias) {
    // The generator parameter has been moved from by now, so the base table is read from the
    // member. Title and times come from that table because an appointment has no activities row to
    // supply them.
    const QString base = sqlGenerator.baseTable.tableName;
    const LFRestrictedContentJoin restrictions(kActivities);
    sqlGenerator.addTable(Join("tracks", "oid", kActivities, "track_oid"));
    sqlGenerator.addTable(Join("locations", "oid", kActivities, "location_oid"));
    sqlGenerator.addTable(restrictions);
    // The join only brings the restrictions in; it takes this predicate as well to filter by them.
    sqlGenerator.addPredicate(restrictions.predicate());

    const LFSQLColumns columns{
        Field(base, "name", kScheduleListItemTitle),
        Field(base, "start_datetime", kScheduleListItemStartDate),
        Field(base, "end_datetime", kScheduleListItemEndDate),
        Field("tracks", "name", kScheduleListItemTrackName),
        Field("tracks", "color", kScheduleListItemTrackColor),
        Field(kActivities, "icon_name", kScheduleListItemActivityIconName),
    };
    // The columns are added to those that the generator function has set, not assigned over them.
    for (const LFSQLColumn &column : columns)
        sqlGenerator.addColumn(column);

    using Kind = LFDataObjectPropertyTransform::Kind;
    addItemTransform(kScheduleListItemStartDate, Kind::DatabaseDate);
    addItemTransform(kScheduleListItemEndDate, Kind::DatabaseDate);
    addItemTransform(kScheduleListItemTrackColor, Kind::Colour);
}

// The columns are dereferenced unchecked, so all three aliases must stay among the generator's
// columns. The unique alias comes last to settle ties between rows with equal start and title, and
// all terms share one direction, so paging up is the exact reverse of paging down.
LFSQLOrderByTerms KVQScheduleListModel::orderingTermsForDirection(PagingDirection direction) const {
    const LFSQLOrderBy order = orderForDirection(direction);
    return {
        LFSQLOrderByColumn(*sqlGenerator.columnForAlias(kScheduleListItemStartDate), order),
        LFSQLOrderByColumn::caseInsensitive(*sqlGenerator.columnForAlias(kScheduleListItemTitle), order),
        LFSQLOrderByColumn::caseInsensitive(*sqlGenerator.columnForAlias(uniqueAlias), order),
    };
}

// A session has several tags and presenters, whose joins would multiply every row of a day: only a filter adds them.
KVQActivityListModel::KVQActivityListModel() : KVQScheduleListModel(sessionsGenerator(), kScheduleListActivityItemOid) {
    filterColumns = {
        Field("tracks", "oid", kScheduleListItemTrackOid),
        Field("bookmarks", "oid", kScheduleListItemBookmarkOid),
        Field("tags", "oid", kScheduleListItemTagOid),
        Field("presenters", "person_oid", kScheduleListItemPersonOid),
    };
}

// The entry's oid identifies a row here, as the session's oid is null for an appointment.
KVQMyScheduleListModel::KVQMyScheduleListModel()
    : KVQScheduleListModel(myScheduleGenerator(), kScheduleListScheduleItemOid) {}

// Whatever an earlier call added is removed first, so repeated calls don't join the table twice
// and a change of user leaves nothing of the last one. Without an ident the rows simply lack the
// invitation state.
void KVQMyScheduleListModel::setUserIdent(const MaybeText &ident) {
    sqlGenerator.removeJoinedTableNamed(kMyInvitations);
    sqlGenerator.removeColumnWithAlias(kScheduleListMyInvitationState);
    joinParameters.clear();
    if (!lf_hasText(ident))
        return;
    sqlGenerator.addColumn(LFSQLAggregateAnyFieldColumn(kMyInvitations, "state", kScheduleListMyInvitationState));
    sqlGenerator.addTable(inviteesJoin(kMyInvitations, u" and my_invitations.ident = :my_ident"_s));
    // The join's text refers to :my_ident, so the parameter must be set and cleared along with it.
    joinParameters.insert(u"my_ident"_s, *ident);
}

} // namespace qh

/*
 * Defines the filters that a schedule list can offer, each as a title, a pair of icons and, where
 * it restricts something, the alias of the list column it works on. A filter turns its present
 * value into a predicate on that column. The filters with a list of values also build the query
 * that selects those values. These queries share a set of column aliases, by which the list of
 * values sorts, looks up and reads its rows, whatever table they come from.
 */
#include "lists/filters/KVQFilterOptionModel.h"

#include "database/sql/LFRestrictedContentJoin.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "lists/filters/FilterValueRows.h"

namespace qh {

namespace {

namespace texts = LFLocalizationAndAccessibilityManager;

/// Selects a table's oids, titled by their names.
LFSQLGenerator namesOfTable(const QString &table) {
    // The oid alias is required of each query of values, because the list of values uses it as the
    // key of its rows and to look up a single one. Callers may add further columns and predicates
    // to the result.
    LFSQLGenerator sql{LFSQLTableBase(table)};
    sql.addColumn(LFSQLColumnField(table, u"oid"_s, filterAlias::kOid));
    sql.addColumn(LFSQLColumnField(table, u"name"_s, filterAlias::kTitle));
    return sql;
}

} // namespace

KVQFilterOptionModel::KVQFilterOptionModel(LFLocalizationAndAccessibility name, QString iconImagePath,
                                           QString iconSelectedImagePath)
    : filterLocalizationAndAccessibility(std::move(name)), iconImagePath(std::move(iconImagePath)),
      iconSelectedImagePath(std::move(iconSelectedImagePath)) {}

std::optional<LFSQLColumnPredicate> KVQFilterOptionModel::predicateWithColumn(const LFSQLColumn &column) const {
    // The predicate takes the value held at the time of the call, so it has to be built anew after
    // the value changes.
    return LFSQLColumnComparisonPredicate::equals(column, value);
}

// No column alias is set, so choosing this filter leaves the list whole.
KVQFullFilterOptionModel::KVQFullFilterOptionModel()
    : KVQFilterOptionModel(texts::ScheduleAllFilterTitle(), u"list-filter/full-schedule.png"_s,
                           u"list-filter/full-schedule-active.png"_s) {}

KVQBookmarkedFilterOptionModel::KVQBookmarkedFilterOptionModel()
    : KVQFilterOptionModel(texts::ScheduleBookmarkedFilterTitle(), u"list-filter/saved.png"_s,
                           u"list-filter/saved-active.png"_s) {
    columnAlias = u"bookmarkOid"_s;
}

// The value serves only as a switch here and is not compared with the column. While it is null
// there is no predicate; otherwise a row passes if its bookmark column holds anything at all, so
// the oid of the bookmark itself does not matter.
std::optional<LFSQLColumnPredicate>
KVQBookmarkedFilterOptionModel::predicateWithColumn(const LFSQLColumn &column) const {
    if (value.isNull())
        return std::nullopt;
    return LFSQLColumnComparisonPredicateNotNull(column);
}

KVQTrackFilterOptionModel::KVQTrackFilterOptionModel()
    : KVQSelectionListFilterOptionModel(texts::ScheduleTracksFilterTitle(), u"list-filter/tracks.png"_s,
                                        u"list-filter/tracks-active.png"_s) {
    columnAlias = u"trackOid"_s;
    parameterName = u"track_oid"_s;
}

// The colour is added to the common columns for the rows of tracks, which are the only ones to
// have it.
LFSQLGenerator KVQTrackFilterOptionModel::sqlGenerator() const {
    LFSQLGenerator sql = namesOfTable(u"tracks"_s);
    sql.addColumn(LFSQLColumnField(u"tracks"_s, u"color"_s, filterAlias::kTrackColor));
    return sql;
}

KVQSpeakerFilterOptionModel::KVQSpeakerFilterOptionModel()
    : KVQSelectionListFilterOptionModel(texts::ScheduleSpeakersFilterTitle(), u"list-filter/speakers.png"_s,
                                        u"list-filter/speakers-active.png"_s) {
    columnAlias = u"personOid"_s;
    parameterName = u"person_oid"_s;
}

LFSQLGenerator KVQSpeakerFilterOptionModel::sqlGenerator() const {
    const QString people = u"people"_s;
    const QString assets = u"assets"_s;
    LFSQLGenerator sql{LFSQLTableBase(people)};
    // The two sort columns prefer the display name, and nullif turns an empty one into null so
    // that coalesce passes on to the next. A person with display name '' and last name 'Berg'
    // sorts under 'Berg'; with display name 'Anna B.' the same person sorts under that in both
    // columns.
    sql.columns = {
        LFSQLColumnField(people, u"oid"_s, filterAlias::kOid),
        LFSQLColumnField(people, u"display_name"_s, filterAlias::kDisplayName),
        LFSQLColumnField(people, u"first_name"_s, filterAlias::kFirstName),
        LFSQLColumnField(people, u"last_name"_s, filterAlias::kLastName),
        LFSQLColumnField(people, u"suffix"_s, filterAlias::kSuffix),
        LFSQLColumnExpression(people, u"coalesce(nullif(people.display_name, ''), people.last_name)"_s,
                              filterAlias::kSortDisplayLastName),
        LFSQLColumnExpression(people, u"coalesce(nullif(people.display_name, ''), people.first_name)"_s,
                              filterAlias::kSortDisplayFirstName),
        LFSQLColumnField(assets, u"asset_url"_s, filterAlias::kAssetUrl),
        LFSQLColumnField(assets, u"asset_path"_s, filterAlias::kAssetPath),
    };
    // The conditions on the asset belong to the join and not to the predicates of the query. A
    // person without a main image thus stays in the list with null asset columns, whereas a
    // condition in the where clause would drop that person.
    sql.addTable(
        LFSQLTableLeftOuterJoined(assets, u"entity_record_oid"_s, people, u"oid"_s,
                                  {u"assets.entity_table_name = 'people'"_s, u"assets.asset_type = 'IMAGE_MAIN'"_s}));

    // The join and its predicate come from the same object and go in together, as the one
    // restricts by what the other brings in.
    const LFRestrictedContentJoin restrictions(people);
    sql.addTable(restrictions);
    sql.addPredicate(restrictions.predicate());
    // Membership is tested by a subquery instead of a join with presenters, so a person who
    // presents three sessions still comes out once.
    sql.addPredicate(LFSQLComparisonCustomPredicate::in(u"people.oid"_s, u"(select person_oid from presenters)"_s));
    return sql;
}

KVQTagFilterOptionModel::KVQTagFilterOptionModel()
    : KVQSelectionListFilterOptionModel(texts::ScheduleTagsFilterTitle(), u"list-filter/tags.png"_s,
                                        u"list-filter/tags-active.png"_s) {
    columnAlias = u"tagOid"_s;
    parameterName = u"tag_oid"_s;
}

LFSQLGenerator KVQTagFilterOptionModel::sqlGenerator() const {
    LFSQLGenerator sql = namesOfTable(u"tags"_s);
    // Taggings can belong to other tables too, so only those of activities count: a tag used
    // solely elsewhere is not offered. As above for speakers, the subquery keeps a tag with many
    // taggings from being repeated.
    sql.addPredicate(LFSQLComparisonCustomPredicate::in(
        u"tags.oid"_s, u"(select tag_oid from taggings where entity_table_name = 'activities')"_s));
    return sql;
}

} // namespace qh

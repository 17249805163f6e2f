/*
 * Builds the query for the event's sponsors, turns each result into a row and groups the rows by
 * sponsorship level. The aliases hold this together: the query names its columns by them, the
 * ordering looks columns up by them, and the row's constructor reads its values by them. The order
 * of levels comes from the query alone, as sections compare only by whether they have a level.
 */
#include "features/sponsors/LFSponsorsListViewModel.h"

#include "database/sql/Collation.h"
#include "database/sql/LFRestrictedContentJoin.h"

namespace qh {

namespace {

const QString kOrganizationsTableName = u"organizations"_s;
const QString kAssetsTableName = u"assets"_s;
const QString kLocationsTableName = u"locations"_s;
const QString kSponsorshipLevelsTableName = u"sponsorship_levels"_s;

const QString kOidAlias = u"oid"_s;
const QString kSponsorNameAlias = u"sponsorName"_s;
const QString kLocationNameAlias = u"locationName"_s;
const QString kAssetUrlAlias = u"asset_url"_s;
const QString kSponsorshipLevelNameAlias = u"sponsorship_level_name"_s;
const QString kSponsorshipLevelOidAlias = u"sponsorship_level_oid"_s;
const QString kSponsorshipLevelPositionAlias = u"sponsorshipLevelPosition"_s;

/// The position of a sponsor whose level has none, or who has no level.
const QString kLastPosition = u"9999"_s;

LFSQLGenerator sponsorsGenerator() {
    const LFRestrictedContentJoin restrictions(kOrganizationsTableName);
    LFSQLGenerator sql{LFSQLTableBase(kOrganizationsTableName)};
    // Outer joins keep a sponsor that has no picture, location or level. The asset type is tested
    // in the join for the same reason: as a predicate on the whole query it would drop sponsors
    // without a main picture.
    sql.joinedTables = {
        LFSQLTableLeftOuterJoined(kAssetsTableName, u"entity_record_oid"_s, kOrganizationsTableName, u"oid"_s,
                                  {u"assets.asset_type = 'IMAGE_MAIN'"_s}),
        LFSQLTableLeftOuterJoined(kLocationsTableName, u"oid"_s, kOrganizationsTableName, u"location_oid"_s),
        LFSQLTableLeftOuterJoined(kSponsorshipLevelsTableName, u"oid"_s, kOrganizationsTableName,
                                  u"sponsorship_level_oid"_s),
        restrictions,
    };
    // A location name on the organization itself wins over the linked location's. nullif turns an
    // empty one into null so that coalesce moves on: '' with a linked 'Hall B' gives 'Hall B',
    // while 'Booth 4' stays.
    sql.columns = {
        LFSQLColumnField(kOrganizationsTableName, u"organization_name"_s, kSponsorNameAlias),
        LFSQLColumnField(kOrganizationsTableName, u"oid"_s, kOidAlias),
        LFSQLColumnExpression(kLocationsTableName,
                              u"coalesce(nullif(organizations.location_name, ''), locations.name)"_s,
                              kLocationNameAlias),
        LFSQLColumnField(kAssetsTableName, u"asset_url"_s, kAssetUrlAlias),
        LFSQLColumnField(kSponsorshipLevelsTableName, u"name"_s, kSponsorshipLevelNameAlias),
        LFSQLColumnField(kSponsorshipLevelsTableName, u"oid"_s, kSponsorshipLevelOidAlias),
        LFSQLColumnField(kSponsorshipLevelsTableName, u"position"_s, kSponsorshipLevelPositionAlias),
    };
    // The restrictions' predicate goes with their join above, so the two must be added or removed
    // together.
    sql.predicates = {
        restrictions.predicate(),
        LFSQLComparisonCustomPredicate(u"organizations.is_sponsor"_s, LFSQLPredicateOperator::Equals, u"1"_s),
    };
    return sql;
}

} // namespace

LFSponsorsListModel::LFSponsorsListModel() : KVQDataListModel(sponsorsGenerator(), kOidAlias) {}

LFSQLOrderByTerms LFSponsorsListModel::orderingTermsForDirection(PagingDirection) const {
    // Both lookups are dereferenced unchecked, so these aliases must stay among the generator's
    // columns. Positions 2, none and 1 sort as 1, 2, 9999. Sponsors of levels that share a
    // position are mixed by name here, and itemIsInSection parts them.
    const LFSQLColumn position = *sqlGenerator.columnForAlias(kSponsorshipLevelPositionAlias);
    return {
        LFSQLCoalesceOrderByColumn(position.selectClausePart, LFSQLOrderBy::Ascending, kLastPosition, position.alias),
        LFSQLOrderByColumn::caseInsensitive(*sqlGenerator.columnForAlias(kSponsorNameAlias)),
    };
}

LFSponsorItemViewModel::LFSponsorItemViewModel(const Value::Object &columns)
    : sponsorName(columns[kSponsorNameAlias].toText()), photoUrl(columns[kAssetUrlAlias].toText()),
      location(columns[kLocationNameAlias].toText()), sponsorshipLevelOid(columns[kSponsorshipLevelOidAlias].toText()),
      sponsorshipLevelName(columns[kSponsorshipLevelNameAlias].toText()) {
    setUniqueIdentifier(columns[kOidAlias].toText());
    // The layout is chosen once, from the location already set above, and must agree with what the
    // cell shows.
    setReuseIdentifier(location.isEmpty() ? kSponsorCellNoLocation : kSponsorCell);
}

std::optional<LFURLIntent> LFSponsorItemViewModel::intent() const {
    // Without a URL for the organization there is no intent, and the list does nothing on a tap.
    const MaybeText url = KVQDetailUrl(kOrganizationsTableName, uniqueIdentifier());
    return url ? std::optional(LFURLIntent(url)) : std::nullopt;
}

std::weak_ordering LFSponsorItemViewModel::compare(const KVQDataListSectionItemViewModel &other) const {
    // Ignores case, as the query's ordering by name does.
    return compareNoCase(sponsorName, static_cast<const LFSponsorItemViewModel &>(other).sponsorName);
}

// Any sponsor of a level can found its section, since only the level's oid and name are copied
// from it.
LFSponsorshipLevelSectionViewModel::LFSponsorshipLevelSectionViewModel(const LFSponsorItemViewModel &sponsor)
    : m_sponsorshipLevelOid(sponsor.sponsorshipLevelOid), m_sponsorshipLevelName(sponsor.sponsorshipLevelName) {
    setReuseIdentifier(kGenericHeaderViewNibName);
}

bool LFSponsorshipLevelSectionViewModel::itemIsInSection(const KVQDataListSectionItemViewModel &row) const {
    // Matched by oid, so two levels of the same name stay apart. Sponsors without a level all have
    // an empty oid and so share one section.
    return static_cast<const LFSponsorItemViewModel &>(row).sponsorshipLevelOid == m_sponsorshipLevelOid;
}

std::weak_ordering LFSponsorshipLevelSectionViewModel::compare(const KVQDataListSectionViewModel &other) const {
    // false sorts before true: a section with a level compares false <=> true against the one
    // without and comes first. Two with levels compare as equivalent, which leaves their order to
    // the query.
    return uniqueIdentifier().isEmpty() <=> other.uniqueIdentifier().isEmpty();
}

LFSponsorsListViewModel::LFSponsorsListViewModel(KVQDatabaseQueue dbQueue)
    : KVQDataListViewModel(std::make_shared<LFSponsorsListModel>(), std::move(dbQueue)) {}

LFDataSourceSectionPtr LFSponsorsListViewModel::sectionForItem(const LFDataSourceItemPtr &item) {
    return std::make_shared<LFSponsorshipLevelSectionViewModel>(static_cast<const LFSponsorItemViewModel &>(*item));
}

DataListRowPtr LFSponsorsListViewModel::sectionItemViewModelWithResultDictionary(const Value::Object &columns) const {
    // The static casts to LFSponsorItemViewModel in this list's code rely on rows being made here,
    // so a row of another type would break them.
    return std::make_shared<LFSponsorItemViewModel>(columns);
}

} // namespace qh

/*
 * Runs a text search over the index of the open event's database and turns the rows found into
 * table rows. searchFor keeps the text and the table filter, and loadData waits for the hits and
 * hands on either a flat list or sections by display name. A hit carries only its title, table and
 * oid. Its record is read each time loadEntity is called, as cellForTableView does for the second
 * line of a row.
 */
#include "lists/search/KVQEventSearchModel.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "database/KVQEntityMetadata.h"
#include "foundation/strings/Strings.h"
#include "kit/scrolling/TableCell.h"
#include "model/people/Organization.h"
#include "model/people/Person.h"
#include "model/schedule/Activity.h"
#include "platform/Format.h"
#include "telemetry/KVQProfiler.h"

namespace qh {

namespace {

const QString kSearchProfile = u"full text search"_s;

// A record's restrictions are counted by its table and oid together, since two tables may use one oid.
const QString kSearchQuery = uR"(
    SELECT fts.entity_table_name, fts.entity_record_oid, fts.title, fts.content FROM full_text_search AS fts
    LEFT OUTER JOIN (
        SELECT entity_record_oid, entity_table_name, COUNT(g.oid) > 0 AS accessible
        FROM group_restrictions AS gr LEFT JOIN user_groups g ON (gr.group_oid = g.oid) %@
        GROUP BY gr.entity_record_oid, gr.entity_table_name
    ) AS grs ON (fts.entity_record_oid = grs.entity_record_oid and fts.entity_table_name = grs.entity_table_name)
    WHERE (grs.accessible IS NULL OR grs.accessible = 1) AND content MATCH '*' || :searchString || '*' %@)"_s;

// The positions of the columns in the SELECT of kSearchQuery, so the two must change together. The
// fourth, content, has no name here.
enum Column { TableName, Oid, Title };

using HitsByTable = QMap<QString, KVQTableItems>;

HitsByTable fetchHits(const QString &text, const MaybeText &filterTable) {
    return currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        HitsByTable hits;
        const QString sql = KVQEventSearchModel::searchQuery(filterTable.has_value());
        for (auto rows = db.executeQuery(sql, {{"searchString", text}, {"tableName", filterTable}}); rows.next();) {
            auto hit = std::make_shared<SearchHit>(rows.text(Title));
            hit->tableName = rows.text(TableName).value_or(QString());
            hit->oid = rows.text(Oid).value_or(QString());
            hits[hit->tableName].append(hit);
        }
        return hits;
    });
}

/// Tables without a display name are left out. Tables that share one share its section, so that no table's hits are
/// lost to another's.
QList<KVQTableViewModel::Section> sectionsByDisplayName(const HitsByTable &hitsByTable) {
    // Hits that share a name are joined in the order of their table names, since the outer map
    // iterates by key.
    QMap<QString, KVQTableItems> hitsByName;
    for (const auto &[table, hits] : hitsByTable.asKeyValueRange()) {
        if (const MaybeText name = KVQEntityMetadata::pluralDisplayNameForTableName(table); lf_hasText(name))
            hitsByName[*name] += hits;
    }
    QList<KVQTableViewModel::Section> sections;
    for (const auto &[name, hits] : hitsByName.asKeyValueRange())
        sections.append({name, hits});
    // Case is folded before names are compared. Names that compare as equal keep the order of the
    // map, so sections do not change places from one search to the next.
    std::stable_sort(sections.begin(), sections.end(), [](const auto &left, const auto &right) {
        return left.headerTitle.toCaseFolded().localeAwareCompare(right.headerTitle.toCaseFolded()) < 0;
    });
    return sections;
}

// A null entity fails each cast and gives no text, so a hit whose record is gone still gets a row,
// with its title alone.
MaybeText detailTextOf(const LFEntity *entity) {
    if (const auto *session = dynamic_cast<const Activity *>(entity))
        return session->displayableLocationName();
    if (const auto *organization = dynamic_cast<const Organization *>(entity))
        return organization->displayableLocationName();
    if (const auto *person = dynamic_cast<const Person *>(entity))
        return person->jobTitle;
    return std::nullopt;
}

} // namespace

EntityPtr SearchHit::loadEntity() const {
    return KVQEntityMetadata::entityWithTableName(tableName, oid, currentEventDatabaseQueue());
}

void KVQEventSearchModel::searchFor(const QString &text, const MaybeText &filterTable) {
    m_text = text;
    m_filterTable = filterTable;
    loadData();
}

void KVQEventSearchModel::loadData() {
    KVQProfiler_BeginProfileSection(kSearchProfile);
    const HitsByTable hits = fetchHits(m_text, m_filterTable);
    KVQProfiler_EndProfileSection(kSearchProfile);
    // With a filter, hits holds at most that one table, and value gives an empty list when nothing
    // was found. A table without a display name can be listed only this way.
    if (m_filterTable)
        compileListWithItems(hits.value(*m_filterTable));
    else
        compileSectionedListWithItems(sectionsByDisplayName(hits));
}

// The first insertion limits which restrictions are counted, the second which hits come back. The
// second must accompany the first: without it, hits of other tables would find no count, and a
// missing count reads as unrestricted. A record restricted to two groups, one of them in
// user_groups, counts 1 and is kept; with neither it counts 0 and is dropped.
QString KVQEventSearchModel::searchQuery(bool isFiltered) {
    return isFiltered ? formatText(kSearchQuery, "WHERE gr.entity_table_name = :tableName",
                                   "AND fts.entity_table_name = :tableName")
                      : formatText(kSearchQuery, "", "");
}

Cell *KVQEventSearchModel::cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) {
    const auto &hit = static_cast<const SearchHit &>(*item);
    auto *cell = table.dequeue<TableCell>();
    cell->setTitle(hit.text.value_or(QString()));
    cell->setSubtitle(detailTextOf(hit.loadEntity().get()).value_or(QString()));
    return cell;
}

// The alias in the statement and the column name asked for below it have to match.
QSet<QString> KVQEventSearchHelper::fetchValidTableNames() {
    const Rows rows = KVQDatabaseQueryHelper::resultsForEventQuery(
        u"SELECT distinct(entity_table_name) as table_name FROM full_text_search"_s);
    const QStringList names = KVQDatabaseQueryHelper::discreteValuesWithColumnName(u"table_name"_s, rows);
    return {names.begin(), names.end()};
}

} // namespace qh

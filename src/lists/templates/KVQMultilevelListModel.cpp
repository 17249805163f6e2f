/*
 * Turns the display rows of a template's script into list items with a heading, picture, bookmark
 * mark and onward address. The constructor creates the cursor once, and loadData asks that same
 * cursor for rows each time. Without a cursor the model still works, with no title, table name or
 * rows. refreshBookmarks changes the marks of rows already loaded and leaves everything else
 * alone.
 */
#include "lists/templates/KVQMultilevelListModel.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "database/KVQEntityMetadata.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "kit/controls/ImageView.h"
#include "lists/table_list/KVQListCell.h"
#include "lists/table_list/KVQListItem.h"
#include "model/DetailUrl.h"
#include "model/content/ListTemplate.h"
#include "model/user_data/Bookmark.h"
#include "navigation/routes/LFURLIntent.h"
#include "platform/Log.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "telemetry/KVQProfiler.h"
#include "theme/images/ImageLoading.h"
#include "theme/images/KVQAvatarImageFactory.h"

namespace qh {

namespace {

const QString kCursorProfile = u"multilist JS query cursor setup"_s;
const QString kLoadProfile = u"load multilevel list"_s;
const QString kSetupProfile = u"multilevel table setup"_s;

void loadPicture(ImageView *view, const KVQListItem &item) {
    const bool isAvatar = item.table == u"attendees" || item.table == u"contacts";
    // Both address and path are needed for a download. A failed one is logged and leaves the view
    // as it was.
    if (!lf_hasText(item.assetUrl) || !lf_hasText(item.assetPath))
        return;
    KVQAssetHttpClient::sharedInstance().fetchImageAt(
        stringWithScaledAssetPathString(*item.assetUrl), stringWithScaledAssetPathString(*item.assetPath),
        [show = expectImage(view), isAvatar](const Image &image) {
            show(isAvatar ? KVQAvatarImageFactory::circularAvatarImageWithImage(image) : image);
        },
        [](const Error &error, const QString &) { logError("Failed to download asset (%@)", error); });
}

} // namespace

KVQMultilevelListModel::KVQMultilevelListModel(std::shared_ptr<ListTemplate> listTemplate, Value::Object bindVariables)
    : m_listTemplate(std::move(listTemplate)), m_bindVariables(std::move(bindVariables)) {
    // No rows are read here; they are only marked as wanted, and the screen calls loadData when it
    // shows the list.
    setState(State::LoadWanted);
    KVQProfiler_BeginProfileSection(kCursorProfile);
    m_cursor = KVQJavaScriptListQueryCursor::createUsingListTemplate(*m_listTemplate, m_bindVariables);
    KVQProfiler_EndProfileSection(kCursorProfile);
    if (!m_cursor)
        return;

    // The script may query a view such as v_people, while bookmarks, detail pages and search go by
    // the base table behind it.
    m_baseTableName = KVQEntityMetadata::baseTableNameForTableName(m_cursor->tableName());
    const Value favoriting = m_cursor->listParameters()["cellFavoriting"];
    // Scripts may give the option as a number or as text: 1 and "1" turn favourites on, while 0,
    // "yes" and a missing option leave them off.
    m_favoritesEnabled = favoriting.isNumber() ? favoriting.toBool() : favoriting == "1";
}

QString KVQMultilevelListModel::title() const {
    return m_cursor ? m_cursor->listParameters()["title"].toText() : QString();
}

void KVQMultilevelListModel::loadData() {
    // The start and finish calls are made even without a cursor, so a script that did not run
    // counts as a completed load of zero rows.
    didStartLoad();
    KVQProfiler_BeginProfileSection(kLoadProfile);
    const Rows displayRows = m_cursor ? m_cursor->listItemResults() : Rows();
    KVQProfiler_EndProfileSection(kLoadProfile, KVQProfiler_Timestamp(),
                                  formatText("items loaded: %d", displayRows.size()));

    KVQProfiler_BeginProfileSection(kSetupProfile);
    setupSectionsAndRows(displayRows);
    KVQProfiler_EndProfileSection(kSetupProfile);
    didFinishLoad();
}

void KVQMultilevelListModel::refreshBookmarks() {
    if (!m_favoritesEnabled)
        return;
    // One query reads all bookmarks of the table into a set, which leaves a single lookup per row.
    // A row without an oid ends up unmarked.
    const Rows bookmarks = KVQDatabaseQueryHelper::resultsForEventQuery(
        formatText("SELECT entity_record_oid FROM bookmarks WHERE entity_table_name IN (%@)",
                   Bookmark::tableNamesClauseForTableName(m_baseTableName)));
    const QStringList oids = KVQDatabaseQueryHelper::discreteValuesWithColumnName("entity_record_oid", bookmarks);
    const QSet<QString> bookmarked(oids.begin(), oids.end());
    for (const Section &section : sections()) {
        for (const KVQTableItemPtr &row : section.rows) {
            // The unchecked cast holds because setupSectionsAndRows adds only items from makeItem.
            auto &item = static_cast<KVQListItem &>(*row);
            item.setBookmarked(item.oid && bookmarked.contains(*item.oid));
        }
    }
}

void KVQMultilevelListModel::setupSectionsAndRows(const Rows &displayRows) {
    // Empties the list first, as the calls below only add, and a second load would otherwise
    // repeat every row.
    compileSectionedListWithItems({});
    // One row with the key, even with an empty value, allows photos in all cells.
    m_rowsHaveAssets = std::ranges::any_of(displayRows, [](const auto &row) { return row.contains("assetUrl"); });
    QString headerTitle;
    for (const Value::Object &row : displayRows) {
        const QString sectionTitle = row["sectionTitle"].toText().toUpper();
        // A heading opens where the upper-cased title differs from the last one. The titles a, A,
        // "", b, a give the headings A, B, A: the untitled row stays under the first A, and the
        // returning title opens a second section. A query that wants one section per title must
        // therefore sort by it.
        if (!sectionTitle.isEmpty() && sectionTitle != headerTitle) {
            headerTitle = sectionTitle;
            addSectionWithTitle(headerTitle);
        }
        addObject(makeItem(row));
    }
}

std::shared_ptr<KVQListItem> KVQMultilevelListModel::makeItem(const Value::Object &displayRow) const {
    const auto text = [&](const QString &key) { return LFStringFromObject(displayRow[key]); };
    auto item = std::make_shared<KVQListItem>(text("title"), text("subtitle"), nextUrl(displayRow));
    item->table = m_baseTableName;
    item->oid = text("oid");
    item->assetUrl = text("assetUrl");
    item->assetPath = text("assetPath");
    item->isEmphasized = displayRow["isHighlighted"].toBool();
    // The first state comes from the display row itself; refreshBookmarks later overrules it from
    // the bookmarks table.
    item->setBookmarked(lf_hasText(text("favoriteOid")));
    return item;
}

MaybeText KVQMultilevelListModel::nextUrl(const Value::Object &displayRow) const {
    // A level that should have a successor but whose template is not found is treated like the
    // last one, and its rows open the record's page.
    const ListTemplate::Ptr next = m_listTemplate->hasMoreLevels() ? m_listTemplate->nextListTemplate() : nullptr;
    if (!next)
        return KVQDetailUrl(m_baseTableName, LFStringFromObject(displayRow["oid"]));

    QString url = formatText("kv://multilevelList/?listName=%@&listLevel=%@",
                             urlEscape(m_listTemplate->listName.value_or(QString())), next->listLevel);
    // The display row must carry the variables that the next level's script reads, as one it lacks
    // is left out of the address. Escaping keeps a value in one piece: track "R&D" is added as
    // &track=R%26D, where a bare & would begin another parameter.
    for (const QString &variable : next->bindVariableArray()) {
        const QString name = variable.trimmed();
        if (const MaybeText value = LFStringFromObject(displayRow[name]))
            url += formatText("&%@=%@", urlEscape(name), urlEscape(*value));
    }
    return url;
}

Cell *KVQMultilevelListModel::cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &row) {
    const auto item = std::static_pointer_cast<KVQListItem>(row);
    // A dequeued cell may have shown another row, so its item and options are set anew each time.
    auto *cell = table.dequeue<KVQListCell>();
    cell->setItem(item, {.allowsPhoto = m_rowsHaveAssets, .allowsBookmarks = m_favoritesEnabled});
    loadPicture(cell->imageView(), *item);
    return cell;
}

} // namespace qh

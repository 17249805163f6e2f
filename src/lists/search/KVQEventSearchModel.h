#pragma once

#include "database/LFEntity.h"
#include "lists/table_list/KVQTableViewModel.h"

#include <QSet>

namespace qh {

/// A record that the full-text index has found.
class SearchHit : public KVQTableItem {
public:
    using KVQTableItem::KVQTableItem;

    /// Null when the index is older than the data, and the record is gone.
    EntityPtr loadEntity() const;

    QString tableName;
    QString oid;
};

/// The hits of a search of the open event's index, without those that are restricted to other groups than the user's.
class KVQEventSearchModel : public KVQTableViewModel {
public:
    /// Searches at once. The hits of all tables are grouped under the tables' display names; those of one table stand
    /// in one section. A text that the index cannot parse finds nothing.
    void searchFor(const QString &text, const MaybeText &filterTable = {});
    /// Repeats the last search.
    void loadData() override;

    /// The statement of a search, with the parameters "searchString" and, when filtered, "tableName".
    static QString searchQuery(bool isFiltered);

protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;

private:
    QString m_text;
    MaybeText m_filterTable;
};

struct KVQEventSearchHelper {
    /// The tables that have rows in the open event's index.
    static QSet<QString> fetchValidTableNames();
};

} // namespace qh

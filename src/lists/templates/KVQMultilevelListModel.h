#pragma once

#include "lists/table_list/KVQTableViewModel.h"
#include "lists/templates/KVQJavaScriptListQueryCursor.h"

namespace qh {

class KVQListItem;

/// The rows of one level of a template list. Each leads to the next level, or on the last to its record's page.
class KVQMultilevelListModel : public KVQTableViewModel {
public:
    KVQMultilevelListModel(std::shared_ptr<ListTemplate> listTemplate, Value::Object bindVariables);

    const ListTemplate &listTemplate() const { return *m_listTemplate; }
    const Value::Object &bindVariables() const { return m_bindVariables; }
    /// The table of the records that the rows stand for; empty when the template does not run.
    const QString &baseTableName() const { return m_baseTableName; }
    /// The template's own title.
    QString title() const;
    bool favoritesEnabled() const { return m_favoritesEnabled; }
    bool rowsHaveAssets() const { return m_rowsHaveAssets; }

    void loadData() override;
    /// Catches up with bookmarks that were changed on other screens.
    void refreshBookmarks();

protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;

private:
    void setupSectionsAndRows(const Rows &displayRows);
    std::shared_ptr<KVQListItem> makeItem(const Value::Object &displayRow) const;
    MaybeText nextUrl(const Value::Object &displayRow) const;

    std::shared_ptr<ListTemplate> m_listTemplate;
    Value::Object m_bindVariables;
    std::unique_ptr<KVQJavaScriptListQueryCursor> m_cursor;
    QString m_baseTableName;
    bool m_favoritesEnabled = false;
    bool m_rowsHaveAssets = false;
};

} // namespace qh

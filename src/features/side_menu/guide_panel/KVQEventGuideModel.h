#pragma once

#include "features/side_menu/KVQSidebarTableDefinition.h"
#include "kit/scrolling/TableView.h"

namespace qh {

/// The table of the tablet's guide panel: the launch items, then the extras. Its rows are the side menu's, and stay
/// current as those do.
class KVQEventGuideModel : public TableViewDataSource, public MainThreadObject {
public:
    explicit KVQEventGuideModel(Event::Ptr event);

    Signal<> changed;

    void reload() { m_menu.reload(); }
    const KVQSidebarTableRow &rowAt(IndexPath indexPath) const;

    int numberOfSections(TableView &) override { return static_cast<int>(m_sections.size()); }
    int numberOfRows(TableView &, int section) override { return m_sections[section].numberOfRows(); }
    QString titleForHeader(TableView &, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;

private:
    void loadData();

    Event::Ptr m_event;
    KVQSidebarTableDefinition m_menu;
    QList<KVQSidebarTableSection> m_sections;
};

} // namespace qh

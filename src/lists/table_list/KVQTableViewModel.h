#pragma once

#include "kit/scrolling/TableView.h"
#include "lists/table_list/KVQTableItem.h"
#include "platform/Error.h"

#include <QPointer>

namespace qh {

class KVQTableViewController;
class KVQTableViewModel;
enum class SectionPosition;

/// Hears how a model's loading goes.
struct KVQTableViewModelDelegate : Delegate {
    virtual bool tableViewModelShouldStartLoad(KVQTableViewModel &) { return true; }
    virtual void tableViewModelDidStartLoad(KVQTableViewModel &) {}
    virtual void tableViewModelDidFinishLoad(KVQTableViewModel &) {}
    virtual void tableViewModelDidError(KVQTableViewModel &, const Error &) {}
};

/// Rows in titled sections, as the data source of a table. A subclass loads the rows and makes their cells.
/// Changing the rows does not tell the table. Main thread only.
class KVQTableViewModel : public TableViewDataSource, public MainThreadObject {
public:
    enum class State { Idle, Loading, LoadWanted, Loaded, Failed };

    struct Section {
        QString headerTitle;
        KVQTableItems rows;
    };

    /// Fills the sections, and reports through `didStartLoad` and then `didFinishLoad` or `didError`.
    virtual void loadData() = 0;
    virtual void reload() { loadData(); }

    /// The screen that shows the model; null when there is none.
    KVQTableViewController *controller() const;
    void setController(KVQTableViewController *controller);
    void setModelDelegate(KVQTableViewModelDelegate *delegate) { m_modelDelegate = delegate; }

    // Loading

    State state() const { return m_state; }
    void setState(State state) { m_state = state; }
    bool isLoading() const { return m_state == State::Loading; }
    bool shouldReload() const { return m_state == State::Idle || m_state == State::LoadWanted; }

    bool shouldStartLoad() { return m_modelDelegate->tableViewModelShouldStartLoad(*this); }
    virtual void didStartLoad();
    virtual void didFinishLoad();
    virtual void didError(const Error &error);
    virtual void cancelLoad() { m_state = State::Idle; }

    // Reading the rows

    const QList<Section> &sections() const { return m_sections; }
    bool isSectioned() const { return m_sections.size() > 1; }
    int rowCount() const;
    /// None for a section that does not exist.
    KVQTableItems rowsInSection(int section) const { return m_sections.value(section).rows; }
    int rowCountForSection(int section) const { return static_cast<int>(rowsInSection(section).size()); }
    /// Null when there is no such row.
    KVQTableItemPtr objectAtIndexPath(IndexPath indexPath) const;
    /// Also null when the row is of another class.
    template <class Item>
    std::shared_ptr<Item> objectAtIndexPath(IndexPath indexPath) const {
        return std::dynamic_pointer_cast<Item>(objectAtIndexPath(indexPath));
    }
    std::optional<IndexPath> indexPathForItem(const KVQTableItemPtr &item) const;
    /// Nothing when there is no such row.
    std::optional<SectionPosition> sectionPositionForIndexPath(IndexPath indexPath) const;

    // Changing the rows

    /// Leaves one empty section.
    virtual void reset() { compileListWithItems({}); }
    /// Makes these the rows of the only section.
    void compileListWithItems(KVQTableItems items) { m_sections = {{{}, std::move(items)}}; }
    void compileSectionedListWithItems(QList<Section> sections) { m_sections = std::move(sections); }
    /// Answers the new section's index.
    int addSectionWithTitle(const QString &title);
    /// Adds to the last section, which is made if need be.
    IndexPath addObject(KVQTableItemPtr item);
    void removeObjectAtIndexPath(IndexPath indexPath);

    /// Puts the alphabet and "#" down the table's edge while a titled section has rows. A letter without a section of
    /// its own leads to the one after it, "#" to the last.
    void setAlphabeticalSectionIndex(bool alphabetical) { m_alphabeticalIndex = alphabetical; }

    /// A section's title in the theme's band, for a delegate to hand to the table; a slim band for a section without
    /// one.
    QWidget *themedHeader(TableView &table, int section) const;

    // TableViewDataSource
    int numberOfSections(TableView &) override { return static_cast<int>(m_sections.size()); }
    int numberOfRows(TableView &, int section) override { return rowCountForSection(section); }
    QString titleForHeader(TableView &, int section) override { return m_sections.value(section).headerTitle; }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QStringList sectionIndexTitles(TableView &table) override;
    int sectionForIndexTitle(TableView &table, const QString &title, int index) override;
    /// Rows can be deleted on a `KVQSwipeToDeleteTableViewController` only.
    bool canDeleteRow(TableView &table, IndexPath indexPath) override;
    void deleteRow(TableView &table, IndexPath indexPath) override;

protected:
    /// Dequeues and fills the cell of a row.
    virtual Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) = 0;

private:
    QList<Section> m_sections;
    State m_state = State::Idle;
    bool m_alphabeticalIndex = false;
    QPointer<QObject> m_controller;
    DelegateRef<KVQTableViewModelDelegate> m_modelDelegate;
};

} // namespace qh

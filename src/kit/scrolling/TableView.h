#pragma once

#include "kit/scrolling/Delegate.h"
#include "kit/scrolling/ItemView.h"
#include "kit/scrolling/TableCell.h"

namespace qh {

class SectionIndex;
class SwipeToDelete;
class TableView;

struct TableViewDataSource : Delegate {
    virtual int numberOfSections(TableView &) { return 1; }
    virtual int numberOfRows(TableView &, int /*section*/) { return 0; }
    virtual Cell *cellForRow(TableView &, IndexPath) { return nullptr; }
    /// Shown in a standard band, unless empty or the delegate gives a view.
    virtual QString titleForHeader(TableView &, int /*section*/) { return {}; }
    virtual QString titleForFooter(TableView &, int /*section*/) { return {}; }
    /// The letters down the right edge; none for no index.
    virtual QStringList sectionIndexTitles(TableView &) { return {}; }
    virtual int sectionForIndexTitle(TableView &, const QString & /*title*/, int index) { return index; }
    /// Whether a swipe to the left (or the Delete key) uncovers a delete button.
    virtual bool canDeleteRow(TableView &, IndexPath) { return false; }
    /// That button was tapped: remove the row from the data, then tell the table.
    virtual void deleteRow(TableView &, IndexPath) {}
};

struct TableViewDelegate : Delegate {
    /// A height is a number of pixels, kAutomaticHeight, or nothing for the table's own setting. They are asked only
    /// for what comes into view.
    virtual std::optional<int> heightForRow(TableView &, IndexPath) { return std::nullopt; }
    virtual std::optional<int> heightForHeader(TableView &, int /*section*/) { return std::nullopt; }
    virtual std::optional<int> heightForFooter(TableView &, int /*section*/) { return std::nullopt; }
    virtual QWidget *viewForHeader(TableView &, int /*section*/) { return nullptr; }
    virtual QWidget *viewForFooter(TableView &, int /*section*/) { return nullptr; }
    /// A row that answers false does not light up either.
    virtual bool shouldSelectRow(TableView &, IndexPath) { return true; }
    virtual void didSelectRow(TableView &, IndexPath) {}
    /// Also a right click or the menu key. Answer true when it was acted on.
    virtual bool didLongPressRow(TableView &, IndexPath) { return false; }
    virtual void willDisplayCell(TableView &, Cell *, IndexPath) {}
    virtual void didEndDisplayingCell(TableView &, Cell *, IndexPath) {}
    virtual QString titleForDeleteButton(TableView &, IndexPath) { return u"Delete"_s; }
};

/// Rows in sections. Rows, headers and footers are as tall as their views need, unless given a height.
/// Reloading, changesets, scrolling to a row and selection are ItemView's.
class TableView : public ItemView {
public:
    enum class Style {
        /// On white, with section headers that stick to the top.
        Plain,
        /// Blocks of rows on grey.
        Grouped,
    };

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);

    Style tableStyle() const { return m_style; }
    TableViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(TableViewDelegate *delegate);

    void setRowHeight(int height);
    /// What a row is taken to measure until it has been in view. A good guess steadies the scroll indicator.
    void setEstimatedRowHeight(int height);
    void setSectionHeaderHeight(int height);
    void setSectionFooterHeight(int height);
    /// style::kClear for no separators.
    void setSeparatorColor(const QColor &color);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorInset(int inset);

    /// Views above and below all the sections, as tall as they need or are fixed to. The one before is deleted.
    QWidget *tableHeaderView() const { return m_headerView; }
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return m_footerView; }
    void setTableFooterView(QWidget *view);

    /// Brings a section's header to the top, whether or not it has rows.
    void scrollToSection(int section, bool animated = false);
    /// The row whose delete button is uncovered.
    std::optional<IndexPath> rowShowingDeleteButton() const;
    void hideDeleteButton(bool animated = true);
    /// For a section index in the brand's colour.
    void setSectionIndexColor(const QColor &color);
    /// Behind the section index while it is not touched, and while it is. Clear by default.
    void setSectionIndexBackgroundColors(const QColor &resting, const QColor &tracking);
    SectionIndex *sectionIndex() const { return m_sectionIndex; }

protected:
    void layoutSubviews() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class SwipeToDelete;
    friend class TableLayout;

    int countSections() override;
    int countItems(int section) override;
    Cell *makeCell(IndexPath indexPath) override;
    QWidget *makeSupplementaryView(const QString &kind, IndexPath indexPath) override;
    bool canSelect(IndexPath indexPath) override;
    void didSelect(IndexPath indexPath) override;
    bool didLongPress(IndexPath indexPath) override;
    void willDisplay(Cell *cell, IndexPath indexPath) override;
    void didEndDisplaying(Cell *cell, IndexPath indexPath) override;
    void decorate(Cell *cell, IndexPath indexPath) override;
    void willChangeItems() override;

    void replaceEndView(QPointer<QWidget> &slot, QWidget *view, const QString &kind);

    Style m_style;
    DelegateRef<TableViewDataSource> m_dataSource;
    DelegateRef<TableViewDelegate> m_delegate;
    QPointer<QWidget> m_headerView;
    QPointer<QWidget> m_footerView;
    SectionIndex *m_sectionIndex;
    SwipeToDelete *m_swipeToDelete;
    QColor m_separatorColor = style::kSeparator;
    int m_separatorInset = style::kMargin;
    int m_rowHeight = kAutomaticHeight;
    int m_estimatedRowHeight = 56;
    int m_headerHeight = kAutomaticHeight;
    int m_footerHeight = kAutomaticHeight;
};

} // namespace qh

/*
 * Answers the questions ItemView asks about sections, cells and selection by passing them on to
 * the data source and the delegate, with TableLayout doing the placing. Settings are only stored
 * here before the layout is invalidated; TableLayout reads them from the table when it prepares
 * and when it looks up a known height. The section index and the swipe are children of the table,
 * and willChangeItems() brings both up to date before the items change.
 */
#include "kit/scrolling/TableView.h"

#include "kit/Layout.h"
#include "kit/scrolling/SectionIndex.h"
#include "kit/scrolling/SwipeToDelete.h"
#include "kit/scrolling/TableLayout.h"

#include <QKeyEvent>

namespace qh {

namespace {

constexpr int kGroupGap = 20;

/// The standard header or footer of a section. Without a title it is the gap between two groups.
class SectionTitleView : public Cell {
public:
    SectionTitleView() {
        m_label->setNumberOfLines(0);
        fill(this, m_label);
    }

    // Sets everything that depends on the title, as the view is reused among headers and footers.
    // A grouped header gets 20 + 4 above its text, which holds the gap between groups.
    // updateGeometry() is needed because heightForWidth() depends on m_leastHeight too.
    void setTitle(const QString &title, bool isHeader, TableView::Style tableStyle) {
        const bool isPlain = tableStyle == TableView::Style::Plain;
        m_label->setText(title);
        m_label->setFont(isHeader ? style::boldFont(13) : style::font(13));
        m_label->setContentsMargins(style::kMargin,
                                    isPlain    ? 6
                                    : isHeader ? kGroupGap + 4
                                               : 8,
                                    style::kMargin, isPlain ? 6 : 8);
        setBackgroundColor(isPlain ? style::kGroupedBackground : style::kClear);
        m_leastHeight = isPlain ? 0 : kGroupGap;
        updateGeometry();
    }

    // The gap is the least that it measures, not a minimum size: a delegate that gives a section a lower header
    // keeps it to that height, rather than having its hairline drawn across the first row.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const int own = Cell::heightForWidth(width);
        // A negative answer means that the height does not depend on the width, so the size hint
        // stands in. In a grouped table a result of 12 is raised to 20.
        return std::max(own >= 0 ? own : sizeHint().height(), m_leastHeight);
    }

private:
    int m_leastHeight = 0;
    Label *m_label = new Label({}, style::font(13), style::kSecondaryText);
};

} // namespace

// TableLayout receives the table before the table's own members exist, so its constructor may do
// no more than keep the reference.
TableView::TableView(Style style, QWidget *parent)
    : ItemView(std::make_unique<TableLayout>(*this), parent), m_style(style), m_sectionIndex(new SectionIndex(this)),
      m_swipeToDelete(new SwipeToDelete(*this)) {
    setBackgroundColor(style == Style::Plain ? style::kBackground : style::kGroupedBackground);
    setAlwaysBounces(true);
    m_sectionIndex->chosen.connect(this, [this](const QString &title, int index) {
        // The data source translates the title, as there need not be one title for each section.
        scrollToSection(m_dataSource->sectionForIndexTitle(*this, title, index));
    });
}

void TableView::setDataSource(TableViewDataSource *dataSource) {
    m_dataSource = dataSource;
    reloadData();
}

void TableView::setDelegate(TableViewDelegate *delegate) {
    m_delegate = delegate;
    reloadData();
}

void TableView::setRowHeight(int height) {
    m_rowHeight = height;
    invalidateLayout();
}

void TableView::setEstimatedRowHeight(int height) {
    // Rows guessed at 0 would all lie at one position, and the layout would offer every one of
    // them there until it was settled.
    m_estimatedRowHeight = std::max(1, height);
    invalidateLayout();
}

void TableView::setSectionHeaderHeight(int height) {
    m_headerHeight = height;
    invalidateLayout();
}

void TableView::setSectionFooterHeight(int height) {
    m_footerHeight = height;
    invalidateLayout();
}

void TableView::setSeparatorColor(const QColor &color) {
    m_separatorColor = color;
    invalidateLayout();
}

void TableView::setSeparatorInset(int inset) {
    m_separatorInset = inset;
    invalidateLayout();
}

void TableView::setSectionIndexColor(const QColor &color) {
    m_sectionIndex->setColor(color);
}

void TableView::setSectionIndexBackgroundColors(const QColor &resting, const QColor &tracking) {
    m_sectionIndex->setBackgroundColors(resting, tracking);
}

void TableView::setTableHeaderView(QWidget *view) {
    replaceEndView(m_headerView, view, kTableHeader);
}

void TableView::setTableFooterView(QWidget *view) {
    replaceEndView(m_footerView, view, kTableFooter);
}

// Takes over the view for the slot, and deletes the one before. Given the same view again it only
// reloads, which lets a view that has changed be measured afresh. The slot is a QPointer, so a
// view deleted elsewhere reads as none.
void TableView::replaceEndView(QPointer<QWidget> &slot, QWidget *view, const QString &kind) {
    if (slot && slot != view) {
        slot->hide();
        slot->deleteLater();
    }
    if (view && slot != view) {
        view->setParent(contentView());
        // Hidden until the layout has a place for it.
        view->hide();
    }
    slot = view;
    reloadSupplementaryViews(kind);
}

void TableView::scrollToSection(int section, bool animated) {
    if (numberOfItems(section) > 0) {
        scrollToItem({section, 0}, ScrollPosition::Start, animated);
        return;
    }
    // An empty section has no row to scroll to, so its header is used, and the layout must be
    // current before its place is read. A header at 600 under a top inset of 50 gives an offset of
    // 550, which is also where it would begin to be pinned.
    arrange();
    if (const auto header = itemLayout().attributesForSupplementaryView(kSectionHeader, {section, 0}))
        setContentOffset({0, header->frame.top() - contentInset().top()}, animated);
}

std::optional<IndexPath> TableView::rowShowingDeleteButton() const {
    return m_swipeToDelete->row();
}

void TableView::hideDeleteButton(bool animated) {
    m_swipeToDelete->close(animated);
}

int TableView::countSections() {
    // Without a data source there are no sections, and so none for countItems() to ask about.
    return dataSource() ? m_dataSource->numberOfSections(*this) : 0;
}

int TableView::countItems(int section) {
    return m_dataSource->numberOfRows(*this, section);
}

Cell *TableView::makeCell(IndexPath indexPath) {
    return m_dataSource->cellForRow(*this, indexPath);
}

// The delegate's view comes first, then the standard one for a title, and null means that nothing
// is shown.
QWidget *TableView::makeSupplementaryView(const QString &kind, IndexPath indexPath) {
    if (kind == kTableHeader || kind == kTableFooter)
        return kind == kTableHeader ? m_headerView : m_footerView;
    const int section = indexPath.section;
    const bool isHeader = kind == kSectionHeader;
    if (QWidget *view =
            isHeader ? m_delegate->viewForHeader(*this, section) : m_delegate->viewForFooter(*this, section))
        return view;

    const QString title =
        isHeader ? m_dataSource->titleForHeader(*this, section) : m_dataSource->titleForFooter(*this, section);
    // A grouped section with rows gets its header even without a title, for the gap and for the
    // line along the top of its first row.
    const bool opensGroup = isHeader && m_style == Style::Grouped && numberOfItems(section) > 0;
    if (title.isEmpty() && !opensGroup)
        return nullptr;
    auto *view = dequeue<SectionTitleView>();
    view->setTitle(title, isHeader, m_style);
    // Edges are set in both cases, since a reused view may still have the line of another section.
    view->setHairlines(opensGroup ? Qt::BottomEdge : Qt::Edges(), m_separatorColor);
    return view;
}

bool TableView::canSelect(IndexPath indexPath) {
    return delegate() && m_delegate->shouldSelectRow(*this, indexPath);
}

void TableView::didSelect(IndexPath indexPath) {
    m_delegate->didSelectRow(*this, indexPath);
}

bool TableView::didLongPress(IndexPath indexPath) {
    return m_delegate->didLongPressRow(*this, indexPath);
}

void TableView::willDisplay(Cell *cell, IndexPath indexPath) {
    m_delegate->willDisplayCell(*this, cell, indexPath);
}

void TableView::didEndDisplaying(Cell *cell, IndexPath indexPath) {
    m_delegate->didEndDisplayingCell(*this, cell, indexPath);
}

void TableView::decorate(Cell *cell, IndexPath indexPath) {
    const bool isLast = indexPath.row == numberOfItems(indexPath.section) - 1;
    cell->m_separator = {m_separatorColor, m_separatorInset, isLast};
    cell->update();
    // Only the standard cell is moved clear of the index here; other cells have to keep the room
    // free themselves. Setting 0 matters as well, for cells that were laid out while the index was
    // shown.
    if (auto *standard = dynamic_cast<TableCell *>(cell))
        standard->setTrailingRoom(m_sectionIndex->isHidden() ? 0 : SectionIndex::kWidth / 2);
}

void TableView::willChangeItems() {
    // The open row is held by its index path, which may name another row after the change, so it
    // is closed at once and without an animation.
    m_swipeToDelete->close(false);
    m_sectionIndex->setTitles(m_dataSource->sectionIndexTitles(*this));
}

void TableView::layoutSubviews() {
    ItemView::layoutSubviews();
    // The index spans the height inside the insets but keeps to the table's right edge, whatever
    // the inset there.
    const QRect room = rect() - contentInset();
    m_sectionIndex->setGeometry(width() - SectionIndex::kWidth, room.top(), SectionIndex::kWidth, room.height());
}

// Each key is tried in turn, and what is not used goes on to ItemView. Escape is taken only while
// a delete button shows, and Delete only if the current row can be deleted. The focus has to be on
// the table itself, so that keys passed up from a control inside a row neither delete nor jump.
void TableView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && rowShowingDeleteButton()) {
        hideDeleteButton();
        return;
    }
    if (event->key() == Qt::Key_Delete && hasFocus() && currentIndexPath() &&
        m_swipeToDelete->open(*currentIndexPath()))
        return;
    if (hasFocus() && m_sectionIndex->choose(event->text()))
        return;
    ItemView::keyPressEvent(event);
}

} // namespace qh

#pragma once

#include "lists/table_list/KVQTableViewController.h"

#include <QPointer>

namespace qh {

/// What a card that slides aside by itself to uncover its delete button asks of its list. Nothing for an offset leaves
/// the card's own.
struct KVQCardViewCellSwipeToDeleteDelegate : Delegate {
    virtual bool shouldRevealDeleteViewForCell(Cell &) { return false; }
    virtual void cellDidUpdateDeleteConfirmState(Cell &) {}
    virtual void cellExecuteDeleteAction(Cell &) {}
    virtual void cellDidClearDeleteConfirmState(Cell &) {}
    virtual bool cellIsInDeleteConfirmState(Cell &) { return false; }
    /// How far inside the card's right edge the button ends.
    virtual std::optional<qreal> deleteButtonXOffsetFromCard() { return std::nullopt; }
    /// Where the covering card's left edge rests.
    virtual std::optional<qreal> xOffsetFromScreenLeft() { return std::nullopt; }
};

/// A table screen whose rows, of whatever cell class, slide aside to uncover a delete button. The table keeps that to
/// one row, and covers the button again on a scroll or a tap, which then selects nothing.
///
/// Rows that are swipe-to-delete cards slide by themselves instead, with the screen as their delegate; it lets one open
/// at a time.
class KVQSwipeToDeleteTableViewController : public KVQTableViewController, public KVQCardViewCellSwipeToDeleteDelegate {
public:
    /// The uncovered button was tapped: delete the row's item, and tell the table.
    virtual void cellExecuteDeleteAction(IndexPath indexPath) = 0;
    /// Its rows are cards that slide by themselves, and the table's own sliding is off.
    virtual bool rowsAreSwipeToDeleteCards() const { return false; }

    QString titleForDeleteButton(TableView &table, IndexPath indexPath) override;

    bool shouldRevealDeleteViewForCell(Cell &cell) override { return !m_openCell || m_openCell == &cell; }
    void cellDidUpdateDeleteConfirmState(Cell &cell) override;
    void cellExecuteDeleteAction(Cell &cell) override;
    void cellDidClearDeleteConfirmState(Cell &cell) override;
    bool cellIsInDeleteConfirmState(Cell &cell) override;
    std::optional<qreal> deleteButtonXOffsetFromCard() override { return 12; }
    std::optional<qreal> xOffsetFromScreenLeft() override { return 5; }

protected:
    void viewDidLayoutSubviews() override;

private:
    /// Where the cell stands, as the log lines give it.
    QString describeIndexPathOf(Cell &cell);

    QPointer<Cell> m_openCell;
};

} // namespace qh

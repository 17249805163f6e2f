#pragma once

#include "kit/scrolling/TableCell.h"

namespace qh {

class KVQBadgeCountView;

/// A row of a dark drawer: light text, and separators of its own.
class KVQDrawerCell : public TableCell {
public:
    explicit KVQDrawerCell(QWidget *parent = nullptr);

    /// Qt::TopEdge, Qt::BottomEdge or both; at first the bottom.
    void setSeparators(Qt::Edges edges);

    /// Null when there is none.
    KVQBadgeCountView *countView() const;
    /// Shows the badge at the end of the row, until the cell is reused. Null removes it.
    void setCountView(KVQBadgeCountView *view);
};

} // namespace qh

/*
 * Dresses a table cell for a dark background with white at various opacities, and keeps its count
 * badge in the cell's accessory view, with no pointer of its own.
 */
#include "views/KVQDrawerCell.h"

#include "views/KVQBadgeCountView.h"

namespace qh {

KVQDrawerCell::KVQDrawerCell(QWidget *parent) : TableCell(parent) {
    setBackgroundColor(style::kClear);
    setHighlightColor(style::faded(Qt::white, 0.1));
    setTintColor(Qt::white);
    titleLabel()->setTextColor(Qt::white);
    subtitleLabel()->setTextColor(style::faded(Qt::white, 0.7));
    setSeparators(Qt::BottomEdge);
}

void KVQDrawerCell::setSeparators(Qt::Edges edges) {
    setHairlines(edges, style::faded(Qt::white, 0.14));
}

KVQBadgeCountView *KVQDrawerCell::countView() const {
    // Also null when the accessory is some other kind of view.
    return dynamic_cast<KVQBadgeCountView *>(accessoryView());
}

void KVQDrawerCell::setCountView(KVQBadgeCountView *view) {
    setAccessoryView(view);
}

} // namespace qh

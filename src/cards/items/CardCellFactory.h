#pragma once

#include "cards/cells/KVQCardViewCell.h"
#include "kit/scrolling/TableView.h"

namespace qh {

/// Dequeues a card cell of that class, and has it show the item.
template <class CardCell, class Item>
CardCell *dequeueCardCell(TableView &table, KVQCardViewCellDelegate *delegate, const Item &item) {
    auto *cell = table.dequeue<CardCell>();
    cell->setDelegate(delegate);
    cell->setItem(item);
    return cell;
}

} // namespace qh

#pragma once

#include <compare>

namespace qh {

/// The place of a table's row or a collection's item.
struct IndexPath {
    int section = 0;
    int row = 0;

    auto operator<=>(const IndexPath &) const = default;
};

} // namespace qh

#pragma once

#include "platform/Text.h"

#include <compare>

namespace qh {

/// Orders two texts exactly as `collate nocase` does: an absent one first, then by code point, with only the ASCII
/// letters folded. For comparisons that must agree with a query's order.
std::weak_ordering compareNoCase(const MaybeText &left, const MaybeText &right);

} // namespace qh

#pragma once

#include "platform/Text.h"

#include <compare>

struct sqlite3;

namespace qh {

/// Orders two texts exactly as `collate nocase` does: an absent one first, then by code point, with only the ASCII
/// letters folded. For comparisons that must agree with a query's order.
std::weak_ordering compareNoCase(const MaybeText &left, const MaybeText &right);

/// A text as a list of names orders and letters it: in capitals and without accents, so that "Ágnes" stands with
/// "Anna" and "João" before "Jordan", not after "Z". ASCII text is only put in capitals, as `upper` does.
QString sortKey(const QString &text);

/// Gives the connection `sort_key(text)`, which answers `sortKey` and NULL for NULL.
void addSortKeyFunction(sqlite3 *handle);

} // namespace qh

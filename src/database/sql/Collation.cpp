#include "database/sql/Collation.h"

#include <algorithm>

namespace qh {

namespace {

int sortWeight(QChar unit) {
    // Surrogates stand for code points above all that take a single unit.
    if (unit.isSurrogate())
        return unit.unicode() + 0x10000;
    return unit >= u'A' && unit <= u'Z' ? unit.unicode() - u'A' + u'a' : unit.unicode();
}

} // namespace

std::weak_ordering compareNoCase(const MaybeText &left, const MaybeText &right) {
    if (!left || !right)
        return left.has_value() <=> right.has_value();
    return std::lexicographical_compare_three_way(left->begin(), left->end(), right->begin(), right->end(),
                                                  [](QChar a, QChar b) { return sortWeight(a) <=> sortWeight(b); });
}

} // namespace qh

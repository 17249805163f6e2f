#pragma once

#include <QtGlobal>

namespace qh {
class SearchBar;
}

namespace qh::test {

/// How far a search field's text and magnifier stand out from the field, as its bar paints them.
struct Legibility {
    qreal text = 0;
    qreal magnifier = 0;

    static Legibility of(SearchBar &bar);
};

} // namespace qh::test

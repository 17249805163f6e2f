/*
 * Passes a layout's invalidation on to its view, if it has one, and keeps one decoration factory
 * per kind, the latest registered.
 */
#include "kit/scrolling/CollectionLayout.h"

#include "kit/scrolling/ItemView.h"

namespace qh {

void CollectionLayout::invalidateLayout() {
    if (m_view)
        m_view->invalidateLayout();
}

void CollectionLayout::registerDecoration(const QString &kind, std::function<Cell *()> factory) {
    m_decorations[kind] = std::move(factory);
}

} // namespace qh

/*
 * Keeps put-back cells by reuse identifier and hands them out again before a factory makes new
 * ones.
 */
#include "kit/scrolling/ReusePool.h"

#include "platform/Log.h"

namespace qh {

void ReusePool::registerFactory(const QString &identifier, Factory factory) {
    m_factories.insert(identifier, std::move(factory));
}

Cell *ReusePool::take(const QString &identifier) {
    auto &waiting = m_waiting[identifier];
    // Cells deleted while they waited have become null entries and are dropped first.
    waiting.removeAll(nullptr);
    return waiting.isEmpty() ? nullptr : waiting.takeFirst().data();
}

Cell *ReusePool::takeOrMake(const QString &identifier) {
    if (Cell *cell = take(identifier))
        return cell;
    const Factory factory = m_factories.value(identifier);
    if (!factory)
        logError("No cell is registered as %@", identifier);
    // An unregistered identifier is logged and still yields a plain Cell.
    return adopt(factory ? factory() : new Cell, identifier);
}

Cell *ReusePool::adopt(Cell *cell, const QString &identifier) {
    cell->m_reuseIdentifier = identifier;
    cell->setParent(m_host);
    cell->hide();
    return cell;
}

void ReusePool::put(Cell *cell) {
    cell->recycle();
    // The identifier set in adopt() decides which list the cell returns to.
    m_waiting[cell->reuseIdentifier()].append(cell);
}

} // namespace qh

#pragma once

#include "kit/scrolling/Cell.h"

#include <QHash>

#include <functional>

namespace qh {

/// Keeps a list's cells that are off screen until they are wanted again.
class ReusePool {
public:
    using Factory = std::function<Cell *()>;

    /// The cells are children of the host.
    explicit ReusePool(QWidget *host) : m_host(host) {}

    void registerFactory(const QString &identifier, Factory factory);
    /// Those given a factory.
    QStringList identifiers() const { return m_factories.keys(); }
    /// Null when none is waiting.
    Cell *take(const QString &identifier);
    /// A waiting cell or a new one. An identifier without a factory is logged and gives a blank cell.
    Cell *takeOrMake(const QString &identifier);
    /// Makes a new cell one of the pool's.
    Cell *adopt(Cell *cell, const QString &identifier);
    void put(Cell *cell);

private:
    QWidget *m_host;
    QHash<QString, Factory> m_factories;
    QHash<QString, QList<QPointer<Cell>>> m_waiting;
};

} // namespace qh

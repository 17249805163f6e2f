#pragma once

#include <QStringList>

namespace qh::test {

/// The oids of a list of entities, in order.
template <class List>
QStringList oids(const List &entities) {
    QStringList result;
    for (const auto &entity : entities)
        result.append(entity->oid.value_or(QString()));
    return result;
}

} // namespace qh::test

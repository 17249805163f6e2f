#pragma once

#include <QObject>

namespace qh {

/// Ends the callbacks that `renewAttachment` gave an owner to.
inline void dropAttachment(QObject *object, const QString &role) {
    delete object->findChild<QObject *>(role, Qt::FindDirectChildrenOnly);
}

/// An owner for callbacks, which lasts until the object goes or is given another for the same role.
inline QObject *renewAttachment(QObject *object, const QString &role) {
    dropAttachment(object, role);
    auto *attachment = new QObject(object);
    attachment->setObjectName(role);
    return attachment;
}

} // namespace qh

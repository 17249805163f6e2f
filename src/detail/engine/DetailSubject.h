#pragma once

#include "database/KVQDatabaseQueue.h"

#include <QString>
#include <memory>

namespace qh {

class Event;
class LFEntity;

/// The record that a detail page and each of its sections are about.
struct DetailSubject {
    DetailSubject(std::shared_ptr<Event> event, QString tableName, QString oid);

    std::shared_ptr<Event> event;
    QString tableName;
    QString oid;
    /// Of the database that holds the record: the event's own, or its attendee directory.
    KVQDatabaseQueue dbQueue;

    /// Null when there is no such record.
    std::shared_ptr<LFEntity> findInDatabase(KVQDatabase &db) const;
    bool isAccessibleInDatabase(KVQDatabase &db) const;
};

} // namespace qh

/*
 * Chooses the database for a record and looks it up there, with the table name deciding the route.
 * Attendees are the exception throughout: they have their own database, their own lookup and no
 * group check.
 */
#include "detail/engine/DetailSubject.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "database/KVQEntityMetadata.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"

namespace qh {

DetailSubject::DetailSubject(std::shared_ptr<Event> event, QString tableName, QString oid)
    : event(std::move(event)), tableName(std::move(tableName)), oid(std::move(oid)) {
    // The bare name would mean the parameter, which has already been moved from. Without an event,
    // dbQueue stays as default-constructed.
    if (!this->event)
        return;
    using Contexts = LFDataObjectManagedContextManager;
    const MaybeText &eventOid = this->event->oid;
    dbQueue = this->tableName == Attendee::tableName()
                  ? Contexts::lfDataObjectAttendeesManagedContextForEvent(eventOid).queue
                  : Contexts::lfDataObjectManagedContextForEvent(eventOid).queue;
}

// The database passed in must be the one behind dbQueue, since attendees are kept apart from other
// records.
EntityPtr DetailSubject::findInDatabase(KVQDatabase &db) const {
    if (tableName == Attendee::tableName())
        return Attendee::findInDatabase(db, oid);
    return KVQEntityMetadata::entityWithTableName(tableName, oid, db);
}

bool DetailSubject::isAccessibleInDatabase(KVQDatabase &db) const {
    // The attendee directory knows no groups.
    return tableName == Attendee::tableName() || KVQGroupAccessHelper::hasAccessToTableName(tableName, oid, db);
}

} // namespace qh

#pragma once

#include "database/KVQDatabaseQueue.h"

namespace qh {

/// Port: which event is open. It is asked from any thread.
struct EventSelection {
    virtual ~EventSelection() = default;
    virtual MaybeText selectedEventOid() { return {}; }
    virtual MaybeText selectedEventShortName() { return {}; }
};

/// Holds the queue of one file; the queue is empty when the file cannot be opened.
struct LFDataObjectManagedContext {
    KVQDatabaseQueue queue;
};

/// Makes the one queue of each database file on first use, and keeps it.
class LFDataObjectManagedContextManager {
public:
    static LFDataObjectManagedContext lfDataObjectManagedContextForApplication();
    static LFDataObjectManagedContext lfDataObjectManagedContextForEvent(const MaybeText &eventOid);
    static LFDataObjectManagedContext lfDataObjectAttendeesManagedContextForEvent(const MaybeText &eventOid);
    static LFDataObjectManagedContext lfDataObjectGameManagedContextForEvent(const MaybeText &eventOid);

    /// Drops the event's three contexts. Each file closes once nobody holds its queue.
    static void clearCachedContextForEvent(const MaybeText &eventOid);
    /// Drops every context, the application's too, as the end of the process would.
    static void reset();

    /// The one queue of a file, made if need be.
    static KVQDatabaseQueue queueForPath(const QString &path);
    /// The queue that is open on this file, if any. Nothing is opened or created.
    static KVQDatabaseQueue existingQueueForPath(const QString &path);
};

KVQDatabaseQueue applicationDatabaseQueue();
/// The content database of the selected event; empty when there is none.
KVQDatabaseQueue currentEventDatabaseQueue();
/// The attendee database of the selected event; empty when there is none.
KVQDatabaseQueue currentAttendeeDatabaseQueue();

} // namespace qh

#pragma once

#include "database/KVQDatabase.h"
#include "model/event/Event.h"
#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

/// Posted on the main thread, with the event under "event", when its record has been refreshed.
inline const QString kEventUpdatedNotification = u"eventUpdated"_s;

/// Refreshes the directory's record of every downloaded event. It never adds or deletes one.
class KVQEventDirectorySyncOperation : public KVQBackgroundOperation {
public:
    explicit KVQEventDirectorySyncOperation(QString operationName = u"Event Directory Sync Operation"_s);
    static BackgroundOperations operations();

protected:
    /// The rows to consider.
    virtual Rows events() const;
    virtual void didUpdateEvent(const Event::Ptr &event);

private:
    void execute() override;
    void storeEventInfo(const Value &record);
};

/// Refreshes the record of the open event alone, and the selected event with it.
class KVQEventSyncOperation final : public KVQEventDirectorySyncOperation {
public:
    KVQEventSyncOperation();
    static BackgroundOperations operations();

private:
    Rows events() const override;
    void didUpdateEvent(const Event::Ptr &event) override;
};

} // namespace qh

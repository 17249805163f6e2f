#pragma once

#include "database/KVQDatabaseQueue.h"
#include "model/users/User.h"
#include "platform/http/HttpMessage.h"
#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

class LFUserAggregateDataObject;
struct HttpReply;

// Posted on a worker as each kind is stored. `kSyncedItemsKey` holds the records, each boxed as its own class.
inline const QString kKVQSyncDownUserAggregateOperationDidSyncTesselItemsNotification =
    u"KVQSyncDownUserAggregateOperationDidSyncTesselItemsNotification"_s;
inline const QString kKVQSyncDownUserAggregateOperationDidSyncScheduleItemsNotification =
    u"KVQSyncDownUserAggregateOperationDidSyncScheduleItemsNotification"_s;
inline const QString kKVQSyncDownUserAggregateOperationDidSyncBookmarksNotification =
    u"KVQSyncDownUserAggregateOperationDidSyncBookmarksNotification"_s;
inline const QString kKVQSyncDownUserAggregateOperationDidSyncRatingsNotification =
    u"KVQSyncDownUserAggregateOperationDidSyncRatingsNotification"_s;
/// Lists every invitee of the reply, stored or not.
inline const QString kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification =
    u"KVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification"_s;
/// Has no user info.
inline const QString kKVQSyncDownUserAggregateOperationDidSyncBadgesNotification =
    u"KVQSyncDownUserAggregateOperationDidSyncBadgesNotification"_s;
inline const QString kSyncedItemsKey = u"items"_s;

/// Posted on a worker when the whole reply has been applied, its deletions too.
inline const QString kKVQUserAggregateReloaded = u"KVQUserAggregateReloaded"_s;
/// Posted on the main thread when no usable reply came.
inline const QString kKVQUserAggregateReloadFailure = u"KVQUserAggregateReloadFailure"_s;

/// The event setting from which the next request asks for changes.
inline const QString kLastUserAggregateDownSyncSetting = u"lastUserAggregateDownSyncUTC"_s;

/// Port: where the user's badge is kept. It is called on a worker.
struct BadgeKeeper {
    virtual ~BadgeKeeper() = default;
    virtual void persistAggregateBadge(const Value & /*badge*/, const MaybeText & /*userOid*/,
                                       const QString & /*eventOid*/) {}
};

/// Fetches the user's own data of the open event and stores it. Changes that still wait for their upload win.
class KVQSyncDownUserAggregateOperation : public KVQBackgroundOperation {
public:
    KVQSyncDownUserAggregateOperation();
    /// This operation, and the re-scheduling of reminders after it.
    static BackgroundOperations operations();

    static std::optional<QDateTime> lastAggregateDownSyncDate();
    /// Valid once the operation has finished.
    bool didFail() const { return m_didFail; }

private:
    void execute() override;
    void fetchAndPersistAggregate();
    /// Announces a reply that cannot be used.
    bool checkReply(const HttpReply &reply) const;
    /// `answer` is the head of the reply, whose date no basis passes.
    bool persistAggregate(const Value &reply, const HttpHeaders &answer);
    void endRun(bool success);

    void persistAggregateTesselItems(const Value &aggregate);
    void persistAggregateScheduleItems(const Value::Array &rows);
    void persistAggregateBookmarks(const Value::Array &rows);
    void persistAggregateRatings(const Value::Array &rows);
    void persistAggregateScheduleItemInvitees(const Value::Array &rows);
    void persistAggregateBadge(const Value &badge);
    void removeAggregateDeletedItems(const Value::Array &rows);
    void saveLastAggregateDownSyncDate() const;
    void postDidSyncNotification(const QString &name, const Value::Array &items) const;

    /// Saves what `build(row, db)` makes of each row, and answers the records that were saved.
    template <class Rows, class Build>
    Value::Array saveRows(const Rows &rows, Build build);
    bool saveRecord(LFUserAggregateDataObject &record, KVQDatabase &db);
    /// False once the user has signed out, or in anew: the reply is then no longer theirs.
    bool isStillSignedIn() const;

    QString m_eventOid;
    UserPtr m_eventUser;
    MaybeText m_accessToken;
    KVQDatabaseQueue m_databaseQueue;
    std::optional<QDateTime> m_nextLastAggregateDownSyncDate;
    /// Some row could not be stored, so the next run must ask for it again.
    bool m_didLoseRows = false;
    bool m_didFail = false;
};

} // namespace qh

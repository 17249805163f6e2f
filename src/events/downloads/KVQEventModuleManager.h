#pragma once

#include "events/downloads/KVQEventDownloadHttpClient.h"
#include "events/downloads/KVQEventDownloadTable.h"
#include "events/downloads/PackageSource.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"

#include <atomic>

namespace qh {

/// Asks for an event to be uninstalled and forgotten. It carries a shared `KVQEventDetailsWrapper` as "eventWrapper".
inline const QString kKVQShouldRemoveEvent = u"KVQShouldRemoveEvent"_s;
inline const QString kKVQDownloadEnqueued = u"KVQDownloadEnqueued"_s;

/// Port: the search for attendees nearby.
struct NearbyAttendeeService {
    virtual ~NearbyAttendeeService() = default;
    virtual void refreshServiceState() {}
};

/// Hears, on the main thread, how downloads fare.
struct KVQEventModuleManagerDelegate {
    virtual ~KVQEventModuleManagerDelegate() = default;
    virtual void eventModuleStatusUpdateForEvent(const QString &oid, float progress, ModuleStatus status) = 0;
    /// No network and a failed installation are both `kUrlErrorNotConnectedToInternet`; a database of unknown size is
    /// `kUrlErrorUnknown`.
    virtual void downloadForEvent(const QString &oid, const Error &error) = 0;
};

/// Downloads and installs events one at a time, first come first served, and uninstalls them. It may be made on any
/// thread; but for `state` it is used on the main thread, where it posts `kKVQDownloadFinished` after an installation.
class KVQEventModuleManager final : private KVQEventDownloadDelegate {
public:
    enum class State { Idle, Busy, Pausing };

    /// The application's. Make it at start-up, once the services are configured, so that it hears of removals.
    static KVQEventModuleManager &sharedInstance();
    KVQEventModuleManager();

    /// `manager.setDelegate(this, this)`: the delegate is told for as long as the owner lives.
    void setDelegate(KVQEventModuleManagerDelegate *delegate, Owner owner);

    State state() const { return m_state; }
    /// Whether nothing runs and nothing waits.
    bool isEmpty() const { return m_state == State::Idle && m_queuedEvents.isEmpty(); }
    /// Null unless the event has an unfinished download.
    KVQEventModule::Ptr moduleForEventOid(const MaybeText &oid) const { return m_table.moduleForEventOid(oid); }

    void setupAndEnqueueDownloadForEvent(const Event::Ptr &event);
    /// Unpacking cannot be paused.
    void pauseEventModule(const KVQEventModule::Ptr &module);
    /// Goes on with a paused module, or tries a failed one again.
    void resumeEventModule(const KVQEventModule::Ptr &module);
    void removeEventModule(const KVQEventModule::Ptr &module);

    void pauseAllDownloads();
    /// Brings back the downloads of an earlier run. They stay paused until the user resumes them.
    void resumeDownloads();
    /// Drops the downloads that only a signed-in user could have begun.
    void clearUserData();

    /// Closes the event if it is open, then removes its files and the user's data. The completion may be empty, and is
    /// not called for an event without an oid.
    void uninstallEvent(const Event::Ptr &event, std::function<void()> completion = {});

    /// The bytes free for packages; nothing when that cannot be told, which skips the checks before a download.
    std::function<std::optional<qint64>()> freeStorage;

private:
    /// A download that the network broke off goes on once the network is back; one that the user paused, or that
    /// failed for another reason, waits for the user.
    void resumeDownloadsStoppedByTheNetwork();
    void enqueueEventOid(const QString &oid);
    void processNextEvent();
    void becomeBusyWith(const KVQEventModule &module);
    void release(const QString &oid);

    void validateEventModuleForDownload(const KVQEventModule::Ptr &module);
    /// `unanswered` is why a size could not be asked for, if one could not.
    void finishValidation(const KVQEventModule::Ptr &module, const PackageSource::Sizes &sizes,
                          const MaybeError &unanswered);
    void downloadEventModule(const KVQEventModule::Ptr &module);
    bool prepareToTransfer(KVQEventModule &module);
    void inflateEventModule(const KVQEventModule::Ptr &module);
    void eventInflationDoneFor(const KVQEventModule::Ptr &module, const MaybeError &error);
    void fail(KVQEventModule &module, const Error &error);
    void discardDownload(const QString &oid);
    void forgetModule(const QString &oid);
    void removeFromDevice(const Event::Ptr &event);
    void shouldRemoveEvent(const Event::Ptr &event);

    void progressCallbackForEvent(const QString &oid, ComponentType type, qint64 bytesWritten,
                                  std::optional<qint64> bytesExpected) override;
    void didFinishComponentDownloadForEvent(const QString &oid, ComponentType type) override;
    void didEncounterError(const Error &error, const QString &oid, ComponentType type) override;
    void didFinishEventComponentDownloadsForEvent(const QString &oid, const MaybeError &error) override;

    void reportStatus(const QString &oid, float progress, ModuleStatus status);
    void reportError(const QString &oid, const Error &error);

    KVQEventModuleManagerDelegate *m_delegate = nullptr;
    Owner m_delegateOwner = Owner::forever();
    std::atomic<State> m_state = State::Idle;
    /// The event that keeps the manager busy.
    MaybeText m_activeOid;
    QStringList m_queuedEvents;
    /// Events whose last bytes arrived while everything was paused.
    QStringList m_pausedEvents;
    KVQEventDownloadTable m_table;
    KVQEventDownloadHttpClient m_downloadClient;
    /// Reset when the active event gives way, so that its sizes no longer start a download.
    Lifetime m_validation;
    Lifetime m_lifetime;
};

} // namespace qh

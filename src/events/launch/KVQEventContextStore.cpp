/*
 * Builds and takes down what one open event needs: its services, its user and its background
 * processes. Construction makes the services first and then registers the processes that suit the
 * event, noting each identifier that was really added. Cleanup uses those notes to unregister the
 * processes in a separate, fixed order, and then removes the user. The current store is shared
 * between threads through a pointer behind a mutex, and two free functions start a process by its
 * identifier.
 */
#include "events/launch/KVQEventContextStore.h"

#include "events/directory/KVQEventDirectorySyncOperation.h"
#include "events/launch/KVQUserAccessPolicyBackgroundOperation.h"
#include "events/services/KVQBannerManager.h"
#include "events/services/KVQReminderManager.h"
#include "foundation/KVQFeatureFlags.h"
#include "model/users/LFUserManager.h"
#include "platform/Port.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"
#include "sync/contacts/KVQContactSharingHelper.h"
#include "sync/contacts/KVQContactSyncOperation.h"
#include "sync/down_sync/KVQDownSyncOperation.h"
#include "sync/notifications/KVQNotificationSyncOperation.h"
#include "sync/operations/AccountOperations.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "sync/photos/KVQPendingPhotoShares.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "sync/user_data/KVQUpSyncOperation.h"

namespace qh {

namespace {

constexpr std::chrono::seconds kSyncInterval = 60s;

// The mutex guards the pointer alone, not the store that it points to.
struct CurrentStore {
    std::mutex mutex;
    std::shared_ptr<KVQEventContextStore> store;
};

CurrentStore &currentStore() {
    // Never deleted, so the mutex and the pointer stay usable while other static objects are
    // destroyed at exit.
    static auto &current = *new CurrentStore;
    return current;
}

// How a process gets started: at every kSyncInterval, when asked for by identifier, or when the
// notification of a user update is posted.
enum class Trigger { Timer, Request, UserUpdate };

struct EventProcess {
    QString identifier;
    Trigger trigger;
    /// Empty for one that the `EventServiceFactory` supplies.
    KVQBackgroundManager::ProcessClass processClass{};
};

// Gives the processes in the order of their registration: twelve for an event without a game,
// fourteen with one. An identifier added here belongs in removalOrder too if its place in the
// removal matters.
QList<EventProcess> processesOf(const Event &event) {
    QList<EventProcess> processes{
        {kKVQDownSyncOperation, Trigger::Timer, KVQDownSyncOperation::operations},
        {kKVQAggregateSync, Trigger::Timer, KVQSyncDownUserAggregateOperation::operations},
        {kKVQUpSyncOperation, Trigger::Timer, KVQUpSyncOperation::operations},
        {kKVQContactSync, Trigger::Timer, KVQContactSyncOperation::operations},
        {kKVQThemeSync, Trigger::Timer},
        {kKVQNotificationSync, Trigger::Timer, KVQNotificationSyncOperation::operations},
        {kKVQAttendeeListSync, Trigger::Timer, KVQAttendeeListDownloadOperation::operations},
        {kKVQMapDownloadOperation, Trigger::Request, KVQMapDownloadOperation::operations},
        {kUserAccessTokenCheckOperation, Trigger::Request, KVQTokenCheckOperation::operations},
        {kKVQEventSync, Trigger::Timer, KVQEventSyncOperation::operations},
        {kKVQUserInfoSyncOperation, Trigger::Request, KVQUserInfoSyncOperation::operations},
    };
    // Neither game process names a class, so each is registered only if the factory supplies one.
    if (event.gameEnabled())
        processes.append({{kLFGameSyncOperation, Trigger::Request}, {kLFGameUserProgressOperation, Trigger::Request}});
    processes.append(
        {kUserAccessPolicyOperation, Trigger::UserUpdate, KVQUserAccessPolicyBackgroundOperation::operations});
    return processes;
}

/// The order in which an event's processes are taken away; those that were never registered are skipped.
const QStringList &removalOrder() {
    static const QStringList order{kKVQContactSync,
                                   kKVQThemeSync,
                                   kKVQNotificationSync,
                                   kKVQAggregateSync,
                                   kKVQAttendeeListSync,
                                   kKVQUpSyncOperation,
                                   kKVQDownSyncOperation,
                                   kKVQMapDownloadOperation,
                                   kKVQUserInfoSyncOperation,
                                   kUserAccessTokenCheckOperation,
                                   kKVQEventSync,
                                   kUserAccessPolicyOperation,
                                   kLFGameSyncOperation,
                                   kLFGameUserProgressOperation};
    return order;
}

void addProcess(KVQBackgroundManager &manager, const EventProcess &process) {
    // There is no default case, so a new trigger needs its own case here; without it the process
    // would be recorded as registered but never added.
    switch (process.trigger) {
    case Trigger::Timer:
        return manager.addTimedBackgroundProcessClass(process.processClass, process.identifier, kSyncInterval);
    case Trigger::Request:
        return manager.addManualBackgroundProcessClass(process.processClass, process.identifier);
    case Trigger::UserUpdate:
        return manager.addNotificationTriggeredBackgroundProcess(process.processClass, process.identifier,
                                                                 kKVQUserHTTPClientUserUpdatedNotification);
    }
}

} // namespace

std::shared_ptr<KVQEventContextStore> KVQEventContextStore::current() {
    const std::scoped_lock lock(currentStore().mutex);
    // The pointer is copied under the lock, so the caller's store stays alive even if another
    // replaces it a moment later. It is null until one has been set.
    return currentStore().store;
}

void KVQEventContextStore::setCurrent(std::shared_ptr<KVQEventContextStore> store) {
    // The former store ends outside the lock, since its services wait for callbacks that may ask for the current one.
    const std::scoped_lock lock(currentStore().mutex);
    // After the swap the parameter holds the former store, and a parameter outlives the local
    // lock. A plain assignment could destroy that store with the mutex held, and a callback asking
    // for the current store would then deadlock.
    currentStore().store.swap(store);
}

KVQEventContextStore::KVQEventContextStore(Event::Ptr event) : m_event(std::move(event)) {
    // Every service is in place before the first process is registered.
    configureSingletons();
    initBackgroundProcesses();
}

void KVQEventContextStore::configureSingletons() {
    EventServiceFactory &factory = port<EventServiceFactory>();
    m_mapDownloader = factory.makeMapDownloader();
    m_reminderManager = std::make_shared<KVQReminderManager>();
    m_contactHelper = std::make_shared<KVQContactSharingHelper>();
    m_bannerManager = std::make_shared<KVQBannerManager>();
    m_pendingPhotoShares = std::make_shared<KVQPendingPhotoShares>();
    m_socialSharing = factory.makeSocialSharing();
    // Without a game the data source stays unset, so its users have to allow for that.
    if (m_event->gameEnabled())
        m_gameDatasource = factory.makeGameDatasource(m_event);

    // The user is filed under the event's oid, and cleanupContext must build the same key,
    // fallback included, to find it again.
    LFUserManager::sharedInstance().addUser(std::make_shared<LFAttendeeUser>(), m_event->oid.value_or(QString()));

    // Either feature is enough to need the survey manager; with both off it stays unset.
    if (KVQFeatureFlags::nativeSurveyEnabled() || KVQFeatureFlags::pollingEnabled())
        m_surveyManager = factory.makeSurveyManager(m_event);
}

void KVQEventContextStore::initBackgroundProcesses() {
    const auto manager = port<BackgroundManagers>().eventBackgroundManager();
    // With no manager nothing is registered and no identifier is noted, so cleanup has no process
    // to remove.
    if (!manager)
        return;

    for (EventProcess &process : processesOf(*m_event)) {
        // The factory is asked only for an entry that brings no class, such as kKVQThemeSync. If
        // it has none either, the process is left out without an error.
        if (!process.processClass)
            process.processClass = port<EventServiceFactory>().processClass(process.identifier);
        if (process.processClass) {
            addProcess(*manager, process);
            // Noted only once added, so that cleanup never asks the manager to remove a process
            // that was skipped.
            m_processIdentifiers.append(process.identifier);
        }
    }
}

void KVQEventContextStore::cleanupContext() {
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager()) {
        // Taking the list out of the member leaves it empty, so a second cleanup does not remove
        // the same processes again.
        const QStringList registered = std::exchange(m_processIdentifiers, {});
        // The fixed order decides, not that of registration: kKVQContactSync goes first although
        // it was added after kKVQDownSyncOperation.
        for (const QString &identifier : removalOrder()) {
            if (registered.contains(identifier))
                manager->removeBackgroundProcessWithIdentifier(identifier);
        }
        // Catches a registered identifier that removalOrder does not list, so that it does not
        // outlive the event. Such processes go last, in the order of their registration.
        for (const QString &identifier : registered) {
            if (!removalOrder().contains(identifier))
                manager->removeBackgroundProcessWithIdentifier(identifier);
        }
    }
    // Done even when there is no background manager, since the user was added regardless of one.
    LFUserManager::sharedInstance().removeUserWithIdentifier(m_event->oid.value_or(QString()));
}

UserPtr KVQEventContextStore::eventUser() const {
    return m_event->user();
}

// Does nothing when there is no event manager, and the caller is not told.
void runEventProcess(const QString &identifier, const Value::Object &userInfo) {
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager())
        manager->runBackgroundProcessWithIdentifier(identifier, userInfo);
}

// The same for processes that belong to the application's manager; an identifier registered by an
// event's store has to go through runEventProcess instead.
void runAppProcess(const QString &identifier, const Value::Object &userInfo) {
    if (const auto manager = port<BackgroundManagers>().appBackgroundManager())
        manager->runBackgroundProcessWithIdentifier(identifier, userInfo);
}

} // namespace qh

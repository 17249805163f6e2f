/*
 * Takes events from a queue, one transfer at a time, through size check, download, unpacking and
 * installation. Sizes are held against the free storage, the HTTP client transfers the archives
 * and calls back here, and the inflation client unpacks them. m_state and m_activeOid say whether
 * a transfer holds the queue: becomeBusyWith takes it, and release gives it back before unpacking
 * starts. The table holds the modules, and persistDownloadInfo stores them for the next start. The
 * work here belongs on the main thread, and lifetimes drop the answers to work that was given up.
 */
#include "events/downloads/KVQEventModuleManager.h"

#include "database/DatabaseContexts.h"
#include "events/directory/KVQEventDetailsWrapper.h"
#include "events/downloads/KVQEventInflationClient.h"
#include "events/launch/EventShell.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/users/AccountPorts.h"
#include "model/users/EventUser.h"
#include "model/users/User.h"
#include "platform/ApplicationState.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "telemetry/KVQMetricsManager.h"

#include <QStorageInfo>

namespace qh {
namespace {

std::optional<qint64> freeStorageOfHome() {
    // Qt gives a negative number when it cannot tell. That becomes no value, which skips the
    // storage check, whereas 0 means a full disk.
    const qint64 bytes = QStorageInfo(Home::documentsFolder()).bytesAvailable();
    return bytes < 0 ? std::nullopt : std::optional(bytes);
}

void logEventMetric(const QString &name, const Event &event) {
    KVQMetricsManager::sharedInstance().logMetric(
        name, {{"event_oid", lf_coalesceString(event.oid)}, {"event_shortname", lf_coalesceString(event.shortName)}});
}

std::shared_ptr<KVQUserHttpClient> applicationUserClient() {
    const UserPtr user = User::applicationUser();
    return user ? user->httpClient() : nullptr;
}

void registerInstalledEvent(const Event &event) {
    logEventMetric(u"event_downloaded"_s, event);
    const UserPtr user = User::applicationUser();
    port<PushRegistration>().updateRegistrationForNotificationsForEvent(
        *event.oid, user && lf_hasText(user->accessToken()) ? user->ident() : std::nullopt);
    if (const auto client = applicationUserClient(); client && !event.isPreviewEvent())
        client->registerUserForDownloadedEvent(event.oid);
}

void unregisterRemovedEvent(const Event::Ptr &event) {
    KVQNotificationSyncHelper::sharedInstance().unsubscribeToEvent(*event->oid);
    KVQOneTimeAction::purgeKeysForEvent(*event->oid);
    if (const auto client = applicationUserClient())
        client->unregisterUserForDownloadedEvent(event->oid);
    logEventMetric(u"event_removed"_s, *event);
    port<NearbyAttendeeService>().refreshServiceState();
}

// A refused package has the same domain but another code, so the domain alone would not tell which
// failures may pass once the network is back.
bool isConnectivityError(const MaybeError &error) {
    static const QList<int> codes{kUrlErrorNotConnectedToInternet, kUrlErrorNetworkConnectionLost, kUrlErrorTimedOut,
                                  kUrlErrorCannotConnectToHost, kUrlErrorCannotFindHost};
    return error && error->domain == kUrlErrorDomain && codes.contains(error->code);
}

/// Whether its transfer is over, so that there is nothing to pause or to resume.
bool isBeingInstalled(const KVQEventModule &module) {
    return module.status == ModuleStatus::Unpacking || module.status == ModuleStatus::Installed;
}

} // namespace

KVQEventModuleManager &KVQEventModuleManager::sharedInstance() {
    // Never deleted, so no destructor runs at exit, when other statics it relies on may be gone
    // already.
    static auto &instance = *new KVQEventModuleManager;
    return instance;
}

KVQEventModuleManager::KVQEventModuleManager() : freeStorage(freeStorageOfHome), m_downloadClient(*this) {
    const Owner owner = Owner(m_lifetime).onMainThread();
    notifications().observe(kApplicationWillResignActive, owner, [this](const Notice &) { pauseAllDownloads(); });
    notifications().observe(kKVQShouldRemoveEvent, owner, [this](const Notice &notice) {
        if (const auto wrapper = notice.userInfo.value("eventWrapper").object<KVQEventDetailsWrapper>())
            shouldRemoveEvent(wrapper->event());
    });
    notifications().observe(kReachabilityStatusChanged, owner, [this](const Notice &notice) {
        if (notice.userInfo.value(kReachabilityIsOnlineKey).toBool())
            resumeDownloadsStoppedByTheNetwork();
    });
}

// The delegate is a bare pointer, so it is called only while its owner is alive.
void KVQEventModuleManager::setDelegate(KVQEventModuleManagerDelegate *delegate, Owner owner) {
    m_delegate = delegate;
    m_delegateOwner = std::move(owner);
}

void KVQEventModuleManager::reportStatus(const QString &oid, float progress, ModuleStatus status) {
    if (m_delegate && m_delegateOwner.isAlive())
        m_delegate->eventModuleStatusUpdateForEvent(oid, progress, status);
}

void KVQEventModuleManager::reportError(const QString &oid, const Error &error) {
    if (m_delegate && m_delegateOwner.isAlive())
        m_delegate->downloadForEvent(oid, error);
}

// The queue

void KVQEventModuleManager::setupAndEnqueueDownloadForEvent(const Event::Ptr &event) {
    const QString oid = lf_coalesceString(event->oid);
    if (!Reachability::isOnline()) {
        reportError(oid, urlError(kUrlErrorNotConnectedToInternet));
        return;
    }
    const auto existing = moduleForEventOid(oid);
    // The active event and one being installed need nothing more. An event that is merely paused
    // or queued keeps its module and goes through the queue again.
    if (existing && (m_activeOid == oid || isBeingInstalled(*existing)))
        return;
    // A failed module is queued anew as the same object, with its components kept.
    if (!existing || existing->status == ModuleStatus::Failed)
        m_table.addModuleWithEvent(event, ModuleStatus::Queued);
    m_table.persistDownloadInfo();
    notifications().post(kKVQDownloadEnqueued);
    enqueueEventOid(oid);
}

void KVQEventModuleManager::enqueueEventOid(const QString &oid) {
    reportStatus(oid, 0, ModuleStatus::Queued);
    if (!m_queuedEvents.contains(oid))
        m_queuedEvents.append(oid);
    processNextEvent();
}

void KVQEventModuleManager::processNextEvent() {
    if (m_queuedEvents.isEmpty() || m_state == State::Busy)
        return;
    const QString oid = m_queuedEvents.takeFirst();
    logDebug("Processing Event '%@'", oid);
    const auto module = moduleForEventOid(oid);
    if (!module || isBeingInstalled(*module)) {
        // A module removed or installed since it was queued is passed over, and the next one gets
        // its turn.
        processNextEvent();
        return;
    }
    logDebug("Found Module: %p", module.get());
    module->isPaused = false;
    // The way on depends on the status: a paused module continues where it can, one that already
    // counts as downloading starts its transfer again without a new size check, and any other that
    // has not failed begins with the sizes.
    if (module->status == ModuleStatus::Paused)
        resumeEventModule(module);
    else if (module->status == ModuleStatus::Downloading)
        downloadEventModule(module);
    else if (module->status != ModuleStatus::Failed)
        validateEventModuleForDownload(module);
}

void KVQEventModuleManager::becomeBusyWith(const KVQEventModule &module) {
    m_state = State::Busy;
    m_activeOid = module.eventOid();
    // A module can become active without being taken from the queue, for instance through
    // resumeEventModule once the network returns, so an entry it still has must go.
    m_queuedEvents.removeAll(*m_activeOid);
}

/// Goes idle, unless another event keeps the manager busy.
void KVQEventModuleManager::release(const QString &oid) {
    if (m_activeOid && m_activeOid != oid)
        return;
    // Resetting the validation drops a size reply that is still on its way. The manager also goes
    // idle here when no event was active at all.
    m_activeOid.reset();
    m_validation.reset();
    m_state = State::Idle;
}

// One event's way

void KVQEventModuleManager::validateEventModuleForDownload(const KVQEventModule::Ptr &module) {
    logDebug("Validating event module %@ (%p)", module->eventOid(), module.get());
    becomeBusyWith(*module);
    module->status = ModuleStatus::Downloading;
    // An earlier batch goes now, so that its late callbacks cannot touch the module while the
    // sizes are awaited.
    m_downloadClient.discardBatch(module->eventOid());
    m_downloadClient.fetchSizesInBytes(
        PackageSource(module->event).urls(),
        guarded(m_validation, [this, module](const QList<qint64> &sizes, const MaybeError &unanswered) {
            finishValidation(module, PackageSource::Sizes::fromList(sizes), unanswered);
        }));
    reportStatus(module->eventOid(), 0, module->status);
}

void KVQEventModuleManager::finishValidation(const KVQEventModule::Ptr &module, const PackageSource::Sizes &sizes,
                                             const MaybeError &unanswered) {
    // If the free storage is unknown, no obstacle is looked for and the download goes ahead.
    const std::optional<qint64> freeBytes = freeStorage();
    if (const MaybeError obstacle = freeBytes ? sizes.obstacle(*freeBytes) : std::nullopt) {
        // A database that seems missing because the network failed is the network's fault.
        fail(*module, sizes.database == 0 && unanswered ? *unanswered : *obstacle);
        return;
    }
    PackageSource(module->event).setupComponentsForEventModule(*module, sizes);
    downloadEventModule(module);
}

void KVQEventModuleManager::downloadEventModule(const KVQEventModule::Ptr &module) {
    logDebug("Downloading event module %@ (%p)", module->eventOid(), module.get());
    if (!prepareToTransfer(*module))
        return;
    module->status = ModuleStatus::Downloading;
    m_downloadClient.enqueueEventModuleDownloads(module);
    m_table.persistDownloadInfo();
    reportStatus(module->eventOid(), module->downloadProgress(), module->status);
}

/// A module that has nothing to ask for, or nowhere to put it, fails and makes way for the next. Only its row hears
/// of that: there is nothing that the user could do about it.
bool KVQEventModuleManager::prepareToTransfer(KVQEventModule &module) {
    if (module.isReadyToDownload && module.componentOfType(ComponentType::Database)) {
        becomeBusyWith(module);
        return true;
    }
    const QString oid = module.eventOid();
    module.status = ModuleStatus::Failed;
    release(oid);
    m_table.persistDownloadInfo();
    reportStatus(oid, 1, ModuleStatus::Failed);
    processNextEvent();
    return false;
}

void KVQEventModuleManager::progressCallbackForEvent(const QString &oid, ComponentType type, qint64 bytesWritten,
                                                     std::optional<qint64> bytesExpected) {
    const auto module = moduleForEventOid(oid);
    auto &component = module->newComponentOfType(type);
    component.bytesWritten = quint64(bytesWritten);
    if (bytesExpected)
        component.bytesExpected = quint64(*bytesExpected);
    reportStatus(oid, module->downloadProgress(), module->status);
}

void KVQEventModuleManager::didFinishComponentDownloadForEvent(const QString &oid, ComponentType type) {
    moduleForEventOid(oid)->newComponentOfType(type).status = ComponentStatus::Complete;
}

void KVQEventModuleManager::didEncounterError(const Error &error, const QString &oid, ComponentType type) {
    const auto module = moduleForEventOid(oid);
    // After the first failure the other requests are cancelled below, and may come back here with
    // a cancellation. Passing over these keeps their components free of errors, so the end of the
    // batch reports the real cause.
    if (module->status == ModuleStatus::Failed && error.is(kUrlErrorDomain, kUrlErrorCancelled))
        return;
    auto &component = module->newComponentOfType(type);
    component.status = ComponentStatus::Failed;
    component.error = error;
    // Must be set before the cancelling, or the check above would take the cancellations for new
    // failures.
    module->status = ModuleStatus::Failed;
    release(oid);
    // The error itself is not passed to the delegate yet: the batch still ends, and
    // didFinishEventComponentDownloadsForEvent then hands the error to fail.
    m_downloadClient.cancelRemainingDownloadsForEventOid(oid);
    reportStatus(oid, 0, ModuleStatus::Failed);
}

void KVQEventModuleManager::didFinishEventComponentDownloadsForEvent(const QString &oid, const MaybeError &error) {
    const auto module = moduleForEventOid(oid);
    if (error) {
        fail(*module, *error);
        return;
    }
    // The transfer is over, so the queue is free while this event unpacks: another event can start
    // its transfer in the meantime.
    release(oid);
    // A batch can still end after everything was paused. Unpacking then waits: resumeDownloads
    // puts the event back into the queue, and resuming it makes the client report the end of the
    // batch again, which leads back here with isPaused cleared.
    if (!module->isPaused)
        inflateEventModule(module);
    else if (!m_pausedEvents.contains(oid))
        m_pausedEvents.append(oid);
    m_table.persistDownloadInfo();
}

void KVQEventModuleManager::inflateEventModule(const KVQEventModule::Ptr &module) {
    logDebug("Inflating event module %@ (%p)", module->eventOid(), module.get());
    module->status = ModuleStatus::Unpacking;
    // Removing the event does not stop the unpacking, since only the manager's lifetime guards the
    // answer. eventInflationDoneFor therefore checks whether the module is still the current one.
    KVQEventInflationClient::inflateEventModule(*module, guarded(m_lifetime, [this, module](const MaybeError &error) {
        eventInflationDoneFor(module, error);
    }));
    reportStatus(module->eventOid(), 1, module->status);
}

void KVQEventModuleManager::eventInflationDoneFor(const KVQEventModule::Ptr &module, const MaybeError &error) {
    const QString oid = module->eventOid();
    const Event::Ptr event = module->event;
    // If a new module has taken this one's place, the files are left to that one; only with none
    // are they deleted.
    if (moduleForEventOid(oid) != module) {
        // It was removed while it was being unpacked.
        if (!moduleForEventOid(oid))
            KVQEventInflationClient::removeEventFromFileSystem(oid);
        return;
    }
    // The user is told why: a refused package is no matter of the network.
    if (error) {
        fail(*module, *error);
        return;
    }
    // The flag is set in memory for the save and taken back if the save fails, so that memory does
    // not claim an installed event.
    event->isDownloaded = true;
    if (!event->saveInDatabaseQueue(applicationDatabaseQueue())) {
        event->isDownloaded = false;
        fail(*module,
             Error{kUrlErrorDomain, kDownloadErrorPackageRefused, QuillhavenStrings::PackageNotInstalledMessage()});
        return;
    }
    module->status = ModuleStatus::Installed;
    registerInstalledEvent(*event);
    // The module leaves the table before the table is stored and the next event starts, so an
    // installed event is not restored as unfinished.
    forgetModule(oid);
    m_table.persistDownloadInfo();
    processNextEvent();
    reportStatus(oid, 1, ModuleStatus::Installed);
    notifications().post(kKVQDownloadFinished, {{"event", event}});
}

/// The queue stays where it is until the user next asks for something.
void KVQEventModuleManager::fail(KVQEventModule &module, const Error &error) {
    const QString oid = module.eventOid();
    module.status = ModuleStatus::Failed;
    // Deletes the archives but leaves the module in the table, so it can be queued again or
    // resumed when the network returns.
    discardDownload(oid);
    m_table.persistDownloadInfo();
    reportStatus(oid, 1, ModuleStatus::Failed);
    reportError(oid, error);
}

/// Stops whatever runs for the event, and deletes what has arrived.
void KVQEventModuleManager::discardDownload(const QString &oid) {
    release(oid);
    m_downloadClient.discardBatch(oid);
    m_pausedEvents.removeAll(oid);
    if (const MaybeText folder = PackageSource::temporaryFolder(oid))
        removePath(*folder);
}

void KVQEventModuleManager::forgetModule(const QString &oid) {
    discardDownload(oid);
    m_queuedEvents.removeAll(oid);
    m_table.removeModuleForEventOid(oid);
}

// Pausing and resuming

void KVQEventModuleManager::pauseEventModule(const KVQEventModule::Ptr &module) {
    if (isBeingInstalled(*module))
        return;
    // A failed module keeps its status, which the client would overwrite with Paused; Failed is
    // what makes a later resume start a new batch.
    if (module->status != ModuleStatus::Failed)
        m_downloadClient.pauseEventModule(*module);
    m_queuedEvents.removeAll(module->eventOid());
    release(module->eventOid());
    processNextEvent();
}

void KVQEventModuleManager::resumeEventModule(const KVQEventModule::Ptr &module) {
    const QString oid = module->eventOid();
    // A module that is no longer the one in the table must not start a transfer: the callbacks
    // look modules up by oid and would reach another, or none.
    if (moduleForEventOid(oid) != module || m_activeOid == oid || isBeingInstalled(*module))
        return;
    if (!Reachability::isOnline()) {
        // Later, since the row that was tapped is about to show itself as queued.
        mainQueue().async(m_lifetime, [this, oid] { reportStatus(oid, 0, ModuleStatus::Paused); });
        reportError(oid, urlError(kUrlErrorNotConnectedToInternet));
        return;
    }
    m_pausedEvents.removeAll(oid);
    // Stopped before its sizes came, it has had no room checked for it: it starts over, sizes first.
    if (module->components.empty()) {
        module->status = ModuleStatus::Queued;
        enqueueEventOid(oid);
        return;
    }
    PackageSource(module->event).setupComponentsForEventModule(*module, {});
    if (m_state != State::Idle) {
        // While the manager is not idle the module goes through the queue, and as Queued it has
        // its sizes checked again.
        module->status = ModuleStatus::Queued;
        enqueueEventOid(oid);
    } else if (prepareToTransfer(*module)) {
        m_downloadClient.resumeEventModule(module);
    }
}

void KVQEventModuleManager::resumeDownloadsStoppedByTheNetwork() {
    for (const auto &module : m_table.modules()) {
        // Goes by the errors kept on the components. The first match can take the transfer if the
        // manager is idle, and later ones then line up behind it.
        if (module->status == ModuleStatus::Failed &&
            std::ranges::any_of(module->components, [](const auto &part) { return isConnectivityError(part.error); }))
            resumeEventModule(module);
    }
}

/// Stored at once, since a download taken out of the queue would otherwise come back paused at the next start.
void KVQEventModuleManager::removeEventModule(const KVQEventModule::Ptr &module) {
    forgetModule(module->eventOid());
    m_table.persistDownloadInfo();
}

void KVQEventModuleManager::pauseAllDownloads() {
    logInfo("Pausing Downloads");
    m_state = State::Pausing;
    m_activeOid.reset();
    // A size reply on its way must not start a transfer after the pause.
    m_validation.reset();
    m_queuedEvents.clear();
    const auto modules = m_table.modules();
    for (const auto &module : modules) {
        if (isBeingInstalled(*module) || module->status == ModuleStatus::Failed)
            continue;
        module->isPaused = true;
        for (auto &component : module->components) {
            if (component.status == ComponentStatus::Downloading)
                component.status = ComponentStatus::Paused;
        }
        m_downloadClient.pauseEventModule(*module);
    }
    // An empty table may just not have been restored yet.
    if (!modules.isEmpty())
        m_table.persistDownloadInfo();
}

void KVQEventModuleManager::resumeDownloads() {
    if (m_state == State::Pausing)
        m_state = State::Idle;
    m_table.restoreDownloadInfo();
    // Prepending turns the order round: A, B becomes B, A at the head of the queue. Nothing starts
    // here; the next call of processNextEvent takes them.
    for (const QString &oid : std::exchange(m_pausedEvents, {}))
        m_queuedEvents.prepend(oid);
}

// Removing

void KVQEventModuleManager::clearUserData() {
    for (const auto &module : m_table.modules()) {
        if (module->downloadFlagIsNonLocal())
            forgetModule(module->eventOid());
    }
    m_table.persistDownloadInfo();
}

void KVQEventModuleManager::uninstallEvent(const Event::Ptr &event, std::function<void()> completion) {
    if (!event || !lf_hasText(event->oid))
        return;
    // An open event is closed through the shell, which is handed this step to run; any other event
    // is removed at once.
    const auto remove = guarded(Owner(m_lifetime).onMainThread(), [this, event, completion = std::move(completion)] {
        removeFromDevice(event);
        if (completion)
            completion();
    });
    if (event->oid == Event::selectedEventOid())
        port<EventShell>().closeCurrentEvent(remove);
    else
        remove();
}

void KVQEventModuleManager::removeFromDevice(const Event::Ptr &event) {
    const UserPtr user = User::applicationUser();
    if (const auto eventUser = EventUser::eventUserForEventOid(event->oid); eventUser && user)
        user->clearUserDataForEventUser(*eventUser);
    notifications().post(kKVQDidRemoveEvent, {{"event", event}});
    KVQEventInflationClient::removeEventFromFileSystem(event->oid);
    // The event itself stays in the application database, now as not downloaded.
    event->isDownloaded = false;
    event->saveInDatabaseQueue(applicationDatabaseQueue());
    // This also covers a module that is still unpacking: eventInflationDoneFor then finds none in
    // the table and deletes the files again.
    forgetModule(*event->oid);
    m_table.persistDownloadInfo();
    unregisterRemovedEvent(event);
}

void KVQEventModuleManager::shouldRemoveEvent(const Event::Ptr &event) {
    // Deleted in the completion, because removeFromDevice saves the event, and a save after the
    // deletion could bring it back.
    uninstallEvent(event, [event] { event->deleteInDatabaseQueue(applicationDatabaseQueue()); });
}

} // namespace qh

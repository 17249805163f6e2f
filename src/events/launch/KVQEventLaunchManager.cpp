#include "events/launch/KVQEventLaunchManager.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/services/KVQBannerManager.h"
#include "events/services/LFLoginTimeoutHelper.h"
#include "foundation/KVQOneTimeAction.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "sync/photos/KVQPendingPhotoShares.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <QStringDecoder>

namespace qh {

namespace {

constexpr Seconds kBeaconSearchDelay = 30s;

void call(const Job &job) {
    if (job)
        job();
}

MaybeText readUtf8File(const QString &path) {
    const auto content = readFile(path);
    if (!content)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(*content);
    return decoder.hasError() ? std::nullopt : MaybeText(text);
}

/// A package's theme serves once. From then on the event's database has the theme, and the sync keeps it current.
void applyTheme(const Event &event) {
    const MaybeText folder = event.assetsPath();
    const QString path = folder.value_or(QString()) + u"theme.json"_s;
    if (const MaybeText json = folder ? readUtf8File(path) : std::nullopt) {
        if (const MaybeError error = port<EventTheme>().adoptThemeJson(*json))
            logError("Unable to save theme in event launch manager: %@", error->localizedDescription());
        removePath(path);
    } else {
        port<EventTheme>().reloadCurrentTheme();
    }
}

void releaseContextStore() {
    if (const auto store = KVQEventContextStore::current()) {
        store->bannerManager()->stopBannerRotation();
        store->cleanupContext();
        KVQEventContextStore::setCurrent(nullptr);
    }
}

} // namespace

KVQEventLaunchManager &KVQEventLaunchManager::sharedInstance() {
    static auto &manager = *new KVQEventLaunchManager;
    return manager;
}

bool KVQEventLaunchManager::canLaunchEvent(const Event::Ptr &event) {
    return event && event->eventDBExists();
}

bool KVQEventLaunchManager::eventIsOpen() const {
    return !m_isClosing && KVQIsEventSelected();
}

void KVQEventLaunchManager::setupEventContext(Event::Ptr event, Job themePrepared, Job completion,
                                              Seconds minSplashTime) {
    enqueue([=, this] {
        m_splashObservation = notifications().observe(
            kEventSplashDidAppear, this, [=, this](const Notice &) { completeOpen(completion, minSplashTime); });
        open(event);
        call(themePrepared);
        KVQEventContextStore::current()->bannerManager()->startBannerRotation();
    });
}

void KVQEventLaunchManager::cleanupEventContext(Job safeToClose, Job contextCleared) {
    const Job finishClose = [this, contextCleared] {
        clearContext();
        call(contextCleared);
        std::ranges::for_each(std::exchange(m_afterNextClose, {}), call);
        endTurn();
    };
    enqueue([=, this] {
        call(safeToClose);
        m_isClosing = true;
        // Always by way of the queue, behind whatever `safeToClose` has put there.
        const Job stopped = guarded(this, [=, this] { mainQueue().async(this, finishClose); });
        if (const auto manager = port<BackgroundManagers>().eventBackgroundManager())
            manager->stopProcessing(stopped);
        else
            stopped();
    });
}

void KVQEventLaunchManager::enqueue(Job turn) {
    m_turns.push_back(std::move(turn));
    startNextTurn();
}

void KVQEventLaunchManager::startNextTurn() {
    if (m_isBusy || m_turns.empty())
        return;
    m_isBusy = true;
    mainQueue().async(this, std::move(m_turns.front()));
    m_turns.pop_front();
}

void KVQEventLaunchManager::endTurn() {
    m_isBusy = false;
    startNextTurn();
}

void KVQEventLaunchManager::open(const Event::Ptr &event) {
    releaseContextStore(); // There is one only when two opens follow each other without a close.

    m_currentEventOid = event->oid;
    Event::setSelectedEvent(event);
    KVQEntityMetadata::resetMetadataDictionary();
    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
    KVQEventContextStore::setCurrent(std::make_shared<KVQEventContextStore>(event));
    LFLoginTimeoutHelper::sharedInstance().eventDidOpen(event);

    port<EventMessaging>().beginSessionForEvent(event);
    m_beaconDelay.start(kBeaconSearchDelay, [this] {
        const Event::Ptr selected = Event::selectedEvent();
        if (eventIsOpen() && port<BeaconSearch>().canSearchForEvent(selected))
            port<BeaconSearch>().beginSearchingForEvent(selected);
    });

    applyTheme(*event);
    if (const UserPtr user = event->user(); user && user->isAuthenticated())
        runEventProcess(kKVQAggregateSync);
    KVQEventContextStore::current()->pendingPhotoShares()->resume();
    KVQOneTimeAction::purgePerSessionKeysForEvent(event->oid.value_or(QString()));
    port<EventTheme>().fetchThemeJson();
}

void KVQEventLaunchManager::completeOpen(const Job &completion, Seconds delay) {
    m_splashObservation.disconnect();
    runEventProcess(kKVQUserInfoSyncOperation);
    callAfter(delay, this, [this, completion] {
        call(completion);
        endTurn();
        runEventProcess(kUserAccessPolicyOperation);
    });
}

void KVQEventLaunchManager::clearContext() {
    m_beaconDelay.stop();
    releaseContextStore();
    LFDataObjectManagedContextManager::clearCachedContextForEvent(Event::selectedEventOid());
    Event::setSelectedEvent(nullptr);
    m_isClosing = false;
    m_currentEventOid.reset();
}

} // namespace qh

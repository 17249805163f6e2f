/*
 * Implements the interfaces through which lower layers reach themes, games, maps, surveys, banners
 * and the keychain, and installs them all in installEventServicePorts(). AppEventServices makes
 * the objects that belong to one event. The ports for maps, games and survey credentials hold no
 * event themselves: they ask KVQEventContextStore for the current one on each call, and do little
 * or nothing when none is open. The remaining ports forward to shared objects such as the theme
 * engine, the navigator and the root window.
 */
#include "app/wiring/EventServicePorts.h"

#include "app/surveys/ThemedSurveyStyle.h"

#include "database/DatabaseContexts.h"
#include "database/stores/StoredSecret.h"
#include "events/EventsSetup.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "events/services/LFLoginTimeoutHelper.h"
#include "events/surveys/KVQSurveyManager.h"
#include "features/surveys/SurveyViewController.h"
#include "game/GameOperations.h"
#include "game/LFActionHandler.h"
#include "game/LFGameDatasource.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/ViewController.h"
#include "kit/controllers/Window.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "model/content/SurveyRespondent.h"
#include "model/event/Event.h"
#include "model/users/AccountPorts.h"
#include "navigation/KVQNavigator.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/BarColors.h"
#include "platform/Device.h"
#include "platform/Keychain.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/maps/KVQMapDownloadHTTPClient.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "sync/social/KVQSocialSharing.h"
#include "theme/KVQTheme.h"
#include "theme/KVQThemeEngine.h"
#include "theme/KVQThemeHttpClient.h"
#include "theme/KVQThemeSyncOperation.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "views/KVQNotificationBarViewController.h"
#include "views/LFBottomNotificationView.h"

#include <mutex>

namespace qh {

namespace {

/// Opens the encrypted fallback when a secret is first asked for, since opening it derives its key, which must not
/// hold up the first frame.
class OnFirstUseKeychain final : public Keychain {
public:
    // Both operations go through keychain(), so whichever comes first opens the store.
    KeychainLookup find(const KeychainQuery &query) override { return keychain().find(query); }
    MaybeError add(const KeychainQuery &query, const QByteArray &data) override { return keychain().add(query, data); }

private:
    Keychain &keychain() {
        // Secrets may be asked for from several threads. call_once lets one of them open the store
        // while the others wait for it, and if opening throws, the next call tries again.
        std::call_once(m_opening, [this] { m_keychain = std::make_unique<ObjectStoreKeychain>(); });
        return *m_keychain;
    }

    // The flag and the pointer belong together: m_keychain may be read only after call_once has
    // returned on this flag.
    std::once_flag m_opening;
    std::unique_ptr<ObjectStoreKeychain> m_keychain;
};

struct EngineTheme final : EventTheme {
    MaybeError adoptThemeJson(const QString &json) override {
        KVQThemeEngine &engine = KVQThemeEngine::sharedInstance();
        // The engine takes the JSON first, and what it then holds as its current theme is what
        // gets stored, not the text itself.
        engine.loadThemeFromJson(json);
        const std::shared_ptr<const KVQTheme> current = engine.currentTheme();
        // Without a current theme there is nothing to store, which is reported as no error.
        if (!current)
            return std::nullopt;
        // The engine shares its theme as const, so a copy is saved and the shared one stays as it
        // is.
        KVQTheme record = *current;
        MaybeError error;
        record.saveInDatabaseQueue(currentEventDatabaseQueue(), &error);
        return error;
    }
    void reloadCurrentTheme() override { KVQThemeEngine::sharedInstance().reloadCurrentTheme(); }
    void fetchThemeJson() override { KVQThemeEngine::sharedInstance().httpClient().fetchThemeJsonWithCompletion(); }
};

struct AppEventServices final : EventServiceFactory {
    std::shared_ptr<KVQSurveyManager> makeSurveyManager(const std::shared_ptr<Event> &) override {
        auto manager = std::make_shared<KVQSurveyManager>();
        // The fetch is started before the manager is handed out, so callers need not start it
        // themselves.
        manager->fetchCredentialsAndInitialize();
        return manager;
    }

    std::shared_ptr<KVQSocialSharing> makeSocialSharing() override { return std::make_shared<KVQSocialSharing>(); }
    std::shared_ptr<KVQMapDownloadHTTPClient> makeMapDownloader() override {
        auto downloader = std::make_shared<KVQMapDownloadHTTPClient>();
        // A finished theme sync is when the maps are checked again.
        notifications().observe(KVQThemeEngineSyncDidFinishNotification, downloader,
                                [weak = std::weak_ptr(downloader)](const Notice &) {
                                    // The handler holds the downloader weakly. A shared pointer in
                                    // it would keep the downloader alive for as long as the
                                    // handler is registered, even after its event has closed.
                                    if (const auto downloader = weak.lock())
                                        downloader->handleThemeSyncFinished();
                                });
        return downloader;
    }
    std::shared_ptr<LFGameDatasource> makeGameDatasource(const Event::Ptr &event) override {
        return LFGameDatasource::make(event);
    }
    // Maps a process identifier to the operation that carries it out. An identifier not listed
    // here gives an empty result, so a new operation of the app layer needs its own branch.
    KVQBackgroundManager::ProcessClass processClass(const QString &identifier) override {
        if (identifier == kKVQThemeSync)
            return KVQThemeSyncOperation::operations;
        if (identifier == kLFGameSyncOperation)
            return LFGameSyncOperation::operations;
        if (identifier == kLFGameUserProgressOperation)
            return LFGameProgressSyncOperation::operations;
        return {};
    }
};

/// The open event's downloader, if an event is open.
std::shared_ptr<KVQMapDownloadHTTPClient> openMapDownloader() {
    // Asked anew on each call and never cached, so that after a change of event the transfers go
    // to the new event's downloader. The result is also null when the event has no downloader.
    const auto store = KVQEventContextStore::current();
    return store ? store->mapDownloader() : nullptr;
}

/// The map operation's transfers go to the open event's downloader.
struct OpenEventMapTiles final : MapTileDownloader {
    bool downloadTilesForMap(const KVQMap::Ptr &map, const QString &url) override {
        const auto downloader = openMapDownloader();
        // False covers both a missing downloader and one that turns the request down.
        return downloader && downloader->downloadTilesForMap(map, url);
    }
    void cancelDownload(const QString &url) override {
        // With no event open there is no downloader to tell, so the call does nothing.
        if (const auto downloader = openMapDownloader())
            downloader->cancelDownload(url);
    }
};

/// The open event's game, when it has one.
std::shared_ptr<LFGameDatasource> openGame() {
    const auto store = KVQEventContextStore::current();
    return store ? store->gameDatasource() : nullptr;
}

struct OpenEventGame final : EventGame {
    // The completion is called with false when there is no game, so that a caller waiting for it
    // can go on. Otherwise it is handed to the game, which then has to call it.
    void fetchGameJson(std::function<void(bool)> completion) override {
        if (const auto game = openGame())
            game->fetchGameJson(std::move(completion));
        else
            completion(false);
    }
    void removeCachedPlayer() override {
        if (const auto game = openGame())
            game->removeCachedPlayer();
    }
};

struct HandledGameActions final : GameActions {
    void actionOccured(GameTrigger trigger, const Event::Ptr &event) override {
        // Wraps the trigger and its event in one action object, the form in which the handler
        // takes them.
        LFActionHandler::actionOccured(std::make_shared<LFPlayerAction>(trigger, event));
    }
};

struct BottomAchievementBanners final : AchievementBanners {
    void showBanner(const MaybeText &title, const MaybeText &message, qint64 points) override {
        const Seconds duration = LFBottomNotificationView::computeShowDuration(title, message);
        // May be called off the main thread, so the view is created inside the block, where
        // widgets are allowed. The block copies title, message and duration, since the references
        // may be gone by the time it runs.
        LFPerformOnMainThread([=] {
            KVQNotificationBarViewController::sharedInstance().showBottomNotificationWithView(
                LFBottomNotificationView::notificationView(title, message, points, Device::isTablet()),
                {.duration = duration});
        });
    }
};

// Keeps one image view over the root window and shows or hides it. The view is made on first use
// by whichever of loadCoverImage() and setCovered() comes first, so the two need no fixed order.
class WindowCover final : public LoginTimeoutScreens {
public:
    void loadCoverImage() override {
        if (ImageView *view = cover()) {
            const KVQThemeEngine &theme = KVQThemeEngine::sharedInstance();
            // The picture may arrive after the cover is already showing; until then the white
            // background does the hiding.
            theme.fetchThemeableImageForKey(theme.splashKey(),
                                            guarded(view, [view](const Image &image) { view->setImage(image); }));
        }
    }

    void setCovered(bool isCovered) override {
        if (ImageView *view = cover()) {
            // The size is taken again on each call, because the window may have been resized since
            // the last one. Raising puts the cover above siblings that were added after it.
            view->setGeometry(view->parentWidget()->rect());
            view->raise();
            view->setVisible(isCovered);
        }
    }

    void restartGuide() override {
        const Window *window = getRootWindow();
        // The guide is opened from the completion of the dismissal, so that it does not come up
        // beneath screens that are still being taken down. Without a window or a root controller
        // nothing happens.
        if (window && window->rootViewController())
            window->rootViewController()->dismiss(false, [] { KVQOpenUrl(u"kv://eventGuide/?root=true"_s); });
    }

private:
    /// Null without a window.
    ImageView *cover() {
        // The window is the parent and deletes the view with itself. The QPointer then turns null,
        // and the next call makes a new cover in whatever window there is by then.
        if (!m_cover && getRootWindow()) {
            m_cover = new ImageView(getRootWindow());
            m_cover->setObjectName(u"obfuscationView"_s);
            m_cover->setContentMode(ContentMode::AspectFill);
            m_cover->setBackgroundColor(Qt::white); // It must hide the guide even without a picture.
            // Making the view must not cover anything yet, as loadCoverImage() may be what made
            // it. Only setCovered() shows it.
            m_cover->hide();
        }
        return m_cover;
    }

    QPointer<ImageView> m_cover;
};

/// Shows opened surveys over the visible screen.
struct NavigatorSurveyScreens final : TXPSurveyScreens {
    void presentSurvey(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks) override {
        presentSurveyScreens(context, blocks);
    }
    // Asked on each call, since the visible controller changes as the user navigates.
    QObject *presenter() const override { return KVQNavigator::sharedInstance().visibleViewController().get(); }
    void embedSurvey(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks, QObject *viewController,
                     std::optional<QRect> frame) override {
        // The interface knows hosts only as QObject. One that is null or no ViewController fails
        // the cast and is left to the base class.
        if (auto *host = dynamic_cast<ViewController *>(viewController))
            return embedSurveyScreens(context, blocks, *host, frame);
        TXPSurveyScreens::embedSurvey(context, blocks, viewController, frame);
    }
};

struct EventSurveyCredentials final : SurveyCredentials {
    void renewCredentials(const QString &eventOid) override {
        // The stored respondent is deleted first and in every case, so the old credentials are
        // gone even when no event is open to fetch new ones.
        SurveyRespondent(eventOid).deleteRespondent();
        const auto store = KVQEventContextStore::current();
        if (!store || !store->surveyManager())
            return;
        const std::shared_ptr<KVQSurveyManager> manager = store->surveyManager();
        manager->fetchAndPersistSurveyAuthInfoForEventOid(
            eventOid, [eventOid, weakManager = std::weak_ptr(manager)](bool) {
                // The fetch can outlast the event, so the manager is held weakly and may be gone
                // by now.
                const std::shared_ptr<KVQSurveyManager> held = weakManager.lock();
                // The selection may have changed during the fetch. If it was started for event A
                // and B is selected when it ends, the survey SDK is not initialized with A's
                // manager.
                if (held && Event::selectedEventOid() == eventOid)
                    held->initializeSurveySDK();
            });
    }
};

} // namespace

// Can run before any event is open, since the ports that depend on one look it up when they are
// used. Code that asks for one of these ports must run after this.
void installEventServicePorts() {
    installEventServices();
    registerEntityClasses<KVQTheme>();
    installPort<EventTheme, EngineTheme>();
    installPort<EventServiceFactory, AppEventServices>();
    installPort<EventGame, OpenEventGame>();
    installPort<MapTileDownloader, OpenEventMapTiles>();
    installPort<GameActions, HandledGameActions>();
    installPort<AchievementBanners, BottomAchievementBanners>();
    installPort<LoginTimeoutScreens, WindowCover>();
    installPort<TXPSurveyScreens, NavigatorSurveyScreens>();
    installPort<TXPStyleOverrideDelegate, ThemedSurveyStyle>();
    installPort<SurveyCredentials, EventSurveyCredentials>();
    // The polling store's password: in the secret service, or where there is none, in an encrypted store.
    installPort<Keychain, FallbackKeychain>(std::make_shared<SecretServiceKeychain>(),
                                            std::make_shared<OnFirstUseKeychain>());
}

} // namespace qh

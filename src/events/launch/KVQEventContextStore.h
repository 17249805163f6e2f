#pragma once

#include "sync/scheduler/KVQBackgroundManager.h"

namespace qh {

class Event;
class KVQBannerManager;
class KVQContactSharingHelper;
class KVQMapDownloadHTTPClient;
class KVQPendingPhotoShares;
class KVQReminderManager;
class KVQSocialSharing;
class KVQSurveyManager;
class LFGameDatasource;
class User;

/// Port: makes the services and processes of an open event that live in the libraries above. Main thread only.
struct EventServiceFactory {
    virtual ~EventServiceFactory() = default;
    virtual std::shared_ptr<KVQMapDownloadHTTPClient> makeMapDownloader() { return nullptr; }
    virtual std::shared_ptr<KVQSocialSharing> makeSocialSharing() { return nullptr; }
    virtual std::shared_ptr<LFGameDatasource> makeGameDatasource(const std::shared_ptr<Event> &) { return nullptr; }
    /// The manager fetches the respondent's credentials, and then starts polling.
    virtual std::shared_ptr<KVQSurveyManager> makeSurveyManager(const std::shared_ptr<Event> &) { return nullptr; }
    /// A process for which this is empty is not registered.
    virtual KVQBackgroundManager::ProcessClass processClass(const QString & /*identifier*/) { return {}; }
};

/// The services of the open event. Make it on the main thread, once the event is selected; read it from any.
class KVQEventContextStore {
public:
    /// Null while no event is open.
    static std::shared_ptr<KVQEventContextStore> current();
    static void setCurrent(std::shared_ptr<KVQEventContextStore> store);

    /// Also registers the event's user and its background processes.
    explicit KVQEventContextStore(std::shared_ptr<Event> event);

    /// Takes both away again.
    void cleanupContext();

    const std::shared_ptr<Event> &event() const { return m_event; }
    std::shared_ptr<User> eventUser() const;

    // These four are never null.
    const std::shared_ptr<KVQReminderManager> &reminderManager() const { return m_reminderManager; }
    const std::shared_ptr<KVQContactSharingHelper> &contactHelper() const { return m_contactHelper; }
    const std::shared_ptr<KVQBannerManager> &bannerManager() const { return m_bannerManager; }
    const std::shared_ptr<KVQPendingPhotoShares> &pendingPhotoShares() const { return m_pendingPhotoShares; }

    const std::shared_ptr<KVQMapDownloadHTTPClient> &mapDownloader() const { return m_mapDownloader; }
    const std::shared_ptr<KVQSocialSharing> &socialSharing() const { return m_socialSharing; }
    /// Null unless surveys or polls are switched on.
    const std::shared_ptr<KVQSurveyManager> &surveyManager() const { return m_surveyManager; }
    /// Null unless the event has the game.
    const std::shared_ptr<LFGameDatasource> &gameDatasource() const { return m_gameDatasource; }

private:
    void configureSingletons();
    void initBackgroundProcesses();

    std::shared_ptr<Event> m_event;
    std::shared_ptr<KVQReminderManager> m_reminderManager;
    std::shared_ptr<KVQContactSharingHelper> m_contactHelper;
    std::shared_ptr<KVQBannerManager> m_bannerManager;
    std::shared_ptr<KVQPendingPhotoShares> m_pendingPhotoShares;
    std::shared_ptr<KVQMapDownloadHTTPClient> m_mapDownloader;
    std::shared_ptr<KVQSocialSharing> m_socialSharing;
    std::shared_ptr<KVQSurveyManager> m_surveyManager;
    std::shared_ptr<LFGameDatasource> m_gameDatasource;
    QStringList m_processIdentifiers;
};

// Each asks for a process to run now, from any thread. Without that manager nothing happens.
void runEventProcess(const QString &identifier, const Value::Object &userInfo = {});
void runAppProcess(const QString &identifier, const Value::Object &userInfo = {});

} // namespace qh

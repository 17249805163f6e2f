#pragma once

#include "app/EventLauncher.h"
#include "app/notifications/NotificationHandler.h"

namespace qh {

class Window;

/// What the app was started for.
struct LaunchOptions {
    /// The payload of a push that the user tapped; null for none.
    Value remoteNotification;
    /// A route from another program.
    MaybeText url;
};

/// Brings the app up in order, chooses its first screen, and follows it into the background and back. It owns the
/// window. There is one, made after the QApplication and destroyed before it.
class KVQAppDelegate final : public MainThreadObject, private NotificationHandlerDelegate {
public:
    enum class Status { None, Launching, StartingUp, Ready, Locked };

    KVQAppDelegate();
    ~KVQAppDelegate() override;

    void didFinishLaunchingWithOptions(const LaunchOptions &options);
    /// Opens a route from another program, as soon as the app is ready. Any other address is refused.
    bool openURL(const QString &url);
    /// Opens what a tapped push leads to, as soon as the app is ready.
    void openPush(const Value &payload);
    /// Leaves only the splash, since this version is no longer supported.
    void lockdownApplication();

    // The hooks of the app's own UI tests, called in process: one value in, one value out. Nothing else can reach them.
    QString calabashBackDoorGetDeviceToken(const QString &ignored = {}) const;
    QString calabashBackDoorGetLastSyncTimes(const QString &ignored = {}) const;
    /// Starts "sync_aggregate", "user_aggregate" or "attendee_sync", and answers the name whatever it is.
    QString calabashBackDoorTriggerSync(const QString &syncName) const;
    /// "Lauched" for a text that starts with "kv", which it opens; none for anything else.
    MaybeText calabashBackDoorOpenURL(const QString &url) const;
    /// Writes the profiler's measurements into Documents/Profiler, and answers "Huzzah".
    QString profilerCalabashHook(const QString &ignored = {}) const;
    void saveProfilerJSONResults() const;

    Status appStatus() const { return m_appStatus; }
    Window &window() const { return *m_window; }
    EventLauncher &eventLauncher() { return m_eventLauncher; }

private:
    bool isReady() const override { return m_appStatus == Status::Ready; }
    void setPauseLaunchBlock(Job block) override { m_pauseLaunchBlock = std::move(block); }
    void dispatchToEvent(const Event::Ptr &event, const MaybeText &url) override;

    void whenReady(Job job);
    void launchApplication(const LaunchOptions &options);
    bool launchEventOid(const MaybeText &oid, const MaybeText &url);
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();

    Status m_appStatus = Status::None;
    /// The one request that waits for the app to be ready.
    Job m_pauseLaunchBlock;
    std::unique_ptr<Window> m_window;
    EventLauncher m_eventLauncher;
    NotificationHandler m_notificationHandler{*this};
};

} // namespace qh

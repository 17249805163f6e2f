#pragma once

#include "kit/controllers/ViewController.h"
#include "sync/http/ServiceSettings.h"
#include "sync/scheduler/KVQBackgroundManager.h"

#include <atomic>

namespace qh {

class KVQEventDirectoryController;

/// What lives as long as the process: the background managers, and the root screens outside any event. The managers
/// and `configure` may be used from any thread, the rest on the main thread.
class Quillhaven {
public:
    static Quillhaven &sharedInstance();

    /// Reads the deploy environment, and makes the application's user and the download manager. Once: later calls do
    /// nothing.
    void configure();
    /// The deploy environment that the app's settings name. A "custom" one without its domain and two ports is
    /// development.
    static DeployEnvironment storedEnvironment();

    void configureAndStartAppBackgroundManager();
    void enableAppBackgroundProcesses();
    /// Also lets go of the directory screen, once its sync has ended.
    void disableAppBackgroundProcesses();
    const std::shared_ptr<KVQBackgroundManager> &appBackgroundManager() const { return m_appBackgroundManager; }
    const std::shared_ptr<KVQBackgroundManager> &eventBackgroundManager() const { return m_eventBackgroundManager; }

    void showAppSplashScreen();
    /// Lets go of the splash, which stays on screen until the next screen takes its place.
    void dismissAppSplash();
    /// Makes the event directory the root interface.
    void launchEventDirectory();
    /// Null while an event is open.
    const std::shared_ptr<KVQEventDirectoryController> &eventDirController() const { return m_eventDirController; }
    /// Lets go of its screens, which must happen before the application object ends.
    void releaseScreens() { m_eventDirController.reset(); }

    /// Subscribes the device to the pushes of every downloaded event.
    static void registerForNotifications();
    static void updateRegistrationForNotifications();

private:
    Quillhaven() = default;

    std::atomic<bool> m_configured = false;
    const std::shared_ptr<KVQBackgroundManager> m_appBackgroundManager = std::make_shared<KVQBackgroundManager>();
    const std::shared_ptr<KVQBackgroundManager> m_eventBackgroundManager = std::make_shared<KVQBackgroundManager>();
    std::shared_ptr<KVQEventDirectoryController> m_eventDirController;
};

} // namespace qh

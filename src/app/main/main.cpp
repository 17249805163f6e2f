#include "app/CommandLine.h"
#include "app/KVQAppDelegate.h"
#include "app/KVQStartupConcurrencyHelper.h"
#include "app/SingleInstance.h"
#include "kit/controllers/Window.h"
#include "navigation/web/KVQDocumentInteractionManager.h"
#include "platform/ApplicationState.h"
#include "platform/Home.h"
#include "platform/LocalNotifications.h"
#include "platform/MailDrafts.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/UrlOpener.h"
#include "platform/WebEngineEnvironment.h"
#include "platform/http/HttpTransfer.h"
#include "platform/http/Reachability.h"
#include "sync/http/ServiceSettings.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace qh {
namespace {

constexpr int kUsageError = 2;

int fail(const QString &message, int status = EXIT_FAILURE) {
    std::fprintf(stderr, "quillhaven: %s\n", qUtf8Printable(message));
    return status;
}

/// Read before there is a window system, so that the help needs no display.
CommandLine readCommandLine(int argc, char **argv) {
    const QCoreApplication application(argc, argv);
    return CommandLine::parse(QCoreApplication::arguments());
}

bool hasDisplay() {
    return std::ranges::any_of(std::array{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"},
                               [](const char *variable) { return !qEnvironmentVariableIsEmpty(variable); });
}

/// Services on this machine are there whatever the network does.
bool needsNetwork() {
    const QString host = QUrl(ServiceSettings::serviceOrigin().value_or(QString())).host();
    return !isLoopbackHost(host);
}

/// Calls `job` once, a turn after the first widget has been painted, so that what it loads holds up no first frame.
void afterFirstPaint(std::function<void()> job) {
    struct Watcher : QObject {
        std::function<void()> job;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Paint && job) {
                QTimer::singleShot(0, std::exchange(job, {}));
                deleteLater();
            }
            return false;
        }
    };
    auto *watcher = new Watcher;
    watcher->job = std::move(job);
    QCoreApplication::instance()->installEventFilter(watcher);
}

void connectToDesktop() {
    installPort<UrlOpener, DesktopUrlOpener>();
    installPort<MailProgram, DesktopMailProgram>();
    installPort<DocumentOpener, DesktopDocumentOpener>();
    installPort<DesktopNotifier, NotifySendNotifier>();
}

void takeOver(KVQAppDelegate &delegate, const LaunchOptions &request) {
    Window &window = delegate.window();
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.activateWindow();
    if (!request.remoteNotification.isNull())
        delegate.openPush(request.remoteNotification);
    else if (request.url)
        delegate.openURL(*request.url);
}

int run(const LaunchOptions &options) {
    SingleInstance instance;
    if (!instance.claim())
        return instance.handOver(options) ? EXIT_SUCCESS : fail(Home::path() + u" is in use, or cannot be written."_s);

    connectToDesktop();
    KVQAppDelegate delegate;
    instance.received.connect(&delegate, [&](const LaunchOptions &request) { takeOver(delegate, request); });
    // Both load the network library, which the first frame can do without.
    afterFirstPaint([&instance] {
        instance.listen();
        if (needsNetwork())
            Reachability::startMonitoring();
    });
    delegate.didFinishLaunchingWithOptions(options);
    // Minimising is what sends the app to the background. Losing the focus must not, since that pauses downloads.
    QObject::connect(delegate.window().windowHandle(), &QWindow::windowStateChanged, [](Qt::WindowState state) {
        setApplicationState(state == Qt::WindowMinimized ? ApplicationState::Background : ApplicationState::Active);
    });

    const int status = QApplication::exec();
    setApplicationState(ApplicationState::Background);
    notifications().post(kApplicationWillTerminate);
    waitForWorkers(std::chrono::seconds(2));
    return status;
}

} // namespace
} // namespace qh

int main(int argc, char **argv) {
    using namespace qh;
    prepareWebEngineEnvironment();
    const CommandLine line = readCommandLine(argc, argv);
    if (line.error)
        return fail(*line.error + u" See --help."_s, kUsageError);
    if (line.information) {
        std::fputs(qUtf8Printable(*line.information), stdout);
        return EXIT_SUCCESS;
    }
    if (const MaybeError error = ServiceSettings::setServiceOrigin(line.serviceOrigin))
        return fail(error->localizedDescription(), kUsageError);
    if (!hasDisplay())
        return fail(u"There is no display to open a window on."_s);
    if (line.home)
        Home::setPath(*line.home);
    KVQStartupConcurrencyHelper::openDatabasesAhead();
    Device::setProfile(line.device);
    ServiceSettings::setScreenShotMode(line.isScreenShotMode);

    const QApplication application(argc, argv);
    const int status = run(line.launchOptions);
    // Everything is stored by now, and the network thread and the web engine need no tearing down.
    std::fflush(nullptr);
    std::_Exit(status);
}

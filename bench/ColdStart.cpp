// Time and peak memory from the start of a process to the painted directory screen, against a bare window. The rows
// follow later, when the listing has come and the loading overlay has had its 0.75 seconds.

#include "support/Ratio.h"

#include "app/KVQAppDelegate.h"
#include "platform/Home.h"
#include "support/platform/LocalServices.h"
#include "sync/http/ServiceSettings.h"

#include <QElapsedTimer>
#include <QTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace qh::bench {
namespace {

constexpr int kRounds = 15;

struct ExitOnceDirectoryIsPainted : QObject {
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == u"search_bar")
            QTimer::singleShot(0, [] { std::_Exit(EXIT_SUCCESS); });
        return false;
    }
};

int runApp(int argc, char **argv) {
    Home::setPath(argv[1]);
    ServiceSettings::setServiceOrigin(argv[2]);
    QApplication application(argc, argv);
    ExitOnceDirectoryIsPainted filter;
    application.installEventFilter(&filter);
    KVQAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});
    return QApplication::exec();
}

struct Samples {
    std::vector<double> times, peaks;

    void addRunOf(const QStringList &command) {
        std::vector<QByteArray> words;
        for (const QString &word : command)
            words.push_back(word.toLocal8Bit());
        std::vector<char *> arguments;
        for (QByteArray &word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);

        QElapsedTimer timer;
        timer.start();
        pid_t process = 0;
        int status = 0;
        rusage usage{};
        if (posix_spawn(&process, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0 ||
            wait4(process, &status, 0, &usage) < 0 || status != 0)
            qFatal("%s did not run to its end", arguments[0]);
        times.push_back(double(timer.nsecsElapsed()));
        peaks.push_back(double(usage.ru_maxrss));
    }
};

} // namespace
} // namespace qh::bench

int main(int argc, char **argv) {
    using namespace qh::bench;
    if (argc == 3)
        return runApp(argc, argv);

    // No window system here: a child's peak memory counts from that of its parent.
    const QCoreApplication application(argc, argv);
    const QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    const qh::test::LocalServices services;
    Samples app, bare;
    for (int round = 0; round < kRounds; ++round) {
        app.addRunOf({QCoreApplication::applicationFilePath(), home.path(), services.origin()});
        bare.addRunOf({QCoreApplication::applicationDirPath() + "/bare-window"});
    }
    printRatio("cold_start", median(app.times) / median(bare.times), 4);
    printRatio("start_memory", median(app.peaks) / median(bare.peaks), 3);
}

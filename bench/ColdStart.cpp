// Time and peak memory from the start of a process to the painted directory screen, against a bare window. The rows
// follow later, when the listing has come and the loading overlay has had its 0.75 seconds. And the time to the first
// painted frame of the app's splash, which must not wait for the databases.

#include "support/Ratio.h"

#include "support/platform/LocalServices.h"

#include <QElapsedTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace qh::bench {
namespace {

constexpr int kRounds = 15;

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
    // No window system here: a child's peak memory counts from that of its parent.
    const QCoreApplication application(argc, argv);
    const QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    const qh::test::LocalServices services;
    Samples app, splash, bare;
    const QStringList child{QCoreApplication::applicationDirPath() + "/app-start", home.path(), services.origin()};
    for (int round = 0; round < kRounds; ++round) {
        app.addRunOf(child + QStringList{"search_bar"});
        splash.addRunOf(child + QStringList{"Application Splash Screen"});
        bare.addRunOf({QCoreApplication::applicationDirPath() + "/bare-window"});
    }
    printRatio("cold_start", median(app.times) / median(bare.times), 4);
    printRatio("start_memory", median(app.peaks) / median(bare.peaks), 3);
    printRatio("first_frame", median(splash.times) / median(bare.times), 1.5);
}

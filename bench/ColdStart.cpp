// Time and peak memory from the start of a process to the painted directory screen, against a bare window. The rows
// follow later, when the listing has come and the loading overlay has had its 0.75 seconds. And the time to the first
// painted frame of the app's splash, which must not wait for the databases.

#include "support/Ratio.h"

#include "support/platform/LocalServices.h"

#include <QElapsedTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace qh::bench {
namespace {

/// Enough that the medians span the phases of whatever else the machine is doing, a build beside it say.
constexpr int kRounds = 31;
/// A run that fails is said and made again, so many times at most for each program.
constexpr int kRetries = 5;

struct Samples {
    std::vector<double> times, peaks;
    int failures = 0;

    /// Whether a run came to its end; a failed one is said, and tried again while retries remain. However slow it
    /// is, a run is waited for.
    bool addRunOf(const QStringList &command) {
        while (!tryRunOf(command)) {
            if (++failures > kRetries)
                return false;
        }
        return true;
    }

private:
    bool tryRunOf(const QStringList &command) {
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
        if (posix_spawn(&process, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) {
            std::fprintf(stderr, "%s could not be started\n", arguments[0]);
            return false;
        }
        while (wait4(process, &status, 0, &usage) < 0) {
            if (errno != EINTR) {
                std::fprintf(stderr, "%s could not be waited for\n", arguments[0]);
                return false;
            }
        }
        if (WIFSIGNALED(status)) {
            std::fprintf(stderr, "%s ended by signal %d (%s)\n", arguments[0], WTERMSIG(status),
                         strsignal(WTERMSIG(status)));
            return false;
        }
        if (WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s ended with status %d\n", arguments[0], WEXITSTATUS(status));
            return false;
        }
        times.push_back(double(timer.nsecsElapsed()));
        peaks.push_back(double(usage.ru_maxrss));
        return true;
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
        if (!app.addRunOf(child + QStringList{"search_bar"}) ||
            !splash.addRunOf(child + QStringList{"Application Splash Screen"}) ||
            !bare.addRunOf({QCoreApplication::applicationDirPath() + "/bare-window"})) {
            std::fprintf(stderr, "cold_start: too many runs failed\n");
            return EXIT_FAILURE;
        }
    }
    // A build on the other processors slows the app's start more than the bare window's, which loads and touches far
    // less memory; the limits allow for that.
    printRatio("cold_start", median(app.times) / median(bare.times), 5);
    printRatio("start_memory", median(app.peaks) / median(bare.peaks), 3);
    printRatio("first_frame", median(splash.times) / median(bare.times), 1.8);
    // Measured, but a run that failed is a fault all the same.
    return app.failures + splash.failures + bare.failures > 0 ? EXIT_FAILURE : EXIT_SUCCESS;
}

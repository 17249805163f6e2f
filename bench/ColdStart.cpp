// Time from the start of a process to the painted directory screen, against a bare window, and peak memory. The rows
// follow later, when the listing has come and the loading overlay has had its 0.75 seconds. And the time to the first
// painted frame of the app's splash, which must not wait for the databases, against the same program painting the
// bare window.

#include "support/Ratio.h"

#include "support/Painted.h"
#include "support/platform/LocalServices.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace qh::bench {
namespace {

/// Enough that the medians span the phases of whatever else the machine is doing, a build beside it say.
constexpr int kRounds = 31;
/// A run that fails is said and made again, so many times at most for each program.
constexpr int kRetries = 5;

/// A descriptor, closed when it goes.
struct Descriptor {
    explicit Descriptor(int value) : value(value) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { close(value); }

    int value;
};

struct Samples {
    /// From the start to the painted frame; the same, less the main thread's waits for a processor; peak memory.
    std::vector<double> times, ownTimes, peaks;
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
    bool tryRunOf(QStringList command) {
        // The child says on the pipe when it has painted. Only its end is left open into the child, and only while
        // the child starts, so that no other program holds it and the reading ends when the child does.
        int pipe[2];
        if (pipe2(pipe, O_CLOEXEC) != 0) {
            std::fprintf(stderr, "no pipe for %s: %s\n", qPrintable(command.front()), std::strerror(errno));
            return false;
        }
        const Descriptor reading(pipe[0]);
        std::optional<Descriptor> writing(pipe[1]);
        command.append(QString::number(pipe[1]));
        std::vector<QByteArray> words;
        for (const QString &word : command)
            words.push_back(word.toLocal8Bit());
        std::vector<char *> arguments;
        for (QByteArray &word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);

        pid_t process = 0;
        int status = 0;
        rusage usage{};
        fcntl(pipe[1], F_SETFD, 0);
        const std::int64_t start = monotonicNow();
        const int spawned = posix_spawn(&process, arguments[0], nullptr, nullptr, arguments.data(), environ);
        writing.reset();
        if (spawned != 0) {
            std::fprintf(stderr, "%s could not be started\n", arguments[0]);
            return false;
        }
        // Read before the child is waited for: the moment that it wrote is its painted frame, and what follows is its
        // ending, which is not timed.
        Painted painted;
        std::size_t got = 0;
        while (got < sizeof painted) {
            const ssize_t count = read(reading.value, reinterpret_cast<char *>(&painted) + got, sizeof painted - got);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            got += std::size_t(count);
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
        if (got != sizeof painted || painted.moment < start) {
            std::fprintf(stderr, "%s ended without saying when it painted\n", arguments[0]);
            return false;
        }
        times.push_back(double(painted.moment - start));
        ownTimes.push_back(double(painted.moment - start - painted.waitForProcessor));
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
    Samples app, splash, bare, loaded;
    const QStringList child{QCoreApplication::applicationDirPath() + "/app-start", home.path(), services.origin()};
    for (int round = 0; round < kRounds; ++round) {
        if (!app.addRunOf(child + QStringList{"search_bar"}) ||
            !splash.addRunOf(child + QStringList{"Application Splash Screen"}) ||
            !bare.addRunOf({QCoreApplication::applicationDirPath() + "/bare-window"}) ||
            !loaded.addRunOf(child + QStringList{"-"})) {
            std::fprintf(stderr, "cold_start: too many runs failed\n");
            return EXIT_FAILURE;
        }
    }
    // A build on the other processors slows the app's start more than the bare window's, which loads and touches far
    // less memory, and whose directory waits for the work of other threads; the limit allows for that.
    printRatio("cold_start", median(app.times) / median(bare.times), 5);
    printRatio("start_memory", median(app.peaks) / median(bare.peaks), 3);
    // The splash is painted by the main thread alone, waiting for no other, so its time is the main thread's own:
    // where the processors are all taken, a process of several threads has its main thread wait for one far longer
    // than a process of one, for the same work, and the bare window has one. It is set against the same program's
    // bare window: both pay to load the program, which other programs' use of memory slows far more than it slows the
    // small window's, and what is left is what the app does before its first frame.
    printRatio("first_frame", median(splash.ownTimes) / median(loaded.ownTimes), 1.4);
    // Measured, but a run that failed is a fault all the same.
    return app.failures + splash.failures + bare.failures + loaded.failures > 0 ? EXIT_FAILURE : EXIT_SUCCESS;
}

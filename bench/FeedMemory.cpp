// The peak memory that the event's feed takes with 50,000 posts on its first page, against that with 500, each in a
// process of its own that opens the feed online and then offline from its copy; and how soon the first posts show, at
// either size, online and offline.

#include "features/feed/KVQSocialContentViewController.h"
#include "kit/scrolling/TableView.h"
#include "support/Ratio.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

#include <malloc.h>

using namespace qh;

namespace {

/// The peak of this process's resident memory, in kB: its own, not that of the process that started it.
qint64 peakMemory() {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match =
        QRegularExpression(u"VmHWM:\\s*(\\d+)"_s).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

struct Opening {
    double firstPostMs = -1;
    bool complete = false;
};

/// Opens the feed screen: the time until its first post shows, and whether all the posts came.
Opening open(test::ScreenDriver &driver, int posts) {
    QElapsedTimer timer;
    timer.start();
    auto screen = KVQSocialContentViewController::socialListForFeed(FeedType::AllActivity, Event::selectedEvent());
    driver.show(screen);
    const KVQSocialContentModel &model = screen->socialContentModel();
    Opening opening;
    opening.complete = test::waitUntil(
        [&] {
            if (opening.firstPostMs < 0 && screen->tableView() && !screen->tableView()->visibleCells().isEmpty())
                opening.firstPostMs = double(timer.elapsed());
            return opening.firstPostMs >= 0 && !model.isLoading() && model.rowCount() == posts;
        },
        std::chrono::minutes(5));
    if (!opening.complete)
        std::fprintf(stderr, "The feed showed %d posts of %d.\n", model.rowCount(), posts);
    driver.show(std::make_shared<ViewController>());
    // The screen goes on a later turn, with its posts.
    const std::weak_ptr<ViewController> gone = screen;
    screen.reset();
    if (!test::waitUntil([&] { return gone.expired(); }))
        std::fprintf(stderr, "The feed screen stayed.\n");
    return opening;
}

/// In the process made for one size: prints "peak first-online first-offline".
int measure(int argc, char **argv, int posts) {
    const bench::Environment environment(argc, argv);
    test::SampleEvent sample;
    sample.services.send(u"POST"_s, u"/control/events/northlight/feed"_s, Value::Object{{"page_size", posts}});
    sample.services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s,
                         Value::Object{{"count", std::max(0, posts - 300)}});
    test::ScreenDriver driver;
    const Opening online = open(driver, posts);
    sample.services.stop();
    // The offline figure is that of a run that opens the feed offline: what the online screen let go of goes back to
    // the system first, as the threads that read the copy may take their memory from other pools than those that
    // read the page.
    malloc_trim(0);
    const Opening offline = open(driver, posts);
    if (!online.complete || !offline.complete)
        return EXIT_FAILURE;
    std::printf("%lld %.0f %.0f\n", peakMemory(), online.firstPostMs, offline.firstPostMs);
    return EXIT_SUCCESS;
}

struct Run {
    double peak = 0, firstPostMs = 0;
};

std::optional<Run> run(int posts) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--posts"_s, QString::number(posts)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "The feed of %d posts was not measured.\n", posts);
        return std::nullopt;
    }
    const QStringList figures = QString::fromLatin1(child.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
    if (figures.size() != 3)
        return std::nullopt;
    std::fprintf(stderr, "%d posts: peak %lld MB, first post after %s ms online and %s ms offline.\n", posts,
                 figures[0].toLongLong() / 1024, qPrintable(figures[1]), qPrintable(figures[2].trimmed()));
    return Run{figures[0].toDouble(), std::max(figures[1].toDouble(), figures[2].toDouble())};
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && qstrcmp(argv[1], "--posts") == 0)
        return measure(argc, argv, std::atoi(argv[2]));
    const QCoreApplication application(argc, argv);
    const std::optional<Run> small = run(500);
    const std::optional<Run> large = run(50'000);
    if (!small || !large)
        return EXIT_FAILURE;
    bench::printRatio("feed_memory", large->peak / small->peak, 3);
    bench::printRatio("feed_first_post_ms", std::max(small->firstPostMs, large->firstPostMs), 1000);
    return EXIT_SUCCESS;
}

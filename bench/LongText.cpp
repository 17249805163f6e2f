// A post of one unbroken word of a million characters must leave the main thread free to draw while the feed shows it.

#include "features/feed/KVQSocialContentViewController.h"
#include "features/feed/LFSocialContentTableViewCell.h"
#include "kit/controls/Label.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace qh;

namespace {

constexpr int kFrameMs = 16;
constexpr qsizetype kLength = 1'000'000;

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    test::SampleEvent sample;
    test::ScreenDriver driver;
    // The first screen of the process loads its fonts and styles: that is not the post's to answer for.
    {
        auto warmUp = KVQSocialContentViewController::socialListForFeed(FeedType::AllActivity, Event::selectedEvent());
        driver.show(warmUp);
        if (!test::waitUntil([&] { return !driver.findAll<LFSocialContentTableViewCell>().isEmpty(); })) {
            std::fputs("The feed showed no posts.\n", stderr);
            return 1;
        }
        driver.show(std::make_shared<ViewController>());
    }
    const QString word = u"Long"_s + QString(kLength - 4, u'o');
    sample.services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s, Value::Object{{"content", word}});

    bench::MainThreadStalls stalls;
    auto screen = KVQSocialContentViewController::socialListForFeed(FeedType::AllActivity, Event::selectedEvent());
    driver.show(screen);
    const auto shown = [&] {
        for (auto *cell : driver.findAll<LFSocialContentTableViewCell>()) {
            if (cell->captionLabel->text().size() == kLength && cell->captionLabel->isVisible())
                return true;
        }
        return false;
    };
    const bool isShown = test::waitUntil(shown, std::chrono::minutes(5));
    // And a few frames with it on screen.
    for (int frame = 0; frame < 10; ++frame) {
        screen->tableView()->repaint();
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        (void)test::waitUntil([&] { return sinceFrame.elapsed() >= kFrameMs; });
    }
    const double longest = stalls.stop();
    if (!isShown) {
        std::fputs("The feed never showed the long post.\n", stderr);
        return 1;
    }
    bench::printRatio("long_text_ms", longest, 50);
}

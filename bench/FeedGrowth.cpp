// Opening the whole event's feed must leave the main thread free to draw, with 50,000 posts on its first page as with
// 500: while the page arrives and is kept, and again offline, when the kept copy is shown.

#include "features/feed/KVQSocialContentViewController.h"
#include "kit/scrolling/TableView.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"

#include <cstdio>

using namespace qh;

namespace {

/// Opens the feed screen and waits until it shows that many posts; answers the longest time in milliseconds that the
/// main thread went without a turn of its event loop meanwhile, or -1 when the posts did not all come.
double longestStallWhileOpening(test::ScreenDriver &driver, int posts) {
    bench::MainThreadStalls stalls;
    auto screen = KVQSocialContentViewController::socialListForFeed(FeedType::AllActivity, Event::selectedEvent());
    driver.show(screen);
    const KVQSocialContentModel &model = screen->socialContentModel();
    const bool shown = test::waitUntil(
        [&] {
            return !model.isLoading() && model.rowCount() == posts && screen->tableView() &&
                   !screen->tableView()->visibleCells().isEmpty();
        },
        std::chrono::minutes(5));
    const double longest = stalls.stop();
    driver.show(std::make_shared<ViewController>());
    if (!shown) {
        std::fprintf(stderr, "The feed showed %d posts of %d.\n", model.rowCount(), posts);
        return -1;
    }
    return longest;
}

/// The longest wait of the main thread over the feed opened online and then offline, once its first page holds so
/// many posts.
double longestStall(test::SampleEvent &sample, int posts) {
    static int held = 300;
    sample.services.send(u"POST"_s, u"/control/events/northlight/feed"_s, Value::Object{{"page_size", posts}});
    sample.services.send(u"POST"_s, u"/control/events/northlight/feed/posts"_s,
                         Value::Object{{"count", posts - std::exchange(held, posts)}});
    test::ScreenDriver driver;
    const double online = longestStallWhileOpening(driver, posts);
    sample.services.stop();
    const double offline = longestStallWhileOpening(driver, posts);
    sample.services.start();
    if (online < 0 || offline < 0)
        return -1;
    std::fprintf(stderr, "%d posts: the main thread waited at most %.0f ms online and %.0f ms offline.\n", posts,
                 online, offline);
    return std::max(online, offline);
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    test::SampleEvent sample;
    const double small = longestStall(sample, 500);
    const double large = longestStall(sample, 50'000);
    if (small < 0 || large < 0)
        return 1;
    bench::printRatio("feed_growth", large, 50);
}

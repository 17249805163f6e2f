// A post's comment thread must leave the main thread free to draw while a page of 10,000 comments arrives and is
// shown: the longest wait between two turns of the event loop must stay within 50 ms.

#include "features/feed/KVQSocialContentModel.h"
#include "features/feed/LFSocialContentCommentsViewController.h"
#include "kit/scrolling/TableView.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace qh;

namespace {

// The thread counts as complete at one row more than this, 10,001, both in the wait and in the
// failure message.
constexpr int kComments = 10'000;

/// One page that holds the whole thread, as a post's services may answer it, with no older page.
QByteArray pageOfComments(const QString &post) {
    QJsonArray data;
    for (int index = 0; index < kComments; ++index) {
        // Forty contacts share the comments in turn: index 0 gives a1, 39 gives a40 and 40 gives
        // a1 again, so each wrote 250. The oid carries the bare index and so stays unique. The
        // minute wraps at 60, so index 7 is 09:07 while 60 is 09:00 again: times repeat and do not
        // rise through the page.
        const QString ident = u"a%1"_s.arg(1 + index % 40);
        data.append(QJsonObject{
            {u"type"_s, u"share_comments"_s},
            {u"attributes"_s,
             QJsonObject{{u"oid"_s, u"comment-%1-%2"_s.arg(post).arg(index)},
                         {u"body"_s, u"Comment %1: see you at the keynote, front row by the left aisle"_s.arg(index)},
                         {u"contact_name"_s, u"Attendee %1"_s.arg(ident)},
                         {u"contact_oid"_s, u"contact-"_s + ident},
                         {u"contact_ident"_s, ident},
                         {u"created_at"_s, u"2026-05-12T09:%1:00Z"_s.arg(index % 60, 2, 10, QChar(u'0'))},
                         {u"flag_includes_you"_s, false}}},
            {u"links"_s, QJsonObject{{u"flag"_s, u"/flag"_s}}}});
    }
    return QJsonDocument(QJsonObject{{u"data"_s, data}}).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    test::SampleEvent sample;
    KVQSocialContentUnfilteredModel feed(sample.event);
    feed.reload();
    KVQSocialContentItem::Ptr post;
    // The feed is filled while the wait runs, so the items can be read only after it.
    const bool loaded = test::waitUntil([&] { return !feed.isLoading() && feed.rowCount() > 0; });
    for (const auto &item : feed.feed()) {
        if (!post && item->isShare())
            post = item;
    }
    // A loaded feed may still hold no share, which leaves the post null; this must be ruled out
    // before its shareID is read.
    if (!loaded || !post) {
        std::fprintf(stderr, "The feed showed no post to comment on.\n");
        return 1;
    }
    // Set before the screen exists, so that its request meets the large page, and before the
    // stalls are watched, so that building 10,000 objects is not counted.
    sample.services.answer({.path = u"/comments"_s, .method = u"GET"_s}, pageOfComments(post->shareID()));

    test::ScreenDriver driver;
    bench::MainThreadStalls stalls;
    auto screen = std::make_shared<LFSocialContentCommentsViewController>(post, sample.event);
    driver.show(screen);
    const bool shown = test::waitUntil(
        [&] {
            const int rows = screen->model().numberOfCommentItems();
            TableView *table = screen->tableView();
            // The cell is asked for only once the model has all its rows; until then the wait goes
            // on. The newest comment is the last row, index 10,000 of 10,001. It must be visible,
            // the table must agree with the model on the count, and scrolling must have ended, so
            // the measurement covers the showing as well as the arrival.
            Cell *newest = table && rows == kComments + 1 ? table->cellAt({0, rows - 1}) : nullptr;
            return newest && newest->isVisible() && table->numberOfItems(0) == rows && !table->isMoving();
        },
        std::chrono::minutes(10));
    // Stopped before anything is printed, on failure too, so that reporting is not measured.
    const double longest = stalls.stop();
    if (!shown) {
        std::fprintf(stderr, "The thread showed %d rows of %d.\n", screen->model().numberOfCommentItems(),
                     kComments + 1);
        return 1;
    }
    std::fprintf(stderr, "%d comments: the main thread waited at most %.0f ms.\n", kComments, longest);
    bench::printRatio("comments_growth_ms", longest, 50);
}

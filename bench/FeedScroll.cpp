// Scrolling the activity feed must cost the same with 2,000 posts as with 200, and keep cells only for those in view.

#include "features/feed/LFSocialContentTableViewCell.h"
#include "support/ScrollingTable.h"

#include <cstdio>

using namespace qh;

namespace {

// Text length and counts follow from the number alone, so a feed of any size repeats the same mix
// of short and long posts: post 6 gets the long text, 6 likes and 2 comments, post 4 the short
// text, 4 likes and none.
KVQSocialContentItem::Ptr post(int number) {
    const QString text = number % 3 ? u"Packed room for this one. Standing at the back and still taking notes."_s
                                    : u"Three takeaways: measure before you optimise, write the runbook, and sleep. "
                                      u"The hallway track is where it's at."_s;
    return KVQSocialContentItem::socialContentItemWithSocialFeedData(Value::Object{
        {"id", u"shares:%1"_s.arg(number)},
        {"verb", "share"},
        {"published", "2030-05-21T10:00:00+02:00"},
        {"actor", Value::Object{{"displayName", u"Attendee %1"_s.arg(number)}, {"ident", "a1"}}},
        {"object",
         Value::Object{{"content", text},
                       {"likes", Value::Object{{"totalItems", number % 9}, {"likesUrl", "https://x/l"}}},
                       {"comments", Value::Object{{"totalItems", number % 4}, {"commentsUrl", "https://x/c"}}},
                       {"flag", Value::Object{{"flagUrl", "https://x/f"}}}}}});
}

/// A phone-sized feed of self-sizing posts.
class Feed : public bench::ScrollingTable {
public:
    explicit Feed(int count) {
        // The posts must be in place before the table is shown, as numberOfRows answers from this
        // list.
        for (int number = 0; number < count; ++number)
            m_posts.append(post(number));
        m_table.setEstimatedRowHeight(200);
        showTable();
        // Starts in the middle, at row 1000 of 2,000 or row 100 of 200, so that there are posts to
        // scroll to on either side.
        m_table.scrollToItem({0, count / 2});
    }

private:
    int numberOfRows(TableView &, int) override { return int(m_posts.size()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override {
        auto *cell = table.dequeue<LFSocialContentTableViewCell>();
        // Configured on every request, since a dequeued cell may still hold another row's post.
        cell->configure(*m_posts[indexPath.row], u"Keynote"_s, true);
        return cell;
    }

    KVQSocialContentItem::List m_posts;
};

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    Feed large(2'000);
    Feed small(200);
    bench::reportRatio("feed_scroll", 1.2, large.scrolling(), small.scrolling());
    // Checked after the timed scrolling, so that cells piled up on the way count: 16 cells for 10
    // on screen pass, 17 fail.
    if (const double cells = large.cellsPerVisibleCell<LFSocialContentTableViewCell>(); cells > 1.6) {
        std::fprintf(stderr, "The long feed keeps %.2f cells for each one on screen.\n", cells);
        return 1;
    }
}

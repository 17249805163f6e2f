// Scrolling the activity feed must cost the same with 2,000 posts as with 200, and keep cells only for those in view.

#include "features/feed/LFSocialContentTableViewCell.h"
#include "kit/scrolling/TableView.h"
#include "support/Ratio.h"

#include <cstdio>

using namespace qh;

namespace {

constexpr int kPixelsPerFrame = 37;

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
class Feed : public TableViewDataSource {
public:
    explicit Feed(int count) {
        for (int number = 0; number < count; ++number)
            m_posts.append(post(number));
        m_table.setDataSource(this);
        m_table.setEstimatedRowHeight(200);
        m_table.resize(375, 667);
        m_table.show();
        m_table.scrollToItem({0, count / 2});
    }

    void scrollOneFrame() {
        if (m_table.contentOffset() == (m_step > 0 ? m_table.maximumOffset() : m_table.minimumOffset()))
            m_step = -m_step;
        m_table.setContentOffset(m_table.contentOffset() + QPoint(0, m_step));
        QCoreApplication::processEvents();
    }

    double cellsPerVisibleCell() {
        const QObjectList &children = m_table.contentView()->children();
        const auto live = std::ranges::count_if(
            children, [](QObject *child) { return dynamic_cast<LFSocialContentTableViewCell *>(child); });
        return double(live) / double(m_table.visibleCells().size());
    }

private:
    int numberOfRows(TableView &, int) override { return int(m_posts.size()); }
    Cell *cellForRow(TableView &table, IndexPath indexPath) override {
        auto *cell = table.dequeue<LFSocialContentTableViewCell>();
        cell->configure(*m_posts[indexPath.row], u"Keynote"_s, true);
        return cell;
    }

    KVQSocialContentItem::List m_posts;
    int m_step = kPixelsPerFrame;
    TableView m_table;
};

bench::Workload scrolling(Feed &feed) {
    return [&feed](benchmark::State &state) {
        for (auto _ : state)
            feed.scrollOneFrame();
    };
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    Feed large(2'000);
    Feed small(200);
    bench::reportRatio("feed_scroll", 1.2, scrolling(large), scrolling(small));
    if (const double cells = large.cellsPerVisibleCell(); cells > 1.6) {
        std::fprintf(stderr, "The long feed keeps %.2f cells for each one on screen.\n", cells);
        return 1;
    }
}

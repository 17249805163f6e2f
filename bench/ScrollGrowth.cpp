// A scrolled and painted frame must cost the same in a long table as in a short one.

#include "kit/scrolling/TableView.h"
#include "support/Ratio.h"

#include <cstdio>

using namespace qh;

namespace {

constexpr int kRowsPerSection = 20;
constexpr int kPixelsPerFrame = 37;

/// A phone-sized table of self-sizing rows under sticky headers.
class Directory : public TableViewDataSource {
public:
    explicit Directory(int rows) : m_rows(rows) {
        m_table.setDataSource(this);
        m_table.resize(375, 667);
        m_table.show();
        m_table.scrollToItem({rows / kRowsPerSection / 2, 0});
    }

    void scrollOneFrame() {
        if (m_table.contentOffset() == (m_step > 0 ? m_table.maximumOffset() : m_table.minimumOffset()))
            m_step = -m_step;
        m_table.setContentOffset(m_table.contentOffset() + QPoint(0, m_step));
        QCoreApplication::processEvents();
    }

    /// The rows it has made views for, over those on screen.
    double cellsPerVisibleCell() {
        const QObjectList &children = m_table.contentView()->children();
        const auto live =
            std::ranges::count_if(children, [](QObject *child) { return dynamic_cast<TableCell *>(child); });
        return double(live) / double(m_table.visibleCells().size());
    }

private:
    int numberOfSections(TableView &) override { return m_rows / kRowsPerSection; }
    int numberOfRows(TableView &, int) override { return kRowsPerSection; }
    QString titleForHeader(TableView &, int section) override { return u"Room %1"_s.arg(section % 10); }

    Cell *cellForRow(TableView &table, IndexPath indexPath) override {
        auto *cell = table.dequeue<TableCell>();
        cell->setTitle(u"Session %1"_s.arg(indexPath.row));
        cell->setSubtitle(indexPath.row % 3 ? u"Main stage, with questions afterwards"_s : QString());
        cell->setAccessory(TableCell::Accessory::Disclosure);
        return cell;
    }

    int m_rows;
    int m_step = kPixelsPerFrame;
    TableView m_table;
};

bench::Workload scrolling(Directory &directory) {
    return [&directory](benchmark::State &state) {
        for (auto _ : state)
            directory.scrollOneFrame();
    };
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    Directory large(20'000);
    Directory small(200);
    bench::reportRatio("scroll_growth", 1.2, scrolling(large), scrolling(small));
    // A table that keeps the rows it scrolled past would grow slower only later: it must reuse them.
    if (const double cells = large.cellsPerVisibleCell(); cells > 1.4) {
        std::fprintf(stderr, "The long table keeps %.2f cells for each one on screen.\n", cells);
        return 1;
    }
}

// A scrolled and painted frame must cost the same in a long table as in a short one.

#include "support/ScrollingTable.h"

#include <cstdio>

using namespace qh;

namespace {

constexpr int kRowsPerSection = 20;

/// A phone-sized table of self-sizing rows under sticky headers.
class Directory : public bench::ScrollingTable {
public:
    explicit Directory(int rows) : m_rows(rows) {
        showTable();
        m_table.scrollToItem({rows / kRowsPerSection / 2, 0});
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
};

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    Directory large(20'000);
    Directory small(200);
    bench::reportRatio("scroll_growth", 1.2, large.scrolling(), small.scrolling());
    // A table that keeps the rows it scrolled past would grow slower only later: it must reuse them.
    if (const double cells = large.cellsPerVisibleCell<TableCell>(); cells > 1.4) {
        std::fprintf(stderr, "The long table keeps %.2f cells for each one on screen.\n", cells);
        return 1;
    }
}

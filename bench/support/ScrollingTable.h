#pragma once

#include "Ratio.h"
#include "kit/scrolling/TableView.h"

#include <QCoreApplication>

#include <algorithm>

namespace qh::bench {

/// A phone-sized table that scrolls a frame at a time, to and fro between its ends. Subclasses give its rows.
class ScrollingTable : public TableViewDataSource {
public:
    static constexpr int kPixelsPerFrame = 37;

    void scrollOneFrame() {
        if (m_table.contentOffset() == (m_step > 0 ? m_table.maximumOffset() : m_table.minimumOffset()))
            m_step = -m_step;
        m_table.setContentOffset(m_table.contentOffset() + QPoint(0, m_step));
        QCoreApplication::processEvents();
    }

    /// The cells of that class it has made, over those on screen.
    template <class CellClass>
    double cellsPerVisibleCell() {
        const QObjectList &children = m_table.contentView()->children();
        const auto live =
            std::ranges::count_if(children, [](QObject *child) { return dynamic_cast<CellClass *>(child); });
        return double(live) / double(m_table.visibleCells().size());
    }

    /// Scrolling it, a frame an iteration.
    Workload scrolling() {
        return [this](benchmark::State &state) {
            for (auto _ : state)
                scrollOneFrame();
        };
    }

protected:
    /// Shows the table at a phone's size; call it once the rows can be counted.
    void showTable() {
        m_table.setDataSource(this);
        m_table.resize(375, 667);
        m_table.show();
    }

    TableView m_table;

private:
    int m_step = kPixelsPerFrame;
};

} // namespace qh::bench

#pragma once

// An empty window of a phone's size that ends its program once it has been painted, after telling the benchmark so,
// as support/Painted.h has it.

#include "Painted.h"

#include <QTimer>
#include <QWidget>

namespace qh::bench {

struct BareWindow : QWidget {
    explicit BareWindow(int painted) : painted(painted) { resize(375, 667); }

    void paintEvent(QPaintEvent *) override {
        QTimer::singleShot(0, [painted = painted] { endPainted(painted); });
    }

    int painted;
};

} // namespace qh::bench

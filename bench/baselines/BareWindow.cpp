// The baseline of the start-up benchmarks: an empty window, which ends once it has been painted, after telling the
// benchmark so on the descriptor given as its argument.

#include "support/Painted.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

struct BareWindow : QWidget {
    explicit BareWindow(int painted) : painted(painted) {}

    void paintEvent(QPaintEvent *) override {
        QTimer::singleShot(0, [painted = painted] { qh::bench::endPainted(painted); });
    }

    int painted;
};

} // namespace

int main(int argc, char **argv) {
    const std::optional<int> painted = argc == 2 ? qh::bench::paintedDescriptor(argv[1]) : std::nullopt;
    if (!painted)
        return EXIT_FAILURE;
    const QApplication application(argc, argv);
    BareWindow window(*painted);
    window.resize(375, 667);
    window.show();
    return QApplication::exec();
}

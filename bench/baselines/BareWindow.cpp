// The baseline of the start-up benchmarks: an empty window, which ends once it has been painted, after telling the
// benchmark so on the descriptor given as its argument.

#include "support/BareWindow.h"

#include <QApplication>

int main(int argc, char **argv) {
    const std::optional<int> painted = argc == 2 ? qh::bench::paintedDescriptor(argv[1]) : std::nullopt;
    if (!painted)
        return EXIT_FAILURE;
    const QApplication application(argc, argv);
    qh::bench::BareWindow window(*painted);
    window.show();
    return QApplication::exec();
}

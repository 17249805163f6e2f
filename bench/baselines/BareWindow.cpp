// The baseline of the start-up benchmarks: an empty window, which ends once it has been painted.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

struct BareWindow : QWidget {
    void paintEvent(QPaintEvent *) override {
        QTimer::singleShot(0, [] { std::_Exit(EXIT_SUCCESS); });
    }
};

} // namespace

int main(int argc, char **argv) {
    const QApplication application(argc, argv);
    BareWindow window;
    window.resize(375, 667);
    window.show();
    return QApplication::exec();
}

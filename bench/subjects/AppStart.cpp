// The subject of the start-up benchmarks: the app as its own program starts it, in the home and against the services
// that it is given, ending once the view that it is given has first been painted, after telling the benchmark so on the
// descriptor that it is given. It links what the program links. Given "-" for the view, it paints the bare window
// instead and starts nothing of the app: what this program costs to load and show any frame at all.

#include "app/KVQAppDelegate.h"
#include "app/KVQStartupConcurrencyHelper.h"
#include "platform/Home.h"
#include "sync/http/ServiceSettings.h"

#include "support/BareWindow.h"

#include <QApplication>
#include <QTimer>

#include <cstring>

namespace {

struct ExitOncePainted : QObject {
    ExitOncePainted(QString name, int painted) : name(std::move(name)), painted(painted) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == name)
            QTimer::singleShot(0, [painted = painted] { qh::bench::endPainted(painted); });
        return false;
    }

    QString name;
    int painted;
};

} // namespace

int main(int argc, char **argv) {
    using namespace qh;
    const std::optional<int> painted = argc == 5 ? bench::paintedDescriptor(argv[4]) : std::nullopt;
    if (!painted)
        return EXIT_FAILURE;
    if (std::strcmp(argv[3], "-") == 0) {
        QApplication application(argc, argv);
        bench::BareWindow window(*painted);
        window.show();
        return QApplication::exec();
    }
    Home::setPath(QString::fromLocal8Bit(argv[1]));
    KVQStartupConcurrencyHelper::openDatabasesAhead();
    ServiceSettings::setServiceOrigin(QString::fromLocal8Bit(argv[2]));
    QApplication application(argc, argv);
    ExitOncePainted filter(QString::fromLocal8Bit(argv[3]), *painted);
    application.installEventFilter(&filter);
    KVQAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});
    return QApplication::exec();
}

// The subject of the start-up benchmarks: the app as its own program starts it, in the home and against the services
// that it is given, ending once the view that it is given has first been painted. It links what the program links.

#include "app/KVQAppDelegate.h"
#include "app/KVQStartupConcurrencyHelper.h"
#include "platform/Home.h"
#include "sync/http/ServiceSettings.h"

#include <QApplication>
#include <QTimer>

namespace {

struct ExitOncePainted : QObject {
    explicit ExitOncePainted(QString name) : name(std::move(name)) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == name)
            QTimer::singleShot(0, [] { std::_Exit(EXIT_SUCCESS); });
        return false;
    }

    QString name;
};

} // namespace

int main(int argc, char **argv) {
    using namespace qh;
    if (argc != 4)
        return EXIT_FAILURE;
    Home::setPath(QString::fromLocal8Bit(argv[1]));
    KVQStartupConcurrencyHelper::openDatabasesAhead();
    ServiceSettings::setServiceOrigin(QString::fromLocal8Bit(argv[2]));
    QApplication application(argc, argv);
    ExitOncePainted filter(QString::fromLocal8Bit(argv[3]));
    application.installEventFilter(&filter);
    KVQAppDelegate delegate;
    delegate.didFinishLaunchingWithOptions({});
    return QApplication::exec();
}

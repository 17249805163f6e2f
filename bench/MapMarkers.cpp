// Opening a floor plan with 3,000 markers must keep the main thread about as free as opening one with 30: what the
// markers add to its longest wait must stay under 50 ms.

#include "features/maps/KVQImageMapController.h"
#include "features/maps/KVQImageMapDataSource.h"
#include "features/maps/KVQMapScrollView.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/Wait.h"
#include "support/sync/FloorPlans.h"

#include <QTimer>

#include <cstdio>

using namespace qh;

namespace {

constexpr int kRounds = 9;

/// A 4000 × 3000 plan with its tiles on disk, and so many rooms spread over it, each with a session.
void addPlan(const test::TestEvent &event, const QString &oid, int rooms) {
    const QSize size(4000, 3000);
    test::insertFloorPlan(event, oid, size);
    test::writeFloorPlanTiles(event, oid, size, [](QImage &tile, int, int column, int row) {
        tile.fill(QColor::fromHsv((column * 37 + row * 11) % 360, 60, 230));
    });
    QList<Value::Array> places, sessions;
    for (int i = 0; i < rooms; ++i) {
        const int x = 50 + (i * 7919) % (size.width() - 100), y = 50 + (i * 104729) % (size.height() - 100);
        const QString room = u"%1-room-%2"_s.arg(oid).arg(i);
        places.append({room, u"Room %1"_s.arg(i), oid, u"{{%1,%2},{40,40}}"_s.arg(x).arg(y)});
        sessions.append(
            {u"%1-talk-%2"_s.arg(oid).arg(i), u"Talk %1"_s.arg(i), room, "2016-05-02 10:00:00", "2016-05-02 11:00:00"});
    }
    event.insert("locations", {"oid", "name", "map_oid", "coordinates"}, places);
    event.insert("activities", {"oid", "name", "location_oid", "start_datetime", "end_datetime"}, sessions);
}

/// The longest time in milliseconds that the main thread went without a turn of its event loop while the plan's
/// screen opened and placed its markers; negative when it never did.
double longestWaitOpening(test::ScreenDriver &driver, const QString &mapOid) {
    // As the route opens it.
    const auto screen = KVQImageMapController::imageMapControllerForOid(mapOid);
    screen->setQueryParams({{"oid", mapOid}});
    screen->parseQueryParamsAndDoSetup();
    bench::MainThreadStalls stalls;
    QTimer::singleShot(0, [&] { driver.showInStack(screen); });
    const bool isPlaced = test::waitUntil(
        [&] {
            const KVQMapScrollView *plan = screen->mapScrollView();
            return plan && plan->isVisible() && screen->dataSource() &&
                   !screen->dataSource()->annotationViewsInPrefetchRect().isEmpty();
        },
        std::chrono::seconds(60));
    const double longest = stalls.stop();
    driver.show(std::make_shared<ViewController>());
    test::ScreenDriver::settle();
    return isPlaced ? longest : -1;
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    const test::TestEvent event;
    addPlan(event, u"many"_s, 3000);
    addPlan(event, u"few"_s, 30);
    test::ScreenDriver driver;
    // Each plan once before the timing, so that its tiles are decoded and its database pages read.
    for (const QString &oid : {u"many"_s, u"few"_s}) {
        if (longestWaitOpening(driver, oid) < 0) {
            std::fprintf(stderr, "The plan %s never showed its markers.\n", qPrintable(oid));
            return 1;
        }
    }
    std::vector<double> many, few;
    for (int round = 0; round < kRounds; ++round) {
        many.push_back(longestWaitOpening(driver, u"many"_s));
        few.push_back(longestWaitOpening(driver, u"few"_s));
    }
    bench::printRatio("map_markers_growth", bench::median(many) - bench::median(few), 50);
}

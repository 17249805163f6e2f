// The event directory must leave the main thread free to draw while it lists 10,004 events on a new home: while the
// listing arrives, is kept and shown. The longest wait between two turns of the event loop must stay within 50 ms.

#include "features/directory/KVQEventDirectoryController.h"
#include "foundation/Json.h"
#include "kit/scrolling/TableView.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"
#include "support/events/FreshInstallation.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"

#include <cstdio>

using namespace qh;

namespace {

const QString kListingPath = u"/client/v3/apps/quillhaven/events"_s;
constexpr int kMadeUp = 10'000;

/// The services' own listing, with so many made-up events of an organiser's years after it.
QByteArray crowdedListing(const test::LocalServices &services, qsizetype &events) {
    Value::Object listing = services.send(u"GET"_s, kListingPath).json.toObject();
    Value::Array results = listing.value(u"search_results"_s).toArray();
    const QDate first(2024, 1, 1);
    for (int index = 0; index < kMadeUp; ++index) {
        const QDate start = first.addDays(index / 4);
        const QString oid = u"made-up-%1"_s.arg(index);
        results.append(Value::Object{{"event", Value::Object{{"oid", oid},
                                                             {"name", u"Regional Meetup %1"_s.arg(index)},
                                                             {"short_name", u"Meetup %1"_s.arg(index)},
                                                             {"locality", u"Hall %1, Northport"_s.arg(index % 12)},
                                                             {"start_date", start.toString(Qt::ISODate)},
                                                             {"end_date", start.addDays(1).toString(Qt::ISODate)},
                                                             {"time_zone", "Europe/Berlin"},
                                                             {"published", true},
                                                             {"last_update", "2025-01-01T00:00:00Z"}}}});
    }
    events = results.size();
    listing.insert(u"search_results"_s, results);
    listing.insert(u"count"_s, results.size());
    return *dataWithJsonObject(listing);
}

/// The rows of events that the list has, leaving out the marks between them.
int eventRows(TableView &table) {
    int rows = 0;
    for (int section = 0; section < table.numberOfSections(); ++section)
        rows += table.numberOfItems(section);
    return rows;
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    test::FreshInstallation home;
    qsizetype events = 0;
    home.services.answer({.path = kListingPath, .method = u"GET"_s, .times = test::LocalServices::kAlways},
                         crowdedListing(home.services, events));

    test::ScreenDriver driver;
    bench::MainThreadStalls stalls;
    auto directory = std::make_shared<KVQEventDirectoryController>();
    driver.show(directory);
    TableView *table = nullptr;
    const bool listed = test::waitUntil(
        [&] {
            table = driver.find<TableView>(u"Event Directory TableView"_s);
            return table && eventRows(*table) >= events && !table->visibleCells().isEmpty() && !table->isMoving();
        },
        std::chrono::minutes(5));
    const double longest = stalls.stop();
    if (!listed) {
        std::fprintf(stderr, "The directory listed %d rows of %lld events.\n", table ? eventRows(*table) : 0,
                     qint64(events));
        return 1;
    }
    std::fprintf(stderr, "%lld events: the main thread waited at most %.0f ms.\n", qint64(events), longest);
    bench::printRatio("directory_growth_ms", longest, 50);
}

// Downloading 100,000 attendees must take little longer an attendee than downloading 1,000; opening the attendee list
// to its first painted rows, and searching it, must cost little more in a directory of 20,000 than in one of 200;
// starting a search in one of 100,000 must not hold up the main thread; and downloading 20,000 attendees must leave the
// main thread free to draw.

#include "features/attendees/list/KVQAttendeeListController.h"
#include "features/attendees/list/KVQAttendeeListModel.h"
#include "kit/scrolling/TableView.h"
#include "model/people/KVQAttendeeListRequest.h"
#include "platform/Home.h"
#include "platform/OperationQueue.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <numeric>

using namespace qh;

namespace {

const QString kSearch = u"mar"_s;
/// The sample event's directory before any are added: 300 made-up people and the five accounts that attend.
constexpr int kSampleDirectorySize = 305;

/// Writes so many attendees into the event's attendee database.
void fillDirectory(const test::TestEvent &event, int size) {
    static constexpr const char *kFirst[] = {"Maria", "Jonas", "Amara", "Wei", "Lucía", "Tomasz", "Ingrid"};
    static constexpr const char *kLast[] = {"Andersen", "Brandt", "Chen", "Diaz", "Eze", "Moreau", "Nowak"};
    event.attendees.inTransaction([&](KVQDatabase &db, bool &) {
        for (int index = 0; index < size; ++index)
            db.executeUpdate(u"INSERT INTO attendees (oid, ident, first_name, last_name, organization_name, "
                             "job_title, city, bio) VALUES (:oid, :oid, :first, :last, :company, :title, 'Aarhus', "
                             ":bio)"_s,
                             {{"oid", u"a%1"_s.arg(index)},
                              {"first", kFirst[index % std::size(kFirst)]},
                              {"last", u"%1 %2"_s.arg(kLast[index / 7 % std::size(kLast)]).arg(index)},
                              {"company", u"Company %1"_s.arg(index % 300)},
                              {"title", u"Engineer"_s},
                              {"bio", u"Builds tools that help teams ship calmly."_s}});
    });
}

/// A directory on a phone-sized list: groups as sections, a row for each attendee.
class Directory : public TableViewDataSource {
public:
    explicit Directory(int size) : m_event({{"oid", u"directory-%1"_s.arg(size)}}) {
        fillDirectory(m_event, size);
        m_table.setDataSource(this);
        m_table.resize(375, 667);
        m_table.show();
    }

    /// Queries, shows and paints the first rows, as the list does before the whole result is read; answers how many
    /// are on screen.
    qsizetype open(const MaybeText &term) {
        m_result = KVQAttendeeListRequest::attendeeListRequestWithSearchTerm(term, AttendeeSortType::LastName)
                       .firstPageInDatabaseQueue(m_event.attendees, KVQAttendeeListResult::kWindowSize);
        m_table.reloadData();
        m_table.repaint();
        return m_table.visibleCells().size();
    }

private:
    int numberOfSections(TableView &) override { return m_result ? int(m_result->numberOfGroups()) : 0; }
    int numberOfRows(TableView &, int section) override { return int(m_result->numberOfAttendesInGroup(section)); }
    QString titleForHeader(TableView &, int section) override { return m_result->headerForGroup(section); }

    Cell *cellForRow(TableView &table, IndexPath indexPath) override {
        auto *cell = table.dequeue<TableCell>();
        const Rows row = m_result->attendeesInRange(m_result->groups()[indexPath.section].location + indexPath.row, 1);
        const Value::Object person = row.value(0);
        cell->setTitle(person.value("first_name").toText() + ' ' + person.value("last_name").toText());
        cell->setSubtitle(person.value("job_title").toText() + ", " + person.value("organization_name").toText());
        return cell;
    }

    test::TestEvent m_event;
    std::shared_ptr<KVQAttendeeListResult> m_result;
    TableView m_table;
};

/// The attendee list screen itself over its own directory, opened anew each time until its first rows are painted.
class ListScreen {
public:
    explicit ListScreen(int size) : m_event({{"oid", u"screen-%1"_s.arg(size)}}) { fillDirectory(m_event, size); }

    /// Answers how many rows were painted.
    qsizetype open() {
        Event::setSelectedEvent(m_event.event);
        m_screen = std::make_shared<KVQAttendeeListController>();
        m_driver.show(m_screen);
        TableView *table = m_screen->tableView();
        if (!test::waitUntil([&] { return table->visibleCells().size() >= 8; }, std::chrono::seconds(10)))
            return 0;
        table->repaint();
        return table->visibleCells().size();
    }
    /// Waits for the whole directory, then answers how long in ms the main thread took to start a search over it, as
    /// a tap on the search bar does; -1 when the directory never came. The search ends again, for the next time.
    double startSearch() {
        const KVQAttendeeListModel &model = m_screen->attendeeModel();
        if (!test::waitUntil([&] { return !model.isLoading() && model.rowCount() > 0; }, std::chrono::minutes(2)))
            return -1;
        QElapsedTimer clock;
        clock.start();
        m_screen->searchBar()->beganEditing.notify();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        m_screen->searchBar()->cancelled.notify();
        return elapsed;
    }
    /// Lets the rest of the directory arrive, which the user does not wait for, and closes the screen.
    void close() {
        const KVQAttendeeListModel &model = m_screen->attendeeModel();
        if (!test::waitUntil([&] { return !model.isLoading(); }, std::chrono::seconds(30)))
            std::fputs("The attendee list never finished loading.\n", stderr);
        m_driver.show(std::make_shared<ViewController>());
        m_screen.reset();
    }

private:
    test::TestEvent m_event;
    test::ScreenDriver m_driver;
    std::shared_ptr<KVQAttendeeListController> m_screen;
};

bench::Workload openingTheScreen(ListScreen &screen) {
    return [&screen](benchmark::State &state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(screen.open());
            state.PauseTiming();
            screen.close();
            state.ResumeTiming();
        }
    };
}

bench::Workload opening(Directory &directory, const MaybeText &term) {
    return [&directory, term](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(directory.open(term));
    };
}

/// The longest time in milliseconds that the main thread went without a turn of its event loop while the local
/// services' 20,000 attendees were downloaded and written.
double longestStallDuringDownload() {
    test::SampleEvent sample;
    sample.services.changeAttendeeDirectory({{"page_size", 500}});
    sample.services.addAttendees(20'000 - kSampleDirectorySize);

    const auto run = KVQAttendeeListDownloadOperation::operations().front();
    OperationQueue queue;
    bench::MainThreadStalls stalls;
    queue.addOperation(run);
    const bool isDone = test::waitUntil([&] { return run->isFinished(); }, std::chrono::minutes(5));
    const double longest = stalls.stop();
    const QStringList count = test::column(sample.attendees, u"SELECT count(*) FROM attendees"_s);
    if (!isDone || count.value(0).toInt() < 20'000) {
        std::fprintf(stderr, "The download stored %s attendees.\n", qPrintable(count.value(0)));
        return -1;
    }
    return longest;
}

/// The processor time that the program's threads have taken so far, in seconds, but for the main thread's: that thread
/// only waits here, turning its event loop, and waits the longer on a busier machine.
double workersProcessorSeconds() {
    const auto seconds = [](clockid_t clock) {
        timespec time{};
        clock_gettime(clock, &time);
        return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
    };
    return seconds(CLOCK_PROCESS_CPUTIME_ID) - seconds(CLOCK_THREAD_CPUTIME_ID);
}

/// The processor seconds per attendee that a first download of a directory of this size from the local services takes,
/// in pages of 500; negative when the download did not store them all. The time that the download waits, for a
/// processor, the disk or the services, is the machine's and theirs, not the app's.
double secondsPerAttendeeDownloaded(int size) {
    // Each in a home of its own, so that none finds the databases of the one before.
    const QString formerHome = Home::path();
    const QTemporaryDir home;
    Home::setPath(home.path());
    const auto restoreHome = qScopeGuard([&] { Home::setPath(formerHome); });
    test::SampleEvent sample;
    sample.services.changeAttendeeDirectory({{"page_size", 500}});
    sample.services.addAttendees(size - kSampleDirectorySize);
    const auto run = KVQAttendeeListDownloadOperation::operations().front();
    OperationQueue queue;
    const double before = workersProcessorSeconds();
    queue.addOperation(run);
    const bool isDone = test::waitUntil([&] { return run->isFinished(); }, std::chrono::minutes(10));
    const double seconds = workersProcessorSeconds() - before;
    const int count = test::column(sample.attendees, u"SELECT count(*) FROM attendees"_s).value(0).toInt();
    if (!isDone || count < size) {
        std::fprintf(stderr, "The download of %d stored %d attendees.\n", size, count);
        return -1;
    }
    return seconds / size;
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    // First, before the large directories below fill the disk's cache and the heap. Each large download is set against
    // the small ones on either side of it, so that a machine that slows or speeds up meanwhile weighs on both sides
    // alike; of the three comparisons, the middle one is the figure, so that one slow spell cannot make it.
    {
        constexpr int kLargeRounds = 3;
        constexpr int kSmallOnEachSide = 2;
        const auto downloadSmall = [] {
            std::vector<double> small;
            for (int round = 0; round < kSmallOnEachSide; ++round)
                small.push_back(secondsPerAttendeeDownloaded(1'000));
            return small;
        };
        std::vector<double> before = downloadSmall();
        std::vector<double> growth;
        for (int round = 0; round < kLargeRounds; ++round) {
            const double large = secondsPerAttendeeDownloaded(100'000);
            std::vector<double> after = downloadSmall();
            std::vector<double> small = before;
            small.insert(small.end(), after.begin(), after.end());
            if (large < 0 || std::ranges::any_of(small, [](double seconds) { return seconds < 0; }))
                return 1;
            growth.push_back(large / (std::accumulate(small.begin(), small.end(), 0.0) / double(small.size())));
            before = std::move(after);
        }
        bench::printRatio("attendee_download_growth", bench::median(growth), 1.3);
    }
    {
        Directory large(20'000);
        Directory small(200);
        if (large.open({}) < 8 || large.open(kSearch) < 8 || small.open(kSearch) < 8) {
            std::fputs("The directory showed too few rows to be worth timing.\n", stderr);
            return 1;
        }
        bench::reportRatio("attendee_growth", 2, opening(large, {}), opening(small, {}));
        bench::reportRatio("attendee_growth_search", 2, opening(large, kSearch), opening(small, kSearch));
    }
    {
        ListScreen large(20'000);
        ListScreen small(200);
        const bool paintsEnough = large.open() >= 8;
        large.close();
        if (!paintsEnough || small.open() < 8) {
            std::fputs("The attendee list painted too few rows to be worth timing.\n", stderr);
            return 1;
        }
        small.close();
        bench::reportRatio("attendee_growth_screen", 2, openingTheScreen(large), openingTheScreen(small));
    }
    {
        ListScreen huge(100'000);
        if (huge.open() < 8) {
            std::fputs("The attendee list of 100,000 painted too few rows to be worth timing.\n", stderr);
            return 1;
        }
        std::vector<double> stalls;
        for (int round = 0; round < 5; ++round)
            stalls.push_back(huge.startSearch());
        huge.close();
        if (std::ranges::any_of(stalls, [](double stall) { return stall < 0; })) {
            std::fputs("The attendee list of 100,000 never finished loading.\n", stderr);
            return 1;
        }
        bench::printRatio("attendee_search_stall_ms", bench::median(stalls), 50);
    }
    const double stall = longestStallDuringDownload();
    if (stall < 0)
        return 1;
    bench::printRatio("attendee_download_stall_ms", stall, 50);
}

// From a key to painted results, a search of 5,000 sessions must cost little more than its SQL and one frame.

#include "kit/controls/SearchBar.h"
#include "lists/search/KVQSearchDisplayController.h"
#include "support/Ratio.h"
#include "support/sync/SampleEvent.h"

#include <cstdio>

using namespace qh;

namespace {

/// One letter, since the first key of a search finds the most.
const QString kText = u"t"_s;
constexpr int kSqlAllowance = 3;

int runBareSql(const KVQDatabaseQueue &queue) {
    return queue.inDatabase([](KVQDatabase &db) {
        int hits = 0;
        for (auto rows = db.executeQuery(KVQEventSearchModel::searchQuery(false), {{"searchString", kText}});
             rows.next();)
            ++hits;
        return hits;
    });
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    const test::SampleEvent sample({.sessions = 5000});
    if (runBareSql(sample.database) < 2500) {
        std::fputs("The search finds too little to be worth timing.\n", stderr);
        return 1;
    }

    const auto search = std::make_shared<KVQSearchDisplayController>();
    search->view()->resize(375, 667);
    search->view()->show();
    const auto searching = [&](benchmark::State &state) {
        for (auto _ : state) {
            search->searchBar()->textChanged.notify(kText);
            QCoreApplication::processEvents();
        }
    };
    const auto budget = [&](benchmark::State &state) {
        for (auto _ : state) {
            for (int run = 0; run < kSqlAllowance; ++run)
                runBareSql(sample.database);
            search->view()->repaint();
        }
    };
    bench::reportRatio("search", 1, searching, budget);
}

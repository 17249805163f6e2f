// Loading sessions as entities must cost little more than reading their columns.

#include "model/schedule/Activity.h"
#include "support/Ratio.h"
#include "support/SessionDatabase.h"

using namespace qh;

namespace {

// The workload keeps a reference to the database, which therefore has to outlive it.
bench::Workload loadingEntities(const bench::SessionDatabase &sessions) {
    return [&sessions](benchmark::State &state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(Activity::allObjectsInDatabaseQueue(sessions.queue()));
    };
}

// The baseline runs the entity class's own select and copies every column into a string, without
// building entities. The statement is prepared once, outside the timed loop.
bench::Workload readingStrings(const bench::SessionDatabase &sessions) {
    return [&sessions](benchmark::State &state) {
        const auto statement = sessions.prepare(Activity::entityClass().selectStatement());
        sqlite3_stmt *const select = statement.get();
        const int columnCount = sqlite3_column_count(select);
        for (auto _ : state) {
            std::vector<QStringList> rows;
            while (sqlite3_step(select) == SQLITE_ROW) {
                QStringList &row = rows.emplace_back();
                row.reserve(columnCount);
                for (int column = 0; column < columnCount; ++column) {
                    // The text is fetched before its size, so that the size counts the bytes of
                    // this UTF-8 form. SQLite owns the buffer only until the next step, hence the
                    // copy. A NULL column gives a null pointer and size 0, and so a null string.
                    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(select, column));
                    row.append(QString::fromUtf8(text, sqlite3_column_bytes(select, column)));
                }
            }
            // Rewinds the statement, so that the next iteration reads from the first row again.
            sqlite3_reset(select);
            benchmark::DoNotOptimize(rows);
        }
    };
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    const bench::SessionDatabase sessions;
    bench::reportRatio("map_rows", 2, loadingEntities(sessions), readingStrings(sessions));
}
